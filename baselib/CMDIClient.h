// The main frame's MDI client: the wallpaper behind the document windows.
// The registry value "Wallpaper" of the application's root key chooses it:
// empty is the built-in picture, "-none-" (or a file that does not load)
// none, anything else the path of a picture file.
#pragma once

#include "Afx.h"

class CMDIClient : public CWnd {
public:
  CMDIClient();
  // Takes over the frame's MDI client window and shows the wallpaper.
  BOOL Attach(CMDIFrameWnd* frame);
  // Loads the wallpaper the setting names (none: an empty bitmap).
  static void LoadWallpaper(LPCSTR setting, CBitmap& out);
  // The registry value (empty when missing).
  static CString ReadWallpaperSetting();
  void ApplyWallpaper();

  CBitmap m_wallpaper;
  HWND m_hClient = nullptr;   // the frame's MDI client window
  enum { IDB_WALLPAPER = 26762 };
};
