/*
 * Resets a program to its defaults, destroying its keygroups, and Verify clamps program fields,
 * then verifies each keygroup.
 */
#include "CProgramInfo.h"

#include <cstring>

CProgramInfo::CProgramInfo()
{
    Reset();
}

void CProgramInfo::Reset()
{
    // Destroys the owned keygroups, so pointers from kgGetAt become invalid.
    m_kgList.Clear();
    memset(pname, 0, sizeof(pname));
    index = 0;
    size = 0;
    pmidi = 0;
    plevel = 0.75f;
    tva_vel = 0.25f;
    tva_prs = 0.0f;
    tva_mod = 0.0f;
    tva_key = 0.0f;
    for (uint8_t& src : tvf_src)
        src = 0;
    loKey = 24;
    hiKey = 72;
    loKeySwitch = 0;
    hiKeySwitch = 0;
    ptuno = 0;
    pshift = 0;
    PbendUp = 2;
    PbendDw = 2;
    for (_lfo& l : lfo)
        l = _lfo{3.0f, 0, 0, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    for (_subList& s : m_subList)
        s = _subList{0, 0, 0, 0};
    m_subListCount = 0;
    m_bHasDimension = false;
    m_bHasCrossfade = false;
    m_bValid = false;
}

void CProgramInfo::Verify()
{
    // Valid unless loKey exceeds hiKey after the cap: loKey 100, hiKey 200 becomes hiKey 127 and
    // stays valid.
    m_bValid = true;
    if (hiKey > 127)
        hiKey = 127;
    if (loKey > hiKey)
        m_bValid = false;
    if (PbendDw > 48)
        PbendDw = 48;
    if (PbendUp > 48)
        PbendUp = 48;
    if (pmidi > 127)
        pmidi = 127;
    for (_lfo& l : lfo)
        if (l.fSpeed == 0.0f)
            l.fSpeed = 3.0f;
    for (int k = 0; k < m_kgList.GetSize(); k++)
        m_kgList.GetAt(k)->Verify();
}
