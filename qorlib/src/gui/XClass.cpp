/*
 * Keeps named colour classes in singly linked lists whose head pointer belongs to the application
 * or a window. Each part colour is held in its own allocation, and only the parts that were set
 * have one. NewInList finds a class or appends it, FindInList only searches, and ReleaseList
 * deletes every node.
 */
#include "XClass.h"

XClass::XClass(const char* name) : m_name(name), m_pNext(nullptr) {}

XClass::~XClass() = default;

bool XClass::HasName(const char* name) const
{
    // A null name matches no class.
    return name && m_name == name;
}

void XClass::SetColor(CONTROL_PART part, XColor color)
{
    // Parts outside back to text are ignored, which keeps the index within the five slots.
    if (part < back || part > text)
        return;
    if (!m_color[part])
        m_color[part].reset(new XColor(color));
    else
        *m_color[part] = color;
}

bool XClass::GetColor(CONTROL_PART part, XColor* out) const
{
    if (part < back || part > text || !m_color[part])
        return false;
    *out = *m_color[part];
    return true;
}

XClass* XClass::FindInList(XClass* pFirst, const char* name)
{
    for (XClass* p = pFirst; p; p = p->m_pNext)
        if (p->HasName(name))
            return p;
    return nullptr;
}

XClass* XClass::NewInList(XClass** ppFirst, const char* name)
{
    // Walks a pointer to each link, so a new class is written either into the head or into the
    // last node's m_pNext.
    while (*ppFirst)
    {
        if ((*ppFirst)->HasName(name))
            return *ppFirst;
        ppFirst = &(*ppFirst)->m_pNext;
    }
    *ppFirst = new XClass(name);
    return *ppFirst;
}

void XClass::ReleaseList(XClass** ppFirst)
{
    // Leaves *ppFirst null once the list is empty.
    while (*ppFirst)
    {
        XClass* pNext = (*ppFirst)->m_pNext;
        delete *ppFirst;
        *ppFirst = pNext;
    }
}
