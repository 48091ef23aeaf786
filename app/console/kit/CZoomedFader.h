// The large temporary fader a zoom fader in popup mode opens beside itself:
// a pop-up window shown without activation that confines the pointer to
// itself and holds the capture, draws the owner's scale markings and title,
// and moves the owner's value with the pointer (200 pixels long). It
// measures each move from the one before, so that it works the same where
// the pointer cannot be put on the value (offscreen, Wayland). It posts to
// its owner zoom fader WM_COMMAND (its id low): 0x8000 finished, 0x8001
// value changed, 0x8005 mouse moved, 0x8006 cancelled (Escape or the
// capture lost).
#pragma once

#include <vector>

#include "CGdiObject.h"
#include "CWnd.h"

class CZoomFader;

class CZoomedFader : public CWnd {
 public:
  enum {
    NotifyFinished = 0x8000,
    NotifyChanged = 0x8001,
    NotifyMouseMoved = 0x8005,
    NotifyCancelled = 0x8006,
  };
  explicit CZoomedFader(CZoomFader* pOwner);
  ~CZoomedFader() override;

  // A window of the class "KN:ZoomedFader" (double-clicks), shown without
  // activation.
  BOOL Create(CWnd* pOwner, const RECT& rect, UINT nId, DWORD dwStyle);

  int OnCreate(LPCREATESTRUCT cs) override;
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  void OnMouseMove(UINT flags, CPoint p) override;
  void OnLButtonUp(UINT flags, CPoint p) override { End(NotifyFinished); }
  void OnRButtonUp(UINT flags, CPoint p) override { End(NotifyFinished); }
  void OnKeyDown(UINT ch, UINT repeat, UINT flags) override;
  BOOL OnWndMsg(UINT msg, WPARAM w, LPARAM l, LRESULT* result) override;

  // The fraction of the travel a window point stands for (not clamped), and
  // the pixel along the window of a fraction.
  float FractionAt(CPoint p) const;
  int PixelOf(float f) const;

  CZoomFader* m_pOwner;
  CRect m_rcWindow;
  HCURSOR m_hCursor = nullptr;
  BOOL m_bFirstPaint = TRUE;
  COLORREF m_crBar;
  std::vector<int> m_nMarkPos;
  CString m_strTitle;
  CFont* m_pFont = nullptr;
  CFont* m_pFont2 = nullptr;
  int m_nThickness = 40;
  int m_nLength = 200;
  int m_nTrackLine = 20;
  int m_nTextLine = 27;
  int m_nEndMargin = 16;
  int m_nTitleSpace = 15;
  int m_nTravel = 168;
  BOOL m_bHorizontal = TRUE;

 private:
  void End(WORD nCode);
  void Post(WORD nCode);
  // Where the pointer stands for the fader (client coordinates), moved by
  // each reported move; the screen point the last move was measured from.
  CPoint m_ptVirtual;
  CPoint m_ptLast;
  BOOL m_bHaveLast = FALSE;
  BOOL m_bEnded = FALSE;
};
