/*
 * Writes an AIFF file. CreateAif starts it under a temporary name with the FORM, COMM and SSND
 * headers, the AddAudio calls append big-endian samples, and CloseAif or FinishAif closes the
 * chunks and ends the file. Float samples are packed into m_bytes and written once enough have
 * gathered. The short overloads flush those bytes first and then reuse the same buffer, so samples
 * reach the file in call order. The file appears at its destination only through CloseAif's
 * rename, or through the caller's rename after FinishAif.
 */
#include "SageAif.h"

#include "QevUtils.h"
#include "QorString.h"
#include "SampleConversion.h"
#include "TempPath.h"

#include <cmath>
#include <cstring>

namespace
{
// Samples are converted in blocks of this many, and go to the file once this many bytes have
// gathered: few large writes, without a copy through the file's buffer.
const long kBlock = 65536;
const size_t kFlushBytes = 256 * 1024;
} // namespace

SageAif::SageAif() : m_channel(0), m_bitDepth(0), m_dest{} {}

SageAif::~SageAif()
{
    Discard();
}

void SageAif::Discard()
{
    if (!IsOpen())
        return;
    char temp[sizeof m_path];
    QorStrCopy(temp, sizeof temp, m_path);
    Close();
    QevFileDelete(temp);
}

bool SageAif::CreateAif(const char* path, long dwLen, long dwRate, int channel, int bitDepth)
{
    // Any file left open from before is removed before the new one starts.
    Discard();
    m_pending = 0;
    m_channel = channel;
    m_bitDepth = bitDepth;
    char temp[sizeof m_path];
    if (!path || !QorStrCopyWhole(m_dest, sizeof m_dest, path) ||
        !MakeTempPath(m_dest, temp, sizeof temp))
    {
        // A path that does not fit m_dest, or leaves no room for the temporary name, is refused
        // before anything is written.
        m_error = QorErr::kPathTooLong;
        return false;
    }
    // A leftover of a killed run goes first, whatever it is.
    QevFileDelete(temp);
    if (!OpenRiff(temp, true))
        return false;

    // The header comes to kHeaderSize bytes: 12 for FORM, 26 for COMM (8 plus 18 bytes of fields),
    // then SSND's 8 and its offset and block size, another 8.
    CreateChunk("FORM", "AIFF");
    CreateChunk("COMM", nullptr);
    AddShort(static_cast<short>(channel));
    // dwLen is the frame count, written before any samples, so the caller must append exactly that
    // many frames.
    AddLong(dwLen);
    AddShort(static_cast<short>(bitDepth));
    unsigned char rate[10] = {};
    // The rate bytes start zeroed, and dw2Ieee fills only the first four.
    AddByteArray(dw2Ieee(static_cast<unsigned long>(dwRate), rate), sizeof rate);
    CloseChunk();

    CreateChunk("SSND", nullptr);
    AddLong(0); // offset
    AddLong(0); // block size
    return true;
}

void SageAif::AddConverted(const float* pAudio, long count, int bitDepth)
{
    // AIFF samples are big-endian whatever the byte-order switch says.
    while (count > 0 && IsOpen())
    {
        long n = count < kBlock ? count : kBlock;
        // Room for 3 bytes per sample, the most that 24 bits take, after the bytes already
        // pending.
        const size_t room = m_pending + static_cast<size_t>(n) * 3;
        if (m_bytes.size() < room)
            m_bytes.resize(room);
        // Packing returns the number of bytes it wrote, and the pending count grows by that.
        m_pending += PackSamplesBigEndian(pAudio, static_cast<size_t>(n), bitDepth,
                                          m_bytes.data() + m_pending);
        // Example: two blocks of 65,536 24-bit samples make 196,608 and then 393,216 pending
        // bytes; the second block reaches kFlushBytes and goes out in one write.
        if (m_pending >= kFlushBytes)
            Flush();
        pAudio += n;
        count -= n;
    }
}

void SageAif::Flush()
{
    if (m_pending > 0)
        AddByteArray(m_bytes.data(), static_cast<int>(m_pending));
    m_pending = 0;
}

void SageAif::AddAudio(const float* pAudio, long count)
{
    // count frames become count * m_channel samples; at any other bit depth nothing is written.
    if (m_bitDepth == 16 || m_bitDepth == 24)
        AddConverted(pAudio, count * m_channel, m_bitDepth);
}

void SageAif::AddAudio16(const float* pAudio, long count)
{
    // count is passed on as a number of samples, not frames.
    AddConverted(pAudio, count, 16);
}

void SageAif::AddAudio24(const float* pAudio, long count)
{
    AddConverted(pAudio, count, 24);
}

void SageAif::AddAudio(const short* pAudio, long count)
{
    // Pending float samples go out first, because they sit in m_bytes, which this loop overwrites.
    Flush();
    while (count > 0 && IsOpen())
    {
        long n = count < kBlock ? count : kBlock;
        m_bytes.resize(static_cast<size_t>(n) * 2);
        unsigned char* bytes = m_bytes.data();
        for (long i = 0; i < n; i++)
        {
            // High byte first; the cast through unsigned short keeps a negative sample's bits.
            bytes[2 * i] = static_cast<unsigned char>(static_cast<unsigned short>(pAudio[i]) >> 8);
            bytes[2 * i + 1] = static_cast<unsigned char>(pAudio[i]);
        }
        AddByteArray(bytes, static_cast<int>(2 * n));
        pAudio += n;
        count -= n;
    }
}

void SageAif::AddAudio(const short* pAudioL, const short* pAudioR, long count)
{
    Flush();
    while (count > 0 && IsOpen())
    {
        long n = count < kBlock ? count : kBlock;
        m_bytes.resize(static_cast<size_t>(n) * 4);
        unsigned char* bytes = m_bytes.data();
        for (long i = 0; i < n; i++)
        {
            unsigned short l = static_cast<unsigned short>(pAudioL[i]);
            unsigned short r = static_cast<unsigned short>(pAudioR[i]);
            // Left then right for each frame, each with its high byte first.
            bytes[4 * i] = static_cast<unsigned char>(l >> 8);
            bytes[4 * i + 1] = static_cast<unsigned char>(l);
            bytes[4 * i + 2] = static_cast<unsigned char>(r >> 8);
            bytes[4 * i + 3] = static_cast<unsigned char>(r);
        }
        AddByteArray(bytes, static_cast<int>(4 * n));
        pAudioL += n;
        pAudioR += n;
        count -= n;
    }
}

bool SageAif::CloseAif()
{
    std::string temp;
    if (!FinishAif(&temp))
        return false;
    // The rename happens only after FinishAif succeeded; if it fails, the error is recorded and
    // the temporary file is removed, leaving the file at m_dest as it was.
    if (QevFileRename(temp.c_str(), m_dest))
        return true;
    Failed(QorLastError());
    QevFileDelete(temp.c_str());
    return false;
}

bool SageAif::FinishAif(std::string* pTemp)
{
    if (!IsOpen())
        return false;
    Flush();
    // Every open chunk is closed, innermost first, so its size is patched before the file ends.
    while (m_ChunkLevel > 0)
        CloseChunk();
    *pTemp = m_path;
    if (CloseRiff())
        return true;
    QevFileDelete(pTemp->c_str());
    return false;
}

unsigned char* SageAif::dw2Ieee(unsigned long dw32, unsigned char* pIeee)
{
    // frexp gives a fraction below 1 and, for any integer rate, an exponent from 0 to 64, so
    // the exponent field neither overflows nor goes negative.
    int e = 0;
    // Example: 44,100 is about 0.673 x 2^16, so e is 16, the exponent is 16,398 (bytes 0x40 0x0E),
    // and the mantissa is 44,100 x 2^16, whose top bytes are 0xAC 0x44.
    double f = frexp(static_cast<double>(dw32), &e);
    // The extended format uses a bias of 16,383 and an explicit leading 1; frexp's fraction in
    // [0.5, 1) is that 1 shifted down one place, hence e + 16382.
    unsigned expo = static_cast<unsigned>(e + 16382);
    // Scaling by 2^32 puts the leading 1 at bit 31 of the mantissa.
    uint32_t mantissa = static_cast<uint32_t>(ldexp(f, 32));
    pIeee[0] = static_cast<unsigned char>(expo >> 8);
    pIeee[1] = static_cast<unsigned char>(expo);
    pIeee[2] = static_cast<unsigned char>(mantissa >> 24);
    pIeee[3] = static_cast<unsigned char>(mantissa >> 16);
    return pIeee;
}
