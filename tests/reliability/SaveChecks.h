#pragma once

#include <QStringList>

#include <memory>

class TestPlatform;
class frmVELMO;

// A save from the real window that cannot write its file, and the save after it: the checks the
// write-failure tests share. The archive lies in the platform's program folder, which may be a
// folder below the test platform's own.

// Every entry below the test platform's own folder, hidden ones and folders included, sorted: a
// file left beside the program folder counts too.
QStringList entriesBelow(const TestPlatform &platform);

// Writes a demo archive as taiki.kvx into the program folder, opens the window on it as the
// program does and changes two officers in memory; null when the window did not open.
std::unique_ptr<frmVELMO> openAndEdit(TestPlatform &platform);

// Presses 保存, which must fail without losing anything: one unexpected-error message naming
// GSub_SaveFile, the program still running with every edit, taiki.kvx as it was and no file
// added or left anywhere below the test platform's own folder.
void saveFails(TestPlatform &platform, frmVELMO &window);

// Presses 保存, which must now write every edit: the completion message, and taiki.kvx decodes to
// the blocks of the officers held.
void saveSucceeds(TestPlatform &platform, frmVELMO &window);
