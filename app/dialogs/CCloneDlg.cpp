#include "CCloneDlg.h"

#include "CCloneTrack.h"
#include "CDocCommandHooks.h"
#include "CSeq.h"
#include "CTarvelinDoc.h"
#include "CTrack.h"
#include "MacroRecord.h"

CCloneDlg::CCloneDlg(CPropBool& events, CPropBool& properties, CPropInt& toTrack, CWnd* pParent)
    : CGenDialog(IDD_CLONE, pParent) {
  BindProperty(IDC_CLONE_EVENTS, &events);
  BindProperty(IDC_CLONE_PROPERTIES, &properties);
  BindProperty(IDC_CLONE_TO_TRACK, &toTrack);
}

BOOL RunTrackClone(CTarvelinDoc* pDoc) {
  CSeq* seq = pDoc->GetSeq();
  CTrack* source = seq->GetTrack(pDoc->GetCurrentTrack());
  if (!source) return FALSE;
  // Kept while the program runs, proposed afresh on each use.
  static CPropBool events(TRUE), properties(TRUE);
  static CPropInt toTrack(1, 1, 256);
  events.m_bValue = source->GetClipCount() > 0;
  properties.m_bValue = TRUE;
  toTrack.m_nValue = ProposedCloneDestination(pDoc);
  CCloneDlg dlg(events, properties, toTrack);
  if (dlg.DoModal() != IDOK) return FALSE;
  // A track without clips has no events to give.
  if (source->GetClipCount() == 0) events.m_bValue = FALSE;
  MacroRecordCommand(seq, "TrackClone", &events, &properties, &toTrack, nullptr);
  CloneCurrentTrack(pDoc, events.m_bValue, properties.m_bValue, toTrack.m_nValue - 1);
  return TRUE;
}

void InstallTrackClone() {
  CDocCommandHooks::Get().runTrackClone = [](CTarvelinDoc* pDoc) { RunTrackClone(pDoc); };
}
