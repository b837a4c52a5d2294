/*
 * Compares the table officerFieldGroups with a second description of the same fields written out
 * by hand here. addFieldRows gives one row per field with its caption, kind, limits, offset, item
 * names and bits, and the tests of design values, reading and storing all run over these rows.
 * Fnc_ReadDetail turns 70 bytes into records and Sub_PutDetail turns them back, while valueIn
 * picks a value straight from the bytes, so an error shared by reader and writer still shows. The
 * remaining tests cover shown texts and texts that must be refused.
 */
#include "scenario/OfficerBlock.h"
#include "scenario/OfficerFields.h"

#include <QSet>
#include <QTest>

namespace {

// Bits of an officer's 70 bytes as the block layout places them, independent of the in-memory
// records: `mask` bits of byte `at`.
struct Bits
{
    int at;
    int mask;
};

// Bytes 0 to 4 hold the fields of the first group, 5 to 51 the part counted from prsAt, and 52 to
// 69 the part counted from nameAt. The rows below give their positions relative to these two
// starts.
constexpr int prsAt = 5;
constexpr int nameAt = 52;

const char *const groupControls[]
    = {"txtAppData", "txtPrsData", "rank row", "toggle", "chkGinou", "chkKaiken", "list"};

// The values index both groupControls and officerFieldGroups, so their order has to match the
// order of the two.
enum Group { AppBoxes, PrsBoxes, RankRows, Toggles, Skills, Flags, Lists };

// A field's value from the bytes: the runs' bits joined, the first run's least significant.
qint32 valueIn(const QByteArray &officer, const QList<Bits> &runs)
{
    qint32 value = 0;
    int width = 0;
    for (const Bits &run : runs) {
        for (int bit = 0; bit < 8; ++bit) {
            // Only bits in the mask take a place in the result, so a field high in its byte comes
            // down to bit 0: mask 0xF0 on byte 0x73 gives 7. The width carries on into the next
            // run, whose bits land above those already taken.
            if (run.mask & (1 << bit)) {
                value |= ((quint8(officer.at(run.at)) >> bit) & 1) << width;
                ++width;
            }
        }
    }
    return value;
}

QByteArray background(int kind)
{
    QByteArray bytes(70, Qt::Uninitialized);
    // All clear, all set, or a mixed pattern that starts 11, 48, 85. As 37 is odd, no two of the
    // 70 bytes are equal in the pattern, so a field read from the wrong byte is likely to differ.
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char(kind == 0 ? 0x00 : kind == 1 ? 0xFF : (i * 37 + 11) % 256);
    return bytes;
}

QByteArray bytesOf(const OfficerDetail &detail)
{
    // Starting from zeros, a set bit that Sub_PutDetail fails to write is missing from the result
    // and shows up against the original bytes.
    QByteArray bytes(70, '\0');
    Sub_PutDetail(bytes, detail, 0);
    return bytes;
}

const OfficerField &fieldAt(int group, int index)
{
    return officerFieldGroups.at(group).fields[std::size_t(index)];
}

QStringList split(const char *names)
{
    // Skipping empty parts makes an empty text give an empty list. A name itself must not contain
    // a space.
    return QString::fromUtf8(names).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

} // namespace

Q_DECLARE_METATYPE(QList<Bits>)

// The description of every officer field against the window's design: its caption, limits,
// letters and items, and the bits of the 70-byte officer that hold it.
class TestOfficerFields : public QObject
{
    Q_OBJECT

private slots:
    void everyFieldIsDescribed();
    void designValues_data();
    void designValues();
    void readsItsBits_data();
    void readsItsBits();
    void shownBitsLeaveTheCarriedOnes();
    void storesIntoItsBitsAlone_data();
    void storesIntoItsBitsAlone();
    void shownText_data();
    void shownText();
    void textsThatStoreNothing_data();
    void textsThatStoreNothing();

private:
    // Not among the slots, so Qt Test does not run it as a test of its own.
    static void addFieldRows();
};

void TestOfficerFields::addFieldRows()
{
    QTest::addColumn<int>("group");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("lower");
    QTest::addColumn<int>("upper");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QList<Bits>>("bits");

    int group = 0;
    int index = 0;
    // The index counts up with each row, so the rows of a group must stand in the order of its
    // fields. A row put in or left out shifts the ones after it onto the wrong fields.
    const auto row = [&](const char *caption, FieldKind kind, int lower, int upper, int offset,
                         const QStringList &names, const QList<Bits> &bits) {
        QTest::addRow("%s(%d) %s", groupControls[group], index, caption)
            << group << index << QString::fromUtf8(caption) << int(kind) << lower << upper << offset
            << names << bits;
        ++index;
    };
    const auto startGroup = [&](Group next) {
        group = next;
        index = 0;
    };
    const auto number = [&](const char *caption, int lower, int upper, const QList<Bits> &bits) {
        row(caption, FieldKind::Number, lower, upper, 0, {}, bits);
    };
    // The byte holds the distance from 1454: 0 is shown as 1454 and 255 as 1709, which is why
    // these are the limits.
    const auto year = [&](const char *caption, int at) {
        row(caption, FieldKind::Number, 1454, 1709, 1454, {}, {{at, 0xFF}});
    };
    // Two whole bytes, low byte first: 34 12 is 0x1234.
    const auto word = [](int at) { return QList<Bits> {{at, 0xFF}, {at + 1, 0xFF}}; };
    const auto flag = [&](const char *caption, int at, int mask) {
        row(caption, FieldKind::Flag, 0, 1, 0, {}, {{at, mask}});
    };
    // The upper limit follows from the number of names, with codes counted from 0: "C B A" gives 0
    // to 2.
    const auto coded
        = [&](FieldKind kind, const char *caption, const char *names, const QList<Bits> &bits) {
              const QStringList list = split(names);
              row(caption, kind, 0, int(list.size()) - 1, 0, list, bits);
          };

    startGroup(AppBoxes);
    year("登場年", 0);
    number("居城", 1, 214, word(1));
    number("大名", 1, 65535, word(3));

    startGroup(PrsBoxes);
    number("政才", 1, 110, {{prsAt + 6, 0xFF}});
    number("戦才", 1, 110, {{prsAt + 7, 0xFF}});
    number("知才", 1, 110, {{prsAt + 8, 0xFF}});
    number("政熟", 0, 2000, word(prsAt + 9));
    number("戦熟", 0, 2000, word(prsAt + 11));
    number("智熟", 0, 2000, word(prsAt + 13));
    number("魅力", 1, 110, {{prsAt + 15, 0xFF}});
    number("野望", 1, 110, {{prsAt + 16, 0xFF}});
    number("忠誠", 0, 100, {{prsAt + 17, 0xFF}});
    number("勲功", 0, 999, word(prsAt + 18));
    // The rows follow the order of the fields, not of the bytes, so the positions jump here and in
    // later rows.
    number("仕官", 0, 255, {{prsAt + 33, 0xFF}});
    number("大名", 1, 65535, word(prsAt + 21));
    number("軍団", 1, 65535, word(prsAt + 23));
    number("居城", 1, 214, word(prsAt + 25));
    number("内応先", 1, 65535, word(prsAt + 27));
    number("兵数", 0, 100, {{prsAt + 29, 0xFF}});
    number("訓練", 0, 200, {{prsAt + 30, 0xFF}});
    number("兵忠", 0, 100, {{prsAt + 31, 0xFF}});
    year("生年", prsAt + 35);
    number("血筋", 0, 255, {{prsAt + 20, 0xFF}});
    number("親顔", 0, 65535, word(prsAt + 36));
    number("妻", 0, 255, {{prsAt + 34, 0xFF}});
    number("思考", 0, 7, {{prsAt + 38, 0xFF}});
    // Shares its byte with the next field: 0x5A holds 5 here and 10 in the low half.
    number("相性", 0, 15, {{prsAt + 39, 0xF0}});
    number("義理", 0, 15, {{prsAt + 39, 0x0F}});
    number("独立", 0, 3, {{prsAt + 45, 0xC0}});
    number("勇猛", 0, 7, {{prsAt + 45, 0x38}});
    number("寿命", 0, 7, {{prsAt + 45, 0x07}});
    number("顔番号", 0, 65535, word(nameAt + 14));

    startGroup(RankRows);
    const char *aptitude = "C B A";
    const char *troops = "E D C B A S";
    coded(FieldKind::Rank, "政適", aptitude, {{prsAt + 40, 0x03}});
    coded(FieldKind::Rank, "戦適", aptitude, {{prsAt + 40, 0x0C}});
    coded(FieldKind::Rank, "智適", aptitude, {{prsAt + 40, 0x30}});
    coded(FieldKind::Rank, "足軽", troops, {{prsAt + 43, 0x07}});
    coded(FieldKind::Rank, "騎馬", troops, {{prsAt + 43, 0x38}});
    // The one field whose bits cross a byte border. Code 5 is binary 101: its two low bits 01 go
    // into the top of byte 48 as 0x40, its high bit into byte 49 as 0x01.
    coded(FieldKind::Rank, "鉄砲", troops, {{prsAt + 43, 0xC0}, {prsAt + 44, 0x01}});
    coded(FieldKind::Rank, "水軍", troops, {{prsAt + 44, 0x0E}});

    startGroup(Toggles);
    flag("大砲", prsAt + 44, 0x10);
    flag("騎鉄", prsAt + 44, 0x20);
    flag("鉄船", prsAt + 44, 0x40);

    startGroup(Skills);
    flag("挑発", prsAt + 41, 0x80);
    flag("焼討", prsAt + 41, 0x40);
    flag("弁舌", prsAt + 41, 0x20);
    flag("流言", prsAt + 41, 0x10);
    flag("煽動", prsAt + 41, 0x08);
    flag("流出", prsAt + 41, 0x04);
    flag("暗殺", prsAt + 41, 0x02);
    flag("一喝", prsAt + 41, 0x01);

    startGroup(Flags);
    flag("会見", prsAt + 46, 0x80);
    flag("遺恨", prsAt + 46, 0x40);
    flag("内応", prsAt + 46, 0x20);
    flag("行動", prsAt + 46, 0x10);
    flag("？", prsAt + 46, 0x01);

    startGroup(Lists);
    // Four items in a whole byte, so a stored code of 4 or more has no item to show.
    coded(FieldKind::Choice, "兵態", "足軽 騎馬 鉄砲 騎鉄", {{prsAt + 32, 0xFF}});
    coded(FieldKind::Choice, "職業", "なし 忍者 茶人 剣豪 僧侶", {{prsAt + 42, 0xF0}});
    coded(FieldKind::Choice, "口調", "無口 礼儀 粗暴 高貴 生意気 威厳 饒舌 一般",
        {{prsAt + 46, 0x0E}});
    coded(
        FieldKind::Choice, "身分", "隠居 大名 宿老 家老 部将 侍大将 足軽頭", {{nameAt + 16, 0xF0}});
    coded(FieldKind::Choice, "状態", "大名 軍長 現役 隠居 浪人 姫 未登場 死亡",
        {{nameAt + 16, 0x0F}});
    coded(FieldKind::Choice, "性別", "男 女", {{nameAt + 17, 0xFF}});
}

void TestOfficerFields::everyFieldIsDescribed()
{
    // One design row per field: a field added without one would go untested.
    const QList<qsizetype> sizes {3, 29, 7, 3, 8, 5, 6};
    QList<qsizetype> described;
    for (const OfficerFieldGroup &group : officerFieldGroups)
        described.append(qsizetype(group.fields.size()));
    QCOMPARE(described, sizes);

    // A frame and a caption name one field, so that a table of shown values can use them.
    QSet<QString> names;
    qsizetype count = 0;
    for (const OfficerFieldGroup &group : officerFieldGroups) {
        for (const OfficerField &field : group.fields) {
            // The frame is part of the key because captions repeat: 大名 and 居城 stand in both groups
            // of boxes. A repeated pair would be swallowed by the set and leave it smaller than
            // the count.
            names.insert(QString::fromUtf8(group.frame) + QLatin1Char('/') + fieldCaption(field));
            ++count;
        }
    }
    QCOMPARE(names.size(), count);
}

void TestOfficerFields::designValues_data()
{
    addFieldRows();
}

void TestOfficerFields::designValues()
{
    QFETCH(int, group);
    QFETCH(int, index);
    QFETCH(QString, caption);
    QFETCH(int, kind);
    QFETCH(int, lower);
    QFETCH(int, upper);
    QFETCH(int, offset);
    QFETCH(QStringList, names);

    const OfficerField &field = fieldAt(group, index);
    QCOMPARE(fieldCaption(field), caption);
    QCOMPARE(int(field.kind), kind);
    QCOMPARE(field.lower, lower);
    QCOMPARE(field.upper, upper);
    QCOMPARE(field.offset, offset);
    QCOMPARE(fieldNames(field), names);
    QVERIFY(fieldAccepts(field, lower));
    QVERIFY(fieldAccepts(field, upper));
    // Tries the first value outside the range on either side, such as -1 and 65536 for a two-byte
    // number.
    QVERIFY(!fieldAccepts(field, lower - 1));
    QVERIFY(!fieldAccepts(field, upper + 1));
}

void TestOfficerFields::readsItsBits_data()
{
    addFieldRows();
}

void TestOfficerFields::readsItsBits()
{
    QFETCH(int, group);
    QFETCH(int, index);
    QFETCH(int, offset);
    QFETCH(QList<Bits>, bits);

    const OfficerField &field = fieldAt(group, index);
    for (int kind = 0; kind < 3; ++kind) {
        const QByteArray bytes = background(kind);
        const OfficerDetail detail = Fnc_ReadDetail(bytes, 0);
        // Reading does not apply the limits: on the background of set bits 政才 has to come out as
        // 255, although only 1 to 110 can be entered.
        QCOMPARE(fieldValue(field, recordsOf(detail)), valueIn(bytes, bits) + offset);
        // The same value taken straight from the bytes where the field lies.
        OfficerRecord record {};
        std::copy(bytes.cbegin(), bytes.cend(), record.begin());
        QCOMPARE(fieldValueIn(field, record), valueIn(bytes, bits) + offset);
    }
}

// Every bit that a field or a name code holds is shown; left out are only the bits the design
// carries unchanged: Yobi1 to Yobi3, positions 1-2 of Tekisei, 5-8 of Shokugyou, bit 15 of Heika,
// SeiYobi and MeiYobi.
void TestOfficerFields::shownBitsLeaveTheCarriedOnes()
{
    // A set bit here marks one that must be missing from shownBits, so the comparison takes the
    // complement: 0xC0 hidden means 0x3F shown.
    QList<int> hidden(70, 0);
    for (int at = prsAt; at < prsAt + 6; ++at)
        hidden[at] = 0xFF;
    hidden[prsAt + 40] = 0xC0;
    hidden[prsAt + 42] = 0x0F;
    hidden[prsAt + 44] = 0x80;
    hidden[nameAt + 6] = 0xFF;
    hidden[nameAt + 13] = 0xFF;
    for (int at = 0; at < 70; ++at)
        QVERIFY2(shownBits[std::size_t(at)] == quint8(~hidden[at]),
            qPrintable(
                QStringLiteral("byte %1: %2").arg(at).arg(shownBits[std::size_t(at)], 2, 16)));
}

void TestOfficerFields::storesIntoItsBitsAlone_data()
{
    addFieldRows();
}

void TestOfficerFields::storesIntoItsBitsAlone()
{
    QFETCH(int, group);
    QFETCH(int, index);
    QFETCH(int, lower);
    QFETCH(int, upper);
    QFETCH(int, offset);
    QFETCH(QList<Bits>, bits);

    const OfficerField &field = fieldAt(group, index);
    QList<int> masks(70, 0);
    // Collects the bits the field may change; the rest of the 70 bytes is compared with the
    // original below.
    for (const Bits &run : bits)
        masks[run.at] |= run.mask;

    // The extremes and a value between them whose bits are neither all set nor all clear.
    const QList<qint32> values {lower, upper, lower + (upper - lower) * 2 / 3};
    for (int kind = 0; kind < 3; ++kind) {
        const QByteArray before = background(kind);
        for (const qint32 value : values) {
            // Read afresh for each value, so that bits left over from the store before cannot hide
            // a mistake.
            OfficerDetail detail = Fnc_ReadDetail(before, 0);
            setFieldValue(field, recordsOf(detail), value);
            QCOMPARE(fieldValue(field, recordsOf(detail)), value);

            const QByteArray after = bytesOf(detail);
            // The bytes hold the value without its offset: the year 1709 is stored as 255.
            QCOMPARE(valueIn(after, bits), value - offset);
            for (int i = 0; i < 70; ++i) {
                QVERIFY2((quint8(after.at(i)) & ~masks[i]) == (quint8(before.at(i)) & ~masks[i]),
                    qPrintable(QStringLiteral("byte %1 after storing %2").arg(i).arg(value)));
            }
        }
    }
}

void TestOfficerFields::shownText_data()
{
    QTest::addColumn<int>("group");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("text");

    QTest::newRow("year") << int(AppBoxes) << 0 << 1709 << "1709";
    // Above the limit of 110 but still shown, so an odd value in a file stays visible; the same
    // text is refused as input.
    QTest::newRow("number beyond its limits") << int(PrsBoxes) << 0 << 120 << "120";
    QTest::newRow("lower limit") << int(PrsBoxes) << 3 << 0 << "0";
    QTest::newRow("flag") << int(Skills) << 7 << 1 << "1";
    QTest::newRow("letter") << int(RankRows) << int(RankRow::Teppou) << 5 << "S";
    // Two bits can hold 3, but there are letters only for 0 to 2, so the text is empty.
    QTest::newRow("aptitude code without a letter")
        << int(RankRows) << int(RankRow::Seiteki) << 3 << "";
    QTest::newRow("item") << int(Lists) << int(Choice::Joutai) << 7 << "死亡";
    QTest::newRow("code beyond the items") << int(Lists) << int(Choice::Heitai) << 4 << "";
    QTest::newRow("negative code") << int(Lists) << int(Choice::Seibetsu) << -1 << "";
}

void TestOfficerFields::shownText()
{
    QFETCH(int, group);
    QFETCH(int, index);
    QFETCH(int, value);
    QFETCH(QString, text);

    const OfficerField &field = fieldAt(group, index);
    QCOMPARE(fieldText(field, value), text);
    // A shown value reads back as itself; one the window would not store reads back as nothing.
    const std::optional<qint32> back = fieldValueOfText(field, text);
    // Checks that showing and entering agree. A code without a name gives an empty text, which
    // must not read back as a value.
    if (fieldAccepts(field, value))
        QCOMPARE(back, std::optional<qint32>(value));
    else
        QCOMPARE(back, std::nullopt);
}

void TestOfficerFields::textsThatStoreNothing_data()
{
    QTest::addColumn<int>("group");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("text");

    QTest::newRow("empty number") << int(AppBoxes) << 1 << "";
    QTest::newRow("year before the first") << int(AppBoxes) << 0 << "1453";
    // 1710 - 1454 is 256, one more than a byte holds; stored without a check it would wrap round
    // to 0, the year 1454.
    QTest::newRow("year after the last") << int(PrsBoxes) << 18 << "1710";
    // 0 is what the byte holds for 1454, but the text has to be the year itself.
    QTest::newRow("stored value of a year") << int(AppBoxes) << 0 << "0";
    QTest::newRow("space before") << int(PrsBoxes) << 0 << " 50";
    QTest::newRow("sign") << int(PrsBoxes) << 0 << "+50";
    // The field takes up to 65535; a number too long for 32 bits must be refused and not wrap into
    // that range.
    QTest::newRow("beyond 32 bits") << int(PrsBoxes) << 20 << "99999999999";
    QTest::newRow("flag of 2") << int(Flags) << 4 << "2";
    QTest::newRow("letter in lower case") << int(RankRows) << int(RankRow::Suigun) << "s";
    // S is a letter of the troop rows; this row knows only C, B and A.
    QTest::newRow("letter of another row") << int(RankRows) << int(RankRow::Seiteki) << "S";
    QTest::newRow("item of another list") << int(Lists) << int(Choice::Mibun) << "死亡";
    QTest::newRow("code instead of an item") << int(Lists) << int(Choice::Heitai) << "1";
}

void TestOfficerFields::textsThatStoreNothing()
{
    QFETCH(int, group);
    QFETCH(int, index);
    QFETCH(QString, text);

    QCOMPARE(fieldValueOfText(fieldAt(group, index), text), std::nullopt);
}

QTEST_GUILESS_MAIN(TestOfficerFields)
#include "tst_officerfields.moc"
