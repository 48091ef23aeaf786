/*
 * Runs one plug-in over the selected audio in three ways: in place, onto new stereo tracks, or
 * into a pair of return tracks. Execute shows the dialog and calls Do. Body then gathers the
 * clips' wave events on scratch tracks, lets CAudAMFilter process them, writes the outputs to song
 * tracks and may cut the source range. Stereo outputs are made under numbers from 256 up, and Do
 * and Redo move them beside their sources afterwards. The same callbacks serve collecting and
 * cutting, with m_nPass telling them which is under way.
 */
#include "CCmdAudAMFilter.h"

#include <algorithm>

#include "AudError.h"
#include "CAudEvent.h"
#include "CAudTrack.h"
#include "CAudioPlugInManager.h"
#include "CCmdAud.h"
#include "CDuperSwapper.h"
#include "CEvent.h"
#include "CPlaybackSuspend.h"
#include "CPlugIn.h"
#include "CPlugInDlg.h"
#include "CSeq.h"
#include "CStream.h"
#include "CTarvelinDoc.h"
#include "CTrack.h"
#include "CTrkEvtSelection.h"
#include "DocHints.h"
#include "ISongDocument.h"
#include "PlugInHostRes.h"
#include "ReportAudioError.h"
#include "SeqEngine.h"
#include "afx/AfxMsgBox.h"
#include "com/ObjBase.h"
#include "dshow/DShow.h"

CCmdAudAMFilter::CCmdAudAMFilter(IBaseFilter* pPlugIn, REFCLSID clsid, UINT nCommandId)
    : m_pPlugIn(pPlugIn), m_clsid(clsid), m_nCommandId(nCommandId), m_nCurTrack(-1), m_nPass(0),
      m_pCurScratch(nullptr), m_pDlg(nullptr), m_nMode(AMFILTER_MONO_INPLACE), m_nReturnTrack(0),
      m_bKeepSource(FALSE), m_bCollectFailed(FALSE), m_pDoc(nullptr) {}

CCmdAudAMFilter::~CCmdAudAMFilter() {
  DeleteScratchTracks();
  if (m_pPlugIn) m_pPlugIn->Release();
}

// Body calls this at its start and on its ways out, so no scratch track outlives a run. The two
// maps of clip pointers are cleared with the tracks, since those clips may go away later.
void CCmdAudAMFilter::DeleteScratchTracks() {
  for (int i = 0; i < m_Sources.GetCount(); i++) {
    CAudTrack* t = m_Sources.GetValueAt(i);
    // The sources point at the clips' wave events and never own them.
    t->SetDocument(nullptr);
    t->RemoveAll();
    delete t;
  }
  m_Sources.RemoveAll();
  for (int i = 0; i < m_Destinations.GetCount(); i++) {
    // What the engine wrote and nothing took over yet.
    CAudTrack* t = m_Destinations.GetValueAt(i);
    t->SetDocument(nullptr);
    t->DestroyAndRemoveAll();
    delete t;
  }
  m_Destinations.RemoveAll();
  m_pCurScratch = nullptr;
  m_EventClips.clear();
  m_CutEvents.clear();
}

void CCmdAudAMFilter::Notify(int nHint, LPARAM lParam) {
  if (m_pDoc) m_pDoc->NotifyViews(nullptr, nHint, lParam);
}

BOOL CCmdAudAMFilter::Execute(CTrkEvtSelection* pSel) {
  m_pDoc = CTarvelinDoc::FromSeq(pSel->GetSeq());
  CPlugIn* entry = CAudioPlugInManager::GetInstance()->FindByCommand(m_nCommandId);
  // The dialog lives on the stack, so m_pDlg is valid just until Execute ends. Do has to run
  // before that, because Body reads the mixing settings through it.
  CPlugInDlg dlg(m_pDoc, m_clsid, m_pPlugIn, entry ? (LPCSTR)entry->m_strShortName : "", this, TRUE);
  m_pDlg = &dlg;
  BOOL bOk = dlg.DoModal() == IDOK ? Do(pSel) : FALSE;
  m_pDlg = nullptr;
  // Released and set to null here so that the destructor does not release it a second time. The
  // release comes before CoFreeUnusedLibraries, which can then unload the plug-in's library.
  if (m_pPlugIn) m_pPlugIn->Release();
  m_pPlugIn = nullptr;
  CoFreeUnusedLibraries();
  return bOk;
}

BOOL CCmdAudAMFilter::Prepare(CTrkEvtSelection* pSel, CDuperSwapper* pSnapshot) {
  if (!CCmdAudBase::Prepare(pSel, pSnapshot)) return FALSE;
  // Do tells the views once, after the outputs are in place.
  if (pSnapshot) pSnapshot->m_bNotifyViews = FALSE;
  return TRUE;
}

BOOL CCmdAudAMFilter::Do(CTrkEvtSelection* pSel) {
  if (!CCommand::Do(pSel)) return FALSE;
  PlaceStereoTracks();
  Notify(HINT_TRACK_CONTENTS, -1);
  return TRUE;
}

BOOL CCmdAudAMFilter::Undo() {
  if (m_nState != StateDone) return FALSE;
  // Sent before the tracks are renumbered, because UnplaceStereoTracks clears the list of numbers.
  for (int n : m_InsertedNumbers) Notify(HINT_TRACK_REMOVED, n);
  UnplaceStereoTracks();
  if (!CCommand::Undo()) {
    // The base undo failed, so the outputs go back beside their sources and the command stays
    // done.
    PlaceStereoTracks();
    return FALSE;
  }
  // This covers new return tracks. Stereo outputs were recorded under 256 and up, and their
  // removal was already announced by their placed numbers.
  for (int n : m_CreatedTracks)
    if (n <= LastTrack) Notify(HINT_TRACK_REMOVED, n);
  Notify(HINT_TRACK_CONTENTS, -1);
  return TRUE;
}

BOOL CCmdAudAMFilter::Redo() {
  // Playback is suspended for the whole redo, including the renumbering after it.
  CPlaybackSuspend suspend(m_pSwapper ? m_pSwapper->GetSeq() : nullptr);
  if (!CCommand::Redo()) return FALSE;
  PlaceStereoTracks();
  Notify(HINT_TRACK_CONTENTS, -1);
  return TRUE;
}

// Output k of the sources' outputs (two per source, left first) has the
// temporary number FirstTempTrack + k and goes directly after its source,
// which by then has moved up by the two outputs of every source before it.
void CCmdAudAMFilter::PlaceStereoTracks() {
  m_InsertedNumbers.clear();
  CSeq* s = m_pSwapper ? m_pSwapper->GetSeq() : nullptr;
  if (!s || m_nMode != AMFILTER_STEREO_TRACKS) return;
  for (int k = 0; k < (int)m_SourceOfOutput.size(); k++) {
    // With sources 3 and 5, k = 0 and 1 give 4 and 5, and k = 2 and 3 give 8 and 9, because source
    // 5 has by then moved to 7. The sum counts the earlier sources as lower ones, so the sources
    // must be listed in ascending order.
    const int at = m_SourceOfOutput[(size_t)k] + (k / 2) * 2 + 1 + (k % 2);
    // Goes from the top down, so that each track moves to a number that has just been vacated.
    for (int n = LastTrack; n >= at; n--)
      if (CTrack* t = s->GetTrack(n)) t->SetNumber(n + 1);
    if (CTrack* t = s->GetTrack(FirstTempTrack + k)) t->SetNumber(at);
    m_InsertedNumbers.push_back(at);
  }
}

void CCmdAudAMFilter::UnplaceStereoTracks() {
  CSeq* s = m_pSwapper ? m_pSwapper->GetSeq() : nullptr;
  if (!s) return;
  // Goes backwards, because each stored number was chosen after the shifts of the outputs before
  // it.
  for (int k = (int)m_InsertedNumbers.size() - 1; k >= 0; k--) {
    const int at = m_InsertedNumbers[(size_t)k];
    if (CTrack* t = s->GetTrack(at)) t->SetNumber(FirstTempTrack + k);
    for (int n = at + 1; n <= LastTrack + 1; n++)
      if (CTrack* t = s->GetTrack(n)) t->SetNumber(n - 1);
  }
  m_InsertedNumbers.clear();
}

// Plays PlaceStereoTracks through on a list of numbers, without touching the song. With source 3
// and a highest track of 254, the first output moves that track to 255 and the second would move
// it to 256, so the answer is FALSE. A highest track of 253 still fits.
BOOL CCmdAudAMFilter::StereoPlacementFits(CSeq* pLive) const {
  std::vector<int> numbers;
  for (int i = 0; pLive && i < pLive->m_Tracks.GetCount(); i++)
    if (pLive->m_Tracks.GetKeyAt(i) <= LastTrack) numbers.push_back(pLive->m_Tracks.GetKeyAt(i));
  for (int k = 0; k < (int)m_SourceOfOutput.size(); k++) {
    const int at = m_SourceOfOutput[(size_t)k] + (k / 2) * 2 + 1 + (k % 2);
    if (at > LastTrack) return FALSE;
    for (int& n : numbers)
      if (n >= at && ++n > LastTrack) return FALSE;
    numbers.push_back(at);
  }
  return TRUE;
}

// Makes the scratch track that stands for this song track, with its mix settings. A volume of -1
// means none is set, so the scratch track keeps its default. The document is attached later, in
// Body.
int CCmdAudAMFilter::OnTrack(CTrkEvtSelection*, CTrack* pTrack) {
  if (!pTrack->IsAudioTrack()) return FOREACH_NEXT;
  auto* t = new CAudTrack;
  if (pTrack->m_nVolume != -1) t->SetVolume(pTrack->m_nVolume);
  t->SetPan(pTrack->m_nPan);
  t->SetVelPlus(pTrack->m_nVelPlus);
  t->SetOutputChannel(SeqPortToAudioOutput(pTrack->m_nPort));
  t->SetTrackNumber(pTrack->m_nNumber);
  if (!m_Sources.SetAt(pTrack->m_nNumber, t)) {
    delete t;
    m_bCollectFailed = TRUE;
    return FOREACH_STOP;
  }
  m_TrackNames[pTrack->m_nNumber] = pTrack->m_strName;
  return FOREACH_NEXT;
}

int CCmdAudAMFilter::OnStream(CTrkEvtSelection*, CStream* pClip) {
  if (m_nPass == 1) {
    if (pClip->GetEventCount() > 0) return FOREACH_NEXT;
    // The clip is forgotten before it is destroyed, and FOREACH_REMOVED tells the walk that it is
    // gone.
    ForgetStream(pClip);
    CStream::Destroy(pClip);
    return FOREACH_REMOVED;
  }
  if (CCmdAud::GiveClipPrivateWaves(pClip)) return FOREACH_NEXT;
  m_bCollectFailed = TRUE;
  return FOREACH_STOP;
}

int CCmdAudAMFilter::OnEvent(CTrkEvtSelection*, CStream* pClip, int nIndex) {
  LONG start = 0;
  CAudEvent* a = CCmdAud::WaveAt(pClip, nIndex, &start);
  // A clip without any audio is left at once; otherwise just this event is passed over.
  if (!a) return pClip->GetAudioCount() == 0 ? FOREACH_SKIP_CLIP : FOREACH_NEXT;
  if (m_nPass == 1) {
    // Merely noted here, since removing events during the walk would shift the indices it is
    // using.
    m_CutEvents.emplace_back(pClip, nIndex);
    return FOREACH_NEXT;
  }
  const int nTrack = pClip->GetTrack() ? pClip->GetTrack()->m_nNumber : -1;
  if (nTrack != m_nCurTrack || !m_pCurScratch) {
    m_nCurTrack = nTrack;
    m_pCurScratch = nullptr;
    if (!m_Sources.Lookup(nTrack, &m_pCurScratch) || !m_pCurScratch) {
      m_bCollectFailed = TRUE;
      return FOREACH_STOP;
    }
  }
  // The scratch track gets the clip's own event, not a copy. That is why in-place processing needs
  // no writing back, and why the sources are never destroyed with their scratch tracks.
  if (!CCmdAud::AddAtAnchor(m_pCurScratch, start, a)) {
    m_bCollectFailed = TRUE;
    return FOREACH_STOP;
  }
  if (m_nMode == AMFILTER_STEREO_TRACKS) m_EventClips[a] = pClip;
  return FOREACH_NEXT;
}

BOOL CCmdAudAMFilter::Body(CTrkEvtSelection* pDupSel) {
  m_nMode = AMFILTER_MONO_INPLACE;
  m_nReturnTrack = 0;
  m_bKeepSource = FALSE;
  if (m_pDlg) {
    m_nMode = m_pDlg->GetMixing().nMixMode;
    m_nReturnTrack = m_pDlg->GetMixing().nReturnTrack;
    m_bKeepSource = m_pDlg->GetMixing().bKeepSource;
  }
  m_InsertedNumbers.clear();
  m_CreatedTracks.clear();
  m_SourceNames.clear();
  m_SourceOfOutput.clear();
  m_TrackNames.clear();
  m_nPass = 0;
  m_nCurTrack = -1;
  m_pCurScratch = nullptr;
  m_bCollectFailed = FALSE;
  DeleteScratchTracks();
  if (!m_pSwapper) return FALSE;
  // New wave files go to the live song's audio document (a shadow song has none).
  CSeq* live = m_pSwapper->GetSeq();
  CAudDocument* aud = live ? live->m_pAudDoc : nullptr;
  // The mix needs the return track and the one after it, so 254 is the highest number accepted.
  if (m_nMode == AMFILTER_SEND_SUBMIX && (m_nReturnTrack < 0 || m_nReturnTrack + 1 > LastTrack)) {
    AfxMessageBox(IDS_AMFILTER_NO_ROOM);
    return FALSE;
  }
  if (!pDupSel->ForEachTrack(this)) {
    DeleteScratchTracks();
    return FALSE;
  }
  for (int i = 0; i < m_Sources.GetCount(); i++) m_Sources.GetValueAt(i)->SetDocument(aud);
  if (m_nMode == AMFILTER_STEREO_TRACKS) {
    for (int i = 0; i < m_Sources.GetCount(); i++) {
      const int src = m_Sources.GetKeyAt(i);
      for (int j = 0; j < 2; j++) {
        m_SourceOfOutput.push_back(src);
        m_SourceNames.push_back(m_TrackNames[src]);
      }
    }
    // Nothing is numbered above 255: outputs that would push a track there
    // are refused before the plug-in runs.
    if (!StereoPlacementFits(live)) {
      m_SourceOfOutput.clear();
      DeleteScratchTracks();
      AfxMessageBox(IDS_AMFILTER_NO_ROOM);
      return FALSE;
    }
    for (int k = 0; k < (int)m_SourceOfOutput.size(); k++) m_Destinations.SetAt(FirstTempTrack + k, new CAudTrack);
  } else if (m_nMode == AMFILTER_SEND_SUBMIX) {
    m_Destinations.SetAt(m_nReturnTrack, new CAudTrack);
    m_Destinations.SetAt(m_nReturnTrack + 1, new CAudTrack);
  }
  // Clips come before events, so the pointers gathered are those the clips hold once
  // GiveClipPrivateWaves has run on them.
  if (!pDupSel->ForEachStream(this, FALSE) || !pDupSel->ForEachEvent(this, TRUE)) {
    DeleteScratchTracks();
    return m_bCollectFailed ? ReportAudioError() : FALSE;
  }
  BOOL bAny = FALSE;
  for (int i = 0; i < m_Sources.GetCount(); i++) bAny |= m_Sources.GetValueAt(i)->GetLength() > 0;
  if (!bAny) {
    // An empty list keeps PlaceStereoTracks from moving anything, as no outputs were made. The
    // failure paths clear it for the same reason.
    m_SourceOfOutput.clear();
    DeleteScratchTracks();
    return TRUE;   // nothing selected to process: the song stays as it was
  }
  for (int i = 0; i < m_Destinations.GetCount(); i++) m_Destinations.GetValueAt(i)->SetDocument(aud);
  CAudAMFilter filter(aud, m_pPlugIn);
  if (!filter.Apply(&m_Sources, &m_Destinations, m_lFrom, m_lThru, m_nMode)) {
    m_SourceOfOutput.clear();
    DeleteScratchTracks();
    return ReportAudioError();
  }
  // Writing must come before cutting: it clones the source clips and looks them up through
  // m_EventClips, and cutting may destroy clips that become empty.
  BOOL bOk = m_nMode == AMFILTER_MONO_INPLACE || WriteDestinations(pDupSel, m_nMode);
  if (bOk && !m_bKeepSource && m_nMode != AMFILTER_MONO_INPLACE) bOk = CutSourceRange(pDupSel);
  DeleteScratchTracks();
  if (!bOk) m_SourceOfOutput.clear();
  return bOk;
}

namespace {
// The last event of a scratch track placed at or before a position: the
// source event a part of the output was made from.
CAudEvent* SourceEventAt(CAudTrack* pSource, LONG lPosition) {
  CAudEvent* found = nullptr;
  // Scans to the end and keeps the last match. With events at 0, 1000 and 2000, position 1500
  // gives the one at 1000. A position before the first event gives null.
  for (int i = 0; pSource && i < pSource->GetLength(); i++)
    if (pSource->GetPositionAt(i) <= lPosition) found = pSource->GetAt(i);
  return found;
}
}  // namespace

BOOL CCmdAudAMFilter::WriteDestinations(CTrkEvtSelection*, EAMFilterMixMode mode) {
  CSeq* live = m_pSwapper->GetSeq();
  CSeq* shadow = m_pSwapper->GetShadowSeq();
  for (int i = 0; i < m_Destinations.GetCount(); i++) {
    const int key = m_Destinations.GetKeyAt(i);
    CAudTrack* dest = m_Destinations.GetValueAt(i);
    // The results change hands one by one; what is left on failure the
    // scratch track still owns.
    std::vector<std::pair<LONG, CAudEvent*>> made;
    for (int j = 0; j < dest->GetLength(); j++) made.emplace_back(dest->GetPositionAt(j), dest->GetAt(j));
    dest->RemoveAll();
    size_t next = 0;
    // Destroys the results from next on. Those before it already belong to song events, so no
    // result is freed twice.
    auto giveBack = [&] {
      for (; next < made.size(); next++) CAudEvent::Destroy(made[next].second);
      return FALSE;
    };
    CTrack* track = nullptr;
    // Stereo keys start at 256 and so name no live track, which means their tracks are created. A
    // return track may exist already and is then duplicated into the snapshot.
    if (live->GetTrack(key)) {
      // An existing return track keeps its name, port, volume and pan.
      if (!m_pSwapper->DupeTrack(key, &track) || !track) return giveBack();
    } else {
      track = CTrack::Create(shadow, key);
      if (!track || !m_pSwapper->AddCreatedTrack(track)) {
        // The swapper did not take the track, so it is still ours to delete.
        if (track) CTrack::Delete(track);
        return giveBack();
      }
      m_CreatedTracks.push_back(key);
      if (mode == AMFILTER_STEREO_TRACKS && !m_SourceNames[(size_t)i].empty())
        track->SetName((m_SourceNames[(size_t)i] + " + ").c_str());
      track->m_nPort = SeqWrapAudioPort(0);
      track->m_nVolume = 127;
      // The lower-numbered track of a pair is the left one.
      track->m_nPan = i % 2 ? 127 : 0;
    }
    CStream* clip = nullptr;
    CStream* from = nullptr;
    while (next < made.size()) {
      const LONG lPos = made[next].first;
      CAudEvent* a = made[next].second;
      // A submix result gets a clip of its own. In stereo mode, successive results from the same
      // source clip share one clone of it, and a new clone starts when the owner changes.
      if (mode == AMFILTER_SEND_SUBMIX) {
        if (clip) clip->SortEvents();
        clip = CStream::Create(track, 0, TRUE);
        if (!clip) return giveBack();
        SnapshotStream(clip);
      } else {
        CAudTrack* src = nullptr;
        m_Sources.Lookup(m_SourceOfOutput[(size_t)i], &src);
        CStream* owner = nullptr;
        auto it = m_EventClips.find(SourceEventAt(src, lPos));
        if (it != m_EventClips.end()) owner = it->second;
        if (!owner) return giveBack();
        if (owner != from || !clip) {
          if (clip) clip->SortEvents();
          // A copy of the source clip without its audio: its other events stay.
          clip = owner->Clone(track, CStream::CloneCopy);
          if (!clip) return giveBack();
          clip->StripWaveEvents(FALSE);
          SnapshotStream(clip);
          from = owner;
        }
      }
      CEvent e;
      e.InitWave(a);  // the record owns the result from here on
      // Advanced as soon as the event owns the result, so a failed insert below does not make
      // giveBack destroy it again.
      next++;
      e.SetSampleStartTime(live, lPos, FALSE);
      // Inserting after events of equal time keeps results in the order they came.
      if (!clip->InsertEvent(clip->FindFirstAfter((LONG)e.GetTime()), e)) return giveBack();
    }
    if (clip) clip->SortEvents();
  }
  return TRUE;
}

BOOL CCmdAudAMFilter::CutSourceRange(CTrkEvtSelection* pDupSel) {
  m_nPass = 1;
  m_CutEvents.clear();
  if (!pDupSel->ForEachEvent(this, TRUE)) return FALSE;
  // Last first, so that the earlier indices of a clip stay where they were.
  std::sort(m_CutEvents.begin(), m_CutEvents.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first < b.first : a.second > b.second;
  });
  CSeq* live = m_pSwapper->GetSeq();
  for (const auto& [clip, index] : m_CutEvents) {
    LONG start = 0, end = 0;
    const CEvent* rec = clip->GetEventSpan(index, &start, &end);
    // Events that merely touch the range, ending at its start or beginning at its end, are left
    // alone.
    if (!rec || end <= m_lFrom || start >= m_lThru) continue;
    if (start >= m_lFrom && end <= m_lThru) {
      if (!clip->RemoveEvents(index, 1)) return FALSE;
      continue;
    }
    // Edits go to a copy of the record first: a failure leaves the clip as it was.
    CEvent head;
    clip->GetEvent(head, index);
    CAudEvent* a = head.GetAudEvent();
    if (!a) return FALSE;
    CEvent tail;
    // The range lies inside the event, so two pieces remain. With range 1000 to 3000 and an event
    // from 500 to 4000, the clone loses its first 2500 and starts at 3000, while the original is
    // cut from offset 500 on.
    if (start < m_lFrom && end > m_lThru) {
      CAudEvent* rest = a->CreateClone();
      if (!rest) return FALSE;
      tail.InitWave(rest);
      if (!rest->Delete(0, m_lThru - start)) return FALSE;
      tail.SetSampleStartTime(live, m_lThru, FALSE);
    }
    if (start < m_lFrom) {
      if (!a->Delete(m_lFrom - start, a->GetDuration())) return FALSE;
    } else {
      // The event starts inside the range and runs past it, so its front goes and the rest starts
      // at the range's end. An event from 2000 to 4000 loses its first 1000 and starts at 3000.
      if (!a->Delete(0, m_lThru - start)) return FALSE;
      head.SetSampleStartTime(live, m_lThru, FALSE);
    }
    if (!clip->SetEvent(index, head)) return FALSE;
    // Appended at the end so that the lower indices still to be handled do not shift; the order by
    // time is restored once all cuts are done.
    if (tail.GetAudEvent() && !clip->InsertEvent(clip->GetEventCount(), tail)) return FALSE;
  }
  CStream* last = nullptr;
  for (const auto& ce : m_CutEvents)
    if (ce.first != last) {
      ce.first->SortEvents();
      last = ce.first;
    }
  m_CutEvents.clear();
  // With m_nPass still 1, this walk makes OnStream remove the clips that have no events left.
  return pDupSel->ForEachStream(this, FALSE);
}
