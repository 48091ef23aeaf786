// One axis of the audio view: the scale (units per pixel), the origin (the
// unit at the pane's left or top edge), the scroll extent and the scroll
// bar that shows it. Horizontal units are samples of the song's audio,
// vertical units lane units (32768 a lane). Pixel offsets handed out are
// limited to +-32767, what drawing takes.
#pragma once

#include "win32/Win32Types.h"

class CScrollBar;
class CWnd;

class CAudioViewAxis {
 public:
  enum { Horizontal = 0, Vertical = 1 };
  static constexpr LONG kMaxPixel = 32767;

  // The pane edge to the unit, in pixels (negative left of or above the
  // edge), rounded the way the painter and the hit test agree on.
  int ToPixel(LONG nUnits) const;
  LONG FromPixel(int nPixel) const;

  // The pane's client width (height for the vertical axis): the pane's
  // when it has a window, else m_nClientSize.
  int ClientSize() const;
  // The visible span in units.
  LONG VisibleSpan() const;
  // Recomputes the steps, the largest origin and the bar's range from the
  // extent; keeps the origin (or makes it 0 when everything fits).
  void UpdateScrollBar();
  // The new origin for a scroll code (0/1 line, 2/3 page, 5 thumb track,
  // 6 top, 7 bottom), clamped to [0, max origin]; others leave it.
  LONG OriginForScroll(UINT nCode, UINT nThumb) const;
  // Scrolls by the code (ScrollTo with redrawing).
  void OnScroll(UINT nCode, UINT nThumb);
  // Moves the origin and the scroll box; with bRedraw the pane and its
  // companion scroll their pixels (above one unit per pixel) or repaint.
  void ScrollTo(LONG nOrigin, BOOL bRedraw);
  BOOL ZoomIn(float fFactor);
  BOOL ZoomOut(float fFactor);
  // Ignores a scale outside the limits; TRUE when it was taken.
  BOOL SetScale(float fScale);

  float m_fScale = 1000.0f;
  float m_fMaxScale = 10000.0f;
  float m_fMinScale = 0.03125f;
  LONG m_nOrigin = 0;
  LONG m_nPageStep = 1;
  LONG m_nLineStep = 1;
  LONG m_nMaxOrigin = 0;
  LONG m_nExtent = 0;
  LONG m_nMouseUnits = -1;
  LONG m_nScrollRange = 0;
  int m_nOrientation = Horizontal;
  BOOL m_bScrollable = FALSE;
  CWnd* m_pPane = nullptr;
  CScrollBar* m_pScrollBar = nullptr;
  CWnd* m_pCompanion = nullptr;
  int m_nClientSize = 0;  // without a pane window
};
