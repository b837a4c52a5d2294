#pragma once

#include <memory>

class frmVELMO;

// Start-up: creates the codec, loads taiki.kvx and shows the window, which it hands to the
// caller. Any failure shows its message and ends the program before a window is shown.
std::unique_ptr<frmVELMO> Main();
