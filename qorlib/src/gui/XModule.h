#pragma once

class XModule;

// One connection from an output port to a receiving module's input port.
struct XLink
{
    XModule* pModule;
    int id;
    XLink* pNext;
};

// A value port. A range whose maximum is not above its minimum accepts every value.
struct XPort
{
    int id;
    int format; // 0 integer, 1 float
    int iMin;
    int iMax;
    float fMin;
    float fMax;
    XLink* pFirstLink;
    XPort* pNext;
};

// Value ports through which modules pass integer and float values to each other.
class XModule
{
  public:
    XModule() : m_pFirstPortIn(nullptr), m_pFirstPortOut(nullptr) {}
    virtual ~XModule();
    XModule(const XModule&) = delete;
    XModule& operator=(const XModule&) = delete;

    virtual void OnReceive(int in, int value);
    virtual void OnReceive(int in, float value);

    void AddInputInt(int id, int iMin, int iMax);
    void AddInputFlt(int id, float fMin, float fMax);
    void AddOutputInt(int id);
    void AddOutputFlt(int id);
    // Links own output out to input in of pModule; both must exist with the same format.
    bool Connect(int out, XModule* pModule, int in);
    bool Transmit(int out, int value);
    bool Transmit(int out, float value);
    void Receive(int in, int value);
    void Receive(int in, float value);

  private:
    static XPort* Find(XPort* pFirst, int id);
    // Hands value to every input linked to output out; false when there is no such output.
    template <typename T> bool TransmitValue(int out, T value);
    static void Append(XPort** ppFirst, XPort* pPort);
    static void Release(XPort* pFirst);

    XPort* m_pFirstPortIn;
    XPort* m_pFirstPortOut;
};
