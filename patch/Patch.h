#pragma once

#include "scenario/NameCodes.h"

#include <QList>
#include <QString>
#include <QtGlobal>

// A patch as read from its file or made by diff: the officers it changes, adds, deletes or moves,
// each with the cells it replaces and what it replaces them with. Values are held as export writes
// them (the spreadsheet's guard apostrophe taken away), so that a patch is written back exactly as
// it was read.

enum class PatchAction : quint8 {
    Change, // 変更: an officer present before and after, some of its cells differ
    Add, // 追加: an officer only after
    Delete, // 削除: an officer only before
    Move, // 移動: an officer with the same records that only changed place
};

// The word of an action in a patch's mark: 変更, 追加, 削除, 移動.
QString actionWord(PatchAction action);

struct PatchName
{
    QString surname;
    QString givenName;

    bool isEmpty() const { return surname.isEmpty() && givenName.isEmpty(); }
    // Surname and given name as one, the way the officer list shows them.
    QString joined() const { return surname + givenName; }
    friend bool operator==(const PatchName &, const PatchName &) = default;
};

// What one cell of a patch names: a column of the roster, a hidden byte, or (for a move) nothing.
struct PatchItem
{
    // Index in the roster's columns (RosterColumns::columns()) of a name or field cell; -1 else.
    qint16 column = -1;
    // Offset (0 to 69) of a hidden byte in the officer's 70 bytes; -1 else.
    qint16 hiddenByte = -1;

    bool isMove() const { return column < 0 && hiddenByte < 0; }
    friend bool operator==(const PatchItem &, const PatchItem &) = default;
};

// The caption a patch's 項目 gives an item: the export's caption of a column, 非表示データ・NN for
// a hidden byte, 移動 for a move.
QString itemCaption(const PatchItem &item);

// A cell's value as read from its text: compared with officers as numbers and codes.
struct PatchCellValue
{
    bool read = false; // whether text was read into the rest
    bool present = false; // false for an empty cell
    qint32 number = 0; // a field's value, or a hidden byte's hidden bits
    NameCodes codes {}; // a name part's
    QString text; // as written, what was read: a name is the same name when its text is
};

struct PatchCell
{
    PatchItem item;
    QString before; // as export writes it; empty for an added officer and a move
    QString after; // empty for a deleted officer and a move
    qsizetype row = 0; // the file's row (the header is row 1); 0 for a patch made by diff
    // before and after as readPatch read them, so that a run reads no value a second time. The
    // texts are what the cell says: a value whose text is no longer the cell's is read again.
    PatchCellValue beforeValue {};
    PatchCellValue afterValue {};

    friend bool operator==(const PatchCell &a, const PatchCell &b)
    {
        return a.item == b.item && a.before == b.before && a.after == b.after && a.row == b.row;
    }
};

struct PatchOfficer
{
    PatchAction action = PatchAction::Change;
    qsizetype ordinal = 0; // the number of its mark, from 1
    qsizetype scenario = 0; // index, from 0
    qsizetype oldIndex = -1; // index in OLD, from 0; -1 for an added officer
    qsizetype newIndex = -1; // index in NEW, from 0, for an added or moved officer; -1 else
    PatchName oldName; // its name in OLD, its identity; empty for an added officer
    PatchName previousOld; // the officer right before it in OLD (delete, move); empty when first
    PatchName previousNew; // the officer right before it in NEW (add, move); empty when first
    QList<PatchCell> cells; // a move has one cell whose item isMove()

    // Its name in NEW: the after values of its 姓 and 名 cells where it has them, else oldName.
    PatchName newName() const;
    // The first row of the file that holds it; 0 for a patch made by diff.
    qsizetype firstRow() const;

    friend bool operator==(const PatchOfficer &, const PatchOfficer &) = default;
};

struct Patch
{
    QString fileName; // as messages name it, e.g. mod.csv; empty for a patch not read from a file
    QList<PatchOfficer> officers; // in the order of their marks

    bool isEmpty() const { return officers.isEmpty(); }
    qsizetype cellCount() const;
    friend bool operator==(const Patch &, const Patch &) = default;
};

// How every report and preview names an officer: 「シナリオ1 番号10「湯見新馬」」, scenario and
// number counted from 0.
QString officerLabel(qsizetype scenario, qsizetype number, const QString &name);
