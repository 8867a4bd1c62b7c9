#pragma once
#include <cstdint>

// The description of one sample of an imported program, with the read position that
// KixImport::GetSampleData advances. A plain value record.
class CSampleInfo
{
  public:
    CSampleInfo();

    void Reset();
    void SetValid(bool bValidFlag) { m_bValid = bValidFlag; }
    bool IsValid() const { return m_bValid; }
    void Verify();

    uint16_t bits;
    uint16_t pitch;
    uint32_t frequency;
    int16_t ftuno;
    int16_t stuno;
    int32_t kFormat;
    uint16_t iSmpl;
    uint16_t iLink;
    uint16_t sType;
    uint16_t status;
    uint32_t dwSmplStart;
    uint32_t dwSmplEnd;
    uint32_t dwLoopStart;
    uint32_t dwLoopEnd;
    uint8_t loopOffset;
    uint8_t loopCount;
    int16_t loopTuno;
    int8_t playMode;
    uint32_t lpAdrL;
    uint32_t lpAdrR;
    // 64-bit, so that it can stand past the last frame of the largest (32-bit) sample.
    uint64_t dwSeekPos;
    int16_t iFolder;
    bool m_bValid;
};
