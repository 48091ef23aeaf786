// The data a drag offers (or the clipboard holds): bytes cached at once, or
// formats rendered only when a drop target asks for them (delayed
// rendering into a memory file, OnRenderFileData).
//
// DoDragDrop runs the drag: inside the program on the layer's own loop
// (the source holds the mouse, the windows under the pointer that
// registered a COleDropTarget are offered the data with the keys held, the
// release drops, Esc cancels); once the pointer leaves the program's
// windows, where the window system has a drag of its own, that drag carries
// the data on to other programs, each format as its MIME type.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "CCmdTarget.h"
#include "COleDataObject.h"
#include "CRect.h"

class CFile;

class COleDataSource : public CCmdTarget {
public:
  COleDataSource() = default;
  ~COleDataSource() override;
  COleDataSource(const COleDataSource&) = delete;
  COleDataSource& operator=(const COleDataSource&) = delete;

  // The data in a format as a global block, which the source then owns.
  void CacheGlobalData(CLIPFORMAT cfFormat, HGLOBAL hGlobal, LPFORMATETC lpFormatEtc = nullptr);
  // The layer's form of the same: the bytes themselves.
  void AfxCacheData(CLIPFORMAT cfFormat, std::string bytes);
  // The format is rendered by OnRenderFileData when asked for.
  void DelayRenderFileData(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc = nullptr);
  void Empty();

  // Writes the format's data into the file; FALSE when it cannot (the
  // target then gets none). The base renders nothing.
  virtual BOOL OnRenderFileData(LPFORMATETC lpFormatEtc, CFile* pFile);

  // Runs the drag from a press of the left button until its release: the
  // effect the target took (one of dwEffects), or DROPEFFECT_NONE when the
  // drag was cancelled, dropped where nothing took it, or never left the
  // start rectangle (a click). lpRectStartDrag (screen): where the pointer
  // may move before the drag starts (null: the desktop's drag distance
  // around the pointer).
  DROPEFFECT DoDragDrop(DWORD dwEffects = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK,
                        LPCRECT lpRectStartDrag = nullptr, void* pDropSource = nullptr);

  // The layer's: the formats offered, in the order they were added, and the
  // bytes of one (FALSE: not offered, or it would not render).
  std::vector<CLIPFORMAT> AfxGetFormats() const;
  BOOL AfxRender(CLIPFORMAT cfFormat, std::string& out);

private:
  struct Entry {
    CLIPFORMAT format;
    bool delayed;
    std::string bytes;
  };
  std::vector<Entry> m_entries;
  Entry* Find(CLIPFORMAT cfFormat);
  void Put(Entry e);
};
