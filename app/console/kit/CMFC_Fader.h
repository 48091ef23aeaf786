// The vertical fader of the console strips: a bitmap cap that moves along a
// slot between two scales of ticks, the bottom of the travel at m_fMin. A
// press on the slot jumps the cap there, a press on the cap keeps the grab
// offset; with the right button also held the drag moves at 1/m_fFineRatio
// of the mouse's speed when the range has more steps than the travel has
// pixels. Its parent hears WM_COMMAND (id low, code high, the fader's window
// as lParam), sent unless marked: 0x8000 value changed (posted after a key),
// 0x0200 drag step, 0x0201 press, 0x0202 release, 0x0204 right press,
// 0x0007 focus, 0x0100 after every key (posted).
#pragma once

#include <memory>

#include "CFaderValue.h"
#include "CGdiObject.h"
#include "CWnd.h"
#include "KitNotifyCodes.h"

class CMFC_Fader : public CWnd, public CFaderValue, public CKitNotifyCodes {
 public:
  CMFC_Fader();
  ~CMFC_Fader() override;

  void Init(float fMin, float fMax, float fValue, float fLo, float fHi);
  // Clamped into the limits; the parent hears 0x8000 when the value moved,
  // or with bNotify when it did not.
  void SetPos(float fValue, BOOL bNotify);
  float GetPos() const { return m_fValue; }
  void SetFineRatio(float f) { m_fFineRatio = f; }
  float GetFineRatio() const { return m_fFineRatio; }
  void SetCapColour(COLORREF c);
  COLORREF GetCapColour() const { return m_crCap; }
  void SetPalette(CPalette* p) { m_pPalette = p; }
  CPalette* GetPalette() const { return m_pPalette; }
  BOOL IsTracking() const { return m_bDragging; }
  void SetTracking(BOOL b) { m_bDragging = b; }
  BOOL GetRightClickPoint(CPoint& p) const;
  UINT GetMouseFlags() const { return m_nFlags; }
  int GetThumb() const { return m_nThumb; }

  // The cap's pixel for a value and the value a cap pixel stands for (into
  // the limits unless bNoLimits).
  virtual int ThumbFromValue(float fValue) const;
  float ValueFromThumb(int y, BOOL bNoLimits) const;
  // The travel from the client height: 18 pixels in from each end.
  void Layout();

  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  void OnLButtonDown(UINT flags, CPoint p) override;
  void OnMouseMove(UINT flags, CPoint p) override;
  void OnLButtonUp(UINT flags, CPoint p) override;
  void OnRButtonDown(UINT flags, CPoint p) override;
  void OnKeyDown(UINT ch, UINT repeat, UINT flags) override;
  void OnSetFocus(CWnd*) override;
  void OnKillFocus(CWnd*) override;

  int m_nThumb = 0;
  int m_nTop = 18, m_nBottom = 18;
  int m_nGrab = 0;
  BOOL m_bFocus = FALSE;
  CPalette* m_pPalette = nullptr;
  float m_fFineRatio = 4.0f;
  int m_nFineStart = 0;
  BOOL m_bDragging = FALSE;
  CPoint m_ptRight{-1, 0};
  UINT m_nFlags = 0;
  COLORREF m_crCap = RGB(196, 0, 0);
  CBrush* m_pCapBrush = nullptr;
  BOOL m_bHold = FALSE;

 protected:
  void Send(WORD nCode) { Tell(this, nCode, TRUE); }
  void Post(WORD nCode) { Tell(this, nCode, FALSE); }
  // Whether a press point lies on the cap.
  BOOL OnThumb(CPoint p) const;
  // Repaints the bands of 30 pixels round the old and the new cap.
  void RedrawBands(int nOld, int nNew);
  // The painting between the frame and the cap; CMFC_Fader2 draws its scale.
  virtual void DrawScale(CDC& dc, int w, int h);
  // Renewed whenever what DrawScale draws changes other than through the
  // size, the travel, the range, the focus, the hold and the system colours.
  virtual unsigned ScaleSerial() const { return 0; }
  virtual int ThumbLeft(int w) const { return w / 2 - 10; }
  virtual CPoint CapOrigin(int w) const { return CPoint(w / 2 - 10 + 8, 0); }
  BOOL m_bFineModeArmed = FALSE;

  // The picture of everything under the cap, redrawn only when what it
  // shows changed: a moving fader paints its cap over it.
  struct BackKey {
    int w = 0, h = 0, top = 0, bottom = 0;
    float min = 0.0f, max = 0.0f;
    BOOL hold = FALSE, focus = FALSE;
    COLORREF cap = 0, colors[5] = {};
    unsigned scale = 0;
    bool operator==(const BackKey&) const = default;
  };
  std::unique_ptr<CBitmap> m_pBack;
  BackKey m_backKey;

  // The family's shared drawing objects.
  static int s_nLive;
  static CBitmap* s_pThumb;
  static CFont* s_pLabelFont;
  static CFont* s_pSymbolFont;
};
