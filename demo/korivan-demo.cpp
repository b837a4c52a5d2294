#include "DemoArchive.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <cstdio>

namespace {

int fail(const QString &message)
{
    std::fprintf(stderr, "korivan-demo: %s\n", qPrintable(message));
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
    parser.addPositionalArgument(QStringLiteral("output"),
        QStringLiteral("The folder to write taiki.kvx into, or the file to write."));
    parser.process(app);
    if (parser.positionalArguments().size() != 1) {
        std::fprintf(stderr, "%s", qPrintable(parser.helpText()));
        return 2;
    }

    QString path = parser.positionalArguments().constFirst();
    if (QFileInfo(path).isDir())
        path = QDir(path).filePath(QStringLiteral("taiki.kvx"));

    const QByteArray archive = demoArchive(parser.isSet(QStringLiteral("max")));
    if (archive.isEmpty())
        return fail(QStringLiteral("the archive could not be encoded"));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(archive) != archive.size() || !file.commit())
        return fail(QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
    std::printf("%s\n", qPrintable(QDir::toNativeSeparators(path)));
    return 0;
}
