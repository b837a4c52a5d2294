#pragma once

#include <QList>
#include <QtGlobal>

// The bytes of one officer's record in each of a block's three tables, and of the three together:
// the size of one officer in a block and of an exchange file.
inline constexpr qsizetype appRecordSize = 5;
inline constexpr qsizetype prsRecordSize = 47;
inline constexpr qsizetype nameRecordSize = 18;
inline constexpr qsizetype officerSize = appRecordSize + prsRecordSize + nameRecordSize;

// One officer's records as the block stores them. One-byte fields are quint8, two-byte fields
// qint32 holding 0 to 65535, packed bytes are held whole. Values are stored unconverted: the base
// year 1454 is applied only where a year is shown or typed.

struct AppData
{
    quint8 Toujounen = 0;
    qint32 Kyojou = 0;
    qint32 Daimyou = 0;

    friend bool operator==(const AppData &, const AppData &) = default;
};

struct PrsData
{
    qint32 Yobi1 = 0;
    qint32 Yobi2 = 0;
    qint32 Yobi3 = 0;
    quint8 Seisai = 0;
    quint8 Sensai = 0;
    quint8 Chisai = 0;
    qint32 Seijuku = 0;
    qint32 Senjuku = 0;
    qint32 Chijuku = 0;
    quint8 Miryoku = 0;
    quint8 Yabou = 0;
    quint8 Chuusei = 0;
    qint32 Kunkou = 0;
    quint8 Chisuji = 0;
    qint32 Daimyou = 0;
    qint32 Gundan = 0;
    qint32 Kyojou = 0;
    qint32 Naiousaki = 0;
    quint8 Heisuu = 0;
    quint8 Kunren = 0;
    quint8 Heichuu = 0;
    quint8 Heitai = 0;
    quint8 Shikan = 0;
    quint8 Tsuma = 0;
    quint8 Seinen = 0;
    qint32 Oyagao = 0;
    quint8 Shikou = 0;
    quint8 AishouGiri = 0;
    quint8 Tekisei = 0;
    quint8 Ginou = 0;
    quint8 Shokugyou = 0;
    qint32 Heika = 0;
    quint8 Seikaku = 0;
    quint8 Kaiken = 0;

    friend bool operator==(const PrsData &, const PrsData &) = default;
};

struct NameData
{
    qint32 Sei1 = 0;
    qint32 Sei2 = 0;
    qint32 Sei3 = 0;
    quint8 SeiYobi = 0;
    qint32 Mei1 = 0;
    qint32 Mei2 = 0;
    qint32 Mei3 = 0;
    quint8 MeiYobi = 0;
    qint32 Kaobangou = 0;
    quint8 MibunJoutai = 0;
    quint8 Seibetsu = 0;

    friend bool operator==(const NameData &, const NameData &) = default;
};

// One officer's three records together; a value, copied whole.
struct OfficerDetail
{
    ::AppData AppData;
    ::PrsData PrsData;
    ::NameData NameData;

    friend bool operator==(const OfficerDetail &, const OfficerDetail &) = default;
};

// One scenario: three parallel arrays, index i of each is the officer i of the block. Every
// operation that adds, removes or moves an officer does so in all three at once.
struct ScenarioData
{
    QList<::AppData> AppData;
    QList<::PrsData> PrsData;
    QList<::NameData> NameData;

    // Officer index's three records as one value, and the three written, put in or taken out
    // together, which keeps the arrays parallel.
    OfficerDetail officer(qsizetype index) const
    {
        return {AppData.at(index), PrsData.at(index), NameData.at(index)};
    }
    void setOfficer(qsizetype index, const OfficerDetail &officer)
    {
        AppData[index] = officer.AppData;
        PrsData[index] = officer.PrsData;
        NameData[index] = officer.NameData;
    }
    void insertOfficer(qsizetype index, const OfficerDetail &officer)
    {
        AppData.insert(index, officer.AppData);
        PrsData.insert(index, officer.PrsData);
        NameData.insert(index, officer.NameData);
    }
    void removeOfficer(qsizetype index)
    {
        AppData.remove(index);
        PrsData.remove(index);
        NameData.remove(index);
    }

    friend bool operator==(const ScenarioData &, const ScenarioData &) = default;
};
