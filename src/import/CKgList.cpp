/*
 * Keeps keygroups as owned heap nodes in a vector, so insertion and removal shift only the owning
 * pointers. The summary queries walk every node.
 */
#include "CKgList.h"

CKeygroupInfo* CKgList::New()
{
    m_list.push_back(std::make_unique<CKeygroupInfo>());
    return m_list.back().get();
}

CKeygroupInfo* CKgList::Append(const CKeygroupInfo& newKg)
{
    // A default node is added first, then every field is copied over it.
    CKeygroupInfo* kg = New();
    *kg = newKg;
    return kg;
}

CKeygroupInfo* CKgList::GetAt(int n) const
{
    if (n < 0 || n >= GetSize())
        return nullptr;
    return m_list[n].get();
}

CKeygroupInfo* CKgList::GetLast() const
{
    return m_list.empty() ? nullptr : m_list.back().get();
}

CKeygroupInfo* CKgList::Insert(int n, const CKeygroupInfo* pKgNew)
{
    if (m_list.empty())
        return nullptr;
    // The position is clamped to [0, count - 1]: with three keygroups, n = 5 inserts after index 2
    // and n = -3 after index 0; the keygroup returned is the one at that position, not the new
    // node.
    int at = n < GetSize() - 1 ? n : GetSize() - 1;
    if (at < 0)
        at = 0;
    auto node = std::make_unique<CKeygroupInfo>();
    if (pKgNew)
        *node = *pKgNew;
    m_list.insert(m_list.begin() + at + 1, std::move(node));
    return m_list[at].get();
}

void CKgList::Remove(int n)
{
    if (n < 0 || n >= GetSize())
        return;
    m_list.erase(m_list.begin() + n);
}

void CKgList::AppendList(CKgList& kgList)
{
    // Appending a list to itself is skipped, since pushing into the vector being walked would
    // invalidate the walk.
    if (&kgList == this)
        return;
    // Ownership moves; the keygroups keep their heap blocks, so pointers into them stay valid.
    for (auto& node : kgList.m_list)
        m_list.push_back(std::move(node));
    kgList.m_list.clear();
}

void CKgList::TagKeygroups(int iSubId)
{
    for (auto& kg : m_list)
        kg->subId = static_cast<int16_t>(iSubId);
}

int CKgList::NumberOfZones() const
{
    int count = 0;
    for (const auto& kg : m_list)
        count += kg->nzone;
    return count;
}

void CKgList::KeyRange(int* pMinKey, int* pMaxKey) const
{
    // On an empty list the result is min 127 and max 0, a range with min above max; VelRange does
    // the same.
    int lo = 127;
    int hi = 0;
    for (const auto& kg : m_list)
    {
        if (kg->loKey < lo)
            lo = kg->loKey;
        if (kg->hiKey > hi)
            hi = kg->hiKey;
    }
    *pMinKey = lo;
    *pMaxKey = hi;
}

void CKgList::VelRange(int* pLoVel, int* pHiVel) const
{
    int lo = 127;
    int hi = 0;
    for (const auto& kg : m_list)
    {
        for (int i = 0; i < kg->ZonesInUse(); i++)
        {
            if (kg->zone[i].loVel < lo)
                lo = kg->zone[i].loVel;
            if (kg->zone[i].hiVel > hi)
                hi = kg->zone[i].hiVel;
        }
    }
    *pLoVel = lo;
    *pHiVel = hi;
}
