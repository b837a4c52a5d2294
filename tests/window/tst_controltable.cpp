#include "WindowControls.h"
#include "WindowFixture.h"

#include "patch/RosterTable.h"
#include "platform/RuntimeError.h"
#include "scenario/OfficerFields.h"
#include "window/ControlTable.h"
#include "window/TabOrder.h"
#include "window/frmVELMO.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

// The window's control table against the field table it is drawn from, the window built from it
// and the spreadsheet's columns: each field one control, one caption label where the control
// has none of its own, one place in the Tab walk and one column.
class tst_controlTable : public QObject
{
    Q_OBJECT

private slots:
    void everyFieldHasOneControlRow();
    void labelNumbersAreUniqueAndShowTheirField();
    void tabWalksTheFramesByTabNumber();
    void missingControlBreaksTheTabOrder();
    void everyFieldHasOneSpreadsheetColumn();
};

namespace {

// One row of any of the tables, as the checks see it.
struct ControlRow
{
    const OfficerField *field = nullptr;
    QStringList tabStops; // the controls Tab stops at, in the walk's order
    int tab = 0;
    const char *labels = nullptr; // the frame's label array; none for a control with a caption
    int label = -1;
};

QString member(const char *array, std::size_t index)
{
    return QStringLiteral("%1_%2").arg(QLatin1String(array)).arg(index);
}

QList<ControlRow> controlRows()
{
    QList<ControlRow> rows;
    const auto numberBoxes = [&rows](const auto &table, const NumberBoxNames &names) {
        for (std::size_t i = 0; i < table.size(); ++i) {
            rows.append({table[i].field, {member(names.box, i)}, table[i].tab, names.label,
                table[i].label.number});
        }
    };
    numberBoxes(appNumberBoxes, appNumberBoxNames);
    numberBoxes(prsNumberBoxes, prsNumberBoxNames);
    for (const RankRowControl &row : rankRowControls) {
        QStringList members;
        for (std::size_t code = row.field->names.size(); code-- > 0;)
            members.append(member(row.name, code));
        rows.append({row.field, members, row.tab, "lblPrsData", row.label.number});
    }
    for (const ToggleControl &row : toggleControls)
        rows.append({row.field, {QLatin1String(row.name)}, row.tab});
    for (std::size_t k = 0; k < skillControls.size(); ++k)
        rows.append({skillControls[k].field, {member("chkGinou", k)}, skillControls[k].tab});
    for (std::size_t k = 0; k < kaikenControls.size(); ++k)
        rows.append({kaikenControls[k].field, {member("chkKaiken", k)}, kaikenControls[k].tab});
    for (const ChoiceControl &row : choiceControls) {
        rows.append(
            {row.field, {QLatin1String(row.name)}, row.tab, "lblPrsData", row.label.number});
    }
    return rows;
}

QList<const OfficerField *> everyField()
{
    QList<const OfficerField *> fields;
    for (const OfficerFieldGroup &group : officerFieldGroups) {
        for (const OfficerField &field : group.fields)
            fields.append(&field);
    }
    return fields;
}

const char *frameOf(const OfficerField *field)
{
    for (const OfficerFieldGroup &group : officerFieldGroups) {
        if (field >= group.fields.data() && field < group.fields.data() + group.fields.size())
            return group.frame;
    }
    return nullptr;
}

} // namespace

void tst_controlTable::everyFieldHasOneControlRow()
{
    const QList<ControlRow> rows = controlRows();
    const QList<const OfficerField *> fields = everyField();
    for (const ControlRow &row : rows)
        QVERIFY2(fields.contains(row.field), qPrintable(row.tabStops.first()));
    for (const OfficerField *field : fields) {
        const auto count = std::ranges::count(rows, field, &ControlRow::field);
        QVERIFY2(count == 1, qPrintable(fieldCaption(*field)));
    }
}

void tst_controlTable::labelNumbersAreUniqueAndShowTheirField()
{
    WindowFixture fixture;
    frmVELMO &window = fixture.open({{WindowFixture::ordinaryOfficer()}});

    QSet<QString> labels;
    for (const ControlRow &row : controlRows()) {
        const QString caption = fieldCaption(*row.field);
        // A toggle or check box carries its own caption; every other control has a label.
        const bool ownCaption = row.field->kind == FieldKind::Flag;
        QCOMPARE(row.labels == nullptr, ownCaption);
        if (ownCaption)
            continue;
        const QString name = member(row.labels, std::size_t(row.label));
        QVERIFY2(!labels.contains(name), qPrintable(name));
        labels.insert(name);
        const auto *label = control<QLabel>(window, name);
        QCOMPARE(label->text(), caption);
        // In the frame of its field, where the control it names stands.
        QCOMPARE(
            label->parentWidget(), control<QWidget>(window, row.tabStops.first())->parentWidget());
        QCOMPARE(label->parentWidget()->accessibleName(), QString::fromUtf8(frameOf(row.field)));
    }
    // Every label of the two frames belongs to a row.
    static const QRegularExpression labelNames(QStringLiteral("^lbl(App|Prs)Data_\\d+$"));
    QCOMPARE(window.findChildren<QLabel *>(labelNames).size(), labels.size());
}

void tst_controlTable::tabWalksTheFramesByTabNumber()
{
    QMap<int, QString> byNumber;
    for (const ControlRow &row : controlRows()) {
        for (qsizetype step = 0; step < row.tabStops.size(); ++step) {
            const int number = row.tab + int(step);
            QVERIFY2(!byNumber.contains(number), qPrintable(row.tabStops.at(step)));
            byNumber.insert(number, row.tabStops.at(step));
        }
    }

    WindowFixture fixture;
    frmVELMO &window = fixture.open({{WindowFixture::ordinaryOfficer()}});
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QWidget *at = control<QWidget>(window, byNumber.first());
    at->setFocus(Qt::OtherFocusReason);
    QStringList walked;
    for (qsizetype i = 0; i < byNumber.size(); ++i) {
        walked.append(at->objectName());
        QTest::keyClick(at, Qt::Key_Tab);
        at = QApplication::focusWidget();
        QVERIFY(at);
    }
    QCOMPARE(walked, byNumber.values());
    // The walk leaves the frames for the buttons under the list.
    QCOMPARE(at->objectName(), QStringLiteral("btnMoveUp10"));
}

void tst_controlTable::missingControlBreaksTheTabOrder()
{
    QWidget window;
    auto *first = new QWidget(&window);
    auto *last = new QWidget(&window);
    QVERIFY_THROWS_EXCEPTION(RuntimeError, applyTabOrder({first, nullptr, last}));
}

void tst_controlTable::everyFieldHasOneSpreadsheetColumn()
{
    const QStringList header = exportRoster({}).value(0);
    QVERIFY(!header.isEmpty());
    // A caption that two frames share is told apart by its frame's.
    QSet<qsizetype> columns;
    for (const OfficerField *field : everyField()) {
        const QString caption = fieldCaption(*field);
        const QString framed = QString::fromUtf8(frameOf(field)) + u'・' + caption;
        QList<qsizetype> named;
        for (qsizetype c = 0; c < header.size(); ++c) {
            if (header.at(c) == caption || header.at(c) == framed)
                named.append(c);
        }
        QVERIFY2(named.size() == 1, qPrintable(caption));
        columns.insert(named.first());
    }
    // And no column names two fields.
    QCOMPARE(columns.size(), everyField().size());
}

QTEST_MAIN(tst_controlTable)
#include "tst_controltable.moc"
