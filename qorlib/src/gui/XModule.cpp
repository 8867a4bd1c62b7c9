/*
 * Keeps each module's input and output ports in linked lists owned by the module, in the order
 * they were added; each output holds its links to other modules' inputs. Connect checks that the
 * two ports share a format. Transmit walks an output's links and calls Receive on each target
 * module, which checks the input's range before calling the virtual OnReceive. Destruction frees
 * the module's ports and links, not the modules that the links point to.
 */
#include "XModule.h"

XModule::~XModule()
{
    Release(m_pFirstPortIn);
    Release(m_pFirstPortOut);
}

// By default a received value is ignored.
void XModule::OnReceive(int, int) {}

void XModule::OnReceive(int, float) {}

// With duplicate ids, the port added first wins.
XPort* XModule::Find(XPort* pFirst, int id)
{
    for (XPort* p = pFirst; p; p = p->pNext)
        if (p->id == id)
            return p;
    return nullptr;
}

// Walks to the end so ports stay in the order added; ids are not checked for duplicates.
void XModule::Append(XPort** ppFirst, XPort* pPort)
{
    while (*ppFirst)
        ppFirst = &(*ppFirst)->pNext;
    *ppFirst = pPort;
}

void XModule::Release(XPort* pFirst)
{
    while (pFirst)
    {
        XLink* pLink = pFirst->pFirstLink;
        while (pLink)
        {
            XLink* pNextLink = pLink->pNext;
            delete pLink;
            pLink = pNextLink;
        }
        XPort* pNext = pFirst->pNext;
        delete pFirst;
        pFirst = pNext;
    }
}

void XModule::AddInputInt(int id, int iMin, int iMax)
{
    // A range such as 0 to 0 accepts every value.
    Append(&m_pFirstPortIn, new XPort{id, 0, iMin, iMax, 0.0f, 0.0f, nullptr, nullptr});
}

void XModule::AddInputFlt(int id, float fMin, float fMax)
{
    Append(&m_pFirstPortIn, new XPort{id, 1, 0, 0, fMin, fMax, nullptr, nullptr});
}

void XModule::AddOutputInt(int id)
{
    Append(&m_pFirstPortOut, new XPort{id, 0, 0, 0, 0.0f, 0.0f, nullptr, nullptr});
}

void XModule::AddOutputFlt(int id)
{
    Append(&m_pFirstPortOut, new XPort{id, 1, 0, 0, 0.0f, 0.0f, nullptr, nullptr});
}

bool XModule::Connect(int out, XModule* pModule, int in)
{
    XPort* pOut = Find(m_pFirstPortOut, out);
    if (!pOut || !pModule)
        return false;
    XPort* pIn = Find(pModule->m_pFirstPortIn, in);
    if (!pIn || pIn->format != pOut->format)
        return false;
    // Links are appended, so Transmit delivers in Connect order; connecting the same pair twice
    // delivers each value twice.
    XLink** ppLink = &pOut->pFirstLink;
    while (*ppLink)
        ppLink = &(*ppLink)->pNext;
    *ppLink = new XLink{pModule, in, nullptr};
    return true;
}

template <typename T> bool XModule::TransmitValue(int out, T value)
{
    XPort* pOut = Find(m_pFirstPortOut, out);
    if (!pOut)
        return false;
    for (XLink* pLink = pOut->pFirstLink; pLink; pLink = pLink->pNext)
        pLink->pModule->Receive(pLink->id, value);
    return true;
}

bool XModule::Transmit(int out, int value)
{
    return TransmitValue(out, value);
}

bool XModule::Transmit(int out, float value)
{
    return TransmitValue(out, value);
}

void XModule::Receive(int in, int value)
{
    XPort* pIn = Find(m_pFirstPortIn, in);
    if (!pIn)
        return;
    // A value outside the range is dropped silently: with a range of 0 to 10, 11 never reaches
    // OnReceive.
    if (pIn->iMax > pIn->iMin && (value < pIn->iMin || value > pIn->iMax))
        return;
    OnReceive(in, value);
}

void XModule::Receive(int in, float value)
{
    XPort* pIn = Find(m_pFirstPortIn, in);
    if (!pIn)
        return;
    if (pIn->fMax > pIn->fMin && (value < pIn->fMin || value > pIn->fMax))
        return;
    OnReceive(in, value);
}
