// Icons from resources and the desktop's notification area (the tray):
// Shell_NotifyIcon on the desktop's status notifier where the desktop has
// one; without it adding fails. A call from another thread is carried out
// on the user-interface thread, in order, and answers TRUE at once.
#pragma once

#include <functional>

#include "AfxGdi.h"
#include "win32/Resources.h"

// An icon resource (a PNG) of the resource modules; null when there is none.
// With no module, the system's message icons (IDI_...) are the desktop
// style's own pictures.
HICON LoadIcon(HINSTANCE module, LPCSTR name);
#define IDI_HAND ((LPCSTR)(uintptr_t)32513)
#define IDI_QUESTION ((LPCSTR)(uintptr_t)32514)
#define IDI_EXCLAMATION ((LPCSTR)(uintptr_t)32515)
#define IDI_ASTERISK ((LPCSTR)(uintptr_t)32516)
BOOL DestroyIcon(HICON icon);
// Draws the icon at its own size with its top-left corner at (x, y) in the
// DC's logical units; FALSE for an unknown handle.
BOOL DrawIcon(HDC dc, int x, int y, HICON icon);
// The picture of a live icon; null for any other handle.
class QIcon;
QIcon* AfxIconOf(HICON icon);

// A window's icons (WM_SETICON, WM_GETICON).
constexpr WPARAM ICON_SMALL = 0, ICON_BIG = 1;

constexpr DWORD NIM_ADD = 0, NIM_MODIFY = 1, NIM_DELETE = 2;
constexpr UINT NIF_MESSAGE = 1, NIF_ICON = 2, NIF_TIP = 4;

struct NOTIFYICONDATA {
  DWORD cbSize = sizeof(NOTIFYICONDATA);
  HWND hWnd = nullptr;
  UINT uID = 0;
  UINT uFlags = 0;
  UINT uCallbackMessage = 0;
  HICON hIcon = nullptr;
  char szTip[64] = {};
};

BOOL Shell_NotifyIcon(DWORD message, NOTIFYICONDATA* data);

// Tests put a sink in place of the desktop: it sees each call on the
// user-interface thread and answers it. Null: the desktop again.
using AfxNotifyIconSink = std::function<BOOL(DWORD message, const NOTIFYICONDATA& data)>;
void AfxSetNotifyIconSink(AfxNotifyIconSink sink);
