/*
 * Runs an About box with a hidden credits show. A counted press on the icon starts it, and it then
 * runs to its end inside that mouse handler, drawing straight onto the box's client area. Nothing
 * is repainted afterwards: the shuffled tiles and the pixels under the credits are put back by
 * copying, so each step is undone in the opposite order to the way it was done.
 */
#include "CTubeforgeAboutDlg.h"

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "PlugInFactories.h"
#include "TubeforgeRes.h"
#include "win32/Win32Time.h"

CTubeforgeAboutDlg::CTubeforgeAboutDlg(CWnd* parent)
    : CAboutDlg(IDD_TUBEFORGE_ABOUT, IDC_TF_ICON, IDB_TUBEFORGE_ABOUT, IDI_TUBEFORGE_ABOUT, parent, IDC_TF_PICTURE) {}

// Presses outside the icon count too, so the show starts on an even-numbered press that also lands
// on the icon.
void CTubeforgeAboutDlg::OnLButtonDown(UINT, CPoint p) {
  if (++m_nPresses % 2 == 0 && IconRect().PtInRect(p)) ShowCredits();
}

void CTubeforgeAboutDlg::ShowCredits() {
  m_nShows++;
  // The box's own picture in a 10 x 10 grid of tiles; nothing outside the
  // box is read or drawn.
  CRect client;
  GetClientRect(&client);
  const int tw = client.Width() / 10, th = client.Height() / 10;
  // A client area under 10 pixels either way has no whole tile. Otherwise the division's remainder
  // stays untouched: a width of 305 gives tiles of 30 and leaves the last 5 columns alone.
  if (tw <= 0 || th <= 0) return;
  CClientDC dc(this);
  CDC memory;
  memory.CreateCompatibleDC(&dc);
  CBitmap tile;
  tile.CreateCompatibleBitmap(&dc, tw, th);
  CBitmap* old = memory.SelectObject(&tile);
  std::srand((unsigned)GetTickCount());
  std::vector<std::pair<CPoint, CPoint>> swaps;
  auto swap = [&](CPoint a, CPoint b) {
    memory.BitBlt(0, 0, tw, th, &dc, a.x, a.y, SRCCOPY);
    dc.BitBlt(a.x, a.y, tw, th, &dc, b.x, b.y, SRCCOPY);
    dc.BitBlt(b.x, b.y, tw, th, &memory, 0, 0, SRCCOPY);
  };
  for (int i = 0; i < 100; i++) {
    const CPoint a(std::rand() % 10 * tw, std::rand() % 10 * th), b(std::rand() % 10 * tw, std::rand() % 10 * th);
    swap(a, b);
    swaps.emplace_back(a, b);
  }

  // The credits, word-wrapped in a raised box at most half the box wide.
  CFont font;
  font.CreatePointFont(80, "MS Sans Serif", &dc);
  CFont* oldFont = dc.SelectObject(&font);
  const char* text = LoadAnsiString(IDS_CREDITS);
  // The 24 taken off here returns as a 12 pixel margin on each side: a 300 wide client wraps at
  // 126 and gives a box up to 150.
  CRect textRect(0, 0, client.Width() / 2 - 24, 0);
  dc.DrawText(text, -1, &textRect, DT_CALCRECT | DT_WORDBREAK | DT_CENTER);
  CRect box(0, 0, textRect.Width() + 24, textRect.Height() + 24);
  box.OffsetRect(client.CenterPoint().x - box.Width() / 2, client.CenterPoint().y - box.Height() / 2);
  CBitmap under;
  under.CreateCompatibleBitmap(&dc, box.Width(), box.Height());
  CDC saved;
  saved.CreateCompatibleDC(&dc);
  CBitmap* oldSaved = saved.SelectObject(&under);
  // Taken after the shuffle, so it holds shuffled tiles and has to go back before the swaps are
  // undone.
  saved.BitBlt(0, 0, box.Width(), box.Height(), &dc, box.left, box.top, SRCCOPY);
  dc.FillSolidRect(&box, GetSysColor(COLOR_BTNFACE));
  CRect edge = box;
  dc.DrawEdge(&edge, EDGE_RAISED, BF_RECT);
  CRect inner(box.left + 12, box.top + 12, box.right - 12, box.bottom - 12);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(GetSysColor(COLOR_BTNTEXT));
  dc.DrawText(text, -1, &inner, DT_WORDBREAK | DT_CENTER);
  dc.SelectObject(oldFont);
  if (m_onCredits) m_onCredits(this);

  // Until a new click or the time is up: first the press that started it
  // goes, then a press ends it.
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_nCreditsMs);
  bool released = false;
  while (std::chrono::steady_clock::now() < until) {
    const bool down = (GetAsyncKeyState(VK_LBUTTON) & 0x8000) != 0;
    if (!down) released = true;
    if (released && down) break;
    // Messages are pumped because this loop holds up the dialog's own message loop.
    AfxPumpMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  dc.BitBlt(box.left, box.top, box.Width(), box.Height(), &saved, 0, 0, SRCCOPY);
  saved.SelectObject(oldSaved);
  // Swaps can share tiles, so only the reverse order restores the picture: after A-B then B-C, B-C
  // must be undone first.
  for (auto it = swaps.rbegin(); it != swaps.rend(); ++it) swap(it->first, it->second);
  // The tile bitmap is destroyed before the memory DC, and GDI doesn't delete a bitmap that is
  // still selected.
  memory.SelectObject(old);
}
