#pragma once
#include "CExpRiff.h"
#include "QorPathLimits.h"

#include <string>
#include <vector>

// Writer of a loop's "Audio" file: AIFF with one COMM and one SSND chunk, samples as signed
// 16-bit or 24-bit big-endian integers. The file is written under a temporary name and only
// put in place by CloseAif, or by the caller after FinishAif.
class SageAif : public CExpRiff
{
  public:
    // The bytes before the samples: FORM, COMM and the SSND header.
    static constexpr long kHeaderSize = 54;

    SageAif();
    // A file still open was never finished: it is removed, the one in place stays.
    ~SageAif() override;

    // Starts the file at path and writes the header for dwLen frames; the caller then appends
    // exactly that many frames. False when the file cannot be created.
    [[nodiscard]] bool CreateAif(const char* path, long dwLen, long dwRate, int channel, int bitDepth);
    // count frames of interleaved float samples, at the bit depth of the file.
    void AddAudio(const float* pAudio, long count);
    void AddAudio16(const float* pAudio, long count);
    void AddAudio24(const float* pAudio, long count);
    void AddAudio(const short* pAudio, long count);
    void AddAudio(const short* pAudioL, const short* pAudioR, long count);
    // Patches the chunk sizes and puts the file in place; false, with nothing put in place,
    // when it was not created or any write failed.
    [[nodiscard]] bool CloseAif();
    // Patches the chunk sizes and closes the file under its temporary name, *pTemp, for the
    // caller to put in place once its bytes are on the disk; false, with the temporary file
    // removed, when it was not created or any write failed.
    [[nodiscard]] bool FinishAif(std::string* pTemp);

    // The sample rate as an 80-bit extended number into the 10 zeroed bytes at pIeee; only the
    // 16 most significant bits of the mantissa are kept. Returns pIeee.
    static unsigned char* dw2Ieee(unsigned long dw32, unsigned char* pIeee);

  protected:
    int m_channel;
    int m_bitDepth;
    char m_dest[kQorLongPathSize];      // where the file goes once complete
    std::vector<unsigned char> m_bytes; // samples converted for the file
    size_t m_pending = 0;               // of them, not yet written

  private:
    void AddConverted(const float* pAudio, long count, int bitDepth);
    // Writes the samples converted so far.
    void Flush();
    void Discard();
};
