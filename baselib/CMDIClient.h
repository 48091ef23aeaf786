// The main frame's MDI client: the wallpaper behind the document windows.
// The registry value "Wallpaper" of the application's root key chooses it:
// empty is the built-in picture, "-none-" (or a file that does not load)
// none, anything else the path of a picture file. It hooks the client
// window: when the client shrinks, minimised documents that would fall
// outside come back inside; enlarging it moves nothing.
#pragma once

#include "Afx.h"
#include "CSubclassWnd.h"

class CMDIClient : public CSubclassWnd {
public:
  CMDIClient();
  ~CMDIClient() override;
  // Takes over the frame's MDI client window and shows the wallpaper.
  BOOL Attach(CMDIFrameWnd* frame);
  // Loads the wallpaper the setting names (none: an empty bitmap).
  static void LoadWallpaper(LPCSTR setting, CBitmap& out);
  // The registry value (empty when missing).
  static CString ReadWallpaperSetting();
  void ApplyWallpaper();
  LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;
  // The last client size seen (program-wide, as there is one main frame),
  // first larger than any.
  static CSize s_lastSize;

  CBitmap m_wallpaper;
  HWND m_hClient = nullptr;   // the frame's MDI client window
  enum { IDB_WALLPAPER = 26762 };
};
