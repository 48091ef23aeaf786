/*
 * Moves one shared options record between the registry and the options sheet. ShowDragDropOptions
 * loads the record, hands the page a pointer to it, and writes it back only when the sheet ends
 * with OK. The Tools menu reaches the same function through a document hook, in the menu's mode.
 */
#include "DragDropOptions.h"

#include "CDocCommandHooks.h"
#include "CDragDropPropPage.h"
#include "CTarvelinDoc.h"
#include "CPresetAuditionPropertySheet.h"
#include "CRegKey.h"
#include "ResString.h"
#include "SongCmdRes.h"

namespace {

// The sheet of the page alone; asked at a drop, it opens by the pointer.
class CDragDropSheet : public CPresetAuditionPropertySheet {
 public:
  CDragDropSheet(ISongDocument* pDoc, CDragDropPropPage* pPage)
      : CPresetAuditionPropertySheet(pDoc, nullptr, nullptr, GetCachedResString(nullptr, IDS_DRAGDROP_OPTIONS),
                                     nullptr, 0),
        m_pPage(pPage) {
    AddPage(pPage);
  }
  BOOL OnInitDialog() override {
    const BOOL r = CPresetAuditionPropertySheet::OnInitDialog();
    // The page is placed after the base initialization, and is given this sheet so that it can
    // position it.
    m_pPage->PlaceNearPointer(this);
    return r;
  }

 private:
  CDragDropPropPage* m_pPage;
};
}  // namespace

CDragDropOptions& DragDropOptions() {
  static CDragDropOptions o;
  return o;
}

void LoadDragDropOptions() {
  CDragDropOptions& o = DragDropOptions();
  CRegKey key(kDragDropKey, FALSE, REGHIVE_CURRENT_USER);
  auto flag = [&key](LPCSTR name, DWORD def) { return key.GetDword(name, def) != 0 ? TRUE : FALSE; };
  const DWORD behavior = key.GetDword("DropBehavior", 0);
  // The value is unsigned, so a stored -1 reads as 4294967295 and falls back to 0 like any other
  // number above 2.
  o.m_DropBehavior.m_int.m_nValue = behavior <= 2 ? (int)behavior : 0;
  o.m_SplitAudio.m_bValue = flag("SplitAudio", 1);
  o.m_MeasureAlign.m_bValue = flag("MeasureAlign", 1);
  o.m_AskEveryTime.m_bValue = flag("AskEveryTime", 1);
  o.m_LinkedClipsWhenPossible.m_bValue = flag("LinkedClipsWhenPossible", 0);
  // The loaded choice is copied aside because the page works on the record itself;
  // SaveDragDropOptions may need the old value after the record has changed.
  o.m_bKeptLinked = o.m_LinkedClipsWhenPossible.m_bValue;
  o.m_bLoaded = TRUE;
}

void SaveDragDropOptions(int nMode, BOOL bTransposing) {
  CDragDropOptions& o = DragDropOptions();
  // For a move (mode 0), or a copy with bTransposing TRUE, the linked-clips value is put back to
  // the loaded one, in the record as well as in the registry. This relies on an earlier
  // LoadDragDropOptions: without it m_bKeptLinked is still its initial FALSE, and that would be
  // stored.
  if (!((nMode == kDragDropAskCopy || nMode == kDragDropFromMenu) && !bTransposing))
    o.m_LinkedClipsWhenPossible.m_bValue = o.m_bKeptLinked;
  CRegKey key(kDragDropKey, TRUE, REGHIVE_CURRENT_USER);
  key.SetDword("DropBehavior", (DWORD)o.m_DropBehavior.GetInt());
  key.SetDword("SplitAudio", o.m_SplitAudio.m_bValue ? 1 : 0);
  key.SetDword("MeasureAlign", o.m_MeasureAlign.m_bValue ? 1 : 0);
  key.SetDword("AskEveryTime", o.m_AskEveryTime.m_bValue ? 1 : 0);
  key.SetDword("LinkedClipsWhenPossible", o.m_LinkedClipsWhenPossible.m_bValue ? 1 : 0);
}

BOOL ShowDragDropOptions(ISongDocument* pDoc, int nMode, BOOL bTransposing) {
  // Loading afresh also overwrites whatever a cancelled sheet may have left in the shared record.
  LoadDragDropOptions();
  CDragDropPropPage page(&DragDropOptions(), pDoc, nMode, bTransposing);
  // The sheet keeps a bare pointer to the page. Declared after it, the sheet is destroyed first,
  // while the page still exists.
  CDragDropSheet sheet(pDoc, &page);
  if (sheet.DoModal() != IDOK) return FALSE;
  SaveDragDropOptions(nMode, bTransposing);
  return TRUE;
}

void InstallDragDropOptions() {
  CDocCommandHooks::Get().runDragDropOptions = [](CTarvelinDoc* pDoc) {
    ShowDragDropOptions(pDoc, kDragDropFromMenu, FALSE);
  };
}
