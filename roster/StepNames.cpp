/*
 * Builds the Japanese phrases that name history steps, joining an officer's or patch file's name
 * to what was done. RosterHistory::nameOf picks the function and supplies names already made by
 * stepOfficerName.
 */
#include "StepNames.h"

#include "NameText.h"

#include "scenario/OfficerFields.h"

#include <QFileInfo>

QString stepOfficerName(const NameData &name)
{
    const QString text = surnameText(name) + givenNameText(name);
    // A name of nothing but blanks counts as empty, since it would leave a gap in the phrase.
    // Otherwise the text is returned untrimmed.
    return text.trimmed().isEmpty() ? QStringLiteral("名前のない武将") : text;
}

QString fieldStepName(const QString &officer, const OfficerField &field)
{
    return QStringLiteral("%1の%2").arg(officer, qualifiedFieldCaption(field));
}

QString renameStepName(const QString &before, const QString &after)
{
    // Both names go into one arg call, so a "%2" inside the first is not taken for a placeholder.
    return QStringLiteral("%1を%2に改名").arg(before, after);
}

QString exchangeFileStepName(const QString &officer)
{
    return QStringLiteral("%1への取込").arg(officer);
}

QString moveStepName(const QString &officer, qint32 places, bool up)
{
    // One arg call for all parts: a name may itself hold "%1".
    const QString count = QString::number(places);
    return up ? QStringLiteral("%1を%2人上へ").arg(officer, count)
              : QStringLiteral("%1を%2人下へ").arg(officer, count);
}

QString registerStepName(const QString &officer)
{
    return QStringLiteral("%1の登録").arg(officer);
}

QString deleteStepName(const QString &officer)
{
    return QStringLiteral("%1の削除").arg(officer);
}

QString patchStepName(const QString &fileName, qsizetype officers, qsizetype cells)
{
    return QStringLiteral("パッチ %1（%2 人、%3 か所）")
        .arg(QFileInfo(fileName).fileName(), QString::number(officers), QString::number(cells));
}

QString patchStepName(const QStringList &files, qsizetype officers, qsizetype cells, bool revert)
{
    QString named = files.isEmpty() ? QString() : QFileInfo(files.first()).fileName();
    // Three files starting with a.csv give "a.csv ほか 2 件".
    if (files.size() > 1)
        named = QStringLiteral("%1 ほか %2 件").arg(named, QString::number(files.size() - 1));
    // The shorter overload applies fileName again, which leaves a name without a folder part
    // unchanged.
    if (!revert)
        return patchStepName(named, officers, cells);
    return QStringLiteral("パッチ %1 を外す（%2 人、%3 か所）")
        .arg(named, QString::number(officers), QString::number(cells));
}
