#pragma once

#include <QStringList>

#include <memory>

class frmVELMO;

// Start-up: creates the codec, loads taiki.kvx and shows the window, which it hands to the
// caller. Any failure shows its message and ends the program before a window is shown. Files
// given on the command line reach the window once its event loop runs.
std::unique_ptr<frmVELMO> Main(const QStringList &files = {});
