// The high-contrast switch of SystemParametersInfo, kept in the layer's own
// settings (see AfxGdi.h).
#include <QApplication>
#include <QWidget>

#include "AfxGdi.h"
#include "AfxWndImpl.h"
#include "CWnd.h"
#include "win32/Win32Registry.h"

namespace {
const char kKey[] = "Control Panel\\Accessibility\\HighContrast";
const char kValue[] = "Flags";
}  // namespace

// The value counts only when it is a REG_DWORD of exactly four bytes. A missing key, a missing
// value or another type reads as 0, so a caller can't tell "off" from "never stored".
DWORD AfxReadHighContrastFlags() {
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return 0;
  DWORD flags = 0, type = 0, size = sizeof flags;
  if (RegQueryValueEx(key, kValue, nullptr, &type, (LPBYTE)&flags, &size) != ERROR_SUCCESS || type != REG_DWORD ||
      size != sizeof flags)
    flags = 0;
  RegCloseKey(key);
  return flags;
}

BOOL AfxWriteHighContrastFlags(DWORD flags) {
  // Read before the write, since afterwards the old on bit is gone and the change could not be
  // judged.
  const DWORD before = AfxReadHighContrastFlags();
  HKEY key = nullptr;
  if (RegCreateKeyEx(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS)
    return FALSE;
  const LONG r = RegSetValueEx(key, kValue, 0, REG_DWORD, (const BYTE*)&flags, sizeof flags);
  RegCloseKey(key);
  if (r != ERROR_SUCCESS) return FALSE;
  // Only the on bit decides whether windows are told; a change in the other flags is stored
  // silently.
  if ((before & HCF_HIGHCONTRASTON) == (flags & HCF_HIGHCONTRASTON)) return TRUE;
  // Every top-level window hears of it, as the system's broadcast does.
  std::vector<HWND> tops;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (AfxWindow* win = AfxWindowOf(w)) tops.push_back(AfxHwnd(win));
  // The handles are gathered first and looked up again here, because a handler may destroy windows
  // later in the list.
  for (HWND h : tops)
    if (AfxWin(h)) ::SendMessage(h, WM_SETTINGCHANGE, SPI_SETHIGHCONTRAST, 0);
  return TRUE;
}
