#pragma once
#include <deque>
#include <string>
#include <vector>

// A list of names in append order, each with an optional fixed-size data block behind it.
// Names are kept to kMaxName - 1 characters; a longer name is cut. The pointers that GetString
// and GetData hand out stay valid until the list is cleared.
class KixItemList
{
  public:
    static constexpr int kMaxName = 300;

    // nData: bytes of data stored with every name.
    explicit KixItemList(int nData = 0);
    KixItemList(const KixItemList&) = default;
    KixItemList& operator=(const KixItemList&) = default;
    virtual ~KixItemList() = default;

    // Appends name with m_nData bytes from pData (zeros when pData is null); returns its index.
    int AddString(const char* name, const void* pData = nullptr);
    // As AddString, but a name already in the list gets "(1)", or the first of "(2)", "(3)" …
    // that makes it unique.
    int AddUniqueString(const char* name, const void* pData = nullptr);
    // -1 when the name is not in the list.
    int GetIndex(const char* name) const;
    // "" for an index outside the list.
    const char* GetString(int index) const;
    // The data block of an item; null for an index outside the list or without data blocks.
    void* GetData(int index);
    const void* GetData(int index) const;
    int GetCount() const { return static_cast<int>(m_items.size()); }
    void Clear();

  private:
    struct t_item
    {
        std::string name;
        std::vector<unsigned char> data;
    };

    int m_nData;
    std::deque<t_item> m_items;
};
