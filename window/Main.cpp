#include "Main.h"

#include "SlotGuard.h"
#include "frmVELMO.h"

#include "platform/Cp932.h"
#include "platform/Platform.h"
#include "platform/RuntimeError.h"
#include "scenario/Globals.h"
#include "scenario/Taiki.h"
#include "scenario/UnexpectedError.h"

#include <QTimer>

#include <cstdlib>
#include <exception>

namespace {

// The platform ends the program; the compiler cannot see [[noreturn]] through its virtual call.
[[noreturn]] void endProgram()
{
    Platform::instance().endProgram();
    std::abort();
}

} // namespace

std::unique_ptr<frmVELMO> Main(const QStringList &files)
{
    GVar_ProcName = "Main";
    try {
        // Without code page 932 not one name could be shown or stored.
        if (!Cp932::isAvailable())
            throw RuntimeError(
                QStringLiteral("文字コード 932 (シフトJIS) の変換を利用できません。"));
        GVar_LS11 = std::make_unique<clsLS11>();
        GSub_ReadTaiki();
        auto window = std::make_unique<frmVELMO>();
        window->Form_Load();
        window->show();
        SlotGuard::activate();
        if (!files.isEmpty()) {
            frmVELMO *shown = window.get();
            QTimer::singleShot(0, shown, [shown, files] {
                SlotGuard::run([shown, &files] { shown->commandLineFiles(files); });
            });
        }
        return window;
    } catch (const std::exception &error) {
        // Main's message names no procedure.
        showUnexpectedError(error, nullptr);
        endProgram();
    }
}
