// A view of a song: it shows the song's title. The program's windows of a
// song derive from it; alone it is the view a song opens in until the track
// view takes that place.
#pragma once

#include "CBaseAppView.h"
#include "CSet.h"
#include "CView.h"

class CTarvelinDoc;
class CTrack;

// The view id of the plain song view.
constexpr UINT ID_VIEW_PLAIN = 0x7FFFFFFE;

class CAppView : public CView, public CBaseAppView {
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

  // Whether the view (its frame) is of a kind its caller asks about by number.
  virtual BOOL IsViewKind(int nKind) { return FALSE; }
  // Adds the tracks the view has selected; TRUE when it added any.
  virtual BOOL GetSelectedTracks(BOOL bFlag, CSet<CTrack*>* pTracks) { return FALSE; }
  // The numbers of the tracks selected here, else in the song's track view.
  virtual BOOL CollectSelectedTrackNumbers(CTarvelinDoc* pDoc, CSet<int>* pNumbers);
  // Whether the view is, while active, of a kind its caller asks about.
  virtual BOOL IsActiveViewKind(int nKind) { return FALSE; }
};
