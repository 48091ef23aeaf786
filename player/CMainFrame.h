// The player's main frame: the window around the view, with a status bar,
// its place in the topmost band or not, its smallest size, and the option
// commands that act on the list.
#pragma once

#include "Afx.h"
#include "CFrameWnd.h"
#include "CStatusBar.h"

class CCarousetView;

class CMainFrame : public CFrameWnd {
  DECLARE_DYNCREATE(CMainFrame)
public:
  CMainFrame();

  // Into the topmost band or back into the normal one, without moving,
  // sizing or activating the window.
  void SetTopmost(BOOL topmost);
  // Writes the frame's rectangle to the key Window and the options to the
  // key Options.
  void SaveWindowAndOptions();
  void SetStatusText(LPCSTR text);
  CCarousetView* GetPlaylistView() const;
  CStatusBar& GetStatusBar() { return m_wndStatusBar; }

  // The frame's rectangle from the key Window (0x80000000: the system's
  // default place).
  static CRect ReadWindowRect();

  static constexpr int kMinWidth = 254, kMinHeight = 118;

protected:
  int OnCreate(LPCREATESTRUCT cs) override;
  BOOL OnCreateClient(LPCREATESTRUCT cs, void* context) override;
  void OnClose() override;
  void OnTimer(UINT_PTR id) override;
  void OnEnterIdle(UINT reason, CWnd* who) override;

private:
  CStatusBar m_wndStatusBar;
};
