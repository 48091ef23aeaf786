// The drawing the framework's pages, controls and About boxes share.
#pragma once

#include "afx/CWnd.h"

// Rows from colour top to colour bottom: row i of h gets
// top + MulDiv(bottom - top, i, h) in each channel. The DC's background
// colour is left as it was.
void FillVerticalGradient(CDC* dc, const CRect& r, COLORREF top, COLORREF bottom);

// The colours of the display, 2 ^ (planes x bits per pixel), 2 ^ 31 from 31
// bits on.
long long DisplayColourCount();

// A page's background: flat button face on a display of 256 colours or
// fewer, else the button face fading to 80 % of itself at the bottom.
void PaintPageBackground(CDC* dc, const CRect& client, long long colours);

// The accelerator letter of a label: the character after its first "&",
// else a blank.
char LabelMnemonic(const char* label);

// What a transparent control shows under itself: the parent's painted pixels
// behind the control's client area, copied into dc (the control's size).
void CopyParentBackground(CWnd* control, CDC* dc);

// A control's paint drawn off screen: a bitmap of the client area's size,
// copied to the window when the object goes.
class COffscreenPaint : public CDC {
 public:
  explicit COffscreenPaint(CWnd* control);
  ~COffscreenPaint() override;
  const CRect& Client() const { return m_client; }

 private:
  CPaintDC m_paint;
  CRect m_client;
  CBitmap m_bitmap;
  CBitmap* m_pOld = nullptr;
};

// A child window's rectangle in its parent's client coordinates (empty when
// the parent has no child of the id).
CRect ChildRect(const CWnd* parent, int id);

// A control's window class of this library (CS_DBLCLKS, the default window
// procedure, no cursor, icon or brush), registered on first use; a failed
// registration throws the class library's resource exception.
void UseLibraryWindowClass(CREATESTRUCT& cs, const char* name);
