// The tempo view's list of tempo changes (its frame's right column, hidden
// at zero width until Tempo List shows it): one row per entry of the tempo
// map, "time\ttempo", with Insert Tempo, Delete Tempo (never the first) and
// Tempo Properties; selecting rows selects the time they cover and, while
// the song is stopped, moves Now to the caret row.
#pragma once

#include "CMapListBox.h"
#include "CView.h"

class CTarvelinDoc;

class CTempoListBox : public CMapListBox {
 public:
  CTempoListBox();
  void DrawItem(LPDRAWITEMSTRUCT dis) override;
};

class CTempoListView : public CView {
  DECLARE_DYNCREATE(CTempoListView)
 public:
  CTempoListView();
  CTarvelinDoc* GetDocument() const;
  // The row text of an entry.
  CString RowText(int nIndex) const;
  void Refill();
  void OnDeleteTempo();

  int OnCreate(LPCREATESTRUCT cs) override;
  void OnInitialUpdate() override;
  void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
  void OnDraw(CDC* pDC) override {}
  BOOL OnEraseBkgnd(CDC* pDC) override;
  void OnSize(UINT type, int cx, int cy) override;
  void OnSetFocus(CWnd* pOld) override;

  CTempoListBox m_list;

 private:
  void InstallCommands();
};
