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
  void PostNcDestroy() override { delete this; }
  CString m_text;
};
}  // namespace

CDialogPainter::~CDialogPainter() { HookWindow((HWND) nullptr); }

BOOL CDialogPainter::IsPage() const { return dynamic_cast<CPropertyPage*>(m_pDlg) != nullptr; }

void CDialogPainter::Attach(CWnd* dialog) {
  if (!dialog || !dialog->m_hWnd) return;
  m_bToolWindow = (dialog->GetExStyle() & WS_EX_TOOLWINDOW) != 0;
  m_pDlg = dialog;
  if (!IsHooked()) HookWindow(dialog);
  if (!m_bToolWindow) dialog->ModifyStyle(WS_SYSMENU, 0);
  MakeHeadings();
}

void CDialogPainter::MakeHeadings() {
  std::vector<CWnd*> kids;
  for (CWnd* c = m_pDlg->GetWindow(GW_CHILD); c; c = c->GetWindow(GW_HWNDNEXT)) kids.push_back(c);
  for (size_t i = 0; i + 1 < kids.size(); ++i) {
    CWnd *a = kids[i], *b = kids[i + 1];
    if (!IsHeadingPart(a) || !IsHeadingPart(b)) continue;
    DWORD ka = a->GetStyle() & SS_TYPEMASK, kb = b->GetStyle() & SS_TYPEMASK;
    CWnd *text = nullptr, *line = nullptr;
    if (ka == SS_LEFT && kb == SS_ETCHEDHORZ) text = a, line = b;
    else if (ka == SS_ETCHEDHORZ && kb == SS_LEFT) text = b, line = a;
    if (!text) continue;
    CRect rt, rl;
    text->GetWindowRect(&rt);
    line->GetWindowRect(&rl);
    m_pDlg->ScreenToClient(&rt);
    m_pDlg->ScreenToClient(&rl);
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
  body.bottom = std::max(rc.top, rc.bottom - kStripHeight);
  strip.top = body.bottom;
  COLORREF face = GetSysColor(COLOR_BTNFACE);
  dc->FillSolidRect(&body, face);
  GradientFillVert(dc, &strip, face, GetSysColor(COLOR_BTNSHADOW), face);
}

LRESULT CDialogPainter::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
  if (!m_pDlg) return CSubclassWnd::WindowProc(msg, wp, lp);
  if (IsPage()) {
    if (msg == WM_SIZE) m_pDlg->Invalidate(TRUE);
    return CSubclassWnd::WindowProc(msg, wp, lp);
  }
  switch (msg) {
    case WM_ERASEBKGND:
      if (CDC* dc = CDC::FromHandle((HDC)wp)) {
        PaintBackground(m_pDlg, dc);
        return TRUE;
      }
      break;
    case WM_SIZE:
      if (!m_bToolWindow) m_pDlg->Invalidate(TRUE);
      break;
    default: break;
  }
  return CSubclassWnd::WindowProc(msg, wp, lp);
}
