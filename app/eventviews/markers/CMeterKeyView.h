// The meter/key view: the song's meter and key-signature changes as a list,
// one row per entry ("%5u\t%2d/%2d\t%s": measure, meter, key name), with
// Insert, Delete and Change through the Meter/Key Signature dialog, each one
// undo snapshot of the map named "Change Meter/Key". The first entry can be
// changed but never deleted. Selecting rows selects the time they cover.
#pragma once

#include "CMapListView.h"

struct CMeterEntry;
class CMeterKeyMap;

class CMeterKeyListBox : public CMapListBox {
 public:
  CMeterKeyListBox();
  void DrawItem(LPDRAWITEMSTRUCT dis) override;
};

class CMeterKeyView : public CMapListView {
  DECLARE_DYNCREATE(CMeterKeyView)
 public:
  CMeterKeyView();
  ~CMeterKeyView() override;

  // --- the application view ---
  CBaseAppViewFactory* GetFactory() override;
  UINT GetViewId() override;
  void GetFrameTitle(CString& strTitle) override;

  // The row text of an entry.
  static CString RowText(const CMeterEntry& e);
  void Refill();
  void OnInsert();
  void OnChange();
  void OnDelete();
  CMeterKeyMap* Map() const;

  int OnCreate(LPCREATESTRUCT cs) override;
  void OnInitialUpdate() override;
  void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
  void OnDraw(CDC* pDC) override;
  void OnSize(UINT type, int cx, int cy) override;

  CMeterKeyListBox m_list;

 private:
  void InstallCommands();
  // A snapshot of the map, the edit on its duplicate, and the commit; FALSE
  // (and "Out of memory.") when any step fails.
  template <class F>
  BOOL EditMap(F&& edit);
};

