#include "RosterTable.h"

#include "patch/RosterColumns.h"
#include "roster/RegisterDelete.h"

#include <QHash>

#include <optional>

using namespace RosterColumns;

namespace {

// Whether a cell holds nothing but spaces; decoded only where a character past ASCII might be one.
bool isBlank(QByteArrayView cell)
{
    for (const char c : cell) {
        if (quint8(c) >= 0x80)
            return csvCellText(cell).trimmed().isEmpty();
        if (!QChar::isSpace(uchar(c)))
            return false;
    }
    return true;
}

std::optional<qint32> digitsOf(QByteArrayView cell)
{
    const qint32 n = plainDigits(cell);
    return n < 0 ? std::nullopt : std::optional<qint32>(n);
}

} // namespace

QList<CsvRow> exportRoster(
    const QList<ScenarioData> &scenarios, std::optional<qsizetype> onlyScenario)
{
    QList<CsvRow> rows {exportHeader()};
    for (qsizetype s = 0; s < scenarios.size(); ++s) {
        if (onlyScenario && *onlyScenario != s)
            continue;
        const ScenarioData &scenario = scenarios.at(s);
        for (qsizetype i = 0; i < scenario.NameData.size(); ++i) {
            const OfficerDetail officer = officerAt(scenario, i);
            CsvRow row;
            row.reserve(columns().size());
            for (const Column &column : columns()) {
                if (column.kind == ColumnKind::Scenario)
                    row.append(QString::number(s + 1));
                else if (column.kind == ColumnKind::Number)
                    row.append(QString::number(i + 1));
                else
                    row.append(officerCell(column, officer));
            }
            rows.append(row);
        }
    }
    return rows;
}

namespace {

enum class CellCheck { ChangedOnly, EveryCell };

// Where each of our columns is in the file: found by caption, since the player may reorder or
// leave out columns.
struct FileColumns
{
    QList<qsizetype> of; // the file's column of each of ours, -1 where the file has none
    qsizetype previousSurname = -1; // the file's columns of a patch's names, or -1
    qsizetype previousGivenName = -1;
    QList<qsizetype> untitled; // the file's columns without a caption
    qsizetype headerCells = 0;
};

// What a caption of the header says once the spreadsheet's additions are taken away.
QString captionOf(const QString &cell)
{
    return unguardedCell(cell).trimmed();
}

// The file's columns from its header, each caption's faults added; nothing when no row can be
// placed: without a column of scenarios, or with a header that names no column at all, which
// gets one hint instead of a fault for every caption.
std::optional<FileColumns> mapHeader(const CsvTable &table, QList<TableFault> &faults)
{
    const QList<Column> &ours = columns();
    // Our columns by caption; the patch's two after them.
    const qsizetype previousSurname = ours.size();
    const qsizetype previousGivenName = ours.size() + 1;
    QHash<QString, qsizetype> known;
    for (qsizetype c = 0; c < ours.size(); ++c)
        known.insert(ours.at(c).caption, c);
    known.insert(previousSurnameCaption.toString(), previousSurname);
    known.insert(previousGivenNameCaption.toString(), previousGivenName);

    FileColumns file {QList<qsizetype>(ours.size(), -1), -1, -1, {}, table.cellCount(0)};
    const auto slot = [&](qsizetype c) -> qsizetype & {
        return c == previousSurname  ? file.previousSurname
            : c == previousGivenName ? file.previousGivenName
                                     : file.of[c];
    };
    QList<TableFault> captionFaults;
    bool anyKnown = false;
    QStringList header;
    for (qsizetype k = 0; k < file.headerCells; ++k) {
        header.append(csvCellText(table.cell(0, k)));
        const QString caption = captionOf(header.back());
        if (caption.isEmpty()) {
            file.untitled.append(k);
            continue;
        }
        // A caption that names none of ours would lose what is under it.
        const auto found = known.constFind(caption);
        if (found == known.constEnd()) {
            captionFaults.append({1, caption, QStringLiteral("この見出しの列はありません。")});
            continue;
        }
        anyKnown = true;
        if (slot(*found) >= 0)
            captionFaults.append({1, caption, QStringLiteral("同じ見出しの列が二つあります。")});
        else
            slot(*found) = k;
    }
    if (file.headerCells <= 1 || !anyKnown) {
        faults.append({1, QString(), headerHint(header.join(u','))});
        return std::nullopt;
    }
    faults += captionFaults;
    if (file.of[scenarioColumn] < 0) {
        faults.append(
            {1, ours.at(scenarioColumn).caption, QStringLiteral("この列がないと読み込めません。")});
        return std::nullopt;
    }
    return file;
}

// What a row without an officer of its own starts from.
const OfficerDetail &registeredOfficer()
{
    static const OfficerDetail officer = newOfficer();
    return officer;
}

// The officers that the rows give, scenario by scenario, placed once every row is read: a
// scenario's order is known only when it is known whether the file names all of it. A scenario
// whose rows are its stored officers in their order, unchanged, is not copied: most files give
// most scenarios so.
class PlacedRows
{
public:
    explicit PlacedRows(const QList<ScenarioData> &scenarios)
        : m_scenarios(scenarios)
        , m_rosters(scenarios.size())
    {
    }

    // The row that already names the stored officer at index, or 0.
    qsizetype rowNaming(qsizetype scenario, qsizetype index) const
    {
        const Roster &roster = m_rosters[scenario];
        if (roster.entryOf.empty())
            return 0;
        const qint32 entry = roster.entryOf[std::size_t(index)];
        return entry == 0 ? 0 : roster.entries[std::size_t(entry) - 1].row;
    }

    // A row's officer: the stored one at storedIndex (-1 for an added officer), changed when
    // changed is given.
    void place(
        qsizetype scenario, qsizetype storedIndex, const OfficerDetail *changed, qsizetype row)
    {
        Roster &roster = m_rosters[scenario];
        Entry entry {qint32(storedIndex), -1, qint32(row)};
        if (changed) {
            entry.changed = qint32(m_changed.size());
            m_changed.append(*changed);
        }
        if (storedIndex >= 0) {
            if (roster.entryOf.empty())
                roster.entryOf.assign(std::size_t(m_scenarios.at(scenario).NameData.size()), 0);
            roster.entryOf[std::size_t(storedIndex)] = qint32(roster.entries.size() + 1);
            ++roster.named;
        } else {
            ++roster.added;
        }
        roster.changed = roster.changed || changed || storedIndex < 0;
        roster.inOrder = roster.inOrder && storedIndex == qsizetype(roster.entries.size());
        roster.entries.push_back(entry);
    }

    // The import's result once every row has given its officer: the faults of overfull
    // scenarios, or the scenarios of the file with their rows placed and the others as they were.
    RosterImport finish(RosterImport result, const ImportOptions &options) &&
    {
        for (qsizetype s = 0; s < m_rosters.size(); ++s) {
            const Roster &roster = m_rosters[s];
            if (roster.entries.empty())
                continue;
            const qsizetype stored = m_scenarios.at(s).NameData.size();
            const bool fileOrder = inFileOrder(s, options);
            const qsizetype size
                = fileOrder ? qsizetype(roster.entries.size()) : stored + roster.added;
            if (size > maxOfficers)
                result.faults.append(
                    {overflowRow(roster, fileOrder, stored), columns().at(scenarioColumn).caption,
                        QStringLiteral("シナリオ%1 の武将が %2 人で、%3 人を超えています。")
                            .arg(s + 1)
                            .arg(size)
                            .arg(maxOfficers)});
        }
        if (!result.faults.isEmpty())
            return result;

        result.scenarios = m_scenarios;
        result.placements.resize(m_scenarios.size());
        for (qsizetype s = 0; s < m_rosters.size(); ++s) {
            const Roster &roster = m_rosters[s];
            if (roster.entries.empty())
                continue;
            result.importedScenarios.append(s);
            build(s, options, result.scenarios[s], result.placements[s]);
        }
        return result;
    }

private:
    struct Entry
    {
        qint32 stored; // the stored officer's index, or -1 for an added one
        qint32 changed; // the changed officer's index in m_changed, or -1 for none
        qint32 row;
    };

    struct Roster
    {
        std::vector<Entry> entries; // in the file's order
        std::vector<qint32> entryOf; // for each stored officer, 1 + its entry's index, or 0
        qsizetype named = 0; // stored officers that a row names
        qsizetype added = 0;
        bool changed = false; // whether a row changes or adds an officer
        bool inOrder = true; // whether entry k so far is stored officer k
    };

    // Whether scenario s takes the order of its rows: when they name all of it, or when the
    // officers they do not name are deleted.
    bool inFileOrder(qsizetype s, const ImportOptions &options) const
    {
        return options.deleteMissing || m_rosters[s].named == m_scenarios.at(s).NameData.size();
    }

    // The row that takes a roster past its limit: the one of its 1000th officer, counting every
    // row in the file's order, or else the added ones after the stored officers, which all stay.
    static qsizetype overflowRow(const Roster &roster, bool fileOrder, qsizetype stored)
    {
        qsizetype count = fileOrder ? 0 : stored;
        for (const Entry &entry : roster.entries) {
            if ((fileOrder || entry.stored < 0) && ++count > maxOfficers)
                return entry.row;
        }
        return roster.entries.back().row;
    }

    // Scenario s as its rows make it, with where each officer comes from.
    void build(qsizetype s, const ImportOptions &options, ScenarioData &scenario,
        QList<Placement> &placements) const
    {
        const Roster &roster = m_rosters[s];
        const ScenarioData &stored = m_scenarios.at(s);
        const qsizetype count = stored.NameData.size();
        const bool fileOrder = inFileOrder(s, options);
        // Unchanged, and in the stored order: kept as it is.
        const bool kept
            = !roster.changed && (!fileOrder || (roster.inOrder && roster.named == count));
        ScenarioData built;
        const auto add = [&](const Entry *entry, qsizetype index) {
            placements.append({index, entry ? qsizetype(entry->row) : 0});
            if (kept)
                return;
            const OfficerDetail officer = entry && entry->changed >= 0
                ? m_changed.at(entry->changed)
                : index >= 0 ? officerAt(stored, index)
                             : registeredOfficer();
            built.AppData.append(officer.AppData);
            built.PrsData.append(officer.PrsData);
            built.NameData.append(officer.NameData);
        };
        if (fileOrder) {
            placements.reserve(qsizetype(roster.entries.size()));
            for (const Entry &entry : roster.entries)
                add(&entry, entry.stored);
        } else {
            placements.reserve(count + roster.added);
            for (qsizetype i = 0; i < count; ++i) {
                const qint32 named = roster.entryOf.empty() ? 0 : roster.entryOf[std::size_t(i)];
                add(named == 0 ? nullptr : &roster.entries[std::size_t(named) - 1], i);
            }
            for (const Entry &entry : roster.entries) {
                if (entry.stored < 0)
                    add(&entry, -1);
            }
        }
        if (!kept)
            scenario = std::move(built);
    }

    const QList<ScenarioData> &m_scenarios;
    QList<Roster> m_rosters;
    QList<OfficerDetail> m_changed; // the officers of rows that change or add one
};

// The text of a row's cell as the player typed it, the apostrophe that keeps it text taken away.
QString typedText(QByteArrayView cell)
{
    return unguardedCell(csvCellText(cell));
}

// Whether a patch's row names, in 変更前の姓 and 変更前の名, the officer at its number: a fault
// for the first column that names another.
void checkPreviousName(const CsvTable::Row &row, const FileColumns &file,
    const OfficerDetail &officer, qsizetype number, RowFaults &faults)
{
    const QByteArrayView surname = row.cell(file.previousSurname);
    const QByteArrayView givenName = row.cell(file.previousGivenName);
    // Most files have neither column: no name is decoded for them.
    if (isBlank(surname) && isBlank(givenName))
        return;
    const QString officerSurname = surnameText(officer.NameData);
    const QString officerGivenName = givenNameText(officer.NameData);
    QString column;
    if (!isBlank(surname) && typedText(surname) != officerSurname)
        column = previousSurnameCaption.toString();
    else if (!isBlank(givenName) && typedText(givenName) != officerGivenName)
        column = previousGivenNameCaption.toString();
    else
        return;
    faults.add(column,
        QStringLiteral("番号 %1 の武将は「%2」で、この行の変更前の武将「%3」と違います。")
            .arg(QString::number(number), officerSurname + officerGivenName,
                (isBlank(surname) ? QString() : typedText(surname))
                    + (isBlank(givenName) ? QString() : typedText(givenName))));
}

// Reads a row that is not blank into its scenario's roster: the officer at its number (or a new
// one), with every cell that changed read into it; every fault is told to faults, and a row that
// names no scenario, or a number it cannot have, gives no officer.
// changed is room for a changed officer, reused from row to row.
template<CellCheck check>
void readRow(const CsvTable::Row &row, qsizetype rowNumber, const FileColumns &file,
    const QList<ScenarioData> &scenarios, const ImportOptions &options, NameCells &names,
    PlacedRows &rosters, QList<TableFault> &faultList, OfficerDetail &changed)
{
    RowFaults faults(rowNumber, faultList);
    const QList<Column> &ours = columns();
    for (const qsizetype k : file.untitled) {
        if (!isBlank(row.cell(k)))
            faults.add(
                QString(), QStringLiteral("%1 列目は見出しがないのに値があります。").arg(k + 1));
    }
    for (qsizetype k = file.headerCells; k < row.size(); ++k) {
        if (!isBlank(row.cell(k))) {
            faults.add(QString(), QStringLiteral("%1 列目は見出しより右にあります。").arg(k + 1));
            break;
        }
    }

    const QByteArrayView scenarioCell = row.cell(file.of[scenarioColumn]);
    std::optional<qint32> scenarioNumber = digitsOf(scenarioCell);
    if (!scenarioNumber)
        scenarioNumber = integerOf(plainCell(scenarioCell));
    if (!scenarioNumber || *scenarioNumber < 1 || *scenarioNumber > scenarios.size()) {
        faults.add(ours.at(scenarioColumn).caption,
            QStringLiteral("1 から %1 までのシナリオの番号にしてください: 「%2」")
                .arg(scenarios.size())
                .arg(plainCell(scenarioCell)));
        return;
    }
    const qsizetype s = *scenarioNumber - 1;
    const ScenarioData &scenario = scenarios.at(s);
    const qsizetype officers = scenario.NameData.size();

    // The officer at the row's number, or a new one for a row without a number.
    OfficerDetail base = registeredOfficer();
    qsizetype storedIndex = -1;
    bool placed = true;
    const QByteArrayView numberView = row.cell(file.of[numberColumn]);
    std::optional<qint32> number = digitsOf(numberView);
    const QString numberCell = number ? QString() : plainCell(numberView);
    if (number || !numberCell.isEmpty()) {
        const QString &caption = ours.at(numberColumn).caption;
        placed = false;
        if (!number)
            number = integerOf(numberCell);
        if (!number) {
            faults.add(caption,
                QStringLiteral("武将の番号にしてください（新しい武将は空欄）: 「%1」")
                    .arg(numberCell));
        } else if (*number < 1 || *number > officers) {
            faults.add(caption,
                QStringLiteral("シナリオ%1 の武将は %2 人です。1 から %2 "
                               "までの番号にしてください（新しい武将は空欄）: 「%3」")
                    .arg(QString::number(s + 1), QString::number(officers), plainCell(numberView)));
        } else if (const qsizetype earlier = rosters.rowNaming(s, *number - 1)) {
            faults.add(caption,
                QStringLiteral("シナリオ%1 の番号 %2 の武将は %3 行目にもあります。")
                    .arg(s + 1)
                    .arg(*number)
                    .arg(earlier));
        } else {
            placed = true;
            storedIndex = *number - 1;
            base = officerAt(scenario, storedIndex);
            if (!options.force)
                checkPreviousName(row, file, base, *number, faults);
        }
    }

    // Most rows change nothing and give the officer at their number.
    bool anyChange = false;
    const RecordBytes baseBytes = bytesOf(base);
    const qsizetype *fileColumn = file.of.constData();
    for (const Column &column : ours) {
        const QByteArrayView cell = row.cell(*fileColumn++);
        if (cell.isEmpty())
            continue;
        if constexpr (check == CellCheck::ChangedOnly) {
            if (column.kind == ColumnKind::Field ? fieldUnchanged(column, cell, baseBytes)
                                                 : unchanged(column, cell, base, baseBytes, names))
                continue;
        }
        if (!anyChange)
            changed = base;
        anyChange = true;
        readCell(column, cell, base, changed, faults);
    }
    if (placed)
        rosters.place(s, storedIndex, anyChange ? &changed : nullptr, rowNumber);
}

template<CellCheck check>
RosterImport importRows(
    const CsvTable &table, const QList<ScenarioData> &scenarios, const ImportOptions &options)
{
    RosterImport result;
    if (table.rowCount() == 0) {
        result.faults.append({1, QString(), QStringLiteral("見出しの行がありません。")});
        return result;
    }
    const std::optional<FileColumns> file = mapHeader(table, result.faults);
    if (!file)
        return result;

    NameCells names;
    PlacedRows rosters(scenarios);
    OfficerDetail changed;
    for (qsizetype r = 1; r < table.rowCount(); ++r) {
        const CsvTable::Row row = table.row(r);
        bool blank = true;
        for (qsizetype k = 0; k < row.size() && blank; ++k)
            blank = isBlank(row.cell(k));
        if (blank)
            continue;
        readRow<check>(
            row, r + 1, *file, scenarios, options, names, rosters, result.faults, changed);
    }
    return std::move(rosters).finish(std::move(result), options);
}

// The captions of our columns and the patch's that the cells of line hold, split at separator.
qsizetype knownCaptions(const QString &line, QChar separator)
{
    qsizetype found = 0;
    for (QString cell : line.split(separator)) {
        cell = cell.trimmed();
        if (cell.size() >= 2 && cell.startsWith(u'"') && cell.endsWith(u'"'))
            cell = cell.sliced(1, cell.size() - 2).replace(u"\"\""_qs, u"\""_qs);
        const QString caption = captionOf(cell);
        if (caption == previousSurnameCaption || caption == previousGivenNameCaption)
            ++found;
        for (const Column &column : columns()) {
            if (column.caption == caption) {
                ++found;
                break;
            }
        }
    }
    return found;
}

const QString saveAdvice = QStringLiteral(
    "表計算ソフトで「CSV」形式、区切り文字はカンマ「,」、文字コードは UTF-8 か Shift_JIS "
    "を選んで保存し直してください。");

} // namespace

RosterImport importRoster(
    const CsvTable &table, const QList<ScenarioData> &scenarios, const ImportOptions &options)
{
    return importRows<CellCheck::ChangedOnly>(table, scenarios, options);
}

RosterImport importRosterCellByCell(
    const CsvTable &table, const QList<ScenarioData> &scenarios, const ImportOptions &options)
{
    return importRows<CellCheck::EveryCell>(table, scenarios, options);
}

std::optional<QString> separatorHint(const QString &headerLine)
{
    // Two captions at least: one could be a name that holds the character.
    const qsizetype semicolon = knownCaptions(headerLine, u';');
    const qsizetype tab = knownCaptions(headerLine, u'\t');
    if (std::max(semicolon, tab) < 2)
        return std::nullopt;
    return QStringLiteral(
               "見出しの行から列を読み取れません。区切り文字に%1が使われているようです。")
               .arg(semicolon >= tab ? u"セミコロン「;」"_qs : u"タブ"_qs)
        + saveAdvice;
}

QString headerHint(const QString &headerLine)
{
    if (std::optional<QString> hint = separatorHint(headerLine))
        return *hint;
    return QStringLiteral(
               "見出しの行から列を読み取れません。区切り文字か文字コードが違うようです。")
        + saveAdvice;
}
