#pragma once

#include <QObject>
#include <QStringList>

#include <functional>

class QMimeData;
class QWidget;

// Patch files, as korivan-table reads and writes them, and the file dialogs' filter for them.
inline const QString patchFileExtension = QStringLiteral(".csv");
QString patchFileFilter();

// What files dropped on the window, or given on korivan's command line, are: decided by their
// extensions alone.
struct DroppedFiles
{
    enum Kind {
        None, // no file at all: text, a picture
        Patches, // only patch files (.csv), one or more
        ExchangeFile, // one exchange file (.kvz)
        ExchangeFiles, // more than one exchange file, which the window refuses
        OtherFiles, // anything else, or patches and exchange files together
        NoPath, // files without a path of their own, as a ZIP's in Explorer
    };
    Kind kind = None;
    QStringList paths;
};

DroppedFiles filesOf(const QStringList &paths);
DroppedFiles filesOf(const QMimeData &data);

// The message for files the window does not take; empty for those it takes.
QString refusalText(const DroppedFiles &files);

// Takes drops of files on a window: the cursor shows that a drop is possible wherever files are
// dragged over it, and a drop is handed to the handler once the drop itself is over (a message
// shown inside it would hold up the program the files came from). The window's text boxes take
// no file drops themselves; they leave them to the window.
class FileDrops : public QObject
{
    Q_OBJECT

public:
    using Handler = std::function<void(const DroppedFiles &files)>;

    FileDrops(QWidget &window, Handler handler);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget &m_window;
    Handler m_handler;
};
