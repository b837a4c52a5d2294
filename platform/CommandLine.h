#pragma once

#include <QStringList>

// The arguments the program was started with, its own name left out. On Windows they are read
// from the wide command line, so that a file name with characters outside the ANSI code page
// arrives whole; elsewhere they are argv in the file system's encoding.
QStringList commandLineArguments(int argc, char **argv);
