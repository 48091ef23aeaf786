// A view of a song: it shows the song's title. The program's windows of a
// song derive from it; alone it is the view a song opens in until the track
// view takes that place.
#pragma once

#include "CView.h"

class CTarvelinDoc;

// The view id of the plain song view.
constexpr UINT ID_VIEW_PLAIN = 0x7FFFFFFE;

class CAppView : public CView {
  DECLARE_DYNCREATE(CAppView)
 public:
  CAppView();
  CTarvelinDoc* GetDocument() const;
  virtual UINT GetViewId() const { return ID_VIEW_PLAIN; }
  void OnDraw(CDC* pDC) override;
  void OnInitialUpdate() override;
};
