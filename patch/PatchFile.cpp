/*
 * Writes a Patch as CSV rows and reads such a table back into a Patch, checking it on the way.
 * Writing repeats an officer's facts on a row for each of its cells. Reading maps the header to
 * columns first, then joins each row to its officer by the ordinal in its mark, then checks the
 * officers as wholes and sorts them by ordinal. Faults gather in one shared list, so one reading
 * can report many of them, and a patch comes out only when that list is empty. Both directions
 * take their captions from captions(), except that the mark's caption is recognised by a pattern
 * that accepts other format numbers.
 */
#include "PatchFile.h"

#include "patch/PatchValue.h"
#include "patch/RosterColumns.h"

#include <QHash>
#include <QRegularExpression>

#include <array>
#include <utility>

using namespace RosterColumns;

namespace {

// The columns of a patch file, in the order written.
enum PatchColumn : qsizetype {
    // The values index both captions() and m_columns, so an entry added or moved here needs its
    // caption at the same position there.
    MarkColumn,
    // The run from here to AfterColumn must stay unbroken: mapHeader requires exactly this range
    // of columns in every file.
    ScenarioColumn,
    NumberColumn,
    OldSurnameColumn,
    OldGivenNameColumn,
    ItemColumn,
    BeforeColumn,
    AfterColumn,
    NewNumberColumn,
    PreviousOldSurnameColumn,
    PreviousOldGivenNameColumn,
    PreviousNewSurnameColumn,
    PreviousNewGivenNameColumn,
    // 13, as the columns above count from 0. patchFileHeader cuts captions() at this value, and
    // CurrentColumn takes the same one, so the rejects columns follow without a hole.
    PatchColumnCount,
    // A rejects file's, after them.
    CurrentColumn = PatchColumnCount,
    ReasonColumn,
    RejectsColumnCount,
};

// Has to keep matching the pattern of patchVersionOf, by which a header is recognised as a
// patch's.
QString markCaption()
{
    return QStringLiteral("KORIVAN パッチ 形式%1").arg(patchFormatVersion);
}

// Every caption but the mark's, which names the version.
const std::array<QString, RejectsColumnCount> &captions()
{
    // Listed in the order of PatchColumn. A list shorter than the enum would still compile and
    // leave empty captions at the end, so the two have to grow together.
    static const std::array<QString, RejectsColumnCount> all {
        markCaption(),
        columns().at(scenarioColumn).caption,
        columns().at(numberColumn).caption,
        previousSurnameCaption.toString(),
        previousGivenNameCaption.toString(),
        QStringLiteral("項目"),
        QStringLiteral("変更前"),
        QStringLiteral("変更後"),
        QStringLiteral("変更後の番号"),
        QStringLiteral("直前の姓（変更前）"),
        QStringLiteral("直前の名（変更前）"),
        QStringLiteral("直前の姓（変更後）"),
        QStringLiteral("直前の名（変更後）"),
        QStringLiteral("現在"),
        QStringLiteral("理由"),
    };
    return all;
}

// A caption or a mark as a spreadsheet may have left it: full-width forms, spaces around it.
QString plainText(const QString &text)
{
    // The guard comes off first, then NFKC turns １２ into 12 and an ideographic space into a plain
    // one, and trimming takes what is left at the ends.
    return unguardedCell(text).normalized(QString::NormalizationForm_KC).trimmed();
}

// 項目 by caption, read after NFKC: every column of an officer's own, the hidden bytes, 移動.
const QHash<QString, PatchItem> &itemsByCaption()
{
    // The keys are normalized because the cells looked up here have been through plainText: a
    // caption that NFKC changes would otherwise never be found.
    static const QHash<QString, PatchItem> items = [] {
        QHash<QString, PatchItem> all;
        for (const PatchItem &item : PatchValue::wholeOfficerItems())
            all.insert(itemCaption(item).normalized(QString::NormalizationForm_KC), item);
        // A default item stands for the move, matching the empty PatchCell that scenarioOfficers
        // gives a moved officer.
        all.insert(moveCaption.toString(), PatchItem {});
        return all;
    }();
    return items;
}

// 項目 by the bytes of its caption as the writer writes it, which needs no reading after NFKC.
const QHash<QByteArray, PatchItem> &itemsByPlainCaption()
{
    // The keys are the captions after NFKC. A written caption that NFKC changes therefore misses
    // here, and readRow finds it through itemsByCaption instead.
    static const QHash<QByteArray, PatchItem> items = [] {
        QHash<QByteArray, PatchItem> all;
        for (auto it = itemsByCaption().cbegin(); it != itemsByCaption().cend(); ++it)
            all.insert(it.key().toUtf8(), it.value());
        return all;
    }();
    return items;
}

// A mark as the writer writes it (変更 12), read from its bytes; false for any other cell, which
// is read after a spreadsheet's forms are undone.
bool plainMark(QByteArrayView cell, PatchAction &action, qsizetype &ordinal)
{
    // The separating space is part of each stored word, so what follows the word in a plain mark
    // must be digits alone.
    static const std::array<std::pair<QByteArray, PatchAction>, 4> words = [] {
        std::array<std::pair<QByteArray, PatchAction>, 4> all;
        std::size_t k = 0;
        for (const PatchAction candidate :
            {PatchAction::Change, PatchAction::Add, PatchAction::Delete, PatchAction::Move})
            all[k++] = {actionWord(candidate).toUtf8() + ' ', candidate};
        return all;
    }();
    for (const auto &[word, candidate] : words) {
        if (!cell.startsWith(word))
            continue;
        // A 0 and a remainder that is not plain digits both end here with action and ordinal
        // untouched. readRow then reads the mark again the long way and reports it if it is wrong.
        const qint32 n = plainDigits(cell.sliced(word.size()));
        if (n < 1)
            return false;
        action = candidate;
        ordinal = n;
        return true;
    }
    return false;
}

// The action of a mark's word; false for no action's.
bool actionOfWord(QStringView word, PatchAction &action)
{
    for (const PatchAction candidate :
        {PatchAction::Change, PatchAction::Add, PatchAction::Delete, PatchAction::Move}) {
        if (word == actionWord(candidate)) {
            action = candidate;
            return true;
        }
    }
    return false;
}

// A number from 1 as a cell gives it; 0 for an empty cell, -1 for anything else.
qsizetype numberOf(const QString &text)
{
    // Plain digits, as the writer writes every number, need none of a spreadsheet's forms undone.
    if (!text.isEmpty() && text.size() <= 9 && std::all_of(text.cbegin(), text.cend(), [](QChar c) {
            return c >= u'0' && c <= u'9';
        })) {
        // With nine digits at most the value fits an int (999999999 is below 2147483647), so the
        // conversion needs no check. 0 and 000 give -1, not the 0 that means an empty cell.
        const int n = text.toInt();
        return n >= 1 ? n : -1;
    }
    // １２ becomes 12 here. A cell of spaces alone counts as empty and gives 0, while 1.5, -3 or a
    // number too large for an int gives -1.
    const QString plain = plainText(text);
    if (plain.isEmpty())
        return 0;
    bool ok = false;
    const int n = plain.toInt(&ok, 10);
    return ok && n >= 1 ? n : -1;
}

struct FileColumnsOf
{
    std::array<qsizetype, RejectsColumnCount> of {};
};

// The officer of a mark as its first row gives it, for comparing the others with. Numbers as
// numberOf reads them.
struct MarkFacts
{
    PatchAction action;
    // Still counted from 1, with 0 and -1 for empty and wrong cells; fillOfficer turns them into
    // indexes from 0 after startOfficer has checked those the action uses.
    qsizetype scenario, number, newNumber;
    QString oldSurname, oldGivenName;
    // Surname first, then given name, in both arrays: factsOf fills them and fillOfficer takes
    // them apart in that order.
    std::array<QString, 2> previousOld, previousNew;
    // Every member takes part, so a field added to the struct is compared between an officer's
    // rows at once. Its column must then also go into sameOfficerCells, which is asked first and
    // skips this comparison when the bytes agree.
    friend bool operator==(const MarkFacts &, const MarkFacts &) = default;
};

// Reads one table, once: read() moves the patch out, and the faults and lookups gathered on the
// way are not reset. The table is held by reference and the keys of m_texts point into its bytes,
// so it must outlive the reader.
class PatchReader
{
public:
    PatchReader(const CsvTable &table, const QString &fileName)
        : m_table(table)
    {
        m_patch.fileName = fileName;
    }

    // The header has to be mapped before any row, because cells are looked up through m_columns.
    // The check of whole officers has to come after the last row, because an officer's rows may be
    // scattered over the file.
    std::variant<Patch, PatchReadFailure> read()
    {
        if (m_table.rowCount() == 0)
            return notPatch(TableKind::Other);
        if (!mapHeader())
            return m_failure;
        for (qsizetype r = 1; r < m_table.rowCount(); ++r)
            readRow(r);
        checkOfficers();
        if (!m_faults.isEmpty()) {
            PatchReadFailure failure;
            failure.kind = PatchReadFailure::Faults;
            failure.faults = m_faults;
            failure.message = QStringLiteral("%1 はパッチとして読めません（%2 か所）。")
                                  .arg(m_patch.fileName)
                                  .arg(m_faults.size());
            return failure;
        }
        // m_byOrdinal and m_firstRows hold positions in this list, so sorting must wait until no
        // row is left to read. Each ordinal has one officer, so no two compare equal.
        std::sort(m_patch.officers.begin(), m_patch.officers.end(),
            [](const PatchOfficer &a, const PatchOfficer &b) { return a.ordinal < b.ordinal; });
        // A member is not moved implicitly on return; without the move the whole patch would be
        // copied.
        return std::move(m_patch);
    }

private:
    PatchReadFailure notPatch(TableKind kind)
    {
        PatchReadFailure failure;
        failure.kind = PatchReadFailure::NotPatch;
        failure.table = kind;
        failure.message = kind == TableKind::Roster
            ? QStringLiteral("%1 はパッチではなく名簿のファイルです。").arg(m_patch.fileName)
            : QStringLiteral(
                "%1 はパッチではありません。1 行目の最初の見出しが「%2」ではありません。")
                  .arg(m_patch.fileName, markCaption());
        return failure;
    }

    // A column the file lacks reads as an empty cell, so callers need not ask first whether an
    // optional column is there.
    QByteArrayView cellOf(qsizetype row, qsizetype column) const
    {
        const qsizetype at = m_columns[std::size_t(column)];
        return at < 0 ? QByteArrayView() : m_table.cell(row, at);
    }

    // Whether a row names its officer by the same bytes as the officer's first row: the same
    // facts, without reading them again.
    bool sameOfficerCells(qsizetype row, qsizetype first) const
    {
        // The item and the two values are left out because they differ from row to row. A false
        // answer settles nothing: 1 and １ differ as bytes but not as facts, so readRow compares
        // the facts next.
        for (const qsizetype c :
            {MarkColumn, ScenarioColumn, NumberColumn, OldSurnameColumn, OldGivenNameColumn,
                NewNumberColumn, PreviousOldSurnameColumn, PreviousOldGivenNameColumn,
                PreviousNewSurnameColumn, PreviousNewGivenNameColumn}) {
            if (!sameBytes(cellOf(row, c), cellOf(first, c)))
                return false;
        }
        return true;
    }

    // The values fill MarkFacts by position, with three numbers of one type in a row after the
    // action: swapping two of them would compile without a word.
    MarkFacts factsOf(qsizetype r, PatchAction action) const
    {
        return {action, number(r, ScenarioColumn), number(r, NumberColumn),
            number(r, NewNumberColumn), text(r, OldSurnameColumn), text(r, OldGivenNameColumn),
            {text(r, PreviousOldSurnameColumn), text(r, PreviousOldGivenNameColumn)},
            {text(r, PreviousNewSurnameColumn), text(r, PreviousNewGivenNameColumn)}};
    }

    // A cell's text without its guard. A patch repeats its names and values many times over:
    // each distinct cell is made a string once and shared, which costs less than making it again.
    QString text(qsizetype row, qsizetype column) const
    {
        const qsizetype at = m_columns[std::size_t(column)];
        if (at < 0)
            return QString();
        const QByteArrayView cell = m_table.cell(row, at);
        if (cell.isEmpty())
            return QString();
        // fromRawData wraps the cell's bytes without copying them, so a lookup that hits builds no
        // new string.
        const QByteArray key = QByteArray::fromRawData(cell.data(), cell.size());
        if (const auto found = m_texts.constFind(key); found != m_texts.constEnd())
            return *found;
        // The key shares the table's bytes, which outlive the reader.
        return *m_texts.insert(key, unguardedCell(csvCellText(cell)));
    }

    // numberOf the cell; plain digits, as the writer writes every number, read from the bytes.
    qsizetype number(qsizetype row, qsizetype column) const
    {
        // A 0 written in digits becomes -1 here, as in numberOf, since 0 is kept for an empty
        // cell. Whatever plainDigits turns down with a negative goes the longer way through the
        // cell's text.
        if (const qint32 n = plainDigits(cellOf(row, column)); n >= 0)
            return n >= 1 ? n : -1;
        return numberOf(text(row, column));
    }

    // Finds the mark's column first, wherever it stands, then places the other captions, which may
    // come in any order. False means that m_failure is filled in and that no row may be read.
    bool mapHeader()
    {
        // The array starts as zeros, which would point every column at the file's first one; -1 is
        // what the lookups take for an absent column.
        m_columns.fill(-1);
        const qsizetype cells = m_table.cellCount(0);
        int version = 0;
        qsizetype markAt = -1;
        // The loop ends at the first mark, so version keeps the number read from that very cell.
        for (qsizetype k = 0; k < cells && markAt < 0; ++k) {
            version = patchVersionOf(csvCellText(m_table.cell(0, k)));
            if (version > 0)
                markAt = k;
        }
        if (markAt < 0) {
            m_failure = notPatch(tableKindOf(m_table));
            return false;
        }
        // Only a newer format is refused, and before the other captions are looked at: a column
        // that this version does not know is then not reported as a fault of the file.
        if (version > patchFormatVersion) {
            m_failure.kind = PatchReadFailure::Newer;
            m_failure.version = version;
            m_failure.message
                = QStringLiteral("%1 は新しい版のパッチ（形式%2）です。この版が読めるのは形式%3 "
                                 "までです。新しい版の korivan-table で当ててください。")
                      .arg(m_patch.fileName)
                      .arg(version)
                      .arg(patchFormatVersion);
            return false;
        }
        m_columns[MarkColumn] = markAt;
        QHash<QString, qsizetype> known;
        // Starts after the mark, so a second mark caption in the header is reported as unknown.
        // The rejects columns are included, so a rejects file can be read as a patch; their cells
        // are not used.
        for (qsizetype c = MarkColumn + 1; c < RejectsColumnCount; ++c)
            known.insert(captions()[std::size_t(c)].normalized(QString::NormalizationForm_KC), c);
        for (qsizetype k = 0; k < cells; ++k) {
            if (k == markAt)
                continue;
            const QString caption = plainText(csvCellText(m_table.cell(0, k)));
            // A column without a caption is passed over, whatever its rows hold.
            if (caption.isEmpty())
                continue;
            const auto found = known.constFind(caption);
            if (found == known.constEnd()) {
                m_faults.append({1, caption, QStringLiteral("この見出しの列はありません。")});
                continue;
            }
            if (m_columns[std::size_t(*found)] >= 0)
                m_faults.append({1, caption, QStringLiteral("同じ見出しの列が二つあります。")});
            else
                m_columns[std::size_t(*found)] = k;
        }
        // Every row needs these; the places after them only adds, deletes and moves do.
        for (qsizetype c = ScenarioColumn; c <= AfterColumn; ++c)
            requireColumn(c);
        if (!m_faults.isEmpty()) {
            m_failure.kind = PatchReadFailure::Faults;
            m_failure.faults = m_faults;
            m_failure.message
                = QStringLiteral("%1 はパッチとして読めません。見出しを直してください。")
                      .arg(m_patch.fileName);
            return false;
        }
        return true;
    }

    // An officer's action can ask for the same column again and again. m_missing remembers the
    // ones already reported, so each missing column gives one fault, not one per officer.
    bool requireColumn(qsizetype c)
    {
        if (m_columns[std::size_t(c)] >= 0)
            return true;
        if (!m_missing.contains(c)) {
            m_missing.insert(c);
            m_faults.append({1, captions()[std::size_t(c)],
                QStringLiteral("この列がないとパッチを読めません。")});
        }
        return false;
    }

    // Looks at raw bytes, so only plain spaces and tabs count as blank. An ideographic space is
    // content, and its row goes on to be read.
    bool isBlankRow(qsizetype r) const
    {
        const CsvTable::Row row = m_table.row(r);
        for (qsizetype c = 0; c < row.size(); ++c) {
            for (const char byte : row.cell(c)) {
                if (byte != ' ' && byte != '\t')
                    return false;
            }
        }
        return true;
    }

    // Takes one row into its officer. A fault ends the row before its cell is stored, though an
    // officer started by that row stays in m_patch without it; the fault itself keeps read() from
    // returning that patch.
    void readRow(qsizetype r)
    {
        if (isBlankRow(r))
            return;
        // Rows are reported from 1 with the header as row 1, so r = 1 is row 2.
        const qsizetype fileRow = r + 1;
        RowFaults faults(fileRow, m_faults);
        // Compared again after the two value checks, which report into the shared list and return
        // nothing.
        const qsizetype faultsBefore = m_faults.size();

        // The mark: an action's word and the officer's ordinal.
        PatchAction action = PatchAction::Change;
        qsizetype ordinal = 0;
        if (!plainMark(cellOf(r, MarkColumn), action, ordinal)) {
            static const QRegularExpression markPattern(QStringLiteral("^(\\S+)\\s*(\\d+)$"));
            const QString mark = plainText(text(r, MarkColumn));
            const QRegularExpressionMatch match = markPattern.match(mark);
            const bool known = match.hasMatch() && actionOfWord(match.capturedView(1), action);
            bool ordinalOk = false;
            // Digits too many for an int leave ordinalOk false, so an overflowing ordinal is
            // refused by the same test as a 0.
            ordinal = match.hasMatch() ? match.captured(2).toInt(&ordinalOk) : 0;
            if (!known || !ordinalOk || ordinal < 1) {
                faults.add(captions()[MarkColumn],
                    QStringLiteral(
                        "「変更 1」のように、変更・追加・削除・移動のどれかと番号にしてください: "
                        "「%1」")
                        .arg(mark));
                return;
            }
        }

        // Rows belong together by ordinal alone: an officer's rows need not be adjacent, and
        // ordinals may skip numbers.
        auto found = m_byOrdinal.constFind(ordinal);
        if (found == m_byOrdinal.constEnd()) {
            const MarkFacts facts = factsOf(r, action);
            // A refused officer is not entered in the map, so the next row with its ordinal is
            // tried as a first row again and reports its own fault.
            if (!startOfficer(facts, r, faults))
                return;
            // The size before emplace_back is the position the new officer takes. m_firstRows
            // grows in step, so one position serves both lists.
            found = m_byOrdinal.insert(ordinal, m_patch.officers.size());
            m_firstRows.append(r);
            PatchOfficer &officer = m_patch.officers.emplace_back();
            officer.action = action;
            officer.ordinal = ordinal;
            fillOfficer(officer, facts);
        } else if (!sameOfficerCells(r, m_firstRows.at(*found))
            && !(factsOf(m_firstRows.at(*found), m_patch.officers.at(*found).action)
                == factsOf(r, action))) {
            // One ordinal used with two actions, such as 変更 3 and 追加 3, also ends here, because
            // the action is among the facts.
            faults.add(captions()[MarkColumn],
                QStringLiteral("印「%1」のほかの行と、武将を表す列（シナリオ・番号・名前・位置）が"
                               "違います。")
                    .arg(plainText(text(r, MarkColumn))));
            return;
        }
        PatchOfficer &officer = m_patch.officers[*found];

        const QByteArrayView itemCell = cellOf(r, ItemColumn);
        const auto plainItem = itemsByPlainCaption().constFind(
            QByteArray::fromRawData(itemCell.data(), itemCell.size()));
        PatchItem item;
        if (plainItem != itemsByPlainCaption().constEnd()) {
            item = *plainItem;
        } else {
            const QString itemText = plainText(text(r, ItemColumn));
            const auto read = itemsByCaption().constFind(itemText);
            if (read == itemsByCaption().constEnd()) {
                faults.add(captions()[ItemColumn],
                    QStringLiteral("この項目はありません: 「%1」").arg(itemText));
                return;
            }
            item = *read;
        }
        PatchCell cell {item, text(r, BeforeColumn), text(r, AfterColumn), fileRow};
        // Catches both mismatches at once: the move item on another action's row, and any other
        // item on a move's row.
        if (cell.item.isMove() != (officer.action == PatchAction::Move)) {
            faults.add(captions()[ItemColumn],
                cell.item.isMove() ? QStringLiteral("「移動」は移動の行だけの項目です。")
                                   : QStringLiteral("移動の行の項目は「移動」だけです。"));
            return;
        }
        // A change needs both values, a delete only the old one, an add only the new one, and text
        // in the unwanted column is a fault. A move wants neither, and checkValue lets its cells
        // pass whatever they hold.
        const bool wantsBefore
            = officer.action == PatchAction::Change || officer.action == PatchAction::Delete;
        const bool wantsAfter
            = officer.action == PatchAction::Change || officer.action == PatchAction::Add;
        // Both columns are checked before the row is given up, so a row with two bad values
        // reports both.
        checkValue(cell.item, captions()[BeforeColumn], cell.before, wantsBefore, cell.beforeValue,
            faults);
        checkValue(
            cell.item, captions()[AfterColumn], cell.after, wantsAfter, cell.afterValue, faults);
        if (m_faults.size() > faultsBefore)
            return;
        // This also holds a move to one row: its only permitted item is the move item, so a second
        // row repeats it.
        for (const PatchCell &other : std::as_const(officer.cells)) {
            if (other.item == cell.item) {
                faults.add(captions()[ItemColumn],
                    QStringLiteral("同じ武将の「%1」の行が二つあります（%2 行目）。")
                        .arg(itemCaption(cell.item))
                        .arg(other.row));
                return;
            }
        }
        officer.cells.append(std::move(cell));
    }

    // The item's caption is made only for a fault: most rows have none.
    void checkValue(const PatchItem &item, const QString &column, const QString &value, bool wanted,
        PatchValue::Value &parsed, RowFaults &faults)
    {
        if (item.isMove() || !wanted) {
            if (!value.isEmpty() && !item.isMove())
                faults.add(column,
                    QStringLiteral("「%1」: この行では空にしてください。").arg(itemCaption(item)));
            return;
        }
        if (value.isEmpty()) {
            faults.add(column, QStringLiteral("「%1」: 値がありません。").arg(itemCaption(item)));
            return;
        }
        if (const std::optional<QString> reason = PatchValue::parse(item, value, parsed))
            faults.add(column, QStringLiteral("「%1」: %2").arg(itemCaption(item), *reason));
    }

    // Checks the facts that the action needs before an officer is made. A change needs the old
    // number and name, a delete also the columns of the old place, an add those of the new place,
    // a move both places. A fact the action does not use is not reported, and fillOfficer does not
    // take it over.
    bool startOfficer(const MarkFacts &facts, qsizetype r, RowFaults &faults)
    {
        const auto notNumber = [&](qsizetype column) {
            faults.add(captions()[std::size_t(column)],
                QStringLiteral("1 以上の数にしてください: 「%1」").arg(plainText(text(r, column))));
        };
        if (facts.scenario < 1) {
            notNumber(ScenarioColumn);
            return false;
        }
        if (facts.action != PatchAction::Add) {
            if (facts.number < 1) {
                notNumber(NumberColumn);
                return false;
            }
            // One part of the name is enough; only a name with both parts empty is refused.
            if (facts.oldSurname.isEmpty() && facts.oldGivenName.isEmpty()) {
                faults.add(captions()[OldSurnameColumn],
                    QStringLiteral("変更する武将の名前がありません。"));
                return false;
            }
        }
        const bool placedNew
            = facts.action == PatchAction::Add || facts.action == PatchAction::Move;
        const bool placedOld
            = facts.action == PatchAction::Delete || facts.action == PatchAction::Move;
        // Every missing column is named, so each is required before any answer is combined.
        const auto requireAll = [this](std::initializer_list<qsizetype> required) {
            bool all = true;
            for (const qsizetype column : required)
                all = requireColumn(column) && all;
            return all;
        };
        bool ok = true;
        if (placedNew) {
            ok = requireAll(
                {NewNumberColumn, PreviousNewSurnameColumn, PreviousNewGivenNameColumn});
            // Tested only when the columns exist: an absent column reads as 0 and would be
            // reported a second time as a bad number.
            if (ok && facts.newNumber < 1) {
                notNumber(NewNumberColumn);
                return false;
            }
        }
        // Only the columns are required, not names in them: the first officer of a roster has
        // nobody before it, and previousName gives an empty name there.
        if (placedOld)
            ok = requireAll({PreviousOldSurnameColumn, PreviousOldGivenNameColumn}) && ok;
        return ok;
    }

    // Turns numbers from 1 into indexes from 0: scenario 1 and number 12 become 0 and 11. It
    // relies on startOfficer having found each number used here to be at least 1. Members that the
    // action does not use keep their defaults.
    static void fillOfficer(PatchOfficer &officer, const MarkFacts &facts)
    {
        officer.scenario = facts.scenario - 1;
        if (officer.action != PatchAction::Add) {
            officer.oldIndex = facts.number - 1;
            officer.oldName = {facts.oldSurname, facts.oldGivenName};
        }
        if (officer.action == PatchAction::Add || officer.action == PatchAction::Move) {
            officer.newIndex = facts.newNumber - 1;
            officer.previousNew = {facts.previousNew[0], facts.previousNew[1]};
        }
        if (officer.action == PatchAction::Delete || officer.action == PatchAction::Move)
            officer.previousOld = {facts.previousOld[0], facts.previousOld[1]};
    }

    // What no single row shows: an added or deleted officer given whole, a move in one row.
    void checkOfficers()
    {
        for (const PatchOfficer &officer : std::as_const(m_patch.officers)) {
            const qsizetype row = officer.firstRow();
            RowFaults faults(row, m_faults);
            if (officer.action == PatchAction::Add || officer.action == PatchAction::Delete) {
                // Gathered into one fault per officer. A row that readRow turned down left no
                // cell, so its item is counted as missing here too.
                QStringList missing;
                for (const PatchItem &item : PatchValue::wholeOfficerItems()) {
                    if (std::none_of(officer.cells.begin(), officer.cells.end(),
                            [&](const PatchCell &cell) { return cell.item == item; }))
                        missing.append(itemCaption(item));
                }
                if (!missing.isEmpty())
                    faults.add(captions()[ItemColumn],
                        QStringLiteral("%1 %2 の武将の行が足りません: %3")
                            .arg(actionWord(officer.action))
                            .arg(officer.ordinal)
                            .arg(missing.join(u'、')));
            }
        }
    }

    const CsvTable &m_table;
    Patch m_patch;
    // For each PatchColumn, the position of its column in the file, or -1 where the file has none.
    std::array<qsizetype, RejectsColumnCount> m_columns {};
    QSet<qsizetype> m_missing;
    QList<TableFault> m_faults;
    // Filled in when mapHeader returns false; faults found in rows go through m_faults and a
    // failure made in read().
    PatchReadFailure m_failure;
    // From a mark's ordinal to the officer's position in m_patch.officers, in the order read and
    // not the sorted one.
    QHash<qsizetype, qsizetype> m_byOrdinal;
    QList<qsizetype> m_firstRows; // of each officer of m_patch
    mutable QHash<QByteArray, QString> m_texts; // by the cell's bytes, the table's own
};

} // namespace

// 0 means that the caption is not a patch's mark, so a format 0 counts as none. Half-width ﾊﾟｯﾁ
// and full-width digits match too, since the text goes through plainText: 形式２ gives 2. Six digits
// at most keep the number within an int.
int patchVersionOf(const QString &caption)
{
    static const QRegularExpression pattern(
        QStringLiteral("^KORIVAN\\s*パッチ\\s*形式\\s*(\\d{1,6})$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(plainText(caption));
    if (!match.hasMatch())
        return 0;
    return match.captured(1).toInt();
}

bool isPatchHeader(const CsvRow &header)
{
    return std::any_of(header.begin(), header.end(),
        [](const QString &caption) { return patchVersionOf(caption) > 0; });
}

TableKind tableKindOf(const CsvTable &table)
{
    if (table.rowCount() == 0)
        return TableKind::Other;
    bool scenario = false;
    bool number = false;
    for (qsizetype k = 0; k < table.cellCount(0); ++k) {
        const QString caption = csvCellText(table.cell(0, k));
        if (patchVersionOf(caption) > 0)
            return TableKind::Patch;
        const QString plain = plainText(caption);
        scenario = scenario || plain == columns().at(scenarioColumn).caption;
        number = number || plain == columns().at(numberColumn).caption;
    }
    // Answered only after the whole header has been seen: a patch also has the scenario and number
    // captions, so a mark standing behind them must still win.
    return scenario && number ? TableKind::Roster : TableKind::Other;
}

CsvRow patchFileHeader()
{
    const auto &all = captions();
    return CsvRow(all.begin(), all.begin() + PatchColumnCount);
}

CsvRow rejectsHeader()
{
    const auto &all = captions();
    return CsvRow(all.begin(), all.end());
}

// A CSV that cannot be read gives a single fault with the CSV error's line and no column name.
// Otherwise the table overload does the reading while the table is still alive in this function.
std::variant<Patch, PatchReadFailure> readPatch(const QByteArray &bytes, const QString &fileName)
{
    std::variant<CsvTable, CsvError> table = readCsv(bytes, patchCsvLimits);
    if (const CsvError *error = std::get_if<CsvError>(&table)) {
        PatchReadFailure failure;
        failure.kind = PatchReadFailure::Unreadable;
        failure.faults.append({error->line, QString(), error->reason});
        failure.message = QStringLiteral("%1 を読めません: %2").arg(fileName, error->reason);
        return failure;
    }
    return readPatch(std::get<CsvTable>(table), fileName);
}

std::variant<Patch, PatchReadFailure> readPatch(const CsvTable &table, const QString &fileName)
{
    return PatchReader(table, fileName).read();
}

QString patchValueCell(const PatchItem &item, const QString &value)
{
    // A value is written as export writes its cell: only a name part is text a spreadsheet could
    // take for a number, a date or a formula; a field's digits stay bare, as in a roster file.
    if (item.column < 0)
        return value;
    // Hidden bytes have left by now: differingItems gives them column -1, which is no index into
    // columns().
    const ColumnKind kind = columns().at(item.column).kind;
    return kind == ColumnKind::Surname || kind == ColumnKind::GivenName ? guardedCell(value)
                                                                        : value;
}

// Officers are numbered by their position in the list, not by their stored ordinal, so the marks
// run from 1 in any patch. An officer without cells gets no row, which is why a moved one carries
// an empty cell.
QList<CsvRow> patchRows(const Patch &patch)
{
    QList<CsvRow> rows {patchFileHeader()};
    rows.reserve(patch.cellCount() + 1);
    qsizetype ordinal = 0;
    for (const PatchOfficer &officer : patch.officers) {
        ++ordinal;
        // One plain space between word and number is the form plainMark recognises from the bytes.
        const QString mark = actionWord(officer.action) + u' ' + QString::number(ordinal);
        const QString scenario = QString::number(officer.scenario + 1);
        // Index 11 is written as 12, and a negative index as an empty cell, which numberOf reads
        // back as 0.
        const QString number
            = officer.oldIndex >= 0 ? QString::number(officer.oldIndex + 1) : QString();
        const QString newNumber
            = officer.newIndex >= 0 ? QString::number(officer.newIndex + 1) : QString();
        for (const PatchCell &cell : officer.cells) {
            // The cells must follow the order of PatchColumn up to PatchColumnCount, since the
            // header comes from captions(). Names are guarded here, and the reader's text() takes
            // the guard off again.
            rows.append(CsvRow {mark, scenario, number, guardedCell(officer.oldName.surname),
                guardedCell(officer.oldName.givenName), itemCaption(cell.item),
                patchValueCell(cell.item, cell.before), patchValueCell(cell.item, cell.after),
                newNumber, guardedCell(officer.previousOld.surname),
                guardedCell(officer.previousOld.givenName),
                guardedCell(officer.previousNew.surname),
                guardedCell(officer.previousNew.givenName)});
        }
    }
    return rows;
}

QByteArray writePatch(const Patch &patch)
{
    return writeCsv(patchRows(patch));
}
