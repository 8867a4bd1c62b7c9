/*
 * Keeps names and their fixed-size data blocks in a deque, so appending never moves earlier items
 * and handed-out pointers stay valid until Clear. AddUniqueString builds on GetIndex and
 * AddString.
 */
#include "KixItemList.h"

#include <cstdio>
#include <cstring>

// A negative size is taken as 0, so the items then have no data block and GetData returns null.
KixItemList::KixItemList(int nData) : m_nData(nData > 0 ? nData : 0) {}

int KixItemList::AddString(const char* name, const void* pData)
{
    t_item item;
    // A null name is stored as an empty name. A longer name is cut to kMaxName - 1, that is 299
    // characters.
    if (name)
        item.name.assign(name, strnlen(name, kMaxName - 1));
    item.data.resize(static_cast<size_t>(m_nData), 0);
    // pData must hold at least m_nData bytes. When pData is null, the block stays all zeros.
    if (pData && m_nData > 0)
        memcpy(item.data.data(), pData, static_cast<size_t>(m_nData));
    m_items.push_back(std::move(item));
    return GetCount() - 1;
}

int KixItemList::AddUniqueString(const char* name, const void* pData)
{
    const std::string base(name ? name : "", name ? strnlen(name, kMaxName - 1) : 0);
    std::string candidate = base;
    // Each try starts from base, not from the last candidate. Adding "Kick" twice finds "Kick", so
    // n = 1 gives "Kick(1)". If that name is also taken, n = 2 gives "Kick(2)". Every lookup is a
    // linear scan.
    for (int n = 1; GetIndex(candidate.c_str()) >= 0; n++)
    {
        char suffix[16];
        snprintf(suffix, sizeof(suffix), "(%d)", n);
        // The name gives way to the suffix, so a cut name still becomes unique.
        candidate = base.substr(0, kMaxName - 1 - strlen(suffix)) + suffix;
    }
    return AddString(candidate.c_str(), pData);
}

int KixItemList::GetIndex(const char* name) const
{
    if (!name)
        return -1;
    for (size_t i = 0; i < m_items.size(); i++)
        if (m_items[i].name == name)
            return static_cast<int>(i);
    return -1;
}

const char* KixItemList::GetString(int index) const
{
    if (index < 0 || index >= GetCount())
        return "";
    return m_items[static_cast<size_t>(index)].name.c_str();
}

void* KixItemList::GetData(int index)
{
    // Shares the bounds and data-size checks of the const overload.
    return const_cast<void*>(static_cast<const KixItemList*>(this)->GetData(index));
}

const void* KixItemList::GetData(int index) const
{
    if (index < 0 || index >= GetCount() || m_nData == 0)
        return nullptr;
    return m_items[static_cast<size_t>(index)].data.data();
}

void KixItemList::Clear()
{
    m_items.clear();
}
