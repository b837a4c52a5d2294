/*
 * Turns short words into officer records and rosters for the patch tests, and wraps the diff, file
 * and run calls so that a test can chain them. officer() copies records from a pool built once out
 * of demo data, names the copy and applies the word's marks; scenario() and roster() collect such
 * officers. diff(), throughFile() and result() then carry a patch from two rosters through its
 * file form to an edited roster. A refused diff, an unreadable patch or edits that do not fit end
 * the program, so callers get a plain value back.
 */
#include "PatchData.h"

#include "demo/DemoArchive.h"
#include "patch/PatchDiff.h"
#include "patch/PatchFile.h"
#include "patch/RosterColumns.h"
#include "roster/NameText.h"
#include "scenario/OfficerBlock.h"

#include <QTest>

using namespace RosterColumns;

namespace PatchData {

QList<ScenarioData> demoRoster(const QList<int> &officerCounts, quint32 seed)
{
    QList<ScenarioData> scenarios;
    for (const BlockData &block : demoBlocks(officerCounts, seed)) {
        ScenarioData scenario;
        for (qint32 k = 0; k < officerCount(block.Data.size()); ++k) {
            const OfficerDetail detail = Fnc_ReadDetail(block.Data, k);
            // The three lists run parallel: index k in each is the same officer, so they must grow
            // together.
            scenario.AppData.append(detail.AppData);
            scenario.PrsData.append(detail.PrsData);
            scenario.NameData.append(detail.NameData);
        }
        scenarios.append(scenario);
    }
    return scenarios;
}

const QList<OfficerDetail> &pool()
{
    // Built on the first call and kept, with a fixed count and seed, so that a word stands for the
    // same records throughout a run.
    static const QList<OfficerDetail> officers = [] {
        const ScenarioData scenario = demoRoster({120}, 11).front();
        QList<OfficerDetail> all;
        for (qsizetype i = 0; i < scenario.NameData.size(); ++i)
            all.append(officerAt(scenario, i));
        return all;
    }();
    return officers;
}

qsizetype columnOf(const QString &caption)
{
    for (qsizetype c = 0; c < columns().size(); ++c) {
        if (columns().at(c).caption == caption)
            return c;
    }
    // qFatal does not return, so a caption without a column never yields an index.
    qFatal("no column %s", qPrintable(caption));
}

qint32 valueOf(const OfficerDetail &officer, const QString &caption)
{
    return fieldValue(columns().at(columnOf(caption)).field, recordsOf(officer));
}

OfficerDetail withValue(OfficerDetail officer, const QString &caption, qint32 value)
{
    // The officer came by value, so the change stays in this copy and the caller's officer keeps
    // its value.
    setFieldValue(columns().at(columnOf(caption)).field, recordsOf(officer), value);
    return officer;
}

OfficerDetail officer(const QString &word)
{
    QString letters = word;
    while (!letters.isEmpty() && !letters.back().isLetterOrNumber())
        letters.chop(1);
    const QString marks = word.mid(letters.size());
    // A letter picks its records: A the first of the pool, B the second, ...
    qsizetype seed = 0;
    // Letters count as digits of base 26 from A = 1 and are expected to be capitals: "B" gives 2,
    // "AB" gives 1 * 26 + 2 = 28.
    for (const QChar c : letters)
        seed = seed * 26 + (c.unicode() - u'A' + 1);
    // "=" shifts the pick by 50, so "A" takes index 1 and "A=" index 51 under the same name; the
    // remainder keeps long words inside the pool.
    OfficerDetail detail = pool().at((seed + (marks.contains(u'=') ? 50 : 0)) % pool().size());
    storeSurname(detail.NameData, QStringLiteral("武"));
    storeGivenName(detail.NameData, marks.contains(u'~') ? letters + u'2' : letters);
    if (marks.contains(u'+')) {
        const QString year = QStringLiteral("登場年");
        const OfficerField &field = columns().at(columnOf(year)).field;
        const qint32 now = valueOf(detail, year);
        // One step down, or up from the lower bound, so the year always differs from the one the
        // officer had.
        detail = withValue(detail, year, now == field.lower ? now + 1 : now - 1);
    }
    return detail;
}

ScenarioData scenario(const QString &words)
{
    ScenarioData data;
    // Empty parts are skipped, so an empty string makes a scenario without officers.
    for (const QString &word : words.split(u' ', Qt::SkipEmptyParts)) {
        const OfficerDetail detail = officer(word);
        data.AppData.append(detail.AppData);
        data.PrsData.append(detail.PrsData);
        data.NameData.append(detail.NameData);
    }
    return data;
}

QList<ScenarioData> roster(const QStringList &scenarios)
{
    QList<ScenarioData> all;
    for (const QString &words : scenarios)
        all.append(scenario(words));
    return all;
}

QString words(const ScenarioData &scenario)
{
    QStringList all;
    for (const NameData &name : scenario.NameData) {
        // Only the name is read, so "+" and "=" are lost: "A~+" was stored as A2 and comes back as
        // "A~".
        QString given = givenNameText(name);
        if (given.endsWith(u'2'))
            given = given.chopped(1) + u'~';
        all.append(given);
    }
    return all.join(u' ');
}

Patch diff(
    const QList<ScenarioData> &before, const QList<ScenarioData> &after, const QString &fileName)
{
    std::variant<Patch, QString> made = diffPatch(before, after);
    if (const QString *refusal = std::get_if<QString>(&made))
        qFatal("diff refused: %s", qPrintable(*refusal));
    Patch patch = std::get<Patch>(made);
    patch.fileName = fileName;
    return patch;
}

Patch throughFile(const Patch &patch)
{
    std::variant<Patch, PatchReadFailure> read = readPatch(writePatch(patch), patch.fileName);
    if (const PatchReadFailure *failure = std::get_if<PatchReadFailure>(&read)) {
        // Every fault is printed before qFatal ends the program, as the message alone does not
        // list them.
        for (const TableFault &fault : failure->faults)
            qWarning("%lld %s: %s", qlonglong(fault.row), qPrintable(fault.column),
                qPrintable(fault.reason));
        qFatal("patch unreadable: %s", qPrintable(failure->message));
    }
    return std::get<Patch>(read);
}

QList<ScenarioData> result(const QList<ScenarioData> &scenarios, const PatchRunResult &run)
{
    QList<ScenarioData> edited = scenarios;
    // The edits must be applied to the roster the run was made on; a copy takes them, so the
    // original stays for comparing.
    if (!applyEdits(edited, run.edits))
        qFatal("edits that do not fit the roster");
    return edited;
}

} // namespace PatchData
