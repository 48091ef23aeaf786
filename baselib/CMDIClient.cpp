/*
 * Gives the MDI client window its background and keeps minimised documents within reach when it
 * shrinks. The constructor loads the wallpaper named in the registry, Attach hooks the frame's
 * client window and applies it, and from then on WindowProc watches the size.
 */
#include "CMDIClient.h"

#include <algorithm>
#include <climits>
#include <string>

#include "win32/Win32Registry.h"

// The starting value is larger than any real size, so the first WM_SIZE counts as shrinking and
// checks the icons too. All objects share it.
CSize CMDIClient::s_lastSize{INT_MAX, INT_MAX};

CMDIClient::CMDIClient() { LoadWallpaper(ReadWallpaperSetting(), m_wallpaper); }

CMDIClient::~CMDIClient() { HookWindow((HWND) nullptr); }

CString CMDIClient::ReadWallpaperSetting() {
  CWinApp* app = AfxGetApp();
  std::string key = "Software";
  if (app && app->m_pszRegistryKey) key += std::string("\\") + app->m_pszRegistryKey;
  if (app && app->m_pszProfileName) key += std::string("\\") + app->m_pszProfileName;
  CString out;
  HKEY k = nullptr;
  if (RegOpenKeyEx(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return out;
  char buf[1024] = {};
  // One byte is held back so that the text stays terminated; a longer value fails the query and
  // reads as no setting.
  DWORD type = 0, size = sizeof buf - 1;
  if (RegQueryValueEx(k, "Wallpaper", nullptr, &type, (LPBYTE)buf, &size) == ERROR_SUCCESS && type == REG_SZ)
    out = CString(buf);
  RegCloseKey(k);
  return out;
}

void CMDIClient::LoadWallpaper(LPCSTR setting, CBitmap& out) {
  out.DeleteObject();
  CString s(setting ? setting : "");
  // An empty setting means the built-in bitmap, "-none-" no bitmap, and other text a file to load.
  if (s.IsEmpty()) out.LoadBitmap(IDB_WALLPAPER);
  else if (s != "-none-") out.LoadFromFile(s);   // a file that does not load leaves none
}

BOOL CMDIClient::Attach(CMDIFrameWnd* frame) {
  if (!frame || !frame->m_hWndMDIClient) return FALSE;
  // The layer's client object keeps the window (it runs the MDI messages);
  // this one gives it its background and watches its size.
  m_hClient = frame->m_hWndMDIClient;
  // A repeated Attach does not hook again but still applies the wallpaper.
  if (!IsHooked()) HookWindow(m_hClient);
  ApplyWallpaper();
  return TRUE;
}

LRESULT CMDIClient::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
  LRESULT r = CSubclassWnd::WindowProc(msg, wp, lp);
  if (msg != WM_SIZE || wp == SIZE_MINIMIZED || !m_pWnd) return r;
  const CSize now(LOWORD(lp), HIWORD(lp));
  if (now.cx < s_lastSize.cx || now.cy < s_lastSize.cy) {
    // Shrinking: every minimised document is kept where its icon is still
    // whole inside, and not above or left of the client.
    const int maxX = now.cx - GetSystemMetrics(SM_CXMINIMIZED), maxY = now.cy - GetSystemMetrics(SM_CYMINIMIZED);
    for (CWnd* c = m_pWnd->GetWindow(GW_CHILD); c; c = c->GetWindow(GW_HWNDNEXT)) {
      WINDOWPLACEMENT place{};
      place.length = sizeof place;
      if (!::IsIconic(c->m_hWnd) || !GetWindowPlacement(c->m_hWnd, &place)) continue;
      const POINT was = place.ptMinPosition;
      // With a client 600 wide and icons 160 wide, maxX is 440 and an icon at 500 moves to 440. In
      // a client 100 wide maxX is -60, and the outer max puts the icon at 0.
      place.ptMinPosition.x = std::max(0, std::min<int>(was.x, maxX));
      place.ptMinPosition.y = std::max(0, std::min<int>(was.y, maxY));
      if (place.ptMinPosition.x == was.x && place.ptMinPosition.y == was.y) continue;
      // Without this flag the new minimised position would be ignored; the show command keeps the
      // document minimised and does not activate it.
      place.flags = WPF_SETMINPOSITION;
      place.showCmd = SW_SHOWMINNOACTIVE;
      SetWindowPlacement(c->m_hWnd, &place);
    }
  }
  s_lastSize = now;
  return r;
}

void CMDIClient::ApplyWallpaper() {
  BITMAP bm{};
  bool usable = m_wallpaper.m_hObject && m_wallpaper.GetBitmap(&bm) && bm.bmWidth > 0 && bm.bmHeight > 0;
  AfxSetMdiClientBackground(m_hClient, usable ? (HBITMAP)m_wallpaper.m_hObject : nullptr, GetSysColor(COLOR_APPWORKSPACE));
}
