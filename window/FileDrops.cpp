/*
 * Sorts files into a kind and filters the drag events of a window and its line edits. eventFilter
 * classifies the dragged data through filesOf; data without files gets its usual handling, a box
 * passes files on, and the window accepts them as a copy. Every kind but None reaches the handler,
 * also those for which refusalText has a message.
 */
#include "FileDrops.h"

#include "SlotGuard.h"

#include "roster/ExchangeFile.h"

#include <QDropEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <QWidget>

namespace {

bool hasExtension(const QString &path, const QString &extension)
{
    // The file must exist: a folder named a.csv, or a missing file, counts towards neither kind
    // and so ends as OtherFiles.
    return path.endsWith(extension, Qt::CaseInsensitive) && QFileInfo(path).isFile();
}

// Explorer offers a ZIP's files as contents without a path, under these formats alone.
bool offersContentsOnly(const QMimeData &data)
{
    for (const QString &format : data.formats()) {
        if (format.contains(QLatin1String("FileGroupDescriptor"), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

} // namespace

QString patchFileFilter()
{
    return QStringLiteral("パッチ (*") + patchFileExtension + u')';
}

DroppedFiles filesOf(const QStringList &paths)
{
    DroppedFiles files {DroppedFiles::None, paths};
    if (paths.isEmpty())
        return files;
    qsizetype patches = 0;
    qsizetype exchangeFiles = 0;
    for (const QString &path : paths) {
        patches += hasExtension(path, patchFileExtension) ? 1 : 0;
        exchangeFiles += hasExtension(path, exchangeFileExtension) ? 1 : 0;
    }
    // One kind must account for every path: two patches and one exchange file give 2 and 1 against
    // a size of 3, hence OtherFiles.
    if (patches == paths.size())
        files.kind = DroppedFiles::Patches;
    else if (exchangeFiles == paths.size())
        files.kind = exchangeFiles == 1 ? DroppedFiles::ExchangeFile : DroppedFiles::ExchangeFiles;
    else
        files.kind = DroppedFiles::OtherFiles;
    return files;
}

DroppedFiles filesOf(const QMimeData &data)
{
    QStringList paths;
    bool withoutPath = false;
    for (const QUrl &url : data.urls()) {
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
        else
            withoutPath = true;
    }
    // A single URL that is not a local file makes the whole drop NoPath, even beside files that
    // have paths.
    if (withoutPath || (paths.isEmpty() && offersContentsOnly(data)))
        return {DroppedFiles::NoPath, paths};
    return filesOf(paths);
}

QString refusalText(const DroppedFiles &files)
{
    switch (files.kind) {
    case DroppedFiles::None:
    case DroppedFiles::Patches:
    case DroppedFiles::ExchangeFile:
        break;
    case DroppedFiles::ExchangeFiles:
        return QStringLiteral("武将ファイル (.kvz) は一度に 1 つだけドロップしてください。");
    case DroppedFiles::OtherFiles:
        return QStringLiteral("このウィンドウにドロップできるのは、パッチ (.csv) と"
                              " 1 人分の武将ファイル (.kvz) だけです。");
    case DroppedFiles::NoPath:
        return QStringLiteral("ZIP から取り出してからドロップしてください。");
    }
    return QString();
}

FileDrops::FileDrops(QWidget &window, Handler handler)
    : QObject(&window)
    , m_window(window)
    , m_handler(std::move(handler))
{
    window.setAcceptDrops(true);
    window.installEventFilter(this);
    // Finds only the boxes that exist now, at any depth, so the window's controls must be built
    // first.
    for (QLineEdit *box : window.findChildren<QLineEdit *>())
        box->installEventFilter(this);
}

bool FileDrops::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
        return QObject::eventFilter(watched, event);
    // Qt's drag enter and move events derive from QDropEvent, so the cast holds for all three
    // types.
    auto *drop = static_cast<QDropEvent *>(event);
    const DroppedFiles files = filesOf(*drop->mimeData());
    if (files.kind == DroppedFiles::None)
        return QObject::eventFilter(watched, event);
    if (watched != &m_window) {
        // Left unaccepted, the drag goes on to the window.
        event->ignore();
        return true;
    }
    // As a copy, the drop gives the source no cause to remove its files, as a move could.
    drop->setDropAction(Qt::CopyAction);
    drop->accept();
    if (type == QEvent::Drop) {
        // files is captured by value because the event's data may be gone when the timer fires;
        // with this as context, the call is dropped if the object dies first.
        QTimer::singleShot(0, this, [this, files] {
            m_window.activateWindow();
            SlotGuard::run([this, &files] { m_handler(files); });
        });
    }
    return true;
}
