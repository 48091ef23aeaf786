#include "CDocSelectCommands.h"
#include "CEvtFiltPropPage.h"
#include "CPresetAuditionPropertySheet.h"
#include "EvtFiltRes.h"
#include "ResString.h"

#include "CAppShell.h"
#include "CAppView.h"
#include "CAppViewMixIn.h"
#include "CBaseApp.h"
#include "CMDIChildWnd.h"
#include "CCmdTarget.h"
#include "CMeterKeyMap.h"
#include "CSelectByTimeDlg.h"
#include "CSelectionHolder.h"
#include "CSeq.h"
#include "CStream.h"
#include "CTarvelinDoc.h"
#include "CTrack.h"
#include "CTrkEvtSelection.h"
#include "MacroRecord.h"
#include "SongCmdRes.h"

namespace {
// The application view of the song's active window, unless that is the
// song's track view (whose selection is the song's own).
CAppViewMixIn* ActiveOtherView(CTarvelinDoc* pDoc) {
  CMDIChildWnd* child = GetActiveMDIChild();
  if (!child || child->GetActiveDocument() != pDoc) return nullptr;
  CWnd* start = child->GetActiveView() ? (CWnd*)child->GetActiveView() : (CWnd*)child;
  for (CWnd* w = start; w; w = w->GetParent()) {
    if (auto* view = dynamic_cast<CAppViewMixIn*>(w)) return view->GetViewId() == ID_VIEW_PLAIN ? nullptr : view;
    if (w == child) break;
  }
  return nullptr;
}
}  // namespace

void CDocSelectCommands::SetRange(CTarvelinDoc* pDoc, LONG nFrom, LONG nThru, BOOL bTakeOverTracks) {
  CTrkEvtSelection* sel = pDoc->GetSelection();
  // From another of the song's views, the range is over the tracks that
  // view works on: they become the selected tracks, all their events first.
  if (CAppViewMixIn* view = bTakeOverTracks ? ActiveOtherView(pDoc) : nullptr) {
    CSet<CTrack*> tracks;
    if (view->GetSelectedTracks(TRUE, &tracks) && tracks.GetCount() > 0) {
      CSet<int> numbers;
      for (int i = 0; i < tracks.GetCount(); ++i) numbers.Add(tracks.GetAt(i)->m_nNumber);
      sel->SelectTrackEvents(numbers);
    }
  }
  sel->SetTimeRange(nFrom, nThru);
  pDoc->GetSelectionHolder().NotifyRangeChanged(nullptr);
}

void CDocSelectCommands::SelectAll(CTarvelinDoc* pDoc) {
  pDoc->GetSelection()->SelectAll();
  pDoc->GetSelectionHolder().NotifyRangeChanged(nullptr);
  MacroRecordf("(TrackSelect 1 -1)");
  MacroRecordf("(= From 0)");
  MacroRecordf("(= Thru End)");
}

void CDocSelectCommands::SelectNone(CTarvelinDoc* pDoc) {
  pDoc->GetSelection()->SelectNone();
  pDoc->GetSelectionHolder().NotifyRangeChanged(nullptr);
  // The script form clears to 0..0 although the live range is Now..Now.
  MacroRecordf("(TrackSelect 0 -1)");
  MacroRecordf("(= From 0)");
  MacroRecordf("(= Thru 0)");
}

void CDocSelectCommands::SelectByTime(CTarvelinDoc* pDoc) {
  CTrkEvtSelection* sel = pDoc->GetSelection();
  CSelectByTimeDlg dlg(sel->GetFrom(), sel->GetThru());
  // The times show and parse in this song's measures, whichever window is
  // active (a script may run the command on a song in the background).
  SetActiveSeqOverride(pDoc->GetSeq());
  INT_PTR result = dlg.DoModal();
  SetActiveSeqOverride(nullptr);
  if (result != IDOK) return;
  LONG from = dlg.m_from.m_nValue, thru = dlg.m_thru.m_nValue;
  SetRange(pDoc, from, thru, TRUE);
  MacroRecordf("(= From %lu)", (unsigned long)from);
  MacroRecordf("(= Thru %lu)", (unsigned long)thru);
}

void CDocSelectCommands::FromNow(CTarvelinDoc* pDoc) {
  CTrkEvtSelection* sel = pDoc->GetSelection();
  LONG now = pDoc->GetSeq()->GetNow();
  LONG thru = sel->GetThru();
  if (now > thru) SetRange(pDoc, now, now, FALSE);
  else SetRange(pDoc, now, thru, thru != now);
  MacroRecordf("(= From %lu)", (unsigned long)now);
}

void CDocSelectCommands::ThruNow(CTarvelinDoc* pDoc) {
  CTrkEvtSelection* sel = pDoc->GetSelection();
  LONG t = pDoc->GetSeq()->GetNow();
  LONG from = sel->GetFrom();
  if (t > 0 && t > from) {
    // Now on a downbeat: the range ends before the measure that begins there.
    int m = 0, b = 0, k = 0;
    pDoc->GetSeq()->GetMeterKeyMap()->TicksToMbt(t, &m, &b, &k);
    if (b == 1 && k == 0) t -= 1;
  }
  if (t < from) SetRange(pDoc, t, t, FALSE);
  else SetRange(pDoc, from, t, from != t);
  MacroRecordf("(= Thru %lu)", (unsigned long)t);
}

void CDocSelectCommands::FromStart(CTarvelinDoc* pDoc) {
  SetRange(pDoc, 0, pDoc->GetSelection()->GetThru(), TRUE);
  MacroRecordf("(= From 0)");
}

void CDocSelectCommands::ThruEnd(CTarvelinDoc* pDoc) {
  LONG end = pDoc->GetSeq()->GetEndTime();
  LONG from = pDoc->GetSelection()->GetFrom();
  SetRange(pDoc, from < end ? from : end, end, TRUE);
  MacroRecordf("(= Thru End)");
}

void CDocSelectCommands::SelectRegion(CTarvelinDoc* pDoc, BOOL bPunch) {
  CSeq* seq = pDoc->GetSeq();
  LONG from = bPunch ? seq->m_nPunchIn : seq->m_Shuttle.nStart;
  LONG thru = bPunch ? seq->m_nPunchOut : seq->m_Shuttle.nEnd;
  if (from > thru) SetRange(pDoc, from, from, FALSE);
  else SetRange(pDoc, from, thru, from != thru);
}

BOOL CDocSelectCommands::HasWholeClips(CTarvelinDoc* pDoc) {
  CTrkEvtSelection* sel = pDoc->GetSelection();
  CSeq* seq = pDoc->GetSeq();
  for (int i = 0; i < seq->m_Tracks.GetCount(); i++) {
    CTrack* t = seq->m_Tracks.GetValueAt(i);
    if (!sel->IsTrackSelected(t->m_nNumber)) continue;
    for (int c = 0; c < t->GetClipCount(); c++) {
      CStream* clip = t->GetClip(c);
      if (clip->GetStartTime() >= sel->GetFrom() && clip->GetEndTime() <= sel->GetThru()) return TRUE;
    }
  }
  return FALSE;
}

void CDocSelectCommands::SelectSiblings(CTarvelinDoc* pDoc) {
  pDoc->GetSelection()->SelectLinkedClips();
  pDoc->GetSelectionHolder().NotifyRangeChanged(nullptr);
}


// Edit > Select > By Filter: filter 0 in its sheet; on OK its settings are
// recorded as script lines and the selected events that fail it are
// deselected. Cancel changes nothing.
BOOL CDocSelectCommands::RunSelectByFilter(CTarvelinDoc* pDoc) {
  if (!pDoc || !pDoc->GetSeq()) return FALSE;
  CString title;
  title.Format(GetCachedResString(nullptr, IDS_FILTER_TITLE), GetCachedResString(nullptr, IDS_FILTER_SELECT_SOME));
  CPresetAuditionPropertySheet sheet(pDoc, nullptr, nullptr, title.GetString(), nullptr, 0);
  CEvtFiltPropPage page(pDoc->GetSeq(), GetEvtFiltProps(), 0);
  sheet.AddPage(&page);
  if (sheet.DoModal() != IDOK) return FALSE;
  page.RecordFilterScript();
  pDoc->GetSelection()->SelectByFilter();
  return TRUE;
}

void CDocSelectCommands::Install(CTarvelinDoc* pDoc) {
  struct Entry {
    UINT id;
    void (*fn)(CTarvelinDoc*);
  };
  static const Entry kAlways[] = {
      {ID_SELECT_ALL, SelectAll},          {ID_SELECT_NONE, SelectNone},   {ID_SELECT_BYTIME, SelectByTime},
      {ID_SELECT_FROMNOW, FromNow},        {ID_SELECT_THRUNOW, ThruNow},   {ID_SELECT_FROMSTART, FromStart},
      {ID_SELECT_THRUEND, ThruEnd},
      {ID_SELECT_LOOP, [](CTarvelinDoc* d) { SelectRegion(d, FALSE); }},
      {ID_SELECT_PUNCH, [](CTarvelinDoc* d) { SelectRegion(d, TRUE); }},
  };
  for (const Entry& e : kAlways) {
    auto fn = e.fn;
    pDoc->OnCommandId(e.id, [pDoc, fn] { fn(pDoc); });
    pDoc->OnUpdateCommandUI(e.id, [](CCmdUI* ui) { ui->Enable(TRUE); });
  }
  // The selection always offers filtering; it needs selected events.
  pDoc->OnCommandId(ID_SELECT_BYFILTER, [pDoc] { RunSelectByFilter(pDoc); });
  pDoc->OnUpdateCommandUI(ID_SELECT_BYFILTER,
                          [pDoc](CCmdUI* ui) { ui->Enable(!pDoc->GetSelection()->IsEventSelectionEmpty()); });
  pDoc->OnCommandId(ID_SELECT_SIBLINGS, [pDoc] { SelectSiblings(pDoc); });
  pDoc->OnUpdateCommandUI(ID_SELECT_SIBLINGS, [pDoc](CCmdUI* ui) {
    ui->Enable(HasWholeClips(pDoc) && !pDoc->GetSelection()->IsEventSelectionEmpty());
  });
}
