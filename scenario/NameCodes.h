#pragma once

#include "scenario/Records.h"

#include <QString>

#include <array>

// A name part's three stored character codes (0 to 65535 each) as text.
QString GFnc_ConvertNameStr(qint32 code1, qint32 code2, qint32 code3);

// A name part as its six stored bytes b1 to b6; code k is then 256 b(2k-1) + b(2k).
void GSub_ConvertNameVal(const QString &text, std::array<quint8, 6> &bytes);

// The three codes a name part's text is stored as: GSub_ConvertNameVal's bytes in pairs, each
// code formed with GFnc_GetDword, as renaming and registering store them.
using NameCodes = std::array<qint32, 3>;
NameCodes nameCodesOf(const QString &text);

// The members that hold each name part's codes, in order.
using NameCodeMembers = std::array<qint32 NameData::*, 3>;
inline constexpr NameCodeMembers surnameCodes {&NameData::Sei1, &NameData::Sei2, &NameData::Sei3};
inline constexpr NameCodeMembers givenNameCodes {&NameData::Mei1, &NameData::Mei2, &NameData::Mei3};

inline NameCodes nameCodesIn(const NameData &name, const NameCodeMembers &part)
{
    return {name.*part[0], name.*part[1], name.*part[2]};
}

inline void storeNameCodes(NameData &name, const NameCodeMembers &part, const NameCodes &codes)
{
    for (std::size_t k = 0; k < part.size(); ++k)
        name.*part[k] = codes[k];
}

// A name part's text: GFnc_ConvertNameStr of its codes.
inline QString nameText(const NameData &name, const NameCodeMembers &part)
{
    const NameCodes codes = nameCodesIn(name, part);
    return GFnc_ConvertNameStr(codes[0], codes[1], codes[2]);
}
