#include "FuzzChecks.h"

#include "FuzzPlatform.h"
#include "MemoryFile.h"

#include "patch/PatchDiff.h"
#include "patch/PatchFile.h"
#include "patch/PatchRun.h"
#include "patch/RosterEdit.h"
#include "roster/NameText.h"
#include "roster/RegisterDelete.h"
#include "scenario/Globals.h"
#include "scenario/OfficerBlock.h"
#include "scenario/OfficerFields.h"
#include "scenario/ScenarioStore.h"
#include "table/TableArchive.h"
#include "table/TableCommand.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <algorithm>
#include <set>
#include <tuple>
#include <utility>
#include <variant>
#include <vector>

namespace {

// The input read a byte at a time; past its end every byte is 0.
class Bytes
{
public:
    explicit Bytes(QByteArrayView bytes)
        : m_bytes(bytes)
    {
    }
    quint8 next() { return m_at < m_bytes.size() ? quint8(m_bytes[m_at++]) : 0; }
    // 0 to count - 1.
    qsizetype below(qsizetype count) { return count > 0 ? next() % count : 0; }
    bool atEnd() const { return m_at >= m_bytes.size(); }

private:
    QByteArrayView m_bytes;
    qsizetype m_at = 0;
};

// Few name parts, so that officers of one name are common: locating has to tell them apart.
QString namePart(Bytes &bytes)
{
    static const QStringList parts {QStringLiteral("山"), QStringLiteral("田"),
        QStringLiteral("山田"), QStringLiteral("新規"), QStringLiteral("武将"),
        QStringLiteral("一")};
    return parts.at(bytes.below(parts.size()));
}

// A value the window's box, buttons or list takes for the field.
qint32 acceptedValue(const OfficerField &field, quint32 random)
{
    return field.lower + qint32(random % quint32(field.upper - field.lower + 1));
}

// One or two scenarios of one to six officers, every shown value one the window takes and the
// bits it never shows as a game's file may hold them; the names from the input.
QList<ScenarioData> rosterFrom(Bytes &bytes)
{
    QRandomGenerator random(bytes.next());
    QList<ScenarioData> scenarios(1 + bytes.below(2));
    for (ScenarioData &scenario : scenarios) {
        const qsizetype count = 1 + bytes.below(6);
        for (qsizetype k = 0; k < count; ++k) {
            OfficerDetail officer;
            OfficerRecord record {};
            for (quint8 &byte : record)
                byte = quint8(random.generate());
            officer = Fnc_ReadDetail(
                QByteArray(reinterpret_cast<const char *>(record.data()), qsizetype(record.size())),
                0);
            for (const OfficerField *field : everyOfficerField())
                setFieldValue(*field, recordsOf(officer), acceptedValue(*field, random.generate()));
            storeSurname(officer.NameData, namePart(bytes));
            storeGivenName(officer.NameData, namePart(bytes));
            scenario.insertOfficer(k, officer);
        }
    }
    return scenarios;
}

// The officers of the roster that an edit may touch and what it did to them: for keeping two sets
// of edits to different cells of different officers' names.
struct Touched
{
    std::set<std::pair<qsizetype, qsizetype>> officers; // scenario, index
    std::set<std::tuple<qsizetype, qsizetype, qsizetype>> cells; // scenario, index, field
    std::set<std::pair<qsizetype, qsizetype>> renamed;
};

// Edits as the window makes them, read from the input until a 0 byte or its end: a field given a
// value its control takes, a name part typed, an officer registered (appended with the window's
// new officer's values), deleted (never the last) or moved up or down.
QList<ScenarioData> edited(QList<ScenarioData> scenarios, Bytes &bytes)
{
    for (int edits = 0; edits < 8 && !bytes.atEnd(); ++edits) {
        const quint8 kind = bytes.next();
        if (kind == 0)
            break;
        ScenarioData &scenario = scenarios[bytes.below(scenarios.size())];
        const qsizetype count = scenario.NameData.size();
        const qsizetype index = bytes.below(count);
        OfficerDetail officer = scenario.officer(index);
        switch (kind % 6) {
        case 0:
        case 1: {
            const OfficerField &field = *everyOfficerField().at(
                std::size_t(bytes.below(qsizetype(everyOfficerField().size()))));
            setFieldValue(field, recordsOf(officer), acceptedValue(field, bytes.next()));
            scenario.setOfficer(index, officer);
            break;
        }
        case 2:
            if (bytes.next() % 2 == 0)
                storeSurname(officer.NameData, namePart(bytes));
            else
                storeGivenName(officer.NameData, namePart(bytes));
            scenario.setOfficer(index, officer);
            break;
        case 3:
            if (count < maxOfficers)
                scenario.insertOfficer(count, newOfficer());
            break;
        case 4:
            if (count > 1)
                scenario.removeOfficer(index);
            break;
        default: {
            const qsizetype to = bytes.below(count);
            scenario.AppData.move(index, to);
            scenario.PrsData.move(index, to);
            scenario.NameData.move(index, to);
            break;
        }
        }
    }
    return scenarios;
}

// Edits of existing officers' cells only, none of a cell or an officer's name that other touched,
// nor a name of an officer whose cells other changes.
QList<ScenarioData> cellEdits(
    QList<ScenarioData> scenarios, Bytes &bytes, const Touched &other, Touched &touched)
{
    for (int edits = 0; edits < 6 && !bytes.atEnd(); ++edits) {
        const qsizetype s = bytes.below(scenarios.size());
        ScenarioData &scenario = scenarios[s];
        const qsizetype index = bytes.below(scenario.NameData.size());
        OfficerDetail officer = scenario.officer(index);
        const std::pair<qsizetype, qsizetype> at {s, index};
        if (other.renamed.contains(at))
            continue;
        if (bytes.next() % 4 == 0) {
            if (other.officers.contains(at))
                continue;
            storeSurname(officer.NameData, namePart(bytes));
            touched.renamed.insert(at);
        } else {
            const qsizetype f = bytes.below(qsizetype(everyOfficerField().size()));
            if (other.cells.contains({s, index, f}))
                continue;
            const OfficerField &field = *everyOfficerField().at(std::size_t(f));
            setFieldValue(field, recordsOf(officer), acceptedValue(field, bytes.next()));
            touched.cells.insert({s, index, f});
        }
        touched.officers.insert(at);
        scenario.setOfficer(index, officer);
    }
    return scenarios;
}

// The patch diff makes, through its file as the console writes and reads it.
std::variant<Patch, QString> patchThroughFile(
    const QList<ScenarioData> &before, const QList<ScenarioData> &after, const QString &fileName)
{
    std::variant<Patch, QString> made = diffPatch(before, after);
    if (const QString *refusal = std::get_if<QString>(&made))
        return QStringLiteral("diff refused rosters of as many scenarios: %1").arg(*refusal);
    const QByteArray file = writePatch(std::get<Patch>(made));
    std::variant<Patch, PatchReadFailure> read = readPatch(file, fileName);
    if (const PatchReadFailure *failure = std::get_if<PatchReadFailure>(&read)) {
        QString reason = failure->message;
        if (!failure->faults.isEmpty())
            reason += QStringLiteral(" row %1 %2: %3")
                          .arg(failure->faults.front().row)
                          .arg(failure->faults.front().column, failure->faults.front().reason);
        return QStringLiteral("the patch diff wrote is refused: %1").arg(reason);
    }
    return std::move(std::get<Patch>(read));
}

// What a run makes of scenarios, or why the rules refused what they must take.
std::variant<QList<ScenarioData>, QString> ran(const QList<ScenarioData> &scenarios,
    const QList<Patch> &patches, const PatchRunOptions &options = {})
{
    const PatchRunResult result = runPatches(scenarios, patches, options);
    if (result.refused) {
        for (qsizetype p = 0; p < result.patches.size(); ++p) {
            for (qsizetype o = 0; o < result.patches.at(p).officers.size(); ++o) {
                const OfficerOutcome &officer = result.patches.at(p).officers.at(o);
                if (officer.status == PatchStatus::Conflict
                    || officer.status == PatchStatus::NotFound)
                    return QStringLiteral("refused: %1")
                        .arg(officer.reason.isEmpty() ? officerLine(patches, result, p, o)
                                                      : officer.reason);
            }
        }
        return QStringLiteral("refused without a refused officer");
    }
    QList<ScenarioData> copy = scenarios;
    if (!applyEdits(copy, result.edits))
        return QStringLiteral("an edit names no officer");
    return copy;
}

// diff(A, B) applied to A gives B; applied again changes nothing; taken back gives A. Two patches
// of different cells of existing officers give the same in either order. Every officer is named
// from a handful of parts, so that most scenarios are namesakes all through.
QString checkRoundTrips(Bytes &bytes)
{
    const QList<ScenarioData> a = rosterFrom(bytes);
    const QList<ScenarioData> b = edited(a, bytes);
    const std::variant<Patch, QString> made = patchThroughFile(a, b, QStringLiteral("mod.csv"));
    if (const QString *broken = std::get_if<QString>(&made))
        return *broken;
    const Patch &patch = std::get<Patch>(made);

    const std::variant<QList<ScenarioData>, QString> applied = ran(a, {patch});
    if (const QString *broken = std::get_if<QString>(&applied))
        return QStringLiteral("diff(A, B) on A: %1").arg(*broken);
    if (std::get<QList<ScenarioData>>(applied) != b)
        return QStringLiteral("diff(A, B) on A does not give B");
    const PatchRunResult again = runPatches(b, {patch});
    if (again.refused || again.changes())
        return QStringLiteral("diff(A, B) on B changes something or is refused");
    PatchRunOptions revert;
    revert.revert = true;
    const std::variant<QList<ScenarioData>, QString> reverted = ran(b, {patch}, revert);
    if (const QString *broken = std::get_if<QString>(&reverted))
        return QStringLiteral("diff(A, B) taken back from B: %1").arg(*broken);
    if (std::get<QList<ScenarioData>>(reverted) != a)
        return QStringLiteral("diff(A, B) taken back from B does not give A");

    Touched first;
    Touched second;
    const QList<ScenarioData> c = cellEdits(a, bytes, {}, first);
    const QList<ScenarioData> d = cellEdits(a, bytes, first, second);
    QList<ScenarioData> both = d;
    for (const auto &[s, index] : std::as_const(first.officers)) {
        // The first's cells over the second's officer: each set changes cells of its own.
        OfficerDetail officer = d.at(s).officer(index);
        const OfficerDetail mine = c.at(s).officer(index);
        for (const auto &[cs, ci, f] : std::as_const(first.cells)) {
            if (cs == s && ci == index) {
                const OfficerField &field = *everyOfficerField().at(std::size_t(f));
                setFieldValue(field, recordsOf(officer), fieldValue(field, recordsOf(mine)));
            }
        }
        if (first.renamed.contains({s, index}))
            storeNameCodes(
                officer.NameData, surnameCodes, nameCodesIn(mine.NameData, surnameCodes));
        both[s].setOfficer(index, officer);
    }
    const std::variant<Patch, QString> p = patchThroughFile(a, c, QStringLiteral("p.csv"));
    const std::variant<Patch, QString> q = patchThroughFile(a, d, QStringLiteral("q.csv"));
    if (const QString *broken = std::get_if<QString>(&p))
        return *broken;
    if (const QString *broken = std::get_if<QString>(&q))
        return *broken;
    // The promise is of patches that change cells of existing officers: where diff writes a
    // rename into another's name as an add and a delete (its pairing rule), an add then follows an
    // officer that the other patch may rename, and the two are no longer of different cells.
    const auto onlyChanges = [](const Patch &patch) {
        return std::all_of(patch.officers.cbegin(), patch.officers.cend(),
            [](const PatchOfficer &officer) { return officer.action == PatchAction::Change; });
    };
    const bool bothChanges = onlyChanges(std::get<Patch>(p)) && onlyChanges(std::get<Patch>(q));
    for (const QList<Patch> &order : {QList<Patch> {std::get<Patch>(p), std::get<Patch>(q)},
             QList<Patch> {std::get<Patch>(q), std::get<Patch>(p)}}) {
        const std::variant<QList<ScenarioData>, QString> stacked = ran(a, order);
        if (const QString *broken = std::get_if<QString>(&stacked)) {
            if (!bothChanges)
                continue;
            return QStringLiteral("two patches of different cells, %1 first: %2")
                .arg(order.front().fileName, *broken);
        }
        if (bothChanges && std::get<QList<ScenarioData>>(stacked) != both)
            return QStringLiteral("two patches of different cells, %1 first, make another roster")
                .arg(order.front().fileName);
    }
    return {};
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The archive that patches of any bytes are applied to: two scenarios of three officers, some of
// one name, in the fuzz platform's folder, written once and written again after a run changed it.
struct TargetArchive
{
    QList<ScenarioData> scenarios;
    QString path;
    QByteArray bytes;

    TargetArchive()
    {
        static const char seed[] = "\x07\x02\x03\x01\x01\x02\x02\x01\x03\x03\x01\x01\x05\x02\x01";
        Bytes input(QByteArrayView(seed, sizeof seed - 1));
        scenarios = rosterFrom(input);
        path = QDir(FuzzPlatform::get().programFolder()).filePath(QStringLiteral("taiki.kvx"));
        restore();
    }

    void restore()
    {
        writableScenarios() = scenarios;
        if (const std::optional<QString> failure = saveArchive(path))
            qFatal("cannot write the fuzz archive: %s", qPrintable(*failure));
        bytes = fileBytes(path);
    }
};

struct QuietOutput : TableOutput
{
    void printText(const QString &) override { }
    void printData(const QByteArray &) override { }
    void printMessage(const QString &text) override { message += text; }
    QString message;
};

// Any bytes as a patch: read, run by the rules and applied by the console's apply. The rules'
// edits name officers that are there; apply refuses with a message and leaves the archive's bytes
// as they were, or writes the whole archive the rules' edits make, or changes nothing.
QString checkAnyPatch(const QByteArray &bytes)
{
    static TargetArchive target;
    FuzzPlatform::get().reset();
    const std::variant<Patch, PatchReadFailure> read = readPatch(bytes, QStringLiteral("mod.csv"));
    QList<ScenarioData> expected = target.scenarios;
    bool changes = false;
    if (const Patch *patch = std::get_if<Patch>(&read)) {
        const PatchRunResult result = runPatches(target.scenarios, {*patch});
        if (!applyEdits(expected, result.edits))
            return QStringLiteral("an edit of a patch read names no officer");
        changes = !result.refused && result.changes();
    } else {
        const PatchReadFailure &failure = std::get<PatchReadFailure>(read);
        if (failure.message.isEmpty() && failure.faults.isEmpty())
            return QStringLiteral("a patch refused without a reason");
        for (const TableFault &fault : failure.faults) {
            if (fault.reason.isEmpty())
                return QStringLiteral("a patch's fault without a reason");
        }
    }

    const MemoryFile file(QStringLiteral("mod.csv"), bytes);
    if (file.path().isEmpty())
        return QStringLiteral("the harness could not put the input into a file");
    QuietOutput output;
    const int exit = runTableCommand({QStringLiteral("korivan-table"), QStringLiteral("apply"),
                                         QStringLiteral("--archive"), target.path, file.path()},
        output);
    const QByteArray after = fileBytes(target.path);
    if (exit != ExitSuccess && exit != ExitRefused)
        return QStringLiteral("apply without --rejects exits %1").arg(exit);
    if (exit == ExitRefused && output.message.isEmpty())
        return QStringLiteral("apply refused without a message");
    if (exit == ExitRefused && after != target.bytes)
        return QStringLiteral("a refused apply changed the archive");
    if (exit == ExitSuccess && !changes && after != target.bytes)
        return QStringLiteral("an apply that changes nothing rewrote the archive");
    if (exit == ExitSuccess && changes) {
        if (const std::optional<QString> failure = loadArchive(target.path))
            return QStringLiteral("the archive apply wrote does not load: %1").arg(*failure);
        const bool same = GVar_Scenario == expected;
        target.restore();
        if (!same)
            return QStringLiteral("the archive apply wrote is not what the rules make");
    }
    return {};
}

} // namespace

QString checkPatchInput(const QByteArray &input)
{
    if (input.isEmpty())
        return {};
    if (quint8(input[0]) % 2 == 0) {
        Bytes bytes(QByteArrayView(input).sliced(1));
        return checkRoundTrips(bytes);
    }
    return checkAnyPatch(input.sliced(1));
}
