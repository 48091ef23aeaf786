// Control bars: windows of this layer along a frame's edges (tool bars, the
// status bar, dialog bars), laid out by their frame's RecalcLayout and docked
// into the frame's dock bars or floated in mini frames. A bar draws its own
// border and gripper (its non-client area) inside its window.
#pragma once

#include "AfxFrame.h"
#include "CRect.h"
#include "CWnd.h"

class QImage;

class CFrameWnd;
class CDockBar;

// Layout modes of CalcDynamicLayout.
constexpr DWORD LM_STRETCH = 0x01, LM_HORZ = 0x02, LM_MRUWIDTH = 0x04, LM_HORZDOCK = 0x08, LM_VERTDOCK = 0x10,
                LM_LENGTHY = 0x20, LM_COMMIT = 0x40;

class CControlBar : public CWnd {
public:
  CControlBar();
  ~CControlBar() override;

  DWORD m_dwStyle = 0;        // CBRS_* bits
  DWORD m_dwDockStyle = 0;    // the sides it may dock to (CBRS_ALIGN_*)
  CFrameWnd* m_pDockSite = nullptr;
  CDockBar* m_pDockBar = nullptr;   // the dock bar that holds it, docked or floating
  int m_nMRUWidth = 32767;    // the width it had when last floating
  BOOL m_bDelayedShow = -1;   // -1: none; else the visibility the next layout applies
  CRect m_rectBorders{1, 2, 1, 2};   // inside margins: the bar's own border

  DWORD GetBarStyle() const { return m_dwStyle; }
  void SetBarStyle(DWORD style);
  void EnableDocking(DWORD style);
  BOOL IsFloating() const;
  BOOL IsHorz() const { return (m_dwStyle & CBRS_ORIENT_HORZ) != 0 || (m_dwStyle & CBRS_ORIENT_VERT) == 0; }
  BOOL IsVisible() const;
  CFrameWnd* GetDockingFrame() const;
  CFrameWnd* GetParentFrame() const;
  int GetCount() const;

  virtual CSize CalcFixedLayout(BOOL stretch, BOOL horz);
  virtual CSize CalcDynamicLayout(int length, DWORD mode);
  // Asks the target's routing for the state of every command of the bar.
  virtual void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) {}
  // Draws the border and, for docked tool bars, the gripper.
  virtual void DrawBorders(CDC* dc, CRect& rect);
  virtual BOOL IsDockBar() const { return FALSE; }
  // Draws the bar's contents over its face colour (the whole client area);
  // then what needs a painter of the bar's image (the device context is done by then).
  virtual void DoPaint(CDC* dc) {}
  virtual void DoPaintImage(QImage* image) {}

  BOOL OnWndMsg(UINT msg, WPARAM w, LPARAM l, LRESULT* result) override;
  BOOL OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) override;

protected:
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  BOOL CreateBar(DWORD style, CWnd* parent, UINT id, LPCSTR className);
  void PostNcDestroy() override {}
  friend class CFrameWnd;
  friend class CDockBar;
};
