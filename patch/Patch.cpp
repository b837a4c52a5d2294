/*
 * Gives patch items and officers their display texts, and works out an officer's new name, first
 * row and the cell total afresh from the cells on each call.
 */
#include "Patch.h"

#include "patch/RosterColumns.h"

using namespace RosterColumns;

QString actionWord(PatchAction action)
{
    switch (action) {
    case PatchAction::Change:
        return QStringLiteral("変更");
    case PatchAction::Add:
        return QStringLiteral("追加");
    case PatchAction::Delete:
        return QStringLiteral("削除");
    case PatchAction::Move:
        return QStringLiteral("移動");
    }
    return {};
}

QString itemCaption(const PatchItem &item)
{
    if (item.column >= 0)
        return columns().at(item.column).caption;
    if (item.hiddenByte >= 0)
        return hiddenByteCaption(item.hiddenByte);
    return moveCaption.toString();
}

PatchName PatchOfficer::newName() const
{
    // Starting from the old name keeps a part that no cell replaces.
    PatchName name = oldName;
    for (const PatchCell &cell : cells) {
        // Hidden bytes and moves have column -1, which must not index columns().
        if (cell.item.column < 0)
            continue;
        const ColumnKind kind = columns().at(cell.item.column).kind;
        if (kind == ColumnKind::Surname)
            name.surname = cell.after;
        else if (kind == ColumnKind::GivenName)
            name.givenName = cell.after;
    }
    return name;
}

qsizetype PatchOfficer::firstRow() const
{
    qsizetype first = 0;
    for (const PatchCell &cell : cells) {
        // Row 0 means none, so it never wins: rows 0, 7, 5 give 5.
        if (cell.row > 0 && (first == 0 || cell.row < first))
            first = cell.row;
    }
    return first;
}

qsizetype Patch::cellCount() const
{
    qsizetype count = 0;
    for (const PatchOfficer &officer : officers)
        count += officer.cells.size();
    return count;
}

QString officerLabel(qsizetype scenario, qsizetype number, const QString &name)
{
    // One arg call fills all places together, so a "%1" inside the name stays as written.
    return QStringLiteral("シナリオ%1 番号%2「%3」")
        .arg(QString::number(scenario + 1), QString::number(number + 1), name);
}
