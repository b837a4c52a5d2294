#include "FuzzChecks.h"

#include "FuzzPlatform.h"
#include "MemoryFile.h"

#include "codec/LS11Error.h"
#include "codec/LS11Records.h"
#include "codec/clsLS11.h"
#include "platform/RuntimeError.h"
#include "roster/ExchangeFile.h"
#include "roster/RosterHistory.h"
#include "scenario/FileAccess.h"
#include "scenario/Globals.h"
#include "scenario/OfficerBlock.h"
#include "scenario/ScenarioStore.h"
#include "scenario/Taiki.h"
#include "scenario/UnexpectedError.h"

#include <QRegularExpression>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <limits>
#include <optional>

namespace {

constexpr qsizetype officerBytes = officerSize;
constexpr qsizetype splitBytesLimit = 1024 * 1024;

// The officer count worked out independently of the program: the length over 70, a half going
// to the even neighbour.
qsizetype expectedOfficers(qsizetype length)
{
    const qsizetype whole = length / officerBytes;
    const qsizetype rest = length % officerBytes;
    if (rest > officerBytes / 2 || (rest == officerBytes / 2 && whole % 2 == 1))
        return whole + 1;
    return whole;
}

// A block can be split when it has officers and every record of the last lies inside it.
bool splittable(qsizetype length)
{
    const qsizetype officers = expectedOfficers(length);
    return officers > 0 && officers * officerBytes <= length;
}

// Exchange-file officer 0 lies inside: its name record, the last of its three, starts after the
// app and prs tables of all N officers.
bool firstOfficerReadable(qsizetype length)
{
    const qsizetype officers = expectedOfficers(length);
    return officers > 0
        && recordStart(FieldRecord::Name, officers, 0) + recordSize(FieldRecord::Name) <= length;
}

// A refusal shows nothing by itself; shown the way start-up shows it, it is exactly one
// unexpected-error message: the sentence, a description and the codec's procedure name, each
// ending in CR LF, critical icon, its title.
QString judgeCodecRefusal(const LS11Error &error)
{
    FuzzPlatform &platform = FuzzPlatform::get();
    if (!platform.messages.isEmpty())
        return QStringLiteral("the codec showed a message itself: %1")
            .arg(platform.messages[0].prompt);
    showUnexpectedError(error, "GSub_ReadTaiki");
    if (platform.messages.size() != 1)
        return QStringLiteral("%1 messages for one refusal").arg(platform.messages.size());
    const FuzzPlatform::Message &message = platform.messages.constFirst();
    if (message.style != vbCritical || message.title != unexpectedErrorTitle())
        return QStringLiteral("wrong style or title: %1 %2").arg(message.style).arg(message.title);
    const QStringList lines = message.prompt.split(QStringLiteral("\r\n"));
    if (lines.size() != 4 || lines[0] != QStringLiteral("予期せぬエラーが発生しました。")
        || lines[1].isEmpty() || lines[2].isEmpty() || !lines[3].isEmpty())
        return QStringLiteral("malformed message: %1").arg(message.prompt);
    if (lines[2] != QLatin1String(error.procName()))
        return QStringLiteral("the message names %1, not the codec's %2")
            .arg(lines[2], QLatin1String(error.procName()));
    return {};
}

// loaded tells whether the blocks were split into officers.
QString checkSplit(const BlockList &blocks, bool &loaded)
{
    loaded = false;
    bool expectSuccess = true;
    for (const BlockData &block : blocks)
        expectSuccess = expectSuccess && splittable(block.Data.size());

    writableScenarios() = QList<ScenarioData>(blocks.size());
    try {
        Sub_ReadData(blocks);
    } catch (const RuntimeError &) {
        if (expectSuccess)
            return QStringLiteral("splitting refused blocks that hold whole officers");
        return {};
    }
    if (!expectSuccess)
        return QStringLiteral("splitting accepted a block too short for its officers");
    loaded = true;

    // Writing the officers back gives each block's officer bytes unchanged.
    const BlockList rebuilt = Fnc_PutData();
    if (rebuilt.size() != blocks.size())
        return QStringLiteral("rebuilt %1 blocks of %2").arg(rebuilt.size()).arg(blocks.size());
    for (qsizetype s = 0; s < blocks.size(); ++s) {
        const qsizetype length = expectedOfficers(blocks[s].Data.size()) * officerBytes;
        if (rebuilt[s].Data != blocks[s].Data.left(length))
            return QStringLiteral("block %1 changed on the way through the records").arg(s);
    }
    return {};
}

// What was loaded saves as an archive that decodes to the same blocks.
QString checkReencoding(clsLS11 &codec, const BlockList &blocks)
{
    FuzzPlatform &platform = FuzzPlatform::get();
    QByteArray archive;
    try {
        archive = codec.EncodeLS11(blocks);
    } catch (const LS11Error &error) {
        return QStringLiteral("the encoder refused loaded blocks: %1 in %2")
            .arg(error.description(), QLatin1String(error.procName()));
    }
    try {
        if (codec.DecodeLS11(archive) != blocks)
            return QStringLiteral("the encoder's archive decodes to other blocks");
    } catch (const LS11Error &error) {
        return QStringLiteral("the encoder's archive does not decode: %1 in %2")
            .arg(error.description(), QLatin1String(error.procName()));
    }
    if (!platform.messages.isEmpty())
        return QStringLiteral("a message while saving: %1").arg(platform.messages[0].prompt);
    return {};
}

QString checkWholeFileRead(const QString &path, const QByteArray &bytes)
{
    FuzzPlatform &platform = FuzzPlatform::get();
    try {
        const std::optional<QByteArray> read = GFnc_ReadFile(path, false);
        if (!read)
            return QStringLiteral("an existing file was reported missing");
        if (*read != bytes)
            return QStringLiteral("the file read back as %1 bytes of %2")
                .arg(read->size())
                .arg(bytes.size());
        if (bytes.isEmpty())
            return QStringLiteral("an empty file was read without an error");
    } catch (const RuntimeError &) {
        if (!bytes.isEmpty())
            return QStringLiteral("reading a file of %1 bytes failed").arg(bytes.size());
    }
    if (!platform.messages.isEmpty())
        return QStringLiteral("a message while reading: %1").arg(platform.messages[0].prompt);
    return {};
}

// The import over the one officer of a one-officer scenario: either the officer becomes the
// file's first officer and nothing is shown, or the file is refused with one message and the
// officer stays as it was.
QString checkImport(const QString &path, const QByteArray &bytes)
{
    FuzzPlatform &platform = FuzzPlatform::get();
    platform.reset();
    const QByteArray before(officerBytes, '\x5a');
    ScenarioData scenario;
    const OfficerDetail old = Fnc_ReadDetail(before, 0);
    scenario.AppData = {old.AppData};
    scenario.PrsData = {old.PrsData};
    scenario.NameData = {old.NameData};
    writableScenarios() = {scenario};
    GVar_ScenarioNo = 0;
    GVar_OfficerNo = 0;

    const bool expectSuccess = firstOfficerReadable(bytes.size());
    const bool imported = GSub_ImportDetail(path);
    const ScenarioData after = GVar_Scenario.value(0);
    // The import's step goes with the scenario it was made in; kept from input to input, the
    // history would grow until the run met its memory limit.
    rosterHistory().release();
    if (imported != expectSuccess)
        return QStringLiteral("a file of %1 bytes was %2")
            .arg(bytes.size())
            .arg(imported ? QStringLiteral("imported") : QStringLiteral("refused"));
    if (imported) {
        if (!platform.messages.isEmpty())
            return QStringLiteral("a message after importing: %1").arg(platform.messages[0].prompt);
        QByteArray rewritten = bytes;
        Sub_PutDetail(rewritten, {after.AppData[0], after.PrsData[0], after.NameData[0]}, 0);
        if (rewritten != bytes)
            return QStringLiteral("the imported officer differs from the file's first officer");
        return {};
    }
    if (platform.messages.size() != 1
        || platform.messages[0].prompt != QStringLiteral("入力ファイルが不正です。")
        || platform.messages[0].style != vbCritical
        || platform.messages[0].title != QStringLiteral("入力エラー"))
        return QStringLiteral("a refused file was not reported as invalid once");
    if (after != scenario)
        return QStringLiteral("a refused file changed the officer");
    return {};
}

// The name an officer would be exported under comes from file bytes: it must stay one plain file
// name in the program's folder, valid on Windows too.
QString checkExportName(const QString &fileName)
{
    static const QRegularExpression device(
        QStringLiteral("^(CON|PRN|AUX|NUL|COM[1-9]|LPT[1-9]) *(\\..*)?$"),
        QRegularExpression::CaseInsensitiveOption);
    const QString extension = QStringLiteral(".kvz");
    const QString stem = fileName.chopped(std::min(fileName.size(), extension.size()));
    const auto forbidden = [](QChar ch) {
        return ch.unicode() < 0x20 || ch.unicode() == 0x7F
            || QStringLiteral("\\/:*?\"<>|").contains(ch);
    };
    if (!fileName.endsWith(extension) || stem.isEmpty())
        return QStringLiteral("export name without a stem or extension: %1").arg(fileName);
    if (std::any_of(stem.cbegin(), stem.cend(), forbidden) || stem.endsWith(u'.')
        || stem.endsWith(u' ') || device.match(stem).hasMatch())
        return QStringLiteral("export name unsafe as a file name: %1").arg(fileName);
    return {};
}

QString checkFirstOfficer(const QByteArray &bytes)
{
    const bool expectSuccess = firstOfficerReadable(bytes.size());
    OfficerDetail detail;
    try {
        detail = Fnc_ReadDetail(bytes, 0);
    } catch (const RuntimeError &) {
        if (expectSuccess)
            return QStringLiteral("a file of %1 bytes was refused").arg(bytes.size());
        return {};
    }
    if (!expectSuccess)
        return QStringLiteral("a file of %1 bytes was read past its end").arg(bytes.size());

    // Writing the officer back over its own bytes changes none of them.
    QByteArray rewritten = bytes;
    Sub_PutDetail(rewritten, detail, 0);
    if (rewritten != bytes)
        return QStringLiteral("officer 0 does not write back to the bytes it was read from");
    return checkExportName(exportFileName(detail.NameData));
}

constexpr qint32 decodedBytesLimit = qint32(clsLS11::decodeLimit);
// Decoded blocks are encoded again up to this size: the reference encoder looks up each byte in
// the dictionary one position after the other.
constexpr qsizetype reencodeBytesLimit = 64 * 1024;

// What one path of the codec did with one input: its result, or the refusal as the message would
// quote it ("<description> in <procedure>").
struct CodecOutcome
{
    BlockList blocks;
    std::optional<QByteArray> archive;
    std::optional<QString> refusal;
    QList<FuzzPlatform::Message> messages;
};

QString describeRefusal(const LS11Error &error)
{
    return QStringLiteral("%1 in %2").arg(error.description(), QLatin1String(error.procName()));
}

CodecOutcome decodeOutcome(clsLS11 &codec, const QByteArray &archive)
{
    FuzzPlatform &platform = FuzzPlatform::get();
    platform.reset();
    CodecOutcome outcome;
    try {
        outcome.blocks = codec.DecodeLS11(archive);
    } catch (const LS11Error &error) {
        outcome.refusal = describeRefusal(error);
    }
    outcome.messages = platform.messages;
    return outcome;
}

CodecOutcome encodeOutcome(clsLS11 &codec, const BlockList &blocks)
{
    FuzzPlatform &platform = FuzzPlatform::get();
    platform.reset();
    CodecOutcome outcome;
    try {
        outcome.archive = codec.EncodeLS11(blocks);
    } catch (const LS11Error &error) {
        outcome.refusal = describeRefusal(error);
    }
    outcome.messages = platform.messages;
    return outcome;
}

QString describeMessages(const QList<FuzzPlatform::Message> &messages)
{
    QStringList described;
    for (const FuzzPlatform::Message &message : messages) {
        QString prompt = message.prompt;
        prompt.replace(QStringLiteral("\r\n"), QStringLiteral("\\r\\n"));
        described.append(
            QStringLiteral("[%1 %2] %3").arg(message.style).arg(message.title, prompt));
    }
    return described.isEmpty() ? QStringLiteral("no message")
                               : described.join(QStringLiteral(" | "));
}

qsizetype firstDifference(const QByteArray &a, const QByteArray &b)
{
    const qsizetype common = std::min(a.size(), b.size());
    return std::mismatch(a.cbegin(), a.cbegin() + common, b.cbegin()).first - a.cbegin();
}

QString compareOutcomes(
    const QString &what, const CodecOutcome &fast, const CodecOutcome &reference)
{
    if (fast.refusal != reference.refusal)
        return QStringLiteral("%1: the fast path refused with %2, the reference with %3")
            .arg(what, fast.refusal.value_or(QStringLiteral("nothing")),
                reference.refusal.value_or(QStringLiteral("nothing")));
    if (fast.messages != reference.messages)
        return QStringLiteral("%1: the fast path showed %2, the reference %3")
            .arg(what, describeMessages(fast.messages), describeMessages(reference.messages));
    if (fast.blocks.size() != reference.blocks.size())
        return QStringLiteral("%1: the fast path gave %2 blocks, the reference %3")
            .arg(what)
            .arg(fast.blocks.size())
            .arg(reference.blocks.size());
    for (qsizetype b = 0; b < fast.blocks.size(); ++b) {
        const QByteArray &fastData = fast.blocks[b].Data;
        const QByteArray &referenceData = reference.blocks[b].Data;
        if (fastData != referenceData)
            return QStringLiteral("%1: block %2 differs from byte %3 (fast %4 bytes, reference %5)")
                .arg(what)
                .arg(b)
                .arg(firstDifference(fastData, referenceData))
                .arg(fastData.size())
                .arg(referenceData.size());
    }
    if (fast.archive.has_value() != reference.archive.has_value())
        return QStringLiteral("%1: only the %2 path gave an archive")
            .arg(what, fast.archive ? QStringLiteral("fast") : QStringLiteral("reference"));
    if (fast.archive && *fast.archive != *reference.archive)
        return QStringLiteral("%1: the archives differ from byte %2 (fast %3 bytes, reference %4)")
            .arg(what)
            .arg(firstDifference(*fast.archive, *reference.archive))
            .arg(fast.archive->size())
            .arg(reference.archive->size());
    return {};
}

// Encodes blocks with both codecs, which may have decoded an archive before, then decodes the
// archive with both again: the one the fast codec gives must be the blocks.
QString checkEncodePaths(clsLS11 &fast, clsLS11 &reference, const BlockList &blocks)
{
    const CodecOutcome fastEncoded = encodeOutcome(fast, blocks);
    QString broken = compareOutcomes(
        QStringLiteral("encoding"), fastEncoded, encodeOutcome(reference, blocks));
    if (!broken.isEmpty())
        return broken;
    if (fastEncoded.archive.has_value() == fastEncoded.refusal.has_value()
        || !fastEncoded.messages.isEmpty())
        return QStringLiteral("encoding %1 and showed %2")
            .arg(fastEncoded.refusal.value_or(QStringLiteral("succeeded")),
                describeMessages(fastEncoded.messages));
    if (!fastEncoded.archive)
        return {};

    const CodecOutcome decoded = decodeOutcome(fast, *fastEncoded.archive);
    broken = compareOutcomes(QStringLiteral("decoding what was encoded"), decoded,
        decodeOutcome(reference, *fastEncoded.archive));
    if (!broken.isEmpty())
        return broken;
    if (decoded.refusal)
        return QStringLiteral("the encoded archive does not decode: %1").arg(*decoded.refusal);
    if (decoded.blocks != blocks)
        return QStringLiteral("the encoded archive decodes to other blocks");
    return {};
}

// Decodes an archive with both paths; what they decode is then encoded by the same codecs.
QString checkDecodePaths(const QByteArray &archive)
{
    clsLS11 fast(clsLS11::Speed::Fast);
    clsLS11 reference(clsLS11::Speed::ReferenceOnly);
    const CodecOutcome decoded = decodeOutcome(fast, archive);
    QString broken
        = compareOutcomes(QStringLiteral("decoding"), decoded, decodeOutcome(reference, archive));
    if (!broken.isEmpty())
        return broken;
    if (!decoded.messages.isEmpty())
        return QStringLiteral("decoding showed %1").arg(describeMessages(decoded.messages));
    if (decoded.refusal)
        return {};
    qsizetype decodedBytes = 0;
    for (const BlockData &block : decoded.blocks)
        decodedBytes += block.Data.size();
    if (decodedBytes > reencodeBytesLimit)
        return {};
    return checkEncodePaths(fast, reference, decoded.blocks);
}

// Mostly the 16-bit number itself; the top codes stand for sizes at the codec's bound.
qint32 decSizeFromCode(quint16 code)
{
    switch (code) {
    case 0xFFFF:
        return decodedBytesLimit;
    case 0xFFFE:
        return decodedBytesLimit / 2 + 1; // two of them pass the bound
    case 0xFFFD:
        return std::numeric_limits<qint32>::max();
    default:
        return code;
    }
}

// An archive around coded data. The input holds flags (bit 0: two entries), the key that permutes
// the dictionary, each entry's DecSize code (two bytes, most significant first), for two entries
// the share of the coded data the first gets (of 255), then the coded data; bytes missing at the
// end count as 0.
QByteArray archiveAround(const QByteArray &input)
{
    const auto byteAt = [&input](qsizetype i) {
        return i < input.size() ? static_cast<quint8>(input[i]) : quint8(0);
    };
    const int entries = 1 + (byteAt(0) & 1);
    const quint8 key = byteAt(1);
    qsizetype at = 2;
    std::array<qint32, 2> decSizes {};
    for (int e = 0; e < entries; ++e, at += 2)
        decSizes[e] = decSizeFromCode(static_cast<quint16>(byteAt(at) << 8 | byteAt(at + 1)));
    const qsizetype share = entries == 2 ? byteAt(at++) : 255;
    const QByteArray coded = input.mid(std::min(at, input.size()));
    const std::array<qsizetype, 2> encSizes
        = {coded.size() * share / 255, coded.size() - coded.size() * share / 255};

    const qsizetype dataStart = tableStart + entrySize * entries + tableEndSize;
    QByteArray archive(dataStart, '\0');
    std::copy(headerMagic.begin(), headerMagic.end(), archive.begin());
    for (int p = 0; p < dictionarySize; ++p)
        archive[headerStringSize + p] = static_cast<char>(p ^ key);
    qsizetype offset = dataStart;
    for (int e = 0; e < entries; ++e) {
        uchar *field = reinterpret_cast<uchar *>(archive.data()) + tableStart + entrySize * e;
        qToBigEndian<quint32>(static_cast<quint32>(encSizes[e]), field);
        qToBigEndian<quint32>(static_cast<quint32>(decSizes[e]), field + 4);
        qToBigEndian<quint32>(static_cast<quint32>(offset), field + 8);
        offset += encSizes[e];
    }
    return archive + coded;
}

// Blocks cut from the input, each after its length: one byte, or with the top bit set that bit's
// remaining seven and the next byte. A length of 0 gives an empty block, which the encoder
// refuses; a length beyond the input takes what is left.
BlockList blocksFrom(const QByteArray &input)
{
    BlockList blocks;
    qsizetype at = 0;
    while (at < input.size()) {
        qsizetype length = static_cast<quint8>(input[at++]);
        if (length & 0x80) {
            length = (length & 0x7F) << 8;
            if (at < input.size())
                length |= static_cast<quint8>(input[at++]);
        }
        blocks.append(BlockData {input.mid(at, length)});
        at += std::min(length, input.size() - at);
    }
    return blocks;
}

} // namespace

QString checkArchiveInput(const QByteArray &archive)
{
    FuzzPlatform &platform = FuzzPlatform::get();
    platform.reset();
    clsLS11 codec;
    BlockList blocks;
    try {
        blocks = codec.DecodeLS11(archive);
    } catch (const LS11Error &error) {
        return judgeCodecRefusal(error);
    }
    if (!platform.messages.isEmpty())
        return QStringLiteral("decoding went on after a message");

    // Splitting and saving again are checked up to a little beyond the largest real archive: a few
    // bytes that claim megabytes of padding would otherwise spend the fuzzer's time on reading
    // the same kind of officer a hundred thousand times.
    qsizetype decodedBytes = 0;
    for (const BlockData &block : std::as_const(blocks))
        decodedBytes += block.Data.size();
    if (decodedBytes > splitBytesLimit)
        return {};
    bool loaded = false;
    QString broken = checkSplit(blocks, loaded);
    if (broken.isEmpty() && loaded)
        broken = checkReencoding(codec, Fnc_PutData());
    writableScenarios().clear();
    return broken;
}

QString checkExchangeInput(const QByteArray &bytes)
{
    FuzzPlatform::get().reset();
    // The file the import reads, in memory: a write to disk for every input would cost more than
    // all the checks.
    const MemoryFile file(QStringLiteral("input.kvz"), bytes);
    const QString path = file.path();
    if (path.isEmpty())
        return QStringLiteral("the harness could not put the input into a file");
    QString broken = checkWholeFileRead(path, bytes);
    if (broken.isEmpty())
        broken = checkFirstOfficer(bytes);
    if (broken.isEmpty())
        broken = checkImport(path, bytes);
    return broken;
}

QString checkCodecPathsInput(const QByteArray &input)
{
    if (input.isEmpty())
        return {};
    const QByteArray rest = input.mid(1);
    switch (static_cast<quint8>(input[0]) % 3) {
    case 0:
        return checkDecodePaths(rest);
    case 1:
        return checkDecodePaths(archiveAround(rest));
    default: {
        clsLS11 fast(clsLS11::Speed::Fast);
        clsLS11 reference(clsLS11::Speed::ReferenceOnly);
        return checkEncodePaths(fast, reference, blocksFrom(rest));
    }
    }
}

qint64 claimedDecodedBytes(const QByteArray &archive)
{
    const auto word = [&archive](qsizetype at) {
        return at + 4 <= archive.size() ? qint64(qFromBigEndian<quint32>(archive.constData() + at))
                                        : qint64(-1);
    };
    const qint64 tableEnd = word(tableStart + 8) - tableEndSize;
    qint64 total = 0;
    for (qsizetype at = tableStart; at + entrySize <= std::min<qint64>(tableEnd, archive.size());
         at += entrySize) {
        // A size beyond the signed range is refused before anything is decoded.
        const qint64 decSize = word(at + 4);
        if (decSize > 0 && decSize <= std::numeric_limits<qint32>::max())
            total += decSize;
    }
    return total;
}

qint64 claimedDecodedBytesOfCodecPathsInput(const QByteArray &input)
{
    if (input.isEmpty())
        return 0;
    const QByteArray rest = input.mid(1);
    switch (static_cast<quint8>(input[0]) % 3) {
    case 0:
        return claimedDecodedBytes(rest);
    case 1:
        return claimedDecodedBytes(archiveAround(rest));
    default:
        return 0;
    }
}
