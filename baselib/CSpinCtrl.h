// The small up/down control beside a property edit control: a "+" button on
// top, a drag strip in the middle and a "-" button below. The left button
// steps by the small step, the right button by the large one; a held button
// repeats after 500 ms, then every 50 ms; each move on the drag strip is
// one step. It tells its buddy by WM_VSCROLL (SB_LINEUP, SB_LINEDOWN,
// SB_PAGEUP, SB_PAGEDOWN) with its own handle.
#pragma once

#include <functional>

#include "Afx.h"

class CSpinCtrl : public CWnd {
public:
  explicit CSpinCtrl(CWnd* buddy) : m_pBuddy(buddy) {}
  BOOL Create(const RECT& r, CWnd* parent, UINT id);

  UINT OnGetDlgCode() override { return DLGC_STATIC; }
  void OnEnable(BOOL enable) override;
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  void OnLButtonDown(UINT flags, CPoint p) override { Track(p); }
  void OnRButtonDown(UINT flags, CPoint p) override { Track(p); }
  void OnMouseMove(UINT flags, CPoint p) override;

  enum Part { None = -1, Up = 0, Strip = 1, Down = 2 };
  // The three parts inside the sunken border the spin draws itself.
  void GetParts(CRect parts[3]) const;
  Part HitTest(CPoint p) const;

  // Runs once per turn of the press loop (tests step their clock there).
  static std::function<void()> s_loopHook;

  CWnd* m_pBuddy;

private:
  void Track(CPoint p);
  void Send(UINT code);
  void InvertPart(Part part);
  Part m_pressed = None;
};
