/*
 * Declares an imported program: the owned keygroup list, wrapped by the kg... methods, and
 * program-wide level, key, pitch-bend, LFO and sub-list settings. Reset gives the defaults and
 * Verify brings fields into range and sets the valid flag. Copying is deleted because the keygroup
 * list owns its nodes and cannot be copied.
 */
#pragma once
#include "CKgList.h"

#include <cstdint>

// An imported program: its keygroups (owned) and the program-wide sampler settings.
class CProgramInfo
{
  public:
    // One of the two LFOs; Verify replaces a zero fSpeed with 3.
    struct _lfo
    {
        float fSpeed;
        uint8_t ucWave;
        uint8_t ucSync;
        float fDelay;
        float fDepth;
        float fModwl;
        float fPress;
        float fPitch;
        float fLevel;
        float fCutof;
    };

    // A sub-list entry of a controller code, a low and high value and a parameter.
    struct _subList
    {
        uint8_t ctrl;
        uint8_t lval;
        uint8_t hval;
        int16_t ipar;
    };

    // The fixed capacity of m_subList; m_subListCount says how many entries are in use.
    static constexpr int kSubListSize = 200;

    CProgramInfo();
    CProgramInfo(const CProgramInfo&) = delete;
    CProgramInfo& operator=(const CProgramInfo&) = delete;
    virtual ~CProgramInfo() = default;

    void Reset();
    void SetValid(bool bValidFlag) { m_bValid = bValidFlag; }
    // Reset clears the flag and Verify sets it; SetValid overrides it directly.
    bool IsValid() const { return m_bValid; }
    // Reset clears both flags and Verify leaves them as they are.
    bool HasDimension() const { return m_bHasDimension; }
    bool HasCrossfade() const { return m_bHasCrossfade; }
    void Verify();

    int kgGetSize() const { return m_kgList.GetSize(); }
    // Null for an index outside the list, as with CKgList::GetAt.
    CKeygroupInfo* kgGetAt(int k) const { return m_kgList.GetAt(k); }
    void kgAppend(const CKeygroupInfo& newkg) { m_kgList.Append(newkg); }
    CKeygroupInfo* kgNew() { return m_kgList.New(); }
    CKeygroupInfo* kgInsert(int n, const CKeygroupInfo* pKgNew)
    {
        // Returns the keygroup at the clamped position, not the node just added.
        return m_kgList.Insert(n, pKgNew);
    }
    void kgRemove(int k) { m_kgList.Remove(k); }
    CKeygroupInfo* kgGetLast() const { return m_kgList.GetLast(); }
    void kgClear() { m_kgList.Clear(); }
    int kgNumberOfZones() const { return m_kgList.NumberOfZones(); }
    void kgKeyRange(int* pMinKey, int* pMaxKey) const { m_kgList.KeyRange(pMinKey, pMaxKey); }
    void kgVelRange(int* pMinVel, int* pMaxVel) const { m_kgList.VelRange(pMinVel, pMaxVel); }

    CKgList m_kgList;
    char pname[80];
    uint16_t index;
    uint32_t size;
    uint8_t pmidi;
    float plevel;
    float tva_vel;
    float tva_prs;
    float tva_mod;
    float tva_key;
    uint8_t tvf_src[3];
    uint8_t loKey;
    uint8_t hiKey;
    uint8_t loKeySwitch;
    uint8_t hiKeySwitch;
    int16_t ptuno;
    int8_t pshift;
    uint8_t PbendUp;
    uint8_t PbendDw;
    _lfo lfo[2];
    _subList m_subList[kSubListSize];
    int m_subListCount;
    bool m_bHasDimension;
    bool m_bHasCrossfade;
    bool m_bValid;
};
