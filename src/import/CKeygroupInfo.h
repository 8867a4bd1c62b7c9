#pragma once
#include <cstdint>

// One keygroup of a program: a key range holding up to four zones, each pointing at a sample.
// A value: copies take every field, all four zone slots included.
class CKeygroupInfo
{
  public:
    static constexpr int kZoneSlots = 4;

    struct ZoneInfoType
    {
        uint16_t iSmpl = 0xFFFF;
        uint16_t iLink = 0xFFFF;
        uint8_t sType = 0;
        float cpitch = 1.0f;
        int16_t ztuno = 0;
        uint8_t loVel = 0;
        uint8_t hiVel = 127;
        float zpano = 0.0f;
        float zlevel = 0.0f;
        float zfilter = 0.0f;
        uint8_t spitch = 255;
    };

    CKeygroupInfo();
    CKeygroupInfo(const CKeygroupInfo&) = default;
    CKeygroupInfo& operator=(const CKeygroupInfo&) = default;
    virtual ~CKeygroupInfo();

    void Reset();
    // Channel layout codes (sType): 0 mono, 1 and 2 the left and right half of a linked pair,
    // 3 and 4 stereo.
    bool IsStereo(int iZone) const;
    bool IsCrossfaded() const { return kQuickMode != 0; }
    float GetTvfValue(int nCtrl) const;
    bool operator==(CKeygroupInfo kgSource) const;
    void Verify();

    // The zones in use, never more than the slots there are.
    int ZonesInUse() const { return nzone < kZoneSlots ? nzone : kZoneSlots; }

    uint16_t kgId;
    int16_t subId;
    int16_t iGrpMute;
    int16_t iGrpLayer;

    uint8_t loKey;
    uint8_t hiKey;
    int16_t ktuno;

    uint8_t ucDimCtrl[6];
    uint8_t ucDimLVal[6];
    uint8_t ucDimHVal[6];

    uint8_t ucXFadeIn[2];
    uint8_t ucXFadeOut[2];
    int16_t kQuickMode;

    float klevel;

    float fAmpL0;
    float fAmpT1;
    float fAmpL1;
    float fAmpT2;
    float fAmpL2;
    float fAmpT3;
    float fAmpL3;
    float fAmpT4;
    uint8_t T1Hold;

    float Vel2AT1;
    float Vel2AT4;
    float Key2AT24;
    float Off2AT4;

    uint8_t f_type;
    float f_freq;
    float f_reso;
    float f_keyf;
    uint8_t f_kfkey;

    float fModLevl[4];
    float fModRate[4];

    float Vel2MT1;
    float Vel2MT4;
    float Key2MT24;
    float Off2MT4;
    float Vel2MEnv;

    float tvf_env;
    float tvf_vel;
    float tvf_mod;
    float tvf_prs;

    uint8_t nzone;
    ZoneInfoType zone[kZoneSlots];
};
