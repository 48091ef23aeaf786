// A view of a song: it shows the song's title. The program's windows of a
// song derive from it; alone it is the view a song opens in until the track
// view takes that place.
#pragma once

#include "CBaseAppView.h"
#include "CView.h"

class CTarvelinDoc;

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
};
