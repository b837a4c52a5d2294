#include "ExchangeFile.h"

#include "NameText.h"
#include "RosterHistory.h"

#include "platform/Platform.h"
#include "platform/RuntimeError.h"
#include "scenario/FileAccess.h"
#include "scenario/Globals.h"
#include "scenario/OfficerBlock.h"
#include "scenario/ShowMessage.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace {

constexpr qsizetype officerBytes = officerSize;

bool isForbiddenInFileName(QChar ch)
{
    static const QString forbidden = QStringLiteral("\\/:*?\"<>|");
    return ch.category() == QChar::Other_Control || forbidden.contains(ch);
}

// Windows opens a device instead of a file for these names, whatever the extension. Port 0 and
// the superscript digits are reserved as well, though not every version opens a device for them.
bool isDeviceName(const QString &stem)
{
    static const QRegularExpression device(
        QStringLiteral("^(CON|PRN|AUX|NUL|(COM|LPT)[0-9\u00B9\u00B2\u00B3]) *(\\..*)?$"),
        QRegularExpression::CaseInsensitiveOption);
    return device.match(stem).hasMatch();
}

QString safeFileStem(QString stem)
{
    for (QChar &ch : stem) {
        if (isForbiddenInFileName(ch))
            ch = QLatin1Char('_');
    }
    // Windows drops trailing dots and spaces, so "name." and "name" would be one file.
    for (qsizetype i = stem.size() - 1; i >= 0 && (stem[i] == u'.' || stem[i] == u' '); --i)
        stem[i] = QLatin1Char('_');
    if (stem.isEmpty() || isDeviceName(stem))
        stem.prepend(QLatin1Char('_'));
    return stem;
}

const ScenarioData &shownScenario()
{
    return GVar_Scenario.at(GVar_ScenarioNo);
}

void reportInvalidFile()
{
    GFnc_ShowMessage(
        QStringLiteral("入力ファイルが不正です。"), vbCritical, QStringLiteral("入力エラー"));
}

} // namespace

QString exchangeFileName(const QString &officerName)
{
    return safeFileStem(officerName) + exchangeFileExtension;
}

QString exportFileName(const NameData &name)
{
    return exchangeFileName(surnameText(name) + givenNameText(name));
}

bool GSub_ExportDetail()
{
    GVar_ProcName = "GSub_ExportDetail";
    const ScenarioData &scenario = shownScenario();
    const OfficerDetail detail {scenario.AppData.at(GVar_OfficerNo),
        scenario.PrsData.at(GVar_OfficerNo), scenario.NameData.at(GVar_OfficerNo)};
    QByteArray bytes(officerBytes, '\0');
    Sub_PutDetail(bytes, detail, 0);
    try {
        GSub_SaveFile(bytes, exportFileName(detail.NameData), true);
    } catch (const RuntimeError &error) {
        GFnc_ShowMessage(QStringLiteral("データを出力できませんでした。\r\n") + error.description(),
            vbExclamation, QStringLiteral("処理エラー"));
        return false;
    }
    return true;
}

bool GSub_ImportDetail(const QString &path)
{
    GVar_ProcName = "GSub_ImportDetail";
    const QFileInfo info(path);
    // A folder, a device or a pipe is no exchange file, and a device may never end.
    if (info.exists() && !info.isFile()) {
        reportInvalidFile();
        return false;
    }
    OfficerDetail detail;
    try {
        const std::optional<QByteArray> bytes = GFnc_ReadFile(path, false);
        if (!bytes)
            return false;
        if (bytes->size() != info.size()) {
            reportInvalidFile();
            return false;
        }
        detail = Fnc_ReadDetail(*bytes, 0);
    } catch (const RuntimeError &) {
        reportInvalidFile();
        return false;
    }
    rosterHistory().replaceOfficer(
        GVar_ScenarioNo, GVar_OfficerNo, detail, {RosterHistory::OfficerChange::ExchangeFile});
    return true;
}
