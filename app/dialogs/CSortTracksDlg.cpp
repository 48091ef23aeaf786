/*
 * Asks for a sort key and order and passes them to SortTracks; both values are static, so the
 * dialog opens with the previous choice.
 */
#include "CSortTracksDlg.h"

#include "CDocCommandHooks.h"
#include "CSortTracks.h"
#include "CTarvelinDoc.h"

CSortTracksDlg::CSortTracksDlg(CPropEnum& sortBy, CPropEnum& order, CWnd* pParent)
    : CGenDialog(IDD_SORT_TRACKS, pParent) {
  BindProperty(IDC_SORT_NAME, &sortBy);
  BindProperty(IDC_SORT_DESCENDING, &order);
}

BOOL RunSortTracks(CTarvelinDoc* pDoc) {
  // Kept while the program runs.
  static CPropEnum sortBy(CSortTracks::ByName, 0, 6);
  static CPropEnum order(CSortTracks::Ascending, 0, 1);
  CSortTracksDlg dlg(sortBy, order);
  if (dlg.DoModal() != IDOK) return FALSE;
  return SortTracks(pDoc, sortBy.GetInt(), order.GetInt());
}

void InstallSortTracks() {
  // The hook returns nothing, so the menu command does not learn whether the user cancelled.
  CDocCommandHooks::Get().runSortTracks = [](CTarvelinDoc* pDoc) { RunSortTracks(pDoc); };
}
