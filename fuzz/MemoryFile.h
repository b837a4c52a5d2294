#pragma once

#include <QByteArray>
#include <QString>

// A file that lives in memory for its lifetime, under a path that QFile and QFileInfo read like
// any other: a resource tree of one file, registered with Qt's resource system. Inputs run in
// bulk go through the program's own file reading without a write to disk for each.
class MemoryFile
{
public:
    MemoryFile(const QString &fileName, const QByteArray &contents);
    ~MemoryFile();

    MemoryFile(const MemoryFile &) = delete;
    MemoryFile &operator=(const MemoryFile &) = delete;

    // The path to read it under; empty when Qt refused the tree.
    QString path() const { return m_registered ? m_path : QString(); }

private:
    QByteArray m_tree;
    QString m_root;
    QString m_path;
    bool m_registered = false;
};
