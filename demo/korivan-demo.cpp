/*
 * Command-line front end that settles the output path, builds the archive in memory and only then
 * opens the file. It returns 0 once the archive is written, 1 through fail when a step is refused
 * or goes wrong, and 2 when the number of arguments is not one.
 */
#include "DemoArchive.h"

#include "platform/ConsoleText.h"
#include "platform/FileErrorText.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <cstdio>

namespace {

int fail(const QString &message)
{
    writeConsoleText(ConsoleStream::Error, QStringLiteral("korivan-demo: %1\n").arg(message));
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("korivan-demo"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Writes a demo taiki.kvx: six scenarios of fictional officers."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("max"), QStringLiteral("999 officers in every scenario.")});
    parser.addOption({QStringLiteral("force"),
        QStringLiteral("Replace an existing file. Without it an existing file is left alone.")});
    parser.addPositionalArgument(QStringLiteral("output"),
        QStringLiteral("The folder to write taiki.kvx into, or the file to write."));
    // process ends the program itself for --help or an unknown option, so the code below sees only
    // options that were parsed.
    parser.process(app);
    if (parser.positionalArguments().size() != 1) {
        std::fprintf(stderr, "%s", qPrintable(parser.helpText()));
        return 2;
    }

    QString path = parser.positionalArguments().constFirst();
    // Must come before the check for an existing file, which would otherwise find the folder
    // itself and refuse it.
    if (QFileInfo(path).isDir())
        path = QDir(path).filePath(QStringLiteral("taiki.kvx"));

    // Pointed at the game's folder, the tool would otherwise replace the player's only copy of
    // the real archive with made-up officers.
    if (QFileInfo::exists(path) && !parser.isSet(QStringLiteral("force")))
        return fail(QStringLiteral("%1 は既にあります。上書きしません (上書きするには --force)。")
                        .arg(QDir::toNativeSeparators(path)));

    const QByteArray archive = demoArchive(parser.isSet(QStringLiteral("max")));
    if (archive.isEmpty())
        return fail(QStringLiteral("デモのアーカイブを作れませんでした。"));
    // QSaveFile writes to a temporary file and puts it in place only on commit, so after a failed
    // or short write an existing archive is still whole, even with --force. The conditions run in
    // order, and commit is reached only when every byte was accepted.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(archive) != archive.size() || !file.commit())
        return fail(QStringLiteral("%1 に書き込めません。(%2)")
                        .arg(QDir::toNativeSeparators(path), fileErrorText(file)));
    writeConsoleText(ConsoleStream::Output, QDir::toNativeSeparators(path) + QLatin1Char('\n'));
    return 0;
}
