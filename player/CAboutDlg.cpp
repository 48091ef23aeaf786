/*
 * Fills and paints the About box and runs its credits show as a state machine driven by two
 * timers. A click on the icon starts the swap timer, whose ticks exchange random tiles of the
 * dialog's pixels and record each pair in m_swaps. After 100 pairs the credits are drawn over a
 * saved part of the picture; the hold timer or a click puts that part back, and the swap timer
 * then plays the pairs backwards. The tiles are moved on the screen itself, so m_swaps must match
 * what was drawn for the undo to work.
 */
#include "CAboutDlg.h"

#include <cstdlib>

#include "AfxNotifyIcon.h"
#include "CCarousetApp.h"
#include "VnxDraw.h"
#include "resource.h"

namespace {
const char kProductName[] = "Carouset(TM) for Windows 95";
const char kVersion[] = "9.00.360";
const char kCopyright[] = "Copyright (C) 1996-2026 Tarvelin Music Software and the Fretmora developers";
const char kCredits[] =
    "Carouset\n\n"
    "Design and programming: the Fretmora developers\n"
    "Play lists and players: the Carouset team\n"
    "Pictures: drawn for this program\n"
    "Testing: everyone who ever played a list through";
const COLORREF kGradientEnd = RGB(128, 128, 200);

// Null when the application object is of another class, so callers check it and fall back, as
// CreditsRect does to a line height of 13.
CCarousetApp* App() { return dynamic_cast<CCarousetApp*>(AfxGetApp()); }
}  // namespace

CAboutDlg::CAboutDlg(CWnd* owner) : CDialog(IDD_ABOUTBOX, owner) {}

BOOL CAboutDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  const std::string name = std::string(kProductName) + " " + kVersion;
  SetDlgItemText(IDC_ABOUT_NAME, name.c_str());
  if (CCarousetApp* app = App(); app && app->m_fontName.GetSafeHandle())
    if (CWnd* w = GetDlgItem(IDC_ABOUT_NAME)) w->SetFont(&app->m_fontName);
  SetDlgItemText(IDC_ABOUT_COPYRIGHT, kCopyright);
  // The logo's place only.
  if (CWnd* w = GetDlgItem(IDC_ABOUT_LOGO)) w->ShowWindow(SW_HIDE);
  m_logo.LoadBitmap(IDB_ABOUT_LOGO);
  if (!m_hIcon) m_hIcon = LoadIcon(AfxGetResourceHandle(), MAKEINTRESOURCE(IDR_MAINFRAME));
  return TRUE;
}

CAboutDlg::~CAboutDlg() {
  if (m_hIcon) DestroyIcon(m_hIcon);
}

// Multiplies bits per pixel by planes to get the colour depth: 4 planes of 1 bit give 4 and fail,
// 1 plane of 8 bits gives 8, or 256 colours, and passes. Below that the background is left to the
// base class.
BOOL CAboutDlg::ManyColours() const {
  CClientDC dc(const_cast<CAboutDlg*>(this));
  return dc.GetDeviceCaps(BITSPIXEL) * dc.GetDeviceCaps(PLANES) >= 8;
}

BOOL CAboutDlg::OnEraseBkgnd(CDC* dc) {
  if (!ManyColours()) return CDialog::OnEraseBkgnd(dc);
  CRect client, logo;
  GetClientRect(&client);
  // The control is hidden but keeps its rectangle, which comes in screen coordinates and has to be
  // converted before drawing in the client area.
  if (CWnd* w = GetDlgItem(IDC_ABOUT_LOGO)) {
    w->GetWindowRect(&logo);
    ScreenToClient(&logo);
  }
  // White down to the logo's bottom, then white into blue.
  dc->FillSolidRect(CRect(0, 0, client.right, logo.bottom), RGB(255, 255, 255));
  CRect below(0, logo.bottom, client.right, client.bottom);
  GradientFillVert(dc, &below, RGB(255, 255, 255), kGradientEnd, kGradientEnd);
  return TRUE;
}

void CAboutDlg::OnPaint() {
  CPaintDC dc(this);
  CWnd* place = GetDlgItem(IDC_ABOUT_LOGO);
  if (place && m_logo.GetSafeHandle()) {
    CRect r;
    place->GetWindowRect(&r);
    ScreenToClient(&r);
    CCarousetApp* app = App();
    CPalette* old = app && app->m_palette.GetSafeHandle() ? dc.SelectPalette(&app->m_palette, FALSE) : nullptr;
    // The palette has to be realized before the BitBlt, or a palette display would show the logo
    // in whatever colours were mapped before.
    if (old || (app && app->m_palette.GetSafeHandle())) dc.RealizePalette();
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    CBitmap* was = mem.SelectObject(&m_logo);
    const CSize size = m_logo.GetBitmapDimension();
    dc.BitBlt(r.left, r.top, size.cx, size.cy, &mem, 0, 0, SRCCOPY);
    mem.SelectObject(was);
    if (old) dc.SelectPalette(old, FALSE);
  }
  if (CWnd* icon = GetDlgItem(IDC_ABOUT_ICON); icon && m_hIcon) {
    CRect r;
    icon->GetWindowRect(&r);
    ScreenToClient(&r);
    DrawIcon(dc.GetSafeHdc(), r.left, r.top, m_hIcon);
  }
}

// Tests the count before raising it, so clicks 1, 3 and 5 can start a show and clicks 2 and 4
// cannot. A click during a show is counted too: after one such click, the next one starts a show
// again.
BOOL CAboutDlg::OnCommand(WPARAM w, LPARAM l) {
  if (LOWORD(w) == IDC_ABOUT_ICON && HIWORD(w) == STN_CLICKED) {
    // Every other click, starting with the first.
    if (m_nIconClicks++ % 2 == 0 && m_phase == CREDITS_NONE) StartCredits();
    return TRUE;
  }
  return CDialog::OnCommand(w, l);
}

// A click cuts the show short only while the credits stand; during swapping and restoring it goes
// to the base class, so no swap is left half undone.
void CAboutDlg::OnLButtonDown(UINT flags, CPoint p) {
  if (m_phase == CREDITS_SHOWING) {
    EndCredits();
    return;
  }
  CDialog::OnLButtonDown(flags, p);
}

// Numbers the tiles row by row from 0 to 99. In a client area of 305 by 200 a tile is 30 by 20,
// and index 37 is column 7, row 3, at (210, 60). The 5 pixels left over at the right belong to no
// tile and stay still.
CRect CAboutDlg::Tile(int index) const {
  CRect client;
  GetClientRect(&client);
  const int w = client.Width() / kTiles, h = client.Height() / kTiles;
  const int x = index % kTiles, y = index / kTiles;
  return CRect(x * w, y * h, x * w + w, y * h + h);
}

// Keeps tile a in memory, copies b over a, then the kept picture over b. The same call made again
// undoes it, which the restoring phase relies on; equal indexes change nothing.
void CAboutDlg::SwapTiles(int a, int b) {
  CClientDC dc(this);
  const CRect ta = Tile(a), tb = Tile(b);
  CDC mem;
  mem.CreateCompatibleDC(&dc);
  CBitmap tmp;
  tmp.CreateCompatibleBitmap(&dc, ta.Width(), ta.Height());
  CBitmap* was = mem.SelectObject(&tmp);
  mem.BitBlt(0, 0, ta.Width(), ta.Height(), &dc, ta.left, ta.top, SRCCOPY);
  dc.BitBlt(ta.left, ta.top, ta.Width(), ta.Height(), &dc, tb.left, tb.top, SRCCOPY);
  dc.BitBlt(tb.left, tb.top, tb.Width(), tb.Height(), &mem, 0, 0, SRCCOPY);
  mem.SelectObject(was);
}

CRect CAboutDlg::CreditsRect() const {
  CRect client;
  GetClientRect(&client);
  CCarousetApp* app = App();
  const int line = app ? app->m_nLineHeight : 13;
  const int w = client.Width() * 3 / 4, h = 8 * line;
  const int x = (client.Width() - w) / 2, y = (client.Height() - h) / 2;
  return CRect(x, y, x + w, y + h);
}

void CAboutDlg::StartCredits() {
  m_swaps.clear();
  m_phase = CREDITS_SWAPPING;
  SetTimer(kTimerSwap, kSwapMs);
}

void CAboutDlg::ShowCredits() {
  m_phase = CREDITS_SHOWING;
  CClientDC dc(this);
  const CRect r = CreditsRect();
  CDC mem;
  mem.CreateCompatibleDC(&dc);
  // A second show in the same box finds the bitmap of the first still attached, and it must go
  // before a new one is created.
  if (m_saved.GetSafeHandle()) m_saved.DeleteObject();
  m_saved.CreateCompatibleBitmap(&dc, r.Width(), r.Height());
  CBitmap* was = mem.SelectObject(&m_saved);
  mem.BitBlt(0, 0, r.Width(), r.Height(), &dc, r.left, r.top, SRCCOPY);
  mem.SelectObject(was);
  dc.FillSolidRect(&r, GetSysColor(COLOR_BTNFACE));
  DrawRaisedFrame(dc.GetSafeHdc(), &r);
  CRect text = r;
  text.DeflateRect(6, 4);
  if (CCarousetApp* app = App(); app && app->m_fontNormal.GetSafeHandle()) dc.SelectObject(&app->m_fontNormal);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(GetSysColor(COLOR_BTNTEXT));
  dc.DrawText(kCredits, -1, &text, DT_CENTER | DT_WORDBREAK);
  SetTimer(kTimerHold, kHoldMs);
}

// Reached from the hold timer or from a click, so it stops the timer itself. The saved picture
// must be back before the first tile is undone, because the credits lie across tiles that are
// about to move.
void CAboutDlg::EndCredits() {
  KillTimer(kTimerHold);
  CClientDC dc(this);
  const CRect r = CreditsRect();
  if (m_saved.GetSafeHandle()) {
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    CBitmap* was = mem.SelectObject(&m_saved);
    dc.BitBlt(r.left, r.top, r.Width(), r.Height(), &mem, 0, 0, SRCCOPY);
    mem.SelectObject(was);
  }
  m_phase = CREDITS_RESTORING;
  SetTimer(kTimerSwap, kSwapMs);
}

void CAboutDlg::OnTimer(UINT_PTR id) {
  if (id == kTimerHold) {
    if (m_phase == CREDITS_SHOWING) EndCredits();
    return;
  }
  if (id != kTimerSwap) {
    CDialog::OnTimer(id);
    return;
  }
  switch (m_phase) {
    case CREDITS_SWAPPING: {
      const int n = kTiles * kTiles;
      const int a = std::rand() % n, b = std::rand() % n;
      SwapTiles(a, b);
      m_swaps.push_back({a, b});
      if ((int)m_swaps.size() == kSwaps) {
        KillTimer(kTimerSwap);
        ShowCredits();
      }
      break;
    }
    case CREDITS_RESTORING:
      // The swaps undone in reverse order.
      if (!m_swaps.empty()) {
        SwapTiles(m_swaps.back().first, m_swaps.back().second);
        m_swaps.pop_back();
      }
      // Tested after the pop, so the tick that undoes the last swap also ends the show and lets
      // the icon start another.
      if (m_swaps.empty()) {
        KillTimer(kTimerSwap);
        m_phase = CREDITS_NONE;
      }
      break;
    default: KillTimer(kTimerSwap); break;
  }
}
