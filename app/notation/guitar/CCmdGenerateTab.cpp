/*
 * Gives the notes of one track new strings. Execute narrows the shown tracks to those selected and
 * asks the dialog, Apply sets up a fresh generator from the track's strings and settings, and Body
 * does the work on the shadow selection. Body gives up without a generator, so Apply has to come
 * first. OnEvent only gathers notes into m_Notes during the walk; Body sorts them and assigns
 * strings afterwards.
 */
#include "CCmdGenerateTab.h"

#include <algorithm>

#include "CDict.h"
#include "CDuperSwapper.h"
#include "CEvent.h"
#include "CMeterKeyMap.h"
#include "CSeq.h"
#include "CStream.h"
#include "CTrack.h"
#include "CTrackTuning.h"
#include "CTrkEvtSelection.h"
#include "ISongDocument.h"

CCmdGenerateTab::CCmdGenerateTab(const CDict<int, CTrack*>* pShownTracks) : m_Shown(ShownTracks(pShownTracks)) {}

std::vector<int> CCmdGenerateTab::ShownTracks(const CDict<int, CTrack*>* pShownTracks) {
  std::vector<int> out;
  if (pShownTracks)
    for (int i = 0; i < pShownTracks->GetCount(); i++) out.push_back(pShownTracks->GetKeyAt(i));
  // Candidates keeps this order, so shown tracks 5, 2, 9 reach the dialog as 2, 5, 9.
  std::sort(out.begin(), out.end());
  return out;
}

CCmdGenerateTab::~CCmdGenerateTab() { delete m_pGen; }

std::vector<int> CCmdGenerateTab::Candidates(const std::vector<int>& shown, CTrkEvtSelection* pSel) {
  std::vector<int> out;
  if (!pSel) return out;
  for (int n : shown)
    if (pSel->IsTrackSelected(n)) out.push_back(n);
  return out;
}

BOOL CCmdGenerateTab::Execute(CTrkEvtSelection* pSel) {
  std::vector<int> candidates = Candidates(m_Shown, pSel);
  if (candidates.empty()) return FALSE;
  CGenerateTabDlg dlg(pSel->GetSeq(), candidates);
  if (dlg.DoModal() != IDOK) return FALSE;
  return Apply(pSel, dlg.GetTrack(), dlg.GetSettings());
}

BOOL CCmdGenerateTab::Apply(CTrkEvtSelection* pSel, int nTrack, const std::map<int, TabSettings>& settings) {
  CSeq* seq = pSel ? pSel->GetSeq() : nullptr;
  CTrack* t = seq ? seq->GetTrack(nTrack) : nullptr;
  if (!t || !t->m_pTuning) return FALSE;
  TabSettings s = TabSettings::FromTuning(*t->m_pTuning);
  // The tuning's own settings serve only when the map has no entry for nTrack.
  if (auto it = settings.find(nTrack); it != settings.end()) s = it->second;
  m_nTrack = nTrack;
  m_Settings = settings;
  // A second Apply must not inherit the notes registered with the earlier generator.
  delete m_pGen;
  m_pGen = new CGenTab;
  CWArray<DWORD> open;
  t->m_pTuning->CopyStringsTo(open);
  m_pGen->SetStrings(open);
  m_pGen->SetParams(s.nMethod, s.nFingerSpan, s.nLowestFret, s.nFirstChannel, s.bSkipChannel10, s.nFrets);
  m_pGen->SetSong(seq);
  return Do(pSel);
}

BOOL CCmdGenerateTab::Body(CTrkEvtSelection* pDupSel) {
  if (!m_pGen) return FALSE;
  // The context is read from the live song: the shadow holds only copies
  // of what the selection holds.
  ISongDocument* doc = pDupSel->GetDoc();
  CSeq* live = doc ? doc->GetSeq() : nullptr;
  // The settings belong to the tracks and go with this undo step.
  for (const auto& [n, s] : m_Settings) {
    // Each track in the map is copied, even when its notes stay as they are, so that the settings
    // land in the copy's tuning.
    CTrack* copy = nullptr;
    if (!m_pSwapper || !m_pSwapper->DupeTrack(n, &copy) || !copy) return FALSE;
    if (copy->m_pTuning) s.ToTuning(*copy->m_pTuning);
  }
  const LONG from = pDupSel->GetFrom();
  CTrack* t = live ? live->GetTrack(m_nTrack) : nullptr;
  if (from > 0 && t) {
    // Notes still sounding at From hold their strings.
    const LONG start = live->GetMeterKeyMap()->PrevMeasure(from);
    for (int c = 0; c < t->GetClipCount(); c++) {
      CStream* clip = t->GetClip(c);
      for (int i = clip->FindFirstAtOrAfter(start); i >= 0 && i < clip->GetEventCount(); i++) {
        CEvent e;
        clip->GetEvent(e, i);
        // With start 960 and From 1920, events at 960 to 1919 are registered; the one at 1920 ends
        // this clip, as it may be selected itself.
        if ((LONG)e.GetTime() >= from) break;
        m_pGen->RegisterKeptNote(e, clip, i);
      }
    }
  }
  m_Notes.clear();
  if (!pDupSel->ForEachEvent(this, FALSE)) return FALSE;
  // Clips are walked one after another; the generator needs start order.
  std::stable_sort(m_Notes.begin(), m_Notes.end(), [](const NoteAt& a, const NoteAt& b) { return a.t < b.t; });
  // Equal starts keep the order of the walk. An event is written back only when AssignString
  // returns true.
  for (const NoteAt& n : m_Notes) {
    CEvent e;
    n.clip->GetEvent(e, n.i);
    if (m_pGen->AssignString(e, n.clip, n.i, TRUE)) n.clip->SetEvent(n.i, e);
  }
  m_Notes.clear();
  return TRUE;
}

int CCmdGenerateTab::OnEvent(CTrkEvtSelection*, CStream* pClip, int nIndex) {
  const CEvent* e = pClip->GetEventRef(nIndex);
  // The selection may span several tracks; notes of the others are passed over without ending the
  // walk.
  if (e && e->GetType() == CEvent::Note && pClip->GetTrack() && pClip->GetTrack()->m_nNumber == m_nTrack)
    m_Notes.push_back({pClip->GetEventTime(nIndex), pClip, nIndex});
  return FOREACH_NEXT;
}
