#include "MemoryFile.h"

#include <QHashFunctions>
#include <QResource>
#include <QtEndian>

namespace {

// Each MemoryFile gets a root of its own, so that two never share a path.
const QString rootPrefix = QStringLiteral("/memory-file-");

// The binary resource format, version 1: a header, the tree of nodes, the names, the data.
constexpr quint32 formatVersion = 1;
constexpr qsizetype headerSize = 20;
constexpr qsizetype nodeSize = 14;
constexpr quint16 directoryFlag = 0x02;
constexpr quint16 cLanguage = 1;

void append16(QByteArray &bytes, quint16 value)
{
    const qsizetype at = bytes.size();
    bytes.resize(at + 2);
    qToBigEndian(value, bytes.data() + at);
}

void append32(QByteArray &bytes, quint32 value)
{
    const qsizetype at = bytes.size();
    bytes.resize(at + 4);
    qToBigEndian(value, bytes.data() + at);
}

// A root directory holding the one file.
QByteArray treeOf(const QString &fileName, const QByteArray &contents)
{
    QByteArray names;
    append16(names, quint16(fileName.size()));
    append32(names, qt_hash(fileName));
    for (const QChar c : fileName)
        append16(names, c.unicode());

    QByteArray nodes;
    // The root: no name of its own, one child, which is node 1.
    append32(nodes, 0);
    append16(nodes, directoryFlag);
    append32(nodes, 1);
    append32(nodes, 1);
    // The file: its name at offset 0 of the names, any territory, the C language, data at 0.
    append32(nodes, 0);
    append16(nodes, 0);
    append16(nodes, 0);
    append16(nodes, cLanguage);
    append32(nodes, 0);

    QByteArray data;
    append32(data, quint32(contents.size()));
    data += contents;

    const quint32 treeOffset = quint32(headerSize);
    const quint32 dataOffset = treeOffset + quint32(2 * nodeSize);
    const quint32 namesOffset = dataOffset + quint32(data.size());
    QByteArray tree("qres", 4);
    append32(tree, formatVersion);
    append32(tree, treeOffset);
    append32(tree, dataOffset);
    append32(tree, namesOffset);
    return tree + nodes + data + names;
}

QString uniqueRoot()
{
    static quint64 next = 0;
    return rootPrefix + QString::number(next++);
}

} // namespace

MemoryFile::MemoryFile(const QString &fileName, const QByteArray &contents)
    : m_tree(treeOf(fileName, contents))
    , m_root(uniqueRoot())
    , m_path(QLatin1Char(':') + m_root + QLatin1Char('/') + fileName)
{
    m_registered
        = QResource::registerResource(reinterpret_cast<const uchar *>(m_tree.constData()), m_root);
}

MemoryFile::~MemoryFile()
{
    if (m_registered)
        QResource::unregisterResource(reinterpret_cast<const uchar *>(m_tree.constData()), m_root);
}
