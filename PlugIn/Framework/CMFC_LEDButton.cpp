/*
 * Draws a lamp and its button body, and turns body clicks and key presses into a state change
 * reported to the parent. Init and SetState set the state from outside without a report, while
 * mouse and keyboard input both go through Toggle. OnPaint derives the lamp colour, the bevels and
 * the pressed look from m_nState and m_bHasFocus, so whatever changes either must also ask for a
 * repaint.
 */
#include "CMFC_LEDButton.h"

#include <initializer_list>

#include "PageDrawing.h"

CMFC_LEDButton::CMFC_LEDButton() : m_crBackground(GetSysColor(COLOR_BTNFACE)) {}

void CMFC_LEDButton::Init(int shape, int state, COLORREF on, COLORREF off, int transparent, COLORREF background) {
  m_nShape = shape;
  m_nState = state;
  m_crOn = on;
  m_crOff = off;
  m_bTransparent = transparent;
  m_crBackground = background;
  // Init may run before the window exists, as it does in MakeLampGroup; the first paint then picks
  // up the values.
  if (m_hWnd) Invalidate(FALSE);
}

void CMFC_LEDButton::SetState(int state) {
  if (state == m_nState) return;
  m_nState = state;
  if (m_hWnd) Invalidate(FALSE);
}

void CMFC_LEDButton::OnPaint() {
  COffscreenPaint dc(this);
  const CRect& rc = dc.Client();
  if (m_bTransparent)
    CopyParentBackground(this, &dc);
  else
    dc.FillSolidRect(&rc, m_crBackground);

  const COLORREF lamp = m_nState ? m_crOn : m_crOff;
  // Halves each channel for the rim: RGB(255, 0, 0) gives RGB(127, 0, 0).
  const COLORREF darker = RGB(GetRValue(lamp) >> 1, GetGValue(lamp) >> 1, GetBValue(lamp) >> 1);
  const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW), face = GetSysColor(COLOR_BTNFACE),
                 highlight = GetSysColor(COLOR_BTNHIGHLIGHT);
  CBrush lampBrush(lamp);
  CPen darkerPen(PS_SOLID, 1, darker);
  CPen shadowPen(PS_SOLID, 1, shadow), facePen(PS_SOLID, 1, face), highlightPen(PS_SOLID, 1, highlight);
  CPen dotted(PS_DOT, 1, RGB(0, 0, 0)), dashed(PS_DASH, 1, highlight);
  CPen* oldPen = dc.SelectObject(&darkerPen);
  CBrush* oldBrush = dc.SelectObject(&lampBrush);
  auto line = [&](CPen* pen, std::initializer_list<POINT> pts) {
    dc.SelectObject(pen);
    auto it = pts.begin();
    dc.MoveTo(*it);
    for (++it; it != pts.end(); ++it) dc.LineTo(*it);
  };
  if (m_nShape == kRound) {
    dc.Ellipse(3, 3, 11, 11);
    dc.SetPixel(8, 8, darker);
  } else {
    // With the focus, the square lamp gets a dotted outline in place of its bevel.
    dc.SelectObject(m_bHasFocus ? &dotted : &shadowPen);
    dc.Rectangle(2, 2, 13, 13);
    if (!m_bHasFocus) {
      if (m_nState) {
        line(&highlightPen, {{12, 2}, {12, 12}, {2, 12}});
        line(&darkerPen, {{10, 4}, {10, 10}, {4, 10}});
      } else {
        line(&highlightPen, {{2, 12}, {2, 2}, {12, 2}});
      }
    }
  }
  CBrush body(shadow);
  dc.SelectObject(&facePen);
  dc.SelectObject(&body);
  // Rectangle leaves out its right and bottom edges, so the body covers x 15 to 40, the same range
  // OnLButtonDown tests.
  dc.Rectangle(15, 1, 41, 13);
  if (m_bHasFocus) {
    // The null brush keeps the focus frame from filling over the body.
    dc.SelectStockObject(NULL_BRUSH);
    dc.SelectObject(&dashed);
    dc.Rectangle(17, 3, 39, 11);
  }
  // Pressed when on: the shadow at the top and left.
  line(m_nState ? &shadowPen : &highlightPen, {{15, 12}, {15, 1}, {40, 1}});
  line(m_nState ? &highlightPen : &shadowPen, {{40, 1}, {40, 12}, {15, 12}});
  // The local pens and brushes are destroyed before dc, so they must be deselected first.
  dc.SelectObject(oldPen);
  dc.SelectObject(oldBrush);
}

void CMFC_LEDButton::Toggle() {
  // The state flips before the message goes out, so a parent that calls GetState in its handler
  // reads the new value.
  m_nState = !m_nState;
  SetFocus();
  Invalidate(FALSE);
  if (CWnd* parent = GetParent())
    parent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), kToggled), (LPARAM)m_hWnd);
}

void CMFC_LEDButton::OnLButtonDown(UINT, CPoint p) {
  if (p.x >= kBodyLeft && p.x <= kBodyRight) Toggle();
}

void CMFC_LEDButton::OnKeyDown(UINT, UINT, UINT) { Toggle(); }

void CMFC_LEDButton::OnSetFocus(CWnd*) {
  m_bHasFocus = TRUE;
  Invalidate(FALSE);
}

void CMFC_LEDButton::OnKillFocus(CWnd*) {
  m_bHasFocus = FALSE;
  Invalidate(FALSE);
}

// Without this flag the dialog would use the arrow keys to move the focus, and they would not
// reach OnKeyDown.
UINT CMFC_LEDButton::OnGetDlgCode() { return CWnd::OnGetDlgCode() | DLGC_WANTARROWS; }
