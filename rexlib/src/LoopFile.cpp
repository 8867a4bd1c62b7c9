/*
 * Checks a loop file's bytes against the format and turns them into header info, a slice table and
 * creator text. Parse runs four stages in a fixed order. WalkChunks finds each known chunk of the
 * FORM/LOOP container and records where its data lies in the caller's buffer. ReadHead checks the
 * header and derives the frame size and count from SDAT, ReadSlices checks the slices against
 * those frames and the loop length, and ReadMeta parses optional key=value lines. The spans point
 * into the caller's bytes until KeepAudio copies SDAT and clears them, so CheckSum must run before
 * KeepAudio.
 */
#include "LoopFile.h"
#include "Crc32.h"

#include <cstring>

namespace
{
uint32_t Be32(const uint8_t* p)
{
    // Most significant byte first: the bytes 00 00 AC 44 give 44100.
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

uint16_t Be16(const uint8_t* p)
{
    return uint16_t((p[0] << 8) | p[1]);
}

bool IsId(const uint8_t* p, const char* id)
{
    // Compares exactly four bytes; neither side needs a terminator.
    return memcmp(p, id, 4) == 0;
}

// Significant bits: from the highest set bit down to the lowest set bit.
int SignificantBits(uint32_t v)
{
    // The caller must pass a nonzero value, or neither loop would end; ReadHead calls this only
    // after checking that the rate is at least 1000. For 48000 (0xBB80) the high bit is 15 and the
    // low bit is 7, giving 9; for 44100 (0xAC44) it gives 14.
    int high = 31;
    while (!(v >> high))
        --high;
    int low = 0;
    while (!((v >> low) & 1))
        ++low;
    return high - low + 1;
}

// Strict UTF-8 (no overlong forms, surrogates or code points above U+10FFFF), without NUL bytes.
bool IsText(const uint8_t* p, size_t n)
{
    size_t i = 0;
    while (i < n)
    {
        const uint8_t c = p[i];
        if (c == 0)
            return false;
        if (c < 0x80)
        {
            ++i;
            continue;
        }
        size_t more;
        uint32_t cp;
        uint32_t min;
        // The lead byte fixes how many continuation bytes follow, how many payload bits it
        // carries, and the smallest code point that length may encode.
        if ((c & 0xE0) == 0xC0)
            more = 1, cp = c & 0x1F, min = 0x80;
        else if ((c & 0xF0) == 0xE0)
            more = 2, cp = c & 0x0F, min = 0x800;
        else if ((c & 0xF8) == 0xF0)
            more = 3, cp = c & 0x07, min = 0x10000;
        else
            return false;
        // There must be at least more bytes after position i, that is i + more < n.
        if (n - i <= more)
            return false;
        for (size_t k = 1; k <= more; ++k)
        {
            if ((p[i + k] & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        // The min test rejects overlong forms: C0 80 decodes to 0, which is below 0x80.
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += more + 1;
    }
    return true;
}

// Copies n bytes of UTF-8 into a field, cut at a character boundary so the field stays text.
void CopyText(char* field, const uint8_t* p, size_t n)
{
    // The field holds REX_CREATOR_TEXT_SIZE bytes, the terminator included.
    if (n > REX_CREATOR_TEXT_SIZE - 1)
    {
        n = REX_CREATOR_TEXT_SIZE - 1;
        // If p[n] is a continuation byte, the character crosses the cut, so n steps back to that
        // character's lead byte and the character is dropped whole. For example, a 3-byte
        // character starting at n-1 moves n back once.
        while (n > 0 && (p[n] & 0xC0) == 0x80)
            --n;
    }
    memcpy(field, p, n);
    field[n] = 0;
}
} // namespace

long LoopFile::Parse(const uint8_t* data, size_t size)
{
    // The order is required: ReadHead needs SDAT's size from WalkChunks, and ReadSlices needs the
    // frame count and loop length that ReadHead sets.
    long rc = WalkChunks(data, size);
    if (rc == kREXError_NoError)
        rc = ReadHead();
    if (rc == kREXError_NoError)
        rc = ReadSlices();
    if (rc == kREXError_NoError)
        rc = ReadMeta();
    return rc;
}

long LoopFile::WalkChunks(const uint8_t* data, size_t size)
{
    if (size < 12)
        return kREXError_FileTooShort;
    if (!IsId(data, "FORM"))
        return kREXError_NotForm;
    // The sum is 64-bit, so a FORM size of 0xFFFFFFFF plus 8 does not wrap.
    const uint64_t end = uint64_t(Be32(data + 4)) + 8;
    // A FORM size below 4 cannot hold even the LOOP id.
    if (end < 12)
        return kREXError_FormSizeTooSmall;
    // Bytes past the end of the FORM are ignored.
    if (size < end)
        return kREXError_FileTruncated;
    if (!IsId(data + 8, "LOOP"))
        return kREXError_NotLoopForm;

    uint64_t pos = 12;
    while (pos < end)
    {
        if (end - pos < 8)
            return kREXError_ChunkHeaderTruncated;
        const uint8_t* chunk = data + pos;
        const uint32_t length = Be32(chunk + 4);
        // The sum is 64-bit, so a chunk length near 2^32 cannot wrap past end.
        const uint64_t dataEnd = pos + 8 + length;
        if (dataEnd > end)
            return kREXError_ChunkDataTruncated;
        // An odd-length chunk is followed by one zero pad byte, and that byte must also lie inside
        // the FORM.
        if (length & 1)
        {
            if (dataEnd == end)
                return kREXError_PadByteMissing;
            if (data[dataEnd] != 0)
                return kREXError_PadByteNotZero;
        }
        Span* span = nullptr;
        if (IsId(chunk, "HEAD"))
            span = &m_head;
        else if (IsId(chunk, "SLCE"))
            span = &m_slce;
        else if (IsId(chunk, "SDAT"))
            span = &m_sdat;
        else if (IsId(chunk, "CSUM"))
            span = &m_csum;
        else if (IsId(chunk, "META"))
            span = &m_meta;
        // Chunks with other ids are skipped without being recorded.
        if (span)
        {
            // Each known chunk may appear at most once.
            if (span->found)
                return kREXError_DuplicateChunk;
            span->found = true;
            span->data = chunk + 8;
            span->size = length;
        }
        // For example, a 5-byte chunk at pos 12 has dataEnd 25, so the next chunk starts at 26.
        pos = dataEnd + (length & 1);
    }
    // CSUM and META are optional.
    if (!m_head.found)
        return kREXError_MissingHead;
    if (!m_slce.found)
        return kREXError_MissingSlices;
    if (!m_sdat.found)
        return kREXError_MissingAudio;
    return kREXError_NoError;
}

long LoopFile::ReadHead()
{
    // HEAD must have at least 24 bytes; any bytes beyond those are not read.
    if (m_head.size < 24)
        return kREXError_HeadTooShort;
    const uint8_t* h = m_head.data;
    const uint16_t version = Be16(h);
    const uint16_t channels = Be16(h + 2);
    const uint32_t rate = Be32(h + 4);
    const uint16_t depth = Be16(h + 8);
    const uint32_t tempo = Be32(h + 12);
    const uint32_t length = Be32(h + 16);
    const uint16_t num = Be16(h + 20);
    const uint16_t den = Be16(h + 22);
    if (version != 1)
        return kREXError_UnknownVersion;
    if (channels != 1 && channels != 2)
        return kREXError_BadChannels;
    if (rate < 1000 || rate > 768000)
        return kREXError_RateOutOfRange;
    if (SignificantBits(rate) > 16)
        return kREXError_RateTooPrecise;
    if (depth != 16 && depth != 24)
        return kREXError_BadBitDepth;
    // Tempo and length are capped at 2^31-1, so the int32_t casts below keep their values.
    if (tempo < 1 || tempo > 2147483647u)
        return kREXError_BadTempo;
    if (length < 1 || length > 2147483647u)
        return kREXError_BadLength;
    if (num < 1)
        return kREXError_BadTimeSigNumerator;
    if (den != 1 && den != 2 && den != 4 && den != 8 && den != 16 && den != 32 && den != 64)
        return kREXError_BadTimeSigDenominator;

    // For example, stereo 24-bit audio gives 6 bytes per frame, so a 600-byte SDAT holds 100
    // frames.
    m_frameBytes = size_t(channels) * (depth / 8);
    if (m_sdat.size % m_frameBytes != 0)
        return kREXError_AudioNotWholeFrames;
    m_frameCount = m_sdat.size / m_frameBytes;

    m_info.fChannels = channels;
    m_info.fSampleRate = int32_t(rate);
    m_info.fTempo = int32_t(tempo);
    m_info.fOriginalTempo = int32_t(tempo);
    m_info.fPPQLength = int32_t(length);
    m_info.fTimeSignNom = num;
    m_info.fTimeSignDenom = den;
    m_info.fBitDepth = depth;
    return kREXError_NoError;
}

long LoopFile::ReadSlices()
{
    // The chunk is a 4-byte count followed by 12 bytes per slice.
    if (m_slce.size < 4 || (m_slce.size - 4) % 12 != 0)
        return kREXError_BadSliceChunkSize;
    const uint32_t count = Be32(m_slce.data);
    // The cap keeps 12 * count within 32 bits, so the next comparison cannot wrap. For example, 2
    // slices need a size of exactly 28.
    if (count > 65535)
        return kREXError_TooManySlices;
    if (m_slce.size != 4 + 12 * count)
        return kREXError_SliceCountMismatch;

    m_slices.resize(count);
    uint64_t previousEnd = 0;
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint8_t* p = m_slce.data + 4 + 12 * i;
        LoopSlice& slice = m_slices[i];
        slice.position = Be32(p);
        slice.firstFrame = Be32(p + 4);
        slice.frames = Be32(p + 8);
        // The sum is 64-bit so it cannot wrap; it is computed before the checks use it.
        const uint64_t sliceEnd = uint64_t(slice.firstFrame) + slice.frames;
        if (slice.frames == 0)
            return kREXError_EmptySlice;
        // Slices must come in frame order and must not overlap, though gaps are allowed. After a
        // slice covering frames 0 to 99, the next may start at 100 but not at 99.
        if (slice.firstFrame < previousEnd)
            return kREXError_SlicesOverlap;
        if (sliceEnd > m_frameCount)
            return kREXError_SliceBeyondAudio;
        // Positions must rise strictly and must stay below the loop length in ticks.
        if (i > 0 && slice.position <= m_slices[i - 1].position)
            return kREXError_SlicePositionsNotAscending;
        if (slice.position >= uint32_t(m_info.fPPQLength))
            return kREXError_SlicePositionBeyondLength;
        previousEnd = sliceEnd;
    }
    m_info.fSliceCount = int32_t(count);
    return kREXError_NoError;
}

long LoopFile::ReadMeta()
{
    // A file without META is accepted, and HasCreator stays false.
    if (!m_meta.found)
        return kREXError_NoError;
    const uint8_t* p = m_meta.data;
    const size_t n = m_meta.size;
    // The whole chunk is checked once up front, so every value CopyText cuts is UTF-8 without NUL
    // bytes.
    if (!IsText(p, n))
        return kREXError_MetaNotText;
    size_t start = 0;
    while (start < n)
    {
        const uint8_t* lf = static_cast<const uint8_t*>(memchr(p + start, '\n', n - start));
        // The last line may end without a line feed.
        const size_t lineEnd = lf ? size_t(lf - p) : n;
        const uint8_t* line = p + start;
        const size_t lineLength = lineEnd - start;
        // Empty lines are skipped; every other line needs an '='.
        if (lineLength > 0)
        {
            const uint8_t* eq = static_cast<const uint8_t*>(memchr(line, '=', lineLength));
            if (!eq)
                return kREXError_MetaBadLine;
            // The key ends at the first '=', so a value may itself contain '=': "url=a=b" sets url
            // to "a=b".
            const size_t keyLength = size_t(eq - line);
            const uint8_t* value = eq + 1;
            const size_t valueLength = lineLength - keyLength - 1;
            static const struct
            {
                const char* key;
                size_t offset;
            } fields[] = {
                {"name", offsetof(REXCreatorInfo, fName)},
                {"copyright", offsetof(REXCreatorInfo, fCopyright)},
                {"url", offsetof(REXCreatorInfo, fURL)},
                {"email", offsetof(REXCreatorInfo, fEmail)},
                {"comment", offsetof(REXCreatorInfo, fFreeText)},
            };
            for (const auto& field : fields)
            {
                // Keys must match exactly, case included. Unknown keys are ignored, and a repeated
                // key overwrites the earlier value.
                if (strlen(field.key) == keyLength && memcmp(field.key, line, keyLength) == 0)
                    CopyText(reinterpret_cast<char*>(&m_creator) + field.offset, value,
                             valueLength);
            }
        }
        // After a final line feed, start equals n; without one, it becomes n+1. Either way the
        // loop ends.
        start = lineEnd + 1;
    }
    // This is set whenever META exists, even if no line had a known key.
    m_hasCreator = true;
    return kREXError_NoError;
}

long LoopFile::CheckSum() const
{
    if (!m_csum.found)
        return kREXError_NoError;
    // CSUM must be exactly four bytes.
    if (m_csum.size != 4)
        return kREXError_BadChecksumChunkSize;
    // The CRC covers SDAT's data only and is compared with CSUM read big-endian.
    if (Crc32(m_sdat.data, m_sdat.size) != Be32(m_csum.data))
        return kREXError_ChecksumMismatch;
    return kREXError_NoError;
}

void LoopFile::KeepAudio()
{
    // One byte beyond the audio, so that SampleAt may read 4 bytes at the last 24-bit sample.
    m_audio.reserve(size_t(m_sdat.size) + 1);
    // The reserve above lets the push_back below add the spare byte without reallocating.
    m_audio.assign(m_sdat.data, m_sdat.data + m_sdat.size);
    m_audio.push_back(0);
    // The spans are cleared so nothing still points into the caller's buffer; from here on
    // CheckSum finds no CSUM and returns kREXError_NoError.
    m_head = m_slce = m_sdat = m_csum = m_meta = Span();
}
