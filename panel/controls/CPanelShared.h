// What every panel of the process shares and a widget's control draws with:
// the two label fonts and their metrics, the four system colours sampled
// when the last panel window object was made, and the link from a control
// to its panel. The panel document fills them (its first-panel set-up) and
// empties them again with the last panel.
#pragma once

#include "AfxGdi.h"
#include "CRect.h"
#include "win32/Win32Types.h"

class CSharedBitmap;
class CWidget;

// What a control asks of the panel its widget belongs to. The panel
// document implements it; a control reaches it through WidgetPanelOf.
class IWidgetPanel {
 public:
  // Enters a bitmap that is not a kind's default image in the table of
  // images the stream being written carries; the bitmap's key either way.
  virtual DWORD EnterBitmapForWrite(const CSharedBitmap& bitmap) = 0;
  // Gives the bitmap the image read under the key; TRUE for key 0 (nothing
  // changes), FALSE when no image of the stream has the key.
  virtual BOOL ResolveBitmapKey(DWORD key, CSharedBitmap& bitmap) = 0;
  // The panel window's scroll origin in panel pixels; (0, 0) without one.
  virtual CPoint GetScrollOrigin() const = 0;
  // TRUE when the widget kinds draw their bitmaps.
  virtual BOOL ShowWidgetBitmaps() const = 0;

 protected:
  ~IWidgetPanel() = default;
};

// The panel of a widget; null for no widget or a widget outside a panel.
IWidgetPanel* WidgetPanelOf(const CWidget* widget);

struct CPanelShared {
  // The 8-point and 6-point label fonts; 0 while no panel lives.
  static HFONT s_hLabelFont;
  static HFONT s_hSmallFont;
  // Average character width and line height of the 8-point font in bold;
  // the line height is at least 8.
  static int s_nAvgCharWidth;
  static int s_nLineHeight;
  // Button highlight, face, text and shadow.
  static COLORREF s_clrHighlight, s_clrFace, s_clrText, s_clrShadow;

  // Samples the four colours from the system's.
  static void TakeSystemColors();
  // Creates the fonts and measures them; FALSE when a font cannot be made.
  static BOOL CreateFonts();
  static void DeleteFonts();
  // The height of the letter X in a font (0: the label font).
  static int TextHeight(HFONT font);
};
