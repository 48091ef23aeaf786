// A view of a song: it shows the song's title. The program's views of a
// song derive from it; alone it is a plain window of no registered kind.
#pragma once

#include "CAppViewMixIn.h"
#include "CView.h"

class CTarvelinDoc;
class CTrack;

// The view id of the song's main view, the track view: the id of the song
// template's own frame and view.
constexpr UINT ID_VIEW_TRACK = 0x7FFFFFFE;
constexpr UINT ID_VIEW_PLAIN = ID_VIEW_TRACK;

class CAppView : public CView, public CAppViewMixIn {
  DECLARE_DYNCREATE(CAppView)
 public:
  CAppView();
  CTarvelinDoc* GetDocument() const;
  // The plain view is of no registered kind: the layout stream leaves it
  // out and it stays when the song's views are closed.
  CBaseAppViewFactory* GetFactory() override { return nullptr; }
  UINT GetViewId() override { return ID_VIEW_PLAIN; }
  BOOL ClosesWithDocument() override { return GetFactory() != nullptr; }
  void OnDraw(CDC* pDC) override;
  void OnInitialUpdate() override;
  void OnDestroy() override;

 protected:
  // A layout record that is the frame's placement alone (44 bytes): a
  // record of any other length is refused.
  BOOL SavePlacementLayout(CFile* pFile);
  BOOL LoadPlacementLayout(CFile* pFile, const LayoutChunkHeader* pHeader, DWORD nLength);
};
