#include "UnexpectedError.h"

#include "codec/LS11Error.h"
#include "platform/Platform.h"
#include "platform/RuntimeError.h"
#include "scenario/ShowMessage.h"

#include <QString>

void showUnexpectedError(const std::exception &error, const char *procName, const QString &advice)
{
    QString description;
    if (const auto *runtimeError = dynamic_cast<const RuntimeError *>(&error)) {
        description = runtimeError->description();
        // The codec keeps its own record of where it stands; the caller's is the procedure that
        // called the codec.
        if (const auto *codecError = dynamic_cast<const LS11Error *>(&error);
            codecError && procName)
            procName = codecError->procName();
    } else {
        description = QString::fromLocal8Bit(error.what());
    }
    GFnc_ShowMessage(
        unexpectedErrorMessage(description, procName), vbCritical, unexpectedErrorTitle(), advice);
}
