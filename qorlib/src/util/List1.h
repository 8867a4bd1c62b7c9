#pragma once
#include <string>

// A singly linked list of named items, each holding its own copy of the data it was given.
// Indexed access keeps a cursor on the item reached last, so that walking the list by
// increasing index costs one step per item.
template <class T> class List1
{
  public:
    List1() : m_pFirst(nullptr), m_pLast(&m_pFirst), m_pCurrent(nullptr), m_iCurrent(-1), m_count(0)
    {
    }
    ~List1() { Clear(); }

    List1(const List1&) = delete;
    List1& operator=(const List1&) = delete;

    // Appends a copy of *data under name; returns its index.
    int Add(const char* name, const T* data)
    {
        t_item* item = new t_item(name, *data);
        *m_pLast = item;
        m_pLast = &item->pNext;
        return m_count++;
    }

    // Name and data of item n; NULL for an index outside the list. The data stays owned by
    // the list.
    const char* GetName(int n)
    {
        t_item* item = Seek(n);
        return item ? item->name.c_str() : nullptr;
    }
    T* GetData(int n)
    {
        t_item* item = Seek(n);
        return item ? &item->data : nullptr;
    }

    int Count() const { return m_count; }

    void Clear()
    {
        while (m_pFirst)
        {
            t_item* next = m_pFirst->pNext;
            delete m_pFirst;
            m_pFirst = next;
        }
        m_count = 0;
        m_pLast = &m_pFirst;
        m_pCurrent = nullptr;
        m_iCurrent = -1;
    }

  private:
    struct t_item
    {
        t_item(const char* itemName, const T& itemData)
            : pNext(nullptr), name(itemName), data(itemData)
        {
        }
        t_item* pNext;
        std::string name;
        T data;
    };

    t_item* Seek(int n)
    {
        if (n < 0 || n >= m_count)
            return nullptr;
        if (n == m_iCurrent)
            return m_pCurrent;
        if (n < m_iCurrent)
            m_iCurrent = -1;
        if (m_iCurrent < 0)
        {
            m_iCurrent = 0;
            m_pCurrent = m_pFirst;
        }
        while (m_iCurrent < n)
        {
            m_pCurrent = m_pCurrent->pNext;
            m_iCurrent++;
        }
        return m_pCurrent;
    }

    t_item* m_pFirst;
    t_item** m_pLast; // the link where the next item is hooked in
    t_item* m_pCurrent;
    int m_iCurrent;
    int m_count;
};
