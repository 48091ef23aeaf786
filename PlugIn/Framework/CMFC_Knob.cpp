/*
 * Draws a rotary knob and turns mouse and key input into a value within limits. The input handlers
 * change m_fValue, UpdateTip converts it to a pointer position and tells whether that moved, and
 * Notify posts the event to the parent. A press chooses between a circular and a vertical drag,
 * which OnMouseMove follows until OnLButtonUp. The vertical mode and its travel are static and
 * shared by all knobs, which relies on one knob holding the mouse capture at a time.
 */
#include "CMFC_Knob.h"

#include <algorithm>
#include <cmath>

#include "FrameworkRes.h"
#include "PageDrawing.h"
#include "PlugInModule.h"
#include "afx/AfxCursor.h"
#include "afx/AfxRes.h"

namespace {
constexpr double kPi = 3.14159265358979323846;
// Pixels of vertical travel per unit of the range: 200 pixels cover it.
constexpr double kTravelPerRange = 0.005;

// Truncated, then raised by one when the dropped part exceeds a half.
int RoundUpFromHalf(double v) {
  // An exact half stays down: 2.5 gives 2, 2.6 gives 3.
  int t = (int)v;
  if (v - t > 0.5) t++;
  return t;
}
}  // namespace

HCURSOR CMFC_Knob::s_hDragCursor = nullptr;
// Counts the live knobs: the first loads the shared cursor, the last destroys it.
int CMFC_Knob::s_nKnobs = 0;
bool CMFC_Knob::s_bVertical = false;
// Pixels moved up since the press, negative for down.
int CMFC_Knob::s_nTravel = 0;

CMFC_Knob::CMFC_Knob() : m_crBackground(GetSysColor(COLOR_BTNFACE)) {
  if (s_nKnobs++ == 0) s_hDragCursor = LoadCursor(PlugInInstance(), MAKEINTRESOURCE(DRAG_VERTICAL));
}

CMFC_Knob::~CMFC_Knob() {
  // Done here, while the object is still a CMFC_Knob and its own handlers can take the closing
  // messages.
  if (m_hWnd) DestroyWindow();
  if (--s_nKnobs == 0 && s_hDragCursor) {
    DestroyCursor(s_hDragCursor);
    s_hDragCursor = nullptr;
  }
}

BOOL CMFC_Knob::PreCreateWindow(CREATESTRUCT& cs) {
  UseLibraryWindowClass(cs, kClassName);
  return TRUE;
}

// minimum and maximum scale the pointer's sweep, while lower and upper limit the value inside it.
// The value is stored without clamping, and the radius holds only until Geometry measures the
// window. The unnamed arguments are ignored.
void CMFC_Knob::Init(float minimum, float maximum, float value, int, float lower, float upper, int radius, int, int,
                     int, int attribute, COLORREF background, COLORREF pointer) {
  m_fMin = minimum;
  m_fMax = maximum;
  m_fValue = value;
  m_fLower = lower;
  m_fUpper = upper;
  m_nRadius = radius;
  m_nAttribute = attribute;
  m_crBackground = background;
  m_crPointer = pointer;
  m_bDragging = false;
  m_bHasFocus = FALSE;
  m_bGeometryDirty = 1;
  if (m_hWnd) {
    UpdateTip();
    Invalidate(FALSE);
  }
}

// Pushes the value and the maximum up with it, so that minimum <= value <= maximum holds. It
// neither notifies nor repaints, and leaves the lower and upper limits alone.
void CMFC_Knob::SetMin(float v) {
  m_fMin = v;
  if (m_fValue < v) m_fValue = v;
  if (m_fMax < v) m_fMax = v;
}

void CMFC_Knob::SetMax(float v) {
  m_fMax = v;
  if (m_fValue > v) m_fValue = v;
  if (m_fMin > v) m_fMin = v;
}

void CMFC_Knob::SetPointerColor(COLORREF c) {
  m_crPointer = c;
  if (m_hWnd) Invalidate(FALSE);
}

float CMFC_Knob::Clamp(float v) const { return std::min(std::max(v, m_fLower), m_fUpper); }

// A real change notifies even when notify is FALSE; TRUE forces the message for an unchanged value
// too. The window repaints only if the tip moves by a pixel.
void CMFC_Knob::SetValue(float v, BOOL notify) {
  v = Clamp(v);
  if (v != m_fValue) {
    m_fValue = v;
    notify = TRUE;
  }
  if (notify) Notify(kValueChanged);
  if (m_hWnd && UpdateTip()) Invalidate(FALSE);
}

BOOL CMFC_Knob::GetLastClick(CPoint* p) const {
  // An x of -1 marks that there has been no right click yet.
  if (m_lastClick.x == -1) return FALSE;
  if (p) *p = m_lastClick;
  return TRUE;
}

void CMFC_Knob::Notify(UINT code) {
  CWnd* parent = GetParent();
  // Posted, not sent: the parent runs after the handler has finished and reads the value as it is
  // by then.
  if (parent) parent->PostMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), code), (LPARAM)m_hWnd);
}

void CMFC_Knob::Geometry() {
  CRect rc;
  GetClientRect(&rc);
  m_nRadius = rc.Width() / 2;
  m_nCx = m_nCy = m_nRadius;
  m_bGeometryDirty = 0;
}

bool CMFC_Knob::UpdateTip() {
  if (m_bGeometryDirty) Geometry();
  const double range = (double)m_fMax - m_fMin;
  const double t = range > 0 ? ((double)m_fValue - m_fMin) / range : 0;
  // The sweep starts left of the bottom, runs clockwise over the top and ends right of the bottom,
  // with the dead zone left free on both sides. Halfway, the dead zone cancels out and the angle
  // is pi/2: a radius of 20 puts the tip at (20, 3).
  const double angle = 3 * kPi / 2 - m_dDeadZone - t * (2 * kPi - 2 * m_dDeadZone);
  const int len = m_nRadius - 3;
  const int x = RoundUpFromHalf(m_nCx + len * std::cos(angle));
  const int y = RoundUpFromHalf(m_nCy - len * std::sin(angle));
  const bool moved = x != m_nTipX || y != m_nTipY;
  m_nTipX = x;
  m_nTipY = y;
  return moved;
}

void CMFC_Knob::OnPaint() {
  CPaintDC dc(this);
  CPalette* oldPalette = nullptr;
  if (m_pPalette) {
    oldPalette = dc.SelectPalette(m_pPalette, FALSE);
    dc.RealizePalette();
  }
  // A negative tip has never been computed; marking the geometry dirty makes UpdateTip measure the
  // window first.
  if (m_bGeometryDirty || m_nTipX < 0) {
    m_bGeometryDirty = 1;
    UpdateTip();
  }
  CRect rc;
  GetClientRect(&rc);
  const int d = std::min(rc.Width(), rc.Height());
  const int l = rc.left, t = rc.top;
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  // The corners outside the body show the page behind.
  dc.FillSolidRect(&rc, m_crBackground);

  CPen black(PS_SOLID, 1, RGB(0, 0, 0));
  CPen white(PS_SOLID, 1, RGB(255, 255, 255));
  CPen facePen(PS_SOLID, 1, face);
  CBrush shadow(GetSysColor(COLOR_BTNSHADOW));
  CPen* oldPen = dc.SelectObject(&black);
  CBrush* oldBrush = dc.SelectObject(&shadow);
  dc.Ellipse(l + 1, t + 1, l + d - 1, t + d - 1);

  // The pointer, two pixels thick.
  dc.SelectObject(&white);
  const int offsets[3][2] = {{-1, 0}, {0, -1}, {0, 0}};
  for (const auto& o : offsets) {
    dc.MoveTo(m_nTipX + o[0], m_nTipY + o[1]);
    dc.LineTo(m_nCx + o[0], m_nCy + o[1]);
  }

  // The ring raised, the cap sunken.
  const int c = d - 4;
  for (int inset = 0; inset < 2; inset++) {
    const int bl = l + 2 + inset, bt = t + 2 + inset, br = l + 2 + c - inset, bb = t + 2 + c - inset;
    dc.SelectObject(&black);
    // Arc runs counter-clockwise, so bottom left to top right covers the lower right half.
    // Swapping the two points gives the other half, and swapping the pens for the cap makes it
    // look sunken.
    dc.Arc(bl, bt, br, bb, bl, bb, br, bt);
    dc.SelectObject(&facePen);
    dc.Arc(bl, bt, br, bb, br, bt, bl, bb);
  }
  const int g = (d - 4) / 4;
  const int gl = m_nCx - g, gt = m_nCy - g, gr = m_nCx + g + 1, gb = m_nCy + g + 1;
  dc.SelectObject(&black);
  dc.Arc(gl, gt, gr, gb, gr, gt, gl, gb);
  dc.SelectObject(&facePen);
  dc.Arc(gl, gt, gr, gb, gl, gb, gr, gt);

  // A width of 40 gives g = 9 and a cap radius of 6; small knobs keep a radius of 1.
  const int cap = g > 4 ? g - 3 : 1;
  CBrush pointer(m_crPointer);
  CPen pointerPen(PS_SOLID, 1, m_crPointer);
  dc.SelectObject(&pointerPen);
  dc.SelectObject(&pointer);
  dc.Ellipse(m_nCx - cap, m_nCy - cap, m_nCx + cap + 1, m_nCy + cap + 1);
  // The pens and brushes above are destroyed on return and must no longer be selected by then.
  dc.SelectObject(oldBrush);
  dc.SelectObject(oldPen);

  // The whole knob repaints, so the focus rectangle is drawn afresh.
  m_bFocusRect = FALSE;
  if (m_bHasFocus) {
    dc.DrawFocusRect(&rc);
    m_bFocusRect = TRUE;
  }
  if (oldPalette) dc.SelectPalette(oldPalette, FALSE);
}

// Measures the angle clockwise from straight down: left is pi/2, up is pi, right is 3*pi/2. A
// point straight above gives the middle of the range. Returns false, with out untouched, when a
// guard refuses the point.
bool CMFC_Knob::ValueAtPoint(CPoint p, float* out) {
  double b = -std::atan2((double)(p.x - m_nCx), (double)(p.y - m_nCy));
  if (b < 0) b += 2 * kPi;
  // The guards stop a drag from jumping across the gap at the bottom. Entering the lower right
  // quarter sets the right one, and points beyond that quarter are refused until the mouse comes
  // back through the upper right; the left one mirrors this.
  if (b > 3 * kPi / 2 && !m_nGuardLeft) m_nGuardRight = 1;
  if (b < kPi / 2 && !m_nGuardRight) m_nGuardLeft = 1;
  if (b > kPi && b < 3 * kPi / 2) m_nGuardRight = 0;
  if (b > kPi / 2 && b < kPi) m_nGuardLeft = 0;
  if (m_nGuardRight && b < 3 * kPi / 2) return false;
  if (m_nGuardLeft && b > kPi / 2) return false;
  float v;
  // Inside the dead zone the value snaps to the nearer limit.
  if (b < m_dDeadZone) {
    v = m_fLower;
  } else if (b > 2 * kPi - m_dDeadZone) {
    v = m_fUpper;
  } else {
    v = (float)(m_fMin + (b - m_dDeadZone) / (2 * kPi - 2 * m_dDeadZone) * ((double)m_fMax - m_fMin));
    v = Clamp(std::min(std::max(v, m_fMin), m_fMax));
  }
  *out = v;
  return true;
}

void CMFC_Knob::OnLButtonDown(UINT flags, CPoint p) {
  m_nLastFlags = flags;
  if (m_bGeometryDirty) UpdateTip();
  const double dist = std::hypot((double)(p.x - m_nCx), (double)(p.y - m_nCy));
  // With a radius of 20, a press 10 or more pixels from the centre is circular and a closer one
  // vertical. The radius test comes first to avoid dividing by zero.
  const bool circular = m_nRadius <= 0 || dist / m_nRadius >= 0.5;
  bool repaint = true;
  if (circular) {
    float v;
    if (ValueAtPoint(p, &v)) m_fValue = v;
    repaint = UpdateTip();
  } else {
    m_dragPoint = p;
    ClientToScreen(&m_dragPoint);
    // One pixel wide and as high as the screen, so the cursor can move only up and down.
    RECT column{m_dragPoint.x, 0, m_dragPoint.x + 1, GetSystemMetrics(SM_CYSCREEN)};
    ClipCursor(&column);
    s_bVertical = true;
    s_nTravel = 0;
  }
  // Taken after a circular press has set the value; vertical travel is counted from here.
  m_fStartValue = m_fValue;
  SetFocus();
  SetCapture();
  m_bDragging = true;
  if (repaint) Invalidate(FALSE);
  Notify(kButtonDown);
  Notify(kValueChanged);
}

void CMFC_Knob::OnMouseMove(UINT flags, CPoint p) {
  m_nLastFlags = flags;
  if (!m_bDragging) {
    if (m_bGeometryDirty) UpdateTip();
    const double dist = std::hypot((double)(p.x - m_nCx), (double)(p.y - m_nCy));
    const bool outer = m_nRadius <= 0 || dist / m_nRadius >= 0.5;
    SetCursor(outer || !s_hDragCursor ? LoadCursor(nullptr, IDC_ARROW) : s_hDragCursor);
    return;
  }
  if (!(flags & MK_LBUTTON)) return;
  if (s_bVertical) {
    CPoint screen = p;
    ClientToScreen(&screen);
    // Putting the cursor back below can itself cause a move message; at the press point it adds
    // nothing.
    if (screen.y != m_dragPoint.y) {
      s_nTravel += m_dragPoint.y - screen.y;
      const double perPixel = ((double)m_fMax - m_fMin) * kTravelPerRange;
      // Worked out from the start value each time, so rounding does not build up. Over 0 to 100 a
      // pixel is 0.5: from 50, ten pixels up give 55.
      float v = (float)(m_fStartValue + s_nTravel * perPixel);
      v = Clamp(std::min(std::max(v, m_fMin), m_fMax));
      m_fValue = v;
      SetCursorPos(m_dragPoint.x, m_dragPoint.y);
      // At a limit the travel is cut back to it, so that the way back acts
      // from the first pixel.
      if (perPixel > 0) {
        // From 50 with an upper limit of 80, a travel of 75 is cut to 60, and the next pixel down
        // gives 79.5.
        if (v >= m_fUpper)
          s_nTravel = (int)(((double)m_fUpper - m_fStartValue) / perPixel);
        else if (v <= m_fLower)
          s_nTravel = (int)(((double)m_fLower - m_fStartValue) / perPixel);
      }
    }
  } else {
    float v;
    if (ValueAtPoint(p, &v)) m_fValue = v;
  }
  if (UpdateTip()) Invalidate(FALSE);
  Notify(kDragStep);
  Notify(kValueChanged);
}

void CMFC_Knob::OnLButtonUp(UINT flags, CPoint) {
  m_nLastFlags = flags;
  // The clip applies to the whole screen and would outlast the drag.
  ClipCursor(nullptr);
  ReleaseCapture();
  m_bDragging = false;
  s_bVertical = false;
  // Cleared so that the next press may start on either side of the gap.
  m_nGuardLeft = m_nGuardRight = 0;
  Notify(kButtonUp);
}

void CMFC_Knob::OnRButtonDown(UINT flags, CPoint p) {
  m_nLastFlags = flags;
  if (flags & MK_LBUTTON) return;
  // Stored before the message goes out, for the parent to fetch with GetLastClick.
  m_lastClick = p;
  Notify(kRightButton);
}

void CMFC_Knob::OnKeyDown(UINT ch, UINT, UINT) {
  float v = m_fValue;
  const float tenth = (m_fMax - m_fMin) / 10;
  switch (ch) {
    case VK_ADD:
    case VK_OEM_PLUS: v += 1.0f; break;
    case VK_SUBTRACT:
    case VK_OEM_MINUS: v -= 1.0f; break;
    case VK_OEM_4: v -= tenth; break;
    case VK_OEM_6: v += tenth; break;
    case VK_TAB: Notify(GetKeyState(VK_SHIFT) < 0 ? kShiftTab : kTab); return;
    default: Default(); return;   // F1 and the rest take their usual way
  }
  // Clamps the step, and itself notifies only on a change; the message after it also goes out at a
  // limit.
  SetValue(v, FALSE);
  Notify(kValueChanged);
  Notify(kKeyStep);
}

void CMFC_Knob::OnSetFocus(CWnd*) {
  m_bHasFocus = TRUE;
  // OnPaint draws or leaves out the focus rectangle.
  Invalidate(FALSE);
}

void CMFC_Knob::OnKillFocus(CWnd*) {
  m_bHasFocus = FALSE;
  Invalidate(FALSE);
}
