#pragma once

#include "codec/BlockData.h"
#include "codec/LS11Records.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <initializer_list>

class QRandomGenerator;

// Archives and bitstreams built by hand, for feeding the codec.

// One table entry as the archive stores it; 64-bit so that a test can write values a signed
// 32-bit field cannot hold.
struct Entry
{
    qint64 encSize;
    qint64 decSize;
    qint64 offset;
};

// One entry's coded data and its DecSize.
struct Coded
{
    QByteArray data;
    qint64 decSize;
};

QByteArray identityDictionary();

// The dictionary an encoder builds for blocks whose only bytes, by falling count, are first.
QByteArray dictionaryStartingWith(const QByteArray &first);

QByteArray rawArchive(const QList<Entry> &table, const QByteArray &dataArea,
    const QByteArray &dictionary = identityDictionary(),
    const QByteArray &header = QByteArray(headerMagic.data(), headerMagic.size())
        + QByteArray(headerStringSize - headerMagic.size(), '\0'),
    const QByteArray &tableEnd = QByteArray(4, '\0'));

// An archive whose entries' data follow the table one after another, in table order.
QByteArray archiveOf(
    const QList<Coded> &entries, const QByteArray &dictionary = identityDictionary());

// Bytes from a pattern of '0' and '1' (other characters ignored), the last byte filled with pad.
QByteArray bits(const QString &pattern, QChar pad = u'0');

// The bits of one code: k - 1 ones and a zero, then value - (2^k - 2) in k bits.
QString code(qint64 value);
QString codes(std::initializer_list<qint64> values);

BlockList blocksOf(std::initializer_list<QByteArray> data);

// One to seven blocks of 1 to 2999 bytes, each from a random range of byte values.
BlockList randomBlocks(QRandomGenerator &random);
