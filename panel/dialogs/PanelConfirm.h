// The panel library's confirmation box: caption "Dialvane", an icon, the
// question and the buttons OK, Cancel and Help, laid out in code around
// the question (wrapped at 432 pixels).
#pragma once

#include <string>

#include "CRect.h"
#include "win32/Win32Types.h"

typedef struct HWND__* HWND;

// The question is a text, or a string id (below 65536, MAKEINTRESOURCE)
// whose text is shown. 1 for OK, 2 for Cancel (also Escape and the close
// box), 300 for Help; 0 when the box could not be made. Callers take every
// answer but 1 as a refusal. The help context is not used.
int PanelConfirm(HWND owner, LPCSTR question, UINT iconFlags, DWORD helpContext = 0);

constexpr int kConfirmIconId = 2704, kConfirmHelp = 300;

// The box's layout in pixels: the client size before and after the button
// row, the icon's and the text's rectangles and the three buttons.
struct PanelConfirmLayout {
  std::string text;
  bool icon = false;
  CRect rcIcon, rcText, rcButtons[3];
  int cxClient = 0, cyClient = 0;
  int cyAboveButtons = 0;
};
PanelConfirmLayout LayoutPanelConfirm(LPCSTR question, UINT iconFlags);
