// The MDI frame: its client window is the MDI client (a QMdiArea) that holds
// the child frames. The client answers the platform's WM_MDI* messages,
// whichever object subclasses it.
#pragma once

#include <vector>

#include "CFrameWnd.h"

class QMdiArea;
class CMDIChildWnd;

class CMDIFrameWnd : public CFrameWnd {
public:
  HWND m_hWndMDIClient = nullptr;

  BOOL OnCreateClient(LPCREATESTRUCT cs, void* context) override;
  CWnd* GetClientWindow() const override { return FromHandle(m_hWndMDIClient); }
  CWnd* GetActiveView() const override;
  CFrameWnd* GetActiveFrame() override;
  BOOL OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) override;
  BOOL PreTranslateMessage(MSG* msg) override;

  CMDIChildWnd* MDIGetActive(BOOL* maximized = nullptr) const;
  void MDIActivate(CWnd* child);
  void MDICascade();
  void MDITile(int how = 0);
  void MDIMaximize(CWnd* child);
  void MDIRestore(CWnd* child);
  void MDINext();
  // The child frames from the top of the z-order down.
  std::vector<CMDIChildWnd*> MDIGetChildren() const;
  QMdiArea* AfxGetMdiArea() const;
};

// The MDI client's background: the bitmap tiled from the top-left corner in
// steps of its own size, or (no bitmap, or an empty one) the colour.
void AfxSetMdiClientBackground(HWND client, HBITMAP tile, COLORREF color);
