#include "CAboutDlg.h"

#include "CBaseApp.h"
#include "CTarvelinApp.h"
#include "VnxDraw.h"
#include "win32/Win32Time.h"

namespace {
constexpr int IDC_ABOUT_ICON = 1000, IDC_ABOUT_TITLE = 1001, IDC_ABOUT_NOTICE = 1002, IDC_ABOUT_BANNER = 1005;
// The application icon is drawn from its picture as a bitmap (544).
constexpr UINT IDB_ABOUT_BANNER = 337, IDB_ABOUT_ICON = 544;
constexpr DWORD kCreditsMs = 5000;
BOOL g_bCreditsNext = TRUE;   // flips with every left click in any About box
void (*g_creditsShown)(CWnd*) = nullptr;

const char kNotice[] = "A MIDI and audio sequencer for Linux.";
const char kCredits[] =
    "Development\n"
    "The Fretmora developers\n\n"
    "Quality Assurance and Testing\n"
    "Everyone who ran the tests and told us\n\n"
    "Product Management\n"
    "The people who asked for it";

CRect ItemRect(CWnd* dlg, int id) {
  CRect r;
  if (CWnd* w = dlg->GetDlgItem(id)) {
    w->GetWindowRect(&r);
    dlg->ScreenToClient(&r);
  }
  return r;
}

// The credits window: above everything, a plain backdrop (this platform
// gives no grab of other programs' windows everywhere), the credits in a
// raised box; a click or the time ends it.
class CCreditsWnd : public CWnd {
public:
  BOOL m_bClicked = FALSE;
  BOOL m_bTimeUp = FALSE;
  void OnLButtonDown(UINT, CPoint) override { m_bClicked = TRUE; }
  void OnTimer(UINT_PTR) override { m_bTimeUp = TRUE; }
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  void OnPaint() override {
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(&rc, GetSysColor(COLOR_APPWORKSPACE));
    CFont* old = dc.SelectObject(&g_fontNormal);
    CRect box(0, 0, rc.Width() / 2, 1);
    dc.DrawText(kCredits, -1, &box, DT_CALCRECT | DT_WORDBREAK | DT_CENTER);
    box.InflateRect(12, 12);
    box.OffsetRect(rc.left + (rc.Width() - box.Width()) / 2 - box.left, rc.top + (rc.Height() - box.Height()) / 2 - box.top);
    dc.DrawEdge(&box, EDGE_RAISED, BF_RECT | BF_MIDDLE);
    CRect text = box;
    text.DeflateRect(12, 12);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(GetSysColor(COLOR_BTNTEXT));
    dc.DrawText(kCredits, -1, &text, DT_CENTER | DT_WORDBREAK);
    dc.SelectObject(old);
  }
};
}  // namespace

void CAboutDlg::ResetCreditsSwitchForTest() { g_bCreditsNext = TRUE; }

CString CAboutDlg::ShortVersion(LPCSTR version) {
  CString v(version ? version : "");
  int first = v.Find('.');
  int second = first >= 0 ? v.Find('.', first + 1) : -1;
  return second >= 0 ? v.Left(second) : v;
}

BOOL CAboutDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CWinApp* app = AfxGetApp();
  CString title = app && app->m_pszAppName ? CString(app->m_pszAppName) : CString("Tarvelin Fretmora");
  SetDlgItemText(IDC_ABOUT_TITLE, title + " " + ShortVersion(kVersion));
  if (CWnd* t = GetDlgItem(IDC_ABOUT_TITLE)) t->SetFont(&g_fontBold, TRUE);
  SetDlgItemText(IDC_ABOUT_NOTICE, kNotice);
  if (CWnd* b = GetDlgItem(IDC_ABOUT_BANNER)) b->ShowWindow(SW_HIDE);
  return TRUE;
}

BOOL CAboutDlg::OnEraseBkgnd(CDC* dc) {
  if (!IsHighColorDisplay()) return CDialog::OnEraseBkgnd(dc);
  CRect rc, banner = ItemRect(this, IDC_ABOUT_BANNER);
  GetClientRect(&rc);
  CRect top(rc.left, rc.top, rc.right, banner.bottom), rest(rc.left, banner.bottom, rc.right, rc.bottom);
  dc->FillSolidRect(&top, RGB(255, 255, 255));
  GradientFillVert(dc, &rest, RGB(255, 255, 255), RGB(128, 128, 200), RGB(255, 255, 255));
  return TRUE;
}

void CAboutDlg::OnPaint() {
  CPaintDC dc(this);
  CPalette* oldPal = g_palHalftone.m_hObject ? dc.SelectPalette(&g_palHalftone, FALSE) : nullptr;
  if (oldPal) dc.RealizePalette();
  auto blit = [&](UINT id, CPoint at) {
    CBitmap bmp;
    BITMAP bm{};
    if (!bmp.LoadBitmap(id) || !bmp.GetBitmap(&bm)) return;
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    CBitmap* old = mem.SelectObject(&bmp);
    dc.BitBlt(at.x, at.y, bm.bmWidth, bm.bmHeight, &mem, 0, 0, SRCCOPY);
    mem.SelectObject(old);
  };
  blit(IDB_ABOUT_BANNER, ItemRect(this, IDC_ABOUT_BANNER).TopLeft());
  blit(IDB_ABOUT_ICON, ItemRect(this, IDC_ABOUT_ICON).TopLeft());
  if (oldPal) dc.SelectPalette(oldPal, FALSE);
}

void CAboutDlg::OnLButtonDown(UINT flags, CPoint p) {
  CTarvelinApp* app = dynamic_cast<CTarvelinApp*>(AfxGetApp());
  bool playing = app && app->m_bPlaying;
  if (g_bCreditsNext && !playing && ItemRect(this, IDC_ABOUT_ICON).PtInRect(p)) ShowCredits();
  g_bCreditsNext = !g_bCreditsNext;
  CDialog::OnLButtonDown(flags, p);
}

void CAboutDlg::SetCreditsShownHookForTest(void (*hook)(CWnd* credits)) { g_creditsShown = hook; }

void CAboutDlg::ShowCredits() {
  CRect area;
  GetDesktopWorkArea(&area);
  CCreditsWnd credits;
  if (!credits.CreateEx(WS_EX_TOPMOST, "FretmoraCredits", "", WS_POPUP | WS_VISIBLE, area, nullptr, 0)) return;
  credits.UpdateWindow();
  if (g_creditsShown) g_creditsShown(&credits);
  // A click that happened before the wait began does not count.
  credits.m_bClicked = FALSE;
  // Asleep between events: a click or the timer wakes the loop, which ends
  // once the time is up on the layer's clock.
  const DWORD start = GetTickCount();
  credits.SetTimer(1, kCreditsMs, nullptr);
  while (!credits.m_bClicked && !credits.m_bTimeUp && credits.m_hWnd && GetTickCount() - start < kCreditsMs)
    AfxWaitAndPumpMessages();
  if (credits.m_hWnd) credits.DestroyWindow();
}
