/*
 * Reads a number box's text as a 32-bit number and tests it against a spin button's limits, both
 * of which count as inside.
 */
#include "NumberFields.h"

#include "SpinButton.h"

#include "platform/RuntimeError.h"
#include "scenario/Globals.h"

std::optional<qint32> parseNumberText(const QString &text)
{
    bool ok = false;
    const qint32 n = text.trimmed().toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return n;
}

qint32 numberOfText(const QString &text)
{
    if (const std::optional<qint32> n = parseNumberText(text))
        return *n;
    // A second parse in 64 bits tells a number that is too large from other text: 3000000000
    // throws the overflow error, 12a the mismatch.
    bool wide = false;
    text.trimmed().toLongLong(&wide, 10);
    if (wide)
        throw RuntimeError::overflow();
    throw RuntimeError(QStringLiteral("型が一致しません。"));
}

bool GFnc_CheckNumTextBox(const QString &value, const SpinButton &spin)
{
    GVar_ProcName = "GFnc_CheckNumTextBox";
    if (value.isEmpty())
        return false;
    const qint32 n = numberOfText(value);
    return spin.lower() <= n && n <= spin.upper();
}
