// The clips pane's pictures of its clips as last drawn: the fill, the
// miniature of the events, the linked mark and the name of each clip in
// view, kept in an off-screen bitmap and copied back on the next paint while
// nothing a picture shows has changed. A repaint of an unchanged pane (a
// window uncovered, a selection or the focus moved elsewhere) then costs a
// copy per clip instead of a walk of all the clip's events.
//
// A picture is keyed by everything its pixels follow: the clip's store and
// its edit serial, the clip's place, the pane's origin, zoom and width, the
// colours, the name and font, the options and the device's resolution. Any
// other key is a miss, and the caller draws the picture anew.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "COffscreenDC.h"

class CStream;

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
  int nFlags = 0;   // options and states that change the drawing
  int nScanBack = 0;
  int nBkMode = 0;
  double dDeviceScale = 1;
  LOGFONT font{};
  std::string strName;
  bool operator==(const CLIPPICTUREKEY& o) const;
};

class CClipPictureCache {
 public:
  // The picture of pClip for key: *pbDraw is TRUE when the caller must draw
  // it (a new picture, or the key changed). The context's viewport origin
  // puts the pane's coordinates on the picture. Null when no bitmap could
  // be made: the caller draws straight into the pane.
  CDC* Find(const CStream* pClip, const CLIPPICTUREKEY& key, CDC* pTarget, BOOL* pbDraw);
  // A paint pass begins and ends: pictures unused in the last passes go
  // once the cache holds many more than a pass uses.
  void BeginPass();
  void EndPass();
  void Clear() { m_entries.clear(); }
  int GetCount() const { return (int)m_entries.size(); }

  long m_nDrawn = 0;  // pictures drawn anew (tests, benchmarks)

 private:
  struct Entry {
    CLIPPICTUREKEY key;
    COffscreenDC dc;
    CSize size;
    unsigned nPass = 0;
  };
  std::unordered_map<const CStream*, std::unique_ptr<Entry>> m_entries;
  unsigned m_nPass = 0;
  int m_nUsedInPass = 0;
};
