// The Colors dialog: the screen colours slot by slot, each following a
// desktop colour or a colour of its own, changed live for every open song;
// the main window's wallpaper; and whether the colours are kept for the
// next session. Run wraps it as the Colors command does: anything but OK
// puts the colours back as they were (a wallpaper change stays).
#pragma once

#include "CColorSwatch.h"
#include "CGenDialog.h"
#include "CPropPlain.h"
#include "ScreenColors.h"

class CScreenColorsDlg : public CGenDialog {
 public:
  // The radio group's choices: the six desktop colours in code order, then
  // a colour of the slot's own.
  enum EScreen { Window, WindowText, BtnFace, BtnText, BtnHighlight, BtnShadow, Specific };
  enum EWallpaper { WallpaperDefault, WallpaperNone, WallpaperCustom };

  CScreenColorsDlg();
  static INT_PTR Run();

  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM w, LPARAM l) override;
  void OnOK() override;
  void OnTimer(UINT_PTR id) override;

  int GetSelectedSlot() const;
  // Shows the slot in the radios and the swatch.
  void ShowSlot(int nSlot, BOOL bRepaint = TRUE);

  CPropEnum m_follow;
  CPropBool m_save;
  CPropEnum m_wallpaper;
  CColorSwatch m_swatch;

  // On for the next session's colours; kept from one opening to the next.
  static BOOL s_bSaveForNextSession;

 private:
  void OnFollow(int nChoice);
  void OnChooseColor();
  void OnDefaults();
  void OnWallpaper(int nMode);
  void OnBrowseWallpaper();
  void SetWallpaper(LPCSTR setting);

  BOOL m_bBrowsing = FALSE;
  int m_nPickedSlot = -1;
};
