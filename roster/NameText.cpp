#include "NameText.h"

#include "scenario/ByteHelpers.h"
#include "scenario/NameCodes.h"

#include <array>

namespace {

void storeCodes(const QString &text, qint32 &code1, qint32 &code2, qint32 &code3)
{
    std::array<quint8, 6> bytes {};
    GSub_ConvertNameVal(text, bytes);
    code1 = qint32(GFnc_GetDword(bytes[1], bytes[0], 0, 0));
    code2 = qint32(GFnc_GetDword(bytes[3], bytes[2], 0, 0));
    code3 = qint32(GFnc_GetDword(bytes[5], bytes[4], 0, 0));
}

} // namespace

QString surnameText(const NameData &name)
{
    return GFnc_ConvertNameStr(name.Sei1, name.Sei2, name.Sei3);
}

QString givenNameText(const NameData &name)
{
    return GFnc_ConvertNameStr(name.Mei1, name.Mei2, name.Mei3);
}

void storeSurname(NameData &name, const QString &text)
{
    storeCodes(text, name.Sei1, name.Sei2, name.Sei3);
}

void storeGivenName(NameData &name, const QString &text)
{
    storeCodes(text, name.Mei1, name.Mei2, name.Mei3);
}
