// The small floating window a control bar lives in while it floats: a tool
// window with a caption, holding one floating dock bar with the bar in it.
// Closing it hides the bar.
#pragma once

#include "CDockBar.h"
#include "CWnd.h"

class CFrameWnd;

class CMiniDockFrameWnd : public CWnd {
public:
  CMiniDockFrameWnd();
  ~CMiniDockFrameWnd() override;

  CDockBar m_wndDockBar{TRUE};
  CFrameWnd* m_pDockSite = nullptr;

  BOOL Create(CFrameWnd* site, DWORD barStyle);
  // Sizes the window to the bar it holds.
  void RecalcLayout();
  void OnClose() override;

protected:
  void PostNcDestroy() override { delete this; }
};
