/*
 * Gives a dialog its own look by hooking its window procedure: a shaded strip along the bottom,
 * section headings, and a caption with a close button. Attach sets the mode that WindowProc then
 * follows. Property pages are only repainted on a size change, tool windows get only the
 * background, and other dialogs get the whole frame as well. CloseButtonRect is the one source of
 * the button's place, shared by painting, hit testing and mouse tracking. A press on the button
 * sets m_bTracking, and releasing over it sends WM_CLOSE.
 */
#include "CDialogPainter.h"

#include <algorithm>
#include <vector>

#include "CBaseApp.h"
#include "VnxDraw.h"

namespace {
constexpr int kStripHeight = 10;

CString ClassOf(CWnd* w) {
  char cls[64] = {};
  w->GetClassName(cls, sizeof cls);
  return CString(cls);
}

bool IsHeadingPart(CWnd* w) {
  // The mask makes an id of -1 and one of 65535 compare equal, as both mark a label without an id
  // of its own.
  return ClassOf(w).CompareNoCase("STATIC") == 0 && (w->GetDlgCtrlID() & 0xFFFF) == 0xFFFF;
}

// A section heading: a bar shaded from the button-text colour into the face
// colour with the label's text on it in the highlight colour. It stands in
// for the label, which (a control drawn by the platform's toolkit) cannot
// take a procedure of its own for painting.
class CHeadingBar : public CWnd {
public:
  explicit CHeadingBar(CString text) : m_text(std::move(text)) {}
  void OnPaint() override {
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    GradientFillHorz(&dc, &rc, GetSysColor(COLOR_BTNTEXT), GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_BTNTEXT));
    CFont* old = dc.SelectObject(&g_fontBold);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(GetSysColor(COLOR_BTNHIGHLIGHT));
    dc.TextOut(0, 0, m_text.Left(256));
    dc.SelectObject(old);
  }
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  // The bar frees itself when its window is destroyed, so it has to be created with new.
  void PostNcDestroy() override { delete this; }
  CString m_text;
};
}  // namespace

CDialogPainter::~CDialogPainter() { HookWindow((HWND) nullptr); }

BOOL CDialogPainter::IsPage() const { return dynamic_cast<CPropertyPage*>(m_pDlg) != nullptr; }

// The dialog's controls must exist by now, since MakeHeadings looks for its labels among the
// children.
void CDialogPainter::Attach(CWnd* dialog) {
  if (!dialog || !dialog->m_hWnd) return;
  m_bToolWindow = (dialog->GetExStyle() & WS_EX_TOOLWINDOW) != 0;
  // Set before the hook goes in, because WindowProc handles nothing itself while this is null.
  m_pDlg = dialog;
  if (!IsHooked()) HookWindow(dialog);
  if (!m_bToolWindow) {
    // The painter draws the caption and its close button itself.
    dialog->ModifyStyle(WS_SYSMENU, 0);
    if (!IsPage()) AfxSetOwnFrame(dialog->m_hWnd);
  }
  MakeHeadings();
}

void CDialogPainter::MakeHeadings() {
  std::vector<CWnd*> kids;
  // The children are listed first, because creating the bars below adds siblings to the chain
  // being walked.
  for (CWnd* c = m_pDlg->GetWindow(GW_CHILD); c; c = c->GetWindow(GW_HWNDNEXT)) kids.push_back(c);
  for (size_t i = 0; i + 1 < kids.size(); ++i) {
    CWnd *a = kids[i], *b = kids[i + 1];
    if (!IsHeadingPart(a) || !IsHeadingPart(b)) continue;
    DWORD ka = a->GetStyle() & SS_TYPEMASK, kb = b->GetStyle() & SS_TYPEMASK;
    CWnd *text = nullptr, *line = nullptr;
    // A heading is a left-aligned label and an etched line next to each other in z-order, in
    // either order; other neighbours are left alone.
    if (ka == SS_LEFT && kb == SS_ETCHEDHORZ) text = a, line = b;
    else if (ka == SS_ETCHEDHORZ && kb == SS_LEFT) text = b, line = a;
    if (!text) continue;
    CRect rt, rl;
    text->GetWindowRect(&rt);
    line->GetWindowRect(&rl);
    m_pDlg->ScreenToClient(&rt);
    m_pDlg->ScreenToClient(&rl);
    // The bar takes the label's place but reaches as far right as the line did.
    rt.right = rl.right;
    CString raw, caption;
    text->GetWindowText(raw);
    for (int k = 0; k < raw.GetLength(); ++k)
      if (raw[k] != '&') caption += raw[k];
    line->ShowWindow(SW_HIDE);
    text->ShowWindow(SW_HIDE);
    auto* bar = new CHeadingBar(caption);
    if (!bar->CreateEx(0, "KN:SectionHeading", caption, WS_CHILD | WS_VISIBLE, rt, m_pDlg, 0xFFFF)) delete bar;
    ++i;   // the walk goes on after the pair
  }
}

void CDialogPainter::PaintBackground(CWnd* wnd, CDC* dc) {
  CRect rc;
  wnd->GetClientRect(&rc);
  CRect body = rc, strip = rc;
  // A client area 200 high gives a body from 0 to 190 and a strip from 190 to 200. One only 6 high
  // has an empty body, and the strip fills it all.
  body.bottom = std::max(rc.top, rc.bottom - kStripHeight);
  strip.top = body.bottom;
  COLORREF face = GetSysColor(COLOR_BTNFACE);
  dc->FillSolidRect(&body, face);
  GradientFillVert(dc, &strip, face, GetSysColor(COLOR_BTNSHADOW), face);
}

// The result is in screen coordinates, so callers that draw shift it by the window's corner. With
// a dialog frame of 3, a button size of 18 and a window whose top right corner is (400, 100), the
// button runs from 379 to 395 across and from 105 to 119 down.
CRect CDialogPainter::CloseButtonRect() const {
  CRect wr;
  m_pDlg->GetWindowRect(&wr);
  CRect r;
  r.right = wr.right - GetSystemMetrics(SM_CXDLGFRAME) - 2;
  r.left = r.right - (GetSystemMetrics(SM_CXSIZE) - 2);
  r.top = wr.top + GetSystemMetrics(SM_CYDLGFRAME) + 2;
  r.bottom = r.top + GetSystemMetrics(SM_CYSIZE) - 4;
  return r;
}

void CDialogPainter::DrawCloseButton(BOOL pressed) {
  CRect wr, r = CloseButtonRect();
  m_pDlg->GetWindowRect(&wr);
  r.OffsetRect(-wr.left, -wr.top);
  CWindowDC dc(m_pDlg);
  dc.DrawFrameControl(&r, DFC_CAPTION, DFCS_CAPTIONCLOSE | (pressed ? DFCS_PUSHED : 0));
}

void CDialogPainter::PaintFrame() {
  CRect wr, cr;
  m_pDlg->GetWindowRect(&wr);
  m_pDlg->GetClientRect(&cr);
  m_pDlg->ClientToScreen(&cr);
  cr.OffsetRect(-wr.left, -wr.top);
  CRect all(0, 0, wr.Width(), wr.Height());
  CWindowDC dc(m_pDlg);
  dc.SaveDC();
  // Leaves the client area out, so that filling the whole window rectangle does not paint over the
  // controls. RestoreDC at the end lifts the clip.
  dc.ExcludeClipRect(&cr);
  dc.FillSolidRect(&all, GetSysColor(COLOR_BTNFACE));
  const BOOL active = ::GetForegroundWindow() == m_pDlg->m_hWnd;
  const int fx = GetSystemMetrics(SM_CXDLGFRAME), fy = GetSystemMetrics(SM_CYDLGFRAME);
  const int caption = GetSystemMetrics(SM_CYCAPTION);
  CRect band(0, 0, all.Width(), fy + caption);
  const COLORREF captionColor = GetSysColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
  GradientFillVert(&dc, &band, GetSysColor(COLOR_BTNHIGHLIGHT), captionColor, captionColor);
  // The title in the caption font, made for this paint only.
  NONCLIENTMETRICS ncm{};
  ncm.cbSize = sizeof ncm;
  CFont font;
  CFont* old = nullptr;
  if (SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof ncm, &ncm, 0) && font.CreateFontIndirect(&ncm.lfCaptionFont))
    old = dc.SelectObject(&font);
  CString title;
  m_pDlg->GetWindowText(title);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
  const int height = dc.GetTextExtent(title).cy;
  // Centres the title in the caption height: with a frame of 3, a caption of 20 and text 14 high,
  // it starts at 3 + 3 = 6.
  dc.TextOut(fx, fy + (caption - height) / 2, title);
  // The font is declared after the device context and so is destroyed before it; it must not still
  // be selected then.
  if (old) dc.SelectObject(old);
  CRect button = CloseButtonRect();
  button.OffsetRect(-wr.left, -wr.top);
  dc.DrawFrameControl(&button, DFC_CAPTION, DFCS_CAPTIONCLOSE | (m_bPressed ? DFCS_PUSHED : 0));
  dc.DrawEdge(&all, EDGE_RAISED, BF_RECT);
  dc.RestoreDC(-1);
}

LRESULT CDialogPainter::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
  if (!m_pDlg) return CSubclassWnd::WindowProc(msg, wp, lp);
  if (IsPage()) {
    if (msg == WM_SIZE) m_pDlg->Invalidate(TRUE);
    return CSubclassWnd::WindowProc(msg, wp, lp);
  }
  if (m_bToolWindow) {
    if (msg == WM_ERASEBKGND)
      if (CDC* dc = CDC::FromHandle((HDC)wp)) {
        PaintBackground(m_pDlg, dc);
        return TRUE;
      }
    return CSubclassWnd::WindowProc(msg, wp, lp);
  }
  switch (msg) {
    case WM_ERASEBKGND:
      if (CDC* dc = CDC::FromHandle((HDC)wp)) {
        PaintBackground(m_pDlg, dc);
        return TRUE;
      }
      break;
    // The strip hangs on the bottom edge, so after a size change the old one would be left in the
    // middle without a full repaint.
    case WM_SIZE: m_pDlg->Invalidate(TRUE); break;
    case WM_NCHITTEST: {
      CPoint p(GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
      // This code is what WM_NCLBUTTONDOWN below checks to recognise a press on the button.
      if (CloseButtonRect().PtInRect(p)) return HTSYSMENU;
      break;
    }
    case WM_NCPAINT: PaintFrame(); return 0;
    case WM_NCACTIVATE: {
      if (!m_pDlg->IsWindowEnabled()) wp = FALSE;
      // The caption is this painter's: the default handling must not draw one.
      const BOOL visible = m_pDlg->IsWindowVisible();
      // Default handling draws a caption only for a visible window, so the style bit is taken off
      // around the call. The frame is then painted here by the WM_NCPAINT that follows.
      if (visible) m_pDlg->ModifyStyle(WS_VISIBLE, 0);
      CSubclassWnd::WindowProc(msg, wp, lp);
      if (visible) m_pDlg->ModifyStyle(0, WS_VISIBLE);
      m_pDlg->SendMessage(WM_NCPAINT, 1, 0);
      return TRUE;
    }
    case WM_NCLBUTTONDOWN:
      if (wp != HTSYSMENU) break;
      m_bTracking = m_bPressed = TRUE;
      // With the capture, moves and the release arrive as client messages even from outside the
      // window, which is why their points go through ClientToScreen before the test.
      m_pDlg->SetCapture();
      DrawCloseButton(TRUE);
      return 0;
    case WM_MOUSEMOVE: {
      if (!m_bTracking) break;
      // Something else took the capture, so the press is dropped and the frame repainted with the
      // button up.
      if (CWnd::GetCapture() != m_pDlg) {
        m_bTracking = m_bPressed = FALSE;
        m_pDlg->SendMessage(WM_NCPAINT, 1, 0);
        return 0;
      }
      CPoint p(GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
      m_pDlg->ClientToScreen(&p);
      const BOOL inside = CloseButtonRect().PtInRect(p);
      // Redraws only when the pointer crosses the button's edge: dragging off it raises the
      // button, coming back presses it again.
      if (inside != m_bPressed) {
        m_bPressed = inside;
        DrawCloseButton(inside);
      }
      return 0;
    }
    case WM_LBUTTONUP: {
      if (!m_bTracking) break;
      ReleaseCapture();
      m_bTracking = FALSE;
      CPoint p(GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
      m_pDlg->ClientToScreen(&p);
      const BOOL over = CloseButtonRect().PtInRect(p);
      if (m_bPressed || over) {
        m_bPressed = FALSE;
        DrawCloseButton(FALSE);
      }
      // The close may end the dialog and this painter with it.
      if (over) m_pDlg->SendMessage(WM_CLOSE);
      return 0;
    }
    default: break;
  }
  return CSubclassWnd::WindowProc(msg, wp, lp);
}
