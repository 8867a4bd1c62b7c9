/*
 * Gives a keygroup its defaults, answers queries on its zones and filter controls, compares
 * keygroups by layout, and pulls fields back into range with Verify. Reset fills every field, so
 * the constructor, Reset and Verify together leave a keygroup usable whatever an importer wrote
 * into it.
 */
#include "CKeygroupInfo.h"

namespace
{
// A NaN value passes through unchanged, since both comparisons are false for it.
float Clamp(float value, float lo, float hi)
{
    return value < lo ? lo : (value > hi ? hi : value);
}
} // namespace

CKeygroupInfo::CKeygroupInfo()
{
    Reset();
}

CKeygroupInfo::~CKeygroupInfo()
{
    Reset();
}

void CKeygroupInfo::Reset()
{
    kgId = 0;
    subId = -1;
    iGrpMute = -1;
    iGrpLayer = -1;

    loKey = 0;
    hiKey = 127;
    ktuno = 0;

    for (int i = 0; i < 6; i++)
    {
        ucDimCtrl[i] = 0;
        ucDimLVal[i] = 0;
        ucDimHVal[i] = 0;
    }
    for (int i = 0; i < 2; i++)
    {
        ucXFadeIn[i] = 0;
        ucXFadeOut[i] = 0;
    }
    kQuickMode = 0;

    klevel = 1.0f;

    fAmpL0 = 0.0f;
    fAmpT1 = 0.0f;
    // Envelope levels default to 99, the top of the range Verify clamps them to.
    fAmpL1 = 99.0f;
    fAmpT2 = 0.0f;
    fAmpL2 = 99.0f;
    fAmpT3 = 40.0f;
    fAmpL3 = 99.0f;
    fAmpT4 = 60.0f;
    T1Hold = 0;

    Vel2AT1 = 0.0f;
    Vel2AT4 = 0.0f;
    Key2AT24 = 0.0f;
    Off2AT4 = 0.0f;

    f_type = 0;
    f_freq = 1.0f;
    f_reso = 0.0f;
    f_keyf = 0.0f;
    f_kfkey = 64;

    for (int i = 0; i < 4; i++)
    {
        // The first modulation level defaults to 0 and the other three to 1.
        fModLevl[i] = i == 0 ? 0.0f : 1.0f;
        fModRate[i] = 0.0f;
    }

    Vel2MT1 = 0.0f;
    Vel2MT4 = 0.0f;
    Key2MT24 = 0.0f;
    Off2MT4 = 0.0f;
    Vel2MEnv = 0.0f;

    tvf_env = 0.2f;
    tvf_vel = 0.0f;
    tvf_mod = 0.0f;
    tvf_prs = 0.0f;

    nzone = 0;
    // Every slot gets the ZoneInfoType member defaults, the slots beyond nzone included.
    for (ZoneInfoType& z : zone)
        z = ZoneInfoType();
}

bool CKeygroupInfo::IsStereo(int iZone) const
{
    // Only the slot index is checked, not nzone, so an unused slot answers from its reset type.
    if (iZone < 0 || iZone >= kZoneSlots)
        return false;
    return zone[iZone].sType == 3 || zone[iZone].sType == 4;
}

float CKeygroupInfo::GetTvfValue(int nCtrl) const
{
    // Four controller codes select a filter amount; any other code gives 0.
    switch (nCtrl)
    {
    case 5:
        return tvf_vel;
    case 1:
        return tvf_mod;
    case 3:
        return tvf_prs;
    case 10:
        return tvf_env;
    default:
        return 0.0f;
    }
}

bool CKeygroupInfo::operator==(CKeygroupInfo kgSource) const
{
    // Only key range, zone count and each zone's sample and velocity bounds are compared: two
    // keygroups differing only in klevel or envelope times are equal.
    if (loKey != kgSource.loKey || hiKey != kgSource.hiKey || nzone != kgSource.nzone)
        return false;
    for (int i = 0; i < ZonesInUse(); i++)
    {
        const ZoneInfoType& a = zone[i];
        const ZoneInfoType& b = kgSource.zone[i];
        if (a.iSmpl != b.iSmpl || a.loVel != b.loVel || a.hiVel != b.hiVel)
            return false;
    }
    return true;
}

void CKeygroupInfo::Verify()
{
    const int used = ZonesInUse();
    for (int i = 0; i < used; i++)
    {
        ZoneInfoType& z = zone[i];
        z.zpano = Clamp(z.zpano, -1.0f, 1.0f);
        // A linked half whose iLink names no sample among the zones in use (itself counted) falls
        // back to mono (0).
        if (z.sType == 1 || z.sType == 2)
        {
            bool partner = false;
            for (int j = 0; j < used; j++)
                partner = partner || zone[j].iSmpl == z.iLink;
            if (!partner)
                z.sType = 0;
        }
    }
    // Negative times become 0; there is no upper bound on times.
    float* times[] = {&fAmpT1, &fAmpT2, &fAmpT3, &fAmpT4};
    for (float* t : times)
        if (*t < 0.0f)
            *t = 0.0f;
    fAmpL1 = Clamp(fAmpL1, 0.0f, 99.0f);
    fAmpL2 = Clamp(fAmpL2, 0.0f, 99.0f);
    fAmpL3 = Clamp(fAmpL3, 0.0f, 99.0f);
    f_freq = Clamp(f_freq, 0.0f, 1.0f);
    for (int i = 0; i < 4; i++)
    {
        fModLevl[i] = Clamp(fModLevl[i], 0.0f, 1.0f);
        fModRate[i] = Clamp(fModRate[i], 0.0f, 1.0f);
    }
}
