// The status bar: panes along the frame's bottom edge, the first one taking
// what the others leave (the message pane). Pane texts of indicators come
// from the string of their id; update handlers enable (show) them.
#pragma once

#include <vector>

#include "CControlBar.h"

constexpr UINT SBPS_NORMAL = 0x0000, SBPS_NOBORDERS = 0x0100, SBPS_POPOUT = 0x0200, SBPS_OWNERDRAW = 0x1000,
               SBPS_DISABLED = 0x04000000, SBPS_STRETCH = 0x08000000;

class CStatusBar : public CControlBar {
public:
  CStatusBar();

  BOOL Create(CWnd* parent, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, UINT id = AFX_IDW_STATUS_BAR);
  BOOL SetIndicators(const UINT* ids, int count);
  int GetCount() const { return (int)m_panes.size(); }
  int CommandToIndex(UINT id) const;
  UINT GetItemID(int index) const;
  void GetItemRect(int index, LPRECT r) const;
  void GetPaneInfo(int index, UINT& id, UINT& style, int& width) const;
  void SetPaneInfo(int index, UINT id, UINT style, int width);
  UINT GetPaneStyle(int index) const;
  void SetPaneStyle(int index, UINT style);
  CString GetPaneText(int index) const;
  BOOL SetPaneText(int index, LPCSTR text, BOOL update = TRUE);

  CSize CalcFixedLayout(BOOL stretch, BOOL horz) override;
  void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) override;
  BOOL OnWndMsg(UINT msg, WPARAM w, LPARAM l, LRESULT* result) override;

protected:
  void DoPaint(CDC* dc) override;
  void Layout();

  struct Pane {
    UINT id = 0;
    UINT style = SBPS_NORMAL;
    int width = 0;
    CString text;
    CRect rect;
  };
  std::vector<Pane> m_panes;
  int m_cyBar = 20;
};

// One pane while the frame's handlers are asked for its state.
class CStatusCmdUI : public CCmdUI {
public:
  CStatusBar* m_pBar = nullptr;
  void Enable(BOOL on = TRUE) override;
  void SetCheck(int check = 1) override;
  void SetText(LPCSTR text) override;
};
