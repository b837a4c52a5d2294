#include "NumberFields.h"

#include "SpinButton.h"

#include "platform/RuntimeError.h"
#include "scenario/BitField.h"
#include "scenario/Globals.h"

namespace {

// The two years are stored as an offset from this one.
constexpr qint32 baseYear = 1454;

quint8 byteOf(qint32 n)
{
    return quint8(n);
}

} // namespace

const std::array<NumberLimits, appFieldCount> appLimits {{
    {baseYear, baseYear + 255}, // Toujounen
    {1, 214}, // Kyojou
    {1, 65535}, // Daimyou
}};

const std::array<NumberLimits, prsFieldCount> prsLimits {{
    {1, 110}, // Seisai
    {1, 110}, // Sensai
    {1, 110}, // Chisai
    {0, 2000}, // Seijuku
    {0, 2000}, // Senjuku
    {0, 2000}, // Chijuku
    {1, 110}, // Miryoku
    {1, 110}, // Yabou
    {0, 100}, // Chuusei
    {0, 999}, // Kunkou
    {0, 255}, // Shikan
    {1, 65535}, // Daimyou
    {1, 65535}, // Gundan
    {1, 214}, // Kyojou
    {1, 65535}, // Naiousaki
    {0, 100}, // Heisuu
    {0, 200}, // Kunren
    {0, 100}, // Heichuu
    {baseYear, baseYear + 255}, // Seinen
    {0, 255}, // Chisuji
    {0, 65535}, // Oyagao
    {0, 255}, // Tsuma
    {0, 7}, // Shikou
    {0, 15}, // Aishou
    {0, 15}, // Giri
    {0, 3}, // Dokuritsu
    {0, 7}, // Yuumou
    {0, 7}, // Jumyou
    {0, 65535}, // Kaobangou
}};

qint32 appFieldValue(const AppData &app, int index)
{
    switch (index) {
    case 0:
        return app.Toujounen + baseYear;
    case 1:
        return app.Kyojou;
    case 2:
        return app.Daimyou;
    }
    throw RuntimeError::subscriptOutOfRange();
}

qint32 prsFieldValue(const PrsData &prs, const NameData &name, int index)
{
    switch (index) {
    case 0:
        return prs.Seisai;
    case 1:
        return prs.Sensai;
    case 2:
        return prs.Chisai;
    case 3:
        return prs.Seijuku;
    case 4:
        return prs.Senjuku;
    case 5:
        return prs.Chijuku;
    case 6:
        return prs.Miryoku;
    case 7:
        return prs.Yabou;
    case 8:
        return prs.Chuusei;
    case 9:
        return prs.Kunkou;
    case 10:
        return prs.Shikan;
    case 11:
        return prs.Daimyou;
    case 12:
        return prs.Gundan;
    case 13:
        return prs.Kyojou;
    case 14:
        return prs.Naiousaki;
    case 15:
        return prs.Heisuu;
    case 16:
        return prs.Kunren;
    case 17:
        return prs.Heichuu;
    case 18:
        return prs.Seinen + baseYear;
    case 19:
        return prs.Chisuji;
    case 20:
        return prs.Oyagao;
    case 21:
        return prs.Tsuma;
    case 22:
        return prs.Shikou;
    case 23:
        return GFnc_GetMidBit(prs.AishouGiri, 1, 4);
    case 24:
        return GFnc_GetMidBit(prs.AishouGiri, 5, 4);
    case 25:
        return GFnc_GetMidBit(prs.Seikaku, 1, 2);
    case 26:
        return GFnc_GetMidBit(prs.Seikaku, 3, 3);
    case 27:
        return GFnc_GetMidBit(prs.Seikaku, 6, 3);
    case 28:
        return name.Kaobangou;
    }
    throw RuntimeError::subscriptOutOfRange();
}

void setAppFieldValue(AppData &app, int index, qint32 n)
{
    switch (index) {
    case 0:
        app.Toujounen = byteOf(n - baseYear);
        return;
    case 1:
        app.Kyojou = n;
        return;
    case 2:
        app.Daimyou = n;
        return;
    }
    throw RuntimeError::subscriptOutOfRange();
}

void setPrsFieldValue(PrsData &prs, NameData &name, int index, qint32 n)
{
    switch (index) {
    case 0:
        prs.Seisai = byteOf(n);
        return;
    case 1:
        prs.Sensai = byteOf(n);
        return;
    case 2:
        prs.Chisai = byteOf(n);
        return;
    case 3:
        prs.Seijuku = n;
        return;
    case 4:
        prs.Senjuku = n;
        return;
    case 5:
        prs.Chijuku = n;
        return;
    case 6:
        prs.Miryoku = byteOf(n);
        return;
    case 7:
        prs.Yabou = byteOf(n);
        return;
    case 8:
        prs.Chuusei = byteOf(n);
        return;
    case 9:
        prs.Kunkou = n;
        return;
    case 10:
        prs.Shikan = byteOf(n);
        return;
    case 11:
        prs.Daimyou = n;
        return;
    case 12:
        prs.Gundan = n;
        return;
    case 13:
        prs.Kyojou = n;
        return;
    case 14:
        prs.Naiousaki = n;
        return;
    case 15:
        prs.Heisuu = byteOf(n);
        return;
    case 16:
        prs.Kunren = byteOf(n);
        return;
    case 17:
        prs.Heichuu = byteOf(n);
        return;
    case 18:
        prs.Seinen = byteOf(n - baseYear);
        return;
    case 19:
        prs.Chisuji = byteOf(n);
        return;
    case 20:
        prs.Oyagao = n;
        return;
    case 21:
        prs.Tsuma = byteOf(n);
        return;
    case 22:
        prs.Shikou = byteOf(n);
        return;
    case 23:
        prs.AishouGiri = GFnc_SetMidBit(prs.AishouGiri, 1, 4, byteOf(n));
        return;
    case 24:
        prs.AishouGiri = GFnc_SetMidBit(prs.AishouGiri, 5, 4, byteOf(n));
        return;
    case 25:
        prs.Seikaku = GFnc_SetMidBit(prs.Seikaku, 1, 2, byteOf(n));
        return;
    case 26:
        prs.Seikaku = GFnc_SetMidBit(prs.Seikaku, 3, 3, byteOf(n));
        return;
    case 27:
        prs.Seikaku = GFnc_SetMidBit(prs.Seikaku, 6, 3, byteOf(n));
        return;
    case 28:
        name.Kaobangou = n;
        return;
    }
    throw RuntimeError::subscriptOutOfRange();
}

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
