#pragma once

#include "codec/BlockData.h"
#include "codec/LS11Records.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <array>
#include <memory>

class LS11FastDecoder;

// The LS11 archive codec: a 256-byte dictionary, an entry table and one bitstream of
// variable-length codes per block. The procedures below are the codec's reference; the name of
// the one entered last is what an error message shows.
class clsLS11
{
public:
    // Fast runs the table-driven paths, which give the same archives, blocks and errors as the
    // reference procedures alone (ReferenceOnly) and fall back to them on anything unusual.
    enum class Speed { Fast, ReferenceOnly };

    explicit clsLS11(Speed speed = Speed::Fast);
    ~clsLS11();

    // The most an archive may decode to, in the bytes of all its blocks and, separately, in the
    // positions that the codes of all its entries append. A full scenario block is about 70 KB;
    // an archive that claims more is damaged.
    static constexpr qint64 decodeLimit = 16'777'216;

    // The blocks of a whole archive. The codec shows nothing and never ends the program: a
    // damaged archive throws LS11Error naming the procedure entered last.
    //
    // Whatever the bytes, decoding is safe: it never reads outside archive (every field, offset
    // and length is checked against its size before use), never produces more than decodeLimit
    // positions or block bytes (the bound is checked before anything is appended), and either
    // returns every block or throws; what a failed call leaves behind does not change the next
    // call's result.
    BlockList DecodeLS11(const QByteArray &archive);

    // The archive of a list of non-empty blocks; no blocks, or an empty one, throw LS11Error.
    QByteArray EncodeLS11(const BlockList &blocks);

private:
    // Where the bitstream decoder stands inside the current byte, and the code being read.
    struct BitReader
    {
        quint8 current = 0; // the bits not yet taken, left-aligned
        quint8 bitsLeft = 0;
        quint8 bitCount = 0; // prefix length so far, then value bits still to read
        qint32 base = 0;
        qint32 valuePart = 0;
    };

    void Sub_SetHeaderString();
    void Sub_InitWeylVal();
    void Sub_InitEncWeyl();
    void Sub_SetHeaderDict(const QByteArray &archive);
    void Sub_SetHeaderPos(const QByteArray &archive);
    QByteArray Fnc_DecodeLS11(QByteArrayView coded);
    bool Fnc_GetWeylVal(BitReader &reader);
    bool Fnc_GetPosVal(BitReader &reader);
    void Sub_PutDictVal(qint32 distance, qint32 lengthCode);
    void Sub_PutNoDictVal(qint32 position);
    QByteArray Fnc_DecodeDictVal(const QByteArray &positions);

    void Sub_CreateHeaderDict(const BlockList &blocks);
    void Sub_InitBinCnt();
    QByteArray Fnc_GetDecodeLS11Array(const BlockList &blocks);
    void Sub_CountBin(const QByteArray &bytes);
    void Sub_SortBinCnt();
    void Sub_InitHeaderPos(const BlockList &blocks);
    QByteArray Fnc_EncodeDictVal(const QByteArray &block);
    QByteArray Fnc_EncodeLS11(const QByteArray &positions);
    void Sub_GetEncVal(quint8 &code, quint8 &bitsLeft, quint8 &bitsToPut, quint8 &output);
    void Sub_PutCode(quint8 &byte);
    void Sub_CreateHeaderPos();
    std::array<quint8, 4> Fnc_CnvDwordArray(qint32 number);
    QByteArray Fnc_CombineEncodeVal(const QByteArray &dataArea);

    QByteArray decodeEntry(const QByteArray &archive, const HeaderPosData &entry);
    bool encodeFast(const BlockList &blocks, QByteArray &archive);
    qint32 weylVal(int k) const;

    QByteArray Var_Buffer;
    std::array<quint8, headerStringSize> Var_HeaderString {};
    Dictionary Var_HeaderDict {};
    QByteArray Var_HeaderPos;
    std::array<qint32, longestPrefix>
        Var_WeylVal {}; // Var_WeylVal(k) is element k - 1; see weylVal()
    const char *Var_ProcName = nullptr;
    qint32 Var_Count = 0;
    QList<HeaderPosData> Var_PosInfo;
    QList<BinCntData> Var_BinCnt;
    std::array<EncWeylData, dictionarySize> Var_EncWeyl {};

    const Speed m_speed;
    // Kept for the instance's life: its table is rebuilt for each archive, but not reallocated.
    const std::unique_ptr<LS11FastDecoder> m_fastDecoder;

    // Bounds that keep a small damaged archive from claiming gigabytes: the positions appended
    // over all entries of one archive, and the bytes of all its blocks.
    qint64 m_positionsAppended = 0;
    qint64 m_bytesDecoded = 0;
};
