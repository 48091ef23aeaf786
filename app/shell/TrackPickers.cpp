/*
 * Installs two modal dialogs as track pickers; the list picker succeeds on OK, while the single
 * picker also needs a track number of zero or more.
 */
#include "TrackPickers.h"

#include "CEventView.h"
#include "CPianoRollView.h"
#include "CPickTrackDlg.h"
#include "CPickTracksDlg.h"
#include "CAppShell.h"

void InstallTrackPickers() {
  EventListHooks::Get().pickTracks = [](CTarvelinDoc*, CSet<int>& tracks) -> BOOL {
    CPickTracksDlg dlg(tracks, GetMainFrameWnd());
    return dlg.DoModal() == IDOK;
  };
  CPianoRollView::s_pickTrack = [](CWnd* pParent, int* pnTrack) -> BOOL {
    CPickTrackDlg dlg(pnTrack, pParent);
    return dlg.DoModal() == IDOK && *pnTrack >= 0;
  };
}
