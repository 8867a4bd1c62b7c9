#pragma once

class XWindow;
class XControl;

// The parent link that windows and controls share: the window a node belongs to, and the
// control it stands for (none for a window's own node).
class XNode
{
  public:
    XNode() : m_pWindow(nullptr), m_pControl(nullptr) {}
    virtual ~XNode() {}
    XNode(const XNode&) = default;
    XNode& operator=(const XNode&) = default;

    void SetWindow(XWindow* pWindow) { m_pWindow = pWindow; }
    XWindow* GetWindow() const { return m_pWindow; }
    void SetControl(XControl* pControl) { m_pControl = pControl; }
    XControl* GetControl() const { return m_pControl; }

  private:
    XWindow* m_pWindow;
    XControl* m_pControl;
};
