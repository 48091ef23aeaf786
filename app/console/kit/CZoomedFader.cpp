/*
 * Runs and paints the popup in which one drag changes the owner fader's value. The constructor
 * fixes the geometry for the drag axis, OnCreate sizes the window, confines the pointer and takes
 * the capture, and the first OnPaint sets the starting point that OnMouseMove needs, so moves
 * before it are ignored. After that a move shifts a virtual pointer, FractionAt turns it into a
 * value for the owner, and the repaint reads the value back from the owner. Each way of finishing
 * goes through End, which lifts the confinement and posts one closing code but does not destroy
 * the window.
 */
#include "CZoomedFader.h"

#include <algorithm>

#include "AfxCursor.h"
#include "AfxGdi.h"
#include "CBaseApp.h"
#include "CDC.h"
#include "CZoomFader.h"

namespace {
constexpr char kClassName[] = "KN:ZoomedFader";
}

CZoomedFader::CZoomedFader(CZoomFader* pOwner)
    : m_pOwner(pOwner), m_crBar(pOwner->m_crBar), m_strTitle(pOwner->m_strLabel) {
  m_bHorizontal = pOwner->DragIsHorizontal();
  m_hCursor = LoadCursor(nullptr, m_bHorizontal ? IDC_SIZEWE : IDC_SIZENS);
  // The labels in the desktop's sans family (fontconfig's "Sans").
  m_pFont = new CFont;
  m_pFont->CreateFont(12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "Sans");
  m_pFont2 = new CFont;
  m_pFont2->CreateFont(12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "Sans");
  const int fontHeight = 12;
  if (m_bHorizontal) {
    m_nThickness = 40;
    m_nTrackLine = 20;
    m_nTextLine = 27;
    m_nEndMargin = 16;
    m_nTravel = m_nLength - 2 * m_nEndMargin;
  } else {
    // Six pixels a character but at least 50: a title of 8 characters gives 48 and so 50, one of
    // 10 gives 60.
    m_nThickness = std::max(50, fontHeight / 2 * m_strTitle.GetLength());
    m_nTrackLine = 15;
    m_nTextLine = 25;
    m_nEndMargin = fontHeight + 2;
    // The title takes 15 pixels at the top, so the travel is 200 - 28 - 15 = 157, against 200 - 32
    // = 168 in the horizontal layout.
    m_nTravel = m_nLength - 2 * m_nEndMargin - m_nTitleSpace;
  }
}

CZoomedFader::~CZoomedFader() {
  // The window goes first, while the fonts and this class's handlers still exist.
  if (m_hWnd) DestroyWindow();
  delete m_pFont;
  delete m_pFont2;
}

BOOL CZoomedFader::Create(CWnd* pOwner, const RECT& rect, UINT nId, DWORD dwStyle) {
  LPCSTR cls = CBaseApp::RegisterControlClass(kClassName, CS_DBLCLKS, nullptr, nullptr, nullptr);
  // Only the position in rect counts: OnCreate replaces the size with the fader's own length and
  // thickness.
  if (!CWnd::CreateEx(0, cls, m_strTitle, dwStyle, rect, pOwner, nId)) return FALSE;
  ShowWindow(SW_SHOWNA);
  return TRUE;
}

int CZoomedFader::OnCreate(LPCREATESTRUCT cs) {
  CRect r(cs->x, cs->y, cs->x + (m_bHorizontal ? m_nLength : m_nThickness),
          cs->y + (m_bHorizontal ? m_nThickness : m_nLength));
  // Back inside the screen where it sticks out: left, right, top, bottom.
  const int sx = GetSystemMetrics(SM_CXSCREEN), sy = GetSystemMetrics(SM_CYSCREEN);
  if (r.left < 0) r.OffsetRect(-r.left, 0);
  // On a screen 1024 wide, a popup 200 long at x = 900 would end at 1100 and moves back by 76 to
  // 824.
  if (r.right > sx) r.OffsetRect(sx - r.right, 0);
  if (r.top < 0) r.OffsetRect(0, -r.top);
  if (r.bottom > sy) r.OffsetRect(0, sy - r.bottom);
  // The confinement takes the corrected rectangle, so it has to follow the shifts above.
  ClipCursor(&r);
  MoveWindow(r.left, r.top, r.Width(), r.Height(), FALSE);
  m_rcWindow = r;
  // The capture brings moves and button releases here wherever the pointer is; the focus brings
  // Escape to OnKeyDown.
  SetCapture();
  SetFocus();
  return 0;
}

float CZoomedFader::FractionAt(CPoint p) const {
  if (m_nTravel <= 0) return 0.0f;
  // With a margin of 16 and a travel of 168, x = 100 gives 84 / 168 = 0.5. Points in the margins
  // give values below 0 or above 1, which OnMouseMove limits.
  if (m_bHorizontal) return (float)(p.x - m_nEndMargin) / (float)m_nTravel;
  return (float)(m_rcWindow.Height() - m_nEndMargin - p.y) / (float)m_nTravel;
}

int CZoomedFader::PixelOf(float f) const {
  if (m_bHorizontal) return m_nEndMargin + (int)(f * (float)m_nTravel);
  // Vertical values grow upwards: 0 lies at 200 - 14 = 186 and 1 at 186 - 157 = 29, just under the
  // title space and the margin.
  return (m_nLength - m_nEndMargin) - (int)(f * (float)m_nTravel);
}

void CZoomedFader::Post(WORD nCode) {
  // Posting lets the current handler finish before the owner acts on the code.
  if (m_pOwner && m_pOwner->m_hWnd)
    m_pOwner->PostMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), nCode), (LPARAM)m_hWnd);
}

void CZoomedFader::End(WORD nCode) {
  if (m_bEnded) return;
  // Set before the calls below, so that a message they cause cannot come through here again and
  // post a second closing code.
  m_bEnded = TRUE;
  ClipCursor(nullptr);
  if (CWnd::GetCapture() == this) ReleaseCapture();
  Post(nCode);
}

void CZoomedFader::OnKeyDown(UINT ch, UINT, UINT) {
  if (ch == VK_ESCAPE) End(NotifyCancelled);
}

BOOL CZoomedFader::OnWndMsg(UINT msg, WPARAM w, LPARAM l, LRESULT* result) {
  if (msg == WM_CANCELMODE) {
    End(NotifyCancelled);
    *result = 0;
    return TRUE;
  }
  return CWnd::OnWndMsg(msg, w, l, result);
}

void CZoomedFader::OnMouseMove(UINT, CPoint p) {
  if (m_bFirstPaint || m_bEnded) return;
  SetCursor(m_hCursor);
  CPoint at = p;
  ClientToScreen(&at);
  // Each move counts from the last point measured: the value follows the
  // hand whether or not the pointer could be put on the value first.
  if (m_bHaveLast) m_ptVirtual += at - m_ptLast;
  m_ptLast = at;
  m_bHaveLast = TRUE;
  // Holding the point inside the popup keeps overshoot from piling up: at x = 195 of 200, a move
  // of +20 stops at 199, and a move of -10 then gives 189 at once.
  m_ptVirtual.x = std::clamp<LONG>(m_ptVirtual.x, 0, m_rcWindow.Width() - 1);
  m_ptVirtual.y = std::clamp<LONG>(m_ptVirtual.y, 0, m_rcWindow.Height() - 1);
  const float value = m_pOwner->ClampToLimits(m_pOwner->NormToValue(FractionAt(m_ptVirtual)));
  // The owner gets the value before the codes are posted, so a handler that reads it finds the new
  // one.
  m_pOwner->SetPos(value, FALSE);
  Post(NotifyChanged);
  Post(NotifyMouseMoved);
  Invalidate(FALSE);
}

void CZoomedFader::OnPaint() {
  CPaintDC paint(this);
  CRect rc;
  GetClientRect(&rc);
  const float f = std::clamp(m_pOwner->GetNormPos(), 0.0f, 1.0f);
  if (m_bFirstPaint) {
    m_bFirstPaint = FALSE;
    GetWindowRect(&m_rcWindow);
    // The pointer goes onto the value; where it cannot, the first move
    // starts the measuring instead.
    m_ptVirtual = m_bHorizontal ? CPoint(PixelOf(f), m_nTrackLine) : CPoint(m_nTrackLine, PixelOf(f));
    // This takes the client origin to be the window's top-left corner, so the popup's style must
    // add no border or caption.
    const CPoint screen = m_ptVirtual + m_rcWindow.TopLeft();
    // Where the pointer cannot be put, the hand goes on from where it is,
    // held inside the popup as its moves will be.
    POINT hand;
    GetCursorPos(&hand);
    hand.x = std::clamp<LONG>(hand.x, m_rcWindow.left, m_rcWindow.right - 1);
    hand.y = std::clamp<LONG>(hand.y, m_rcWindow.top, m_rcWindow.bottom - 1);
    // Measuring from the place the pointer was put makes the move this causes count as zero, so
    // opening the popup does not change the value.
    m_ptLast = SetCursorPos(screen.x, screen.y) ? screen : CPoint(hand.x, hand.y);
    m_bHaveLast = TRUE;
    m_nMarkPos.clear();
    const float span = m_pOwner->m_fMax - m_pOwner->m_fMin;
    for (int i = 0; i < m_pOwner->GetMarkingCount(); ++i) {
      // An empty range puts the marks at the low end instead of dividing by zero. For -1 to 1, a
      // mark at 0 gives 0.5, horizontally pixel 16 + 84 = 100. The positions are worked out once,
      // on the first paint.
      const float g = span == 0.0f ? 0.0f : (m_pOwner->GetMarking(i)->fValue - m_pOwner->m_fMin) / span;
      m_nMarkPos.push_back(m_bHorizontal ? m_nEndMargin + (int)((float)m_nTravel * g)
                                         : (m_nLength - m_nEndMargin) - (int)((float)m_nTravel * g));
    }
  }
  CDC dc;
  dc.CreateCompatibleDC(&paint);
  CBitmap bm;
  bm.CreateCompatibleBitmap(&paint, std::max(1, rc.Width()), std::max(1, rc.Height()));
  CBitmap* oldBm = dc.SelectObject(&bm);
  const COLORREF hi = GetSysColor(COLOR_BTNHIGHLIGHT), lo = GetSysColor(COLOR_BTNSHADOW);
  dc.FillSolidRect(&rc, GetSysColor(COLOR_BTNFACE));
  dc.Draw3dRect(&rc, hi, lo);
  CRect inner = rc;
  inner.DeflateRect(1, 1);
  dc.Draw3dRect(&inner, hi, lo);
  CFont* oldFont = dc.SelectObject(m_pFont);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(GetSysColor(COLOR_BTNTEXT));
  TEXTMETRIC tm{};
  dc.GetTextMetrics(&tm);
  // Positions date from the first paint but labels are read now, so both counts limit the loop.
  for (int i = 0; i < (int)m_nMarkPos.size() && i < m_pOwner->GetMarkingCount(); ++i) {
    const CString& label = m_pOwner->GetMarking(i)->strLabel;
    const int at = m_nMarkPos[(size_t)i];
    if (m_bHorizontal) {
      dc.SetTextAlign(TA_CENTER);
      dc.TextOut(at, m_nTextLine, label);
    } else {
      dc.SetTextAlign(TA_LEFT);
      dc.TextOut(m_nTextLine, at - tm.tmHeight / 2, label);
      dc.FillSolidRect(m_nTrackLine - 5, at, 2, 1, GetSysColor(COLOR_BTNTEXT));
    }
  }
  dc.SetTextAlign(TA_LEFT);
  dc.TextOut(5, 2, m_strTitle);
  dc.SelectObject(oldFont);
  // The track: a raised frame 12 across round a sunken slot 8 across.
  const int along = m_bHorizontal ? 0 : m_nTitleSpace;
  const int lowEnd = m_bHorizontal ? m_nEndMargin : m_nLength - m_nEndMargin;
  CRect frame, slot;
  if (m_bHorizontal) {
    frame = CRect(m_nEndMargin - 3, m_nTrackLine - 6, m_nEndMargin - 3 + m_nTravel + 7, m_nTrackLine + 6);
    slot = CRect(m_nEndMargin - 1, m_nTrackLine - 4, m_nEndMargin - 1 + m_nTravel + 3, m_nTrackLine + 4);
  } else {
    frame = CRect(m_nTrackLine - 6, lowEnd - m_nTravel - 4 + along - m_nTitleSpace, m_nTrackLine + 6, lowEnd + 3);
    slot = CRect(m_nTrackLine - 4, lowEnd - m_nTravel - 2 + along - m_nTitleSpace, m_nTrackLine + 4, lowEnd + 1);
  }
  dc.Draw3dRect(&frame, hi, lo);
  dc.Draw3dRect(&slot, lo, hi);
  // A bipolar bar grows from the middle: horizontally, f = 0.25 fills offsets 42 to 84, pixels 58
  // to 100, and f = 0.5 leaves it empty. Otherwise it fills 0 to 42 for the same f.
  const int from = m_pOwner->m_bBipolar ? m_nTravel / 2 : 0, to = (int)(f * (float)m_nTravel);
  const int a = std::min(from, to), b = std::max(from, to);
  const CRect bar = m_bHorizontal ? CRect(m_nEndMargin + a, m_nTrackLine - 2, m_nEndMargin + b, m_nTrackLine + 3)
                                  : CRect(m_nTrackLine - 2, lowEnd - b, m_nTrackLine + 3, lowEnd - a);
  if (!bar.IsRectEmpty()) dc.FillSolidRect(&bar, m_crBar);
  paint.BitBlt(0, 0, rc.Width(), rc.Height(), &dc, 0, 0, SRCCOPY);
  // The bitmap must leave the DC before it is destroyed, and bm, declared after dc, is destroyed
  // first.
  dc.SelectObject(oldBm);
}
