#pragma once

#include "platform/RuntimeError.h"

// An archive the codec refused, or blocks it cannot encode: the run-time error and the codec
// procedure entered last when it arose, the name its unexpected-error message shows. The codec
// only reports it; its caller decides what the refusal means (the end of start-up, a failed save).
class LS11Error : public RuntimeError
{
public:
    // procName is a string literal, as every procedure name is.
    LS11Error(const char *procName, const RuntimeError &error)
        : RuntimeError(error)
        , m_procName(procName)
    {
    }

    const char *procName() const { return m_procName; }

private:
    const char *m_procName;
};
