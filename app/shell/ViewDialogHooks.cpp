/*
 * Connects the views to their dialogs and import helpers by storing lambdas in the views' static
 * hooks and in shared hook objects. The note and lyric hooks run a modal dialog and write into the
 * event passed by reference only after OK, so cancelling leaves it as it was. The audio pulse
 * hooks have an installer of their own, which the main one calls too.
 */
#include "ViewDialogHooks.h"

#include <algorithm>

#include "CAppShell.h"
#include "CAudioView.h"
#include "CChordPropsDlg.h"
#include "CDocCommandHooks.h"
#include "CEventView.h"
#include "CFileOpenDlg.h"
#include "CLyricPropsDlg.h"
#include "CLyricsView.h"
#include "CMidiTrackStrip.h"
#include "CNotePropsDlg.h"
#include "CPatchBrowserDlg.h"
#include "CPianoRollView.h"
#include "CStaffView.h"
#include "CCmdDragDrop.h"
#include "DragDropOptions.h"
#include "CPickTrackDlg.h"
#include "CPickTracksDlg.h"
#include "ImportWave.h"
#include "VideoImport.h"
#include "SysxTransfer.h"
#include "CTarvelinDocTemplate.h"
#include "CTrack.h"

void InstallAudioPulseHooks() {
  CDocCommandHooks& doc = CDocCommandHooks::Get();
  doc.audioViewActive = [] { return CAudioView::GetActive() != nullptr; };
  doc.showAudioPulses = [](const std::vector<std::pair<LONG, LONG>>* pPulses) {
    // The active view is looked up at each call, because it can change between calls; with none,
    // the request is dropped. A null list hides the pulses, while an empty list still goes to
    // ShowPulses.
    CAudioView* v = CAudioView::GetActive();
    if (!v) return;
    if (pPulses) v->ShowPulses(*pPulses);
    else v->HidePulses();
  };
}

void InstallViewDialogHooks() {
  EventListHooks& list = EventListHooks::Get();
  auto pickTracks = [](CTarvelinDoc*, CSet<int>& tracks) -> BOOL {
    CPickTracksDlg dlg(tracks, GetMainFrameWnd());
    return dlg.DoModal() == IDOK;
  };
  list.pickTracks = pickTracks;
  CStaffView::s_pickTracks = pickTracks;
  CAudioView::s_pickTracks = pickTracks;
  InstallAudioPulseHooks();
  auto editChord = [](CEvent& chord, CTrack* pTrack, CWnd* pParent) -> BOOL {
    return EditChordEvent(chord, pTrack, pParent);
  };
  list.editChordEvent = editChord;
  CStaffView::s_editChordEvent = editChord;
  CStaffView::s_editNote = [](CEvent& note, CTrack* pTrack, int nKey, CWnd* pParent) -> BOOL {
    CNotePropsDlg dlg(pTrack, note, nKey, pParent);
    // Without a track the dialog keeps whatever song its constructor gave it.
    if (pTrack) dlg.m_pSong = pTrack->m_pSeq;
    if (dlg.DoModal() != IDOK) return FALSE;
    note = dlg.MakeNote();
    return TRUE;
  };
  CStaffView::s_editLyric = [](CEvent& lyric, CSeq* pSeq, CWnd* pParent) -> BOOL {
    CLyricPropsDlg dlg((LONG)lyric.GetTime(), lyric.GetText(), pSeq, pParent);
    if (dlg.DoModal() != IDOK) return FALSE;
    // The clamp comes before the cast: an entered -5 becomes 0, where the cast alone would give
    // 4294967291.
    lyric.SetTime((DWORD)std::max(0, dlg.m_time.m_nValue));
    lyric.SetText(dlg.m_text.m_strText);
    return TRUE;
  };
  list.readWaveFileInfo = [](CSeq* pSeq, CEvent& e, CEvent& second, LPCSTR pszPath) -> BOOL {
    return ImportWaveFile(pSeq, e, &second, pszPath);
  };
  auto pickTrack = [](CWnd* pParent, int* pnTrack) -> BOOL {
    CPickTrackDlg dlg(pnTrack, pParent);
    // OK with a negative track number, such as -1, counts as no choice.
    return dlg.DoModal() == IDOK && *pnTrack >= 0;
  };
  CPianoRollView::s_pickTrack = pickTrack;
  CLyricsView::s_pickTrack = pickTrack;
  CMidiTrackStrip::s_browsePatches = [](CTrack* pTrack, CWnd* pParent, int* pnBank, int* pnPatch) -> BOOL {
    return RunPatchBrowserForTrack(pTrack, pParent, pnBank, pnPatch);
  };
  InstallWaveImport();
  InstallDragDropOptions();
  InstallDragDropCommand();
  InstallVideoCommands();
  InstallSysxAutoSend();
  // AskOpenPath returns a reference, so this line replaces the function stored there.
  CTarvelinDocTemplate::AskOpenPath() = AskFileOpenPath;
}
