#pragma once
#include "CKeygroupInfo.h"

#include <memory>
#include <vector>

// The keygroups of a program, owned, in append order. Each keygroup lives in its own heap block,
// so a pointer handed out stays valid until that keygroup is removed or the list is cleared,
// whatever else is inserted or removed.
class CKgList
{
  public:
    CKgList() = default;
    CKgList(const CKgList&) = delete;
    CKgList& operator=(const CKgList&) = delete;
    virtual ~CKgList() = default;

    int GetSize() const { return static_cast<int>(m_list.size()); }
    CKeygroupInfo* New();
    CKeygroupInfo* Append(const CKeygroupInfo& newKg);
    // Null when n is outside [0, count).
    CKeygroupInfo* GetAt(int n) const;
    // Null when the list is empty.
    CKeygroupInfo* GetLast() const;
    // Adds a node directly after position min(n, count - 1) and returns the keygroup at that
    // position; null, and nothing added, when the list is empty.
    CKeygroupInfo* Insert(int n, const CKeygroupInfo* pKgNew);
    void Remove(int n);
    void Clear() { m_list.clear(); }
    void AppendList(CKgList& kgList);
    void TagKeygroups(int iSubId);
    int NumberOfZones() const;
    void KeyRange(int* pMinKey, int* pMaxKey) const;
    void VelRange(int* pLoVel, int* pHiVel) const;

  private:
    std::vector<std::unique_ptr<CKeygroupInfo>> m_list;
};
