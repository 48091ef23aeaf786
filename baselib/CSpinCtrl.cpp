/*
 * Draws a small spin control with an up part, a down part and a strip between them, and sends its
 * steps to a buddy window as WM_VSCROLL. Track handles a whole press in its own loop, polling the
 * mouse and pumping messages until the button is released or the capture is lost. GetParts is the
 * one source of the layout for drawing, hit testing and tracking, and m_pressed tells OnPaint
 * which part to show inverted.
 */
#include "CSpinCtrl.h"

#include <thread>

#include "CBaseApp.h"
#include "VnxDraw.h"
#include "win32/Win32Time.h"

// Called on each pass of the tracking loop that sent no step; may be left empty.
std::function<void()> CSpinCtrl::s_loopHook;

BOOL CSpinCtrl::Create(const RECT& r, CWnd* parent, UINT id) {
  LPCSTR cls = CBaseApp::RegisterControlClass("KN:SpinCtrl", 0, nullptr, nullptr, nullptr);
  return CWnd::Create(cls, "", WS_CHILD | WS_VISIBLE | WS_BORDER, r, parent, id);
}

void CSpinCtrl::OnEnable(BOOL enable) {
  Default();
  Invalidate(TRUE);
}

void CSpinCtrl::GetParts(CRect parts[3]) const {
  CRect rc;
  GetClientRect(&rc);
  // The window has no frame of its own here: the border is drawn inside the
  // client rectangle and the parts lie within it.
  if (GetStyle() & WS_BORDER) rc.DeflateRect(1, 1);
  // Up and down take two fifths each and the strip the rest: an inner height of 20 gives 8, 4 and
  // 8.
  int h = MulDiv(rc.Height(), 2, 5);
  parts[Up] = CRect(rc.left, rc.top, rc.right, rc.top + h);
  parts[Down] = CRect(rc.left, rc.bottom - h, rc.right, rc.bottom);
  parts[Strip] = CRect(rc.left, rc.top + h, rc.right, rc.bottom - h);
}

CSpinCtrl::Part CSpinCtrl::HitTest(CPoint p) const {
  CRect parts[3];
  GetParts(parts);
  for (int i = Up; i <= Down; ++i)
    if (parts[i].PtInRect(p)) return (Part)i;
  return None;
}

void CSpinCtrl::OnPaint() {
  CPaintDC dc(this);
  CRect parts[3];
  GetParts(parts);
  if (GetStyle() & WS_BORDER) {
    CRect all;
    GetClientRect(&all);
    DrawSunkenFrame(dc, &all);
  }
  CRect area(parts[Up].left, parts[Up].top, parts[Down].right, parts[Down].bottom);
  dc.FillSolidRect(&area, GetSysColor(COLOR_BTNFACE));
  for (auto& r : parts) DrawRaisedFrame(dc, &r);
  CPen black(PS_SOLID, 1, RGB(0, 0, 0));
  // With the null pen the same drawing calls leave no mark, so a disabled control shows blank
  // parts.
  CPen none(PS_NULL, 0, RGB(0, 0, 0));
  CPen* old = dc.SelectObject(IsWindowEnabled() ? &black : &none);
  auto stroke = [&](const CRect& b) {
    int y = b.top + b.Height() / 2;
    dc.MoveTo(b.left + 2, y);
    dc.LineTo(b.right - 3, y);
  };
  stroke(parts[Up]);
  // The vertical line turns the upper bar into a plus; the lower part keeps a plain minus.
  int x = parts[Up].left + parts[Up].Width() / 2 - 1;
  dc.MoveTo(x, parts[Up].top + 2);
  dc.LineTo(x, parts[Up].bottom - 2);
  stroke(parts[Down]);
  dc.SelectObject(old);
  // Painting draws over the inversion made by InvertPart, so it is applied again while a part is
  // pressed.
  if (m_pressed != None) {
    dc.InvertRect(&parts[m_pressed]);
  }
}

// Inverting twice restores the picture, so Track calls this once at the press and once at the end.
void CSpinCtrl::InvertPart(Part part) {
  CRect parts[3];
  GetParts(parts);
  CClientDC dc(this);
  dc.InvertRect(&parts[part]);
}

void CSpinCtrl::Send(UINT code) {
  if (m_pBuddy && m_pBuddy->m_hWnd) m_pBuddy->SendMessage(WM_VSCROLL, MAKEWPARAM(code, 0), (LPARAM)m_hWnd);
}

void CSpinCtrl::OnMouseMove(UINT, CPoint) { Default(); }

void CSpinCtrl::Track(CPoint p) {
  // Refusing while a window has the capture also stops a second Track from starting inside the
  // messages this one pumps.
  if (GetCapture() || !m_pBuddy || !m_pBuddy->m_hWnd || !m_pBuddy->IsWindowEnabled()) return;
  Part part = HitTest(p);
  if (part == None) return;
  m_pressed = part;
  InvertPart(part);
  CWnd* before = GetFocus();
  m_pBuddy->SetFocus();
  m_pBuddy->Invalidate(TRUE);
  m_pBuddy->UpdateWindow();
  if (before && before != m_pBuddy && before->m_hWnd) {
    before->Invalidate(TRUE);
    before->UpdateWindow();
  }
  SetCapture();
  // Pumped messages can destroy the window, so it is tested through this copy of the handle.
  HWND self = m_hWnd;
  // Due at once, so the first step comes without waiting. With delay 500, then 50, steps fall at
  // about 0, 500, 550 and 600 ms.
  DWORD due = GetTickCount();
  DWORD delay = 500;
  bool repeated = false;
  int lastY = p.y;
  auto held = [] { return GetAsyncKeyState(VK_LBUTTON) < 0 || GetAsyncKeyState(VK_RBUTTON) < 0; };
  while (::IsWindow(self) && GetCapture() == this && m_pBuddy->m_hWnd && m_pBuddy->IsWindowEnabled() && held()) {
    POINT cur;
    GetCursorPos(&cur);
    ScreenToClient(&cur);
    // Read on each pass, so pressing the right button midway changes to large steps.
    bool large = GetAsyncKeyState(VK_RBUTTON) < 0;
    bool stepped = false;
    if (part == Strip) {
      // Each move is one step whatever its length; the pointer is not warped
      // back (not every window system allows it), so the next move is
      // measured from where this one ended.
      if (cur.y != lastY) {
        Send(cur.y < lastY ? (large ? SB_PAGEUP : SB_LINEUP) : (large ? SB_PAGEDOWN : SB_LINEDOWN));
        lastY = cur.y;
        stepped = true;
      }
    } else {
      CRect parts[3];
      GetParts(parts);
      // Leaving an arrow part ends the tracking, while the strip follows the pointer anywhere.
      if (!parts[part].PtInRect(cur)) break;
      DWORD now = GetTickCount();
      // The signed difference stays right when the tick count wraps round to 0.
      if ((LONG)(now - due) >= 0) {
        Send(part == Up ? (large ? SB_PAGEUP : SB_LINEUP) : (large ? SB_PAGEDOWN : SB_LINEDOWN));
        if (repeated) delay = 50;
        due = now + delay;
        repeated = true;
        stepped = true;
      }
    }
    if (stepped && m_pBuddy->m_hWnd) m_pBuddy->UpdateWindow();
    // Until something is due: the messages that came, then the processor
    // back for a moment.
    AfxPumpMessages();
    if (!stepped) {
      if (s_loopHook) s_loopHook();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  if (!::IsWindow(self)) return;
  // The capture may have gone to another window, which must not lose it here.
  if (GetCapture() == this) ReleaseCapture();
  if (m_pBuddy->m_hWnd) m_pBuddy->SetFocus();
  m_pressed = None;
  InvertPart(part);
}
