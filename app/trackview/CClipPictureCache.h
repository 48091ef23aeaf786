// The clips pane's pictures of its clips as last drawn: the fill, the
// miniature of the events, the linked mark, the name and (unless the
// selection's dots lie over the clip) the frame of each MIDI clip in view. A repaint of an unchanged pane (a window uncovered, a selection or
// the focus moved elsewhere) then costs a copy per clip instead of a walk of
// all the clip's events.
//
// A picture is keyed by everything its pixels follow: the clip's store and
// its edit serial, the clip's place, the pane's origin, zoom and width, the
// colours, the name and font, the options and the device's resolution.
#pragma once

#include <string>

#include "CPartPictureCache.h"

struct CLIPPICTUREKEY {
  const void* pStore = nullptr;
  DWORD nEditSerial = 0;
  LONG nStart = 0, nEnd = 0;
  LONG nOrigin = 0;
  int nZoom = 0, nTimebase = 0, nSongTimebase = 0;
  int nPaneWidth = 0;
  RECT rcClip{};    // the clip's rectangle in the pane
  RECT rcPicture{}; // the part of it the picture holds (inside the pane)
  COLORREF crBack = 0, crText = 0;
  COLORREF crFrameLight = 0, crFrameDark = 0;  // the frame's, when the picture holds it
  int nFlags = 0;   // options and states that change the drawing
  int nScanBack = 0;
  int nBkMode = 0;
  double dDeviceScale = 1;
  LOGFONT font{};
  std::string strName;
  bool operator==(const CLIPPICTUREKEY& o) const;
};

// The pictures of the pane's MIDI clips, found by the clip.
using CClipPictureCache = CPartPictureCache<CLIPPICTUREKEY>;
