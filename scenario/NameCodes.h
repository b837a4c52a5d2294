#pragma once

#include <QString>

#include <array>

// A name part's three stored character codes (0 to 65535 each) as text.
QString GFnc_ConvertNameStr(qint32 code1, qint32 code2, qint32 code3);

// A name part as its six stored bytes b1 to b6; code k is then 256 b(2k-1) + b(2k).
void GSub_ConvertNameVal(const QString &text, std::array<quint8, 6> &bytes);
