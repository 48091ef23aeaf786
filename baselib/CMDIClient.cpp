#include "CMDIClient.h"

#include <string>

#include "win32/Win32Registry.h"

CMDIClient::CMDIClient() { LoadWallpaper(ReadWallpaperSetting(), m_wallpaper); }

CString CMDIClient::ReadWallpaperSetting() {
  CWinApp* app = AfxGetApp();
  std::string key = "Software";
  if (app && app->m_pszRegistryKey) key += std::string("\\") + app->m_pszRegistryKey;
  if (app && app->m_pszProfileName) key += std::string("\\") + app->m_pszProfileName;
  CString out;
  HKEY k = nullptr;
  if (RegOpenKeyEx(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return out;
  char buf[1024] = {};
  DWORD type = 0, size = sizeof buf - 1;
  if (RegQueryValueEx(k, "Wallpaper", nullptr, &type, (LPBYTE)buf, &size) == ERROR_SUCCESS && type == REG_SZ)
    out = CString(buf);
  RegCloseKey(k);
  return out;
}

void CMDIClient::LoadWallpaper(LPCSTR setting, CBitmap& out) {
  out.DeleteObject();
  CString s(setting ? setting : "");
  if (s.IsEmpty()) out.LoadBitmap(IDB_WALLPAPER);
  else if (s != "-none-") out.LoadFromFile(s);   // a file that does not load leaves none
}

BOOL CMDIClient::Attach(CMDIFrameWnd* frame) {
  if (!frame || !frame->m_hWndMDIClient) return FALSE;
  // The layer's client object keeps the window (it runs the MDI messages);
  // this one only gives it its background.
  m_hClient = frame->m_hWndMDIClient;
  ApplyWallpaper();
  return TRUE;
}

void CMDIClient::ApplyWallpaper() {
  BITMAP bm{};
  bool usable = m_wallpaper.m_hObject && m_wallpaper.GetBitmap(&bm) && bm.bmWidth > 0 && bm.bmHeight > 0;
  AfxSetMdiClientBackground(m_hClient, usable ? (HBITMAP)m_wallpaper.m_hObject : nullptr, GetSysColor(COLOR_APPWORKSPACE));
}
