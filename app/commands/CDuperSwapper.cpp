/*
 * Holds two versions of the parts of a song that one action changes and exchanges them on request.
 * The Dupe methods put live-to-copy pairs into m_tracks and m_streams; the Forget and AddCreated
 * methods leave a null copy there, which means that the live object itself changes songs. Swap
 * lets CheckMoves look at the planned moves first, then handles tracks before clips, then the maps
 * and markers, and last the selection ranges. As its steps are exchanges, the same call applies,
 * undoes and redoes the action.
 */
#include "CDuperSwapper.h"

#include <algorithm>
#include <new>
#include <vector>

#include "CMarkerList.h"
#include "CMeterKeyMap.h"
#include "CPlaybackSuspend.h"
#include "CSelectionHolder.h"
#include "CSeq.h"
#include "CStream.h"
#include "CTempoMap.h"
#include "CTrack.h"
#include "CTrkEvtSelection.h"
#include "DocHints.h"
#include "ISongDocument.h"

namespace {
// The largest signed 32-bit value, used as the end of a copied range so that the copy reaches to
// the end of the map.
constexpr LONG kMaxTime = 0x7fffffff;

// Gives -1 for a null track as well as for a clip the track does not hold.
int ClipIndex(const CTrack* t, const CStream* c) {
  for (int i = 0; t && i < t->GetClipCount(); i++)
    if (t->GetClip(i) == c) return i;
  return -1;
}

// Every track number of the song holding a clip of pClip's store.
void AddSharingTracks(CStream* pClip, CSet<int>& numbers, BOOL bExceptOwn) {
  CSeq* s = pClip->GetSeq();
  if (!s) return;
  // A clip alone in its store (the usual case) needs no walk of the song,
  // which keeps a swap's cost independent of the song's size.
  if (pClip->GetShareCount() == 1) {
    // The clip's own track is the only candidate here, so with bExceptOwn nothing is added.
    if (!bExceptOwn && pClip->GetTrack()) numbers.Add(pClip->GetTrack()->m_nNumber);
    return;
  }
  for (int i = 0; i < s->m_Tracks.GetCount(); i++) {
    CTrack* t = s->m_Tracks.GetValueAt(i);
    // The whole track is passed over, even when a second clip in it shares the store.
    if (bExceptOwn && t == pClip->GetTrack()) continue;
    for (int c = 0; c < t->GetClipCount(); c++)
      if (t->GetClip(c)->IsLinkedTo(pClip)) {
        numbers.Add(t->m_nNumber);
        // One linked clip is enough to name the track.
        break;
      }
  }
}
}  // namespace

CDuperSwapper::CDuperSwapper()
    : m_pShadowSeq(nullptr),
      m_pSeq(nullptr),
      m_bChanged(FALSE),
      m_bTempoDuped(FALSE),
      m_bMeterKeyDuped(FALSE),
      m_bMarkersDuped(FALSE) {}

CDuperSwapper::~CDuperSwapper() = default;

CDuperSwapper* CDuperSwapper::Create(CSeq* pSeq, CSelection* pSel) {
  if (!pSeq) return nullptr;
  CDuperSwapper* p = new (std::nothrow) CDuperSwapper();
  if (!p) return nullptr;
  p->m_pSeq = pSeq;
  p->m_pShadowSeq = CSeq::Create();
  if (!p->m_pShadowSeq) {
    Destroy(p);
    return nullptr;
  }
  pSeq->CopyProperties(p->m_pShadowSeq);
  // The shadow works with the live song's tempo map until DupeTempoMap restores its own, so an
  // action that leaves the tempo alone copies no map.
  p->m_pShadowSeq->UseTempoMap(pSeq->GetTempoMap());
  if (pSel) {
    CSelection* shadow = pSel->CloneForSong(p->m_pShadowSeq);
    if (!shadow || !p->m_selections.Add(pSel, shadow)) {
      // The pair did not get into m_selections, so Destroy would not find this shadow selection;
      // it is deleted here.
      delete shadow;
      Destroy(p);
      return nullptr;
    }
    if (!pSel->AddAdviseSink(p)) {
      // The pair must leave the dictionary before Destroy runs, which would otherwise delete the
      // shadow selection a second time.
      p->m_selections.RemoveKey(pSel);
      delete shadow;
      Destroy(p);
      return nullptr;
    }
  }
  return p;
}

// Unhooks from each live selection first, so that none is left with a pointer to the deleted sink.
// The shadow selections go before the shadow song they were cloned for.
void CDuperSwapper::Destroy(CDuperSwapper* p) {
  if (!p) return;
  for (int i = 0; i < p->m_selections.GetCount(); i++) {
    p->m_selections.GetKeyAt(i)->RemoveAdviseSink(p);
    delete p->m_selections.GetValueAt(i);
  }
  p->m_selections.RemoveAll();
  CSeq::Destroy(p->m_pShadowSeq);
  p->m_pShadowSeq = nullptr;
  delete p;
}

// Drops the pair so that a later Swap or Destroy does not touch the dead live selection. A
// selection that has no pair is ignored.
void CDuperSwapper::OnSelectionDestroyed(CSelection* pSel) {
  CSelection* shadow = nullptr;
  if (!m_selections.Lookup(pSel, &shadow)) return;
  m_selections.RemoveKey(pSel);
  delete shadow;
}

// --------------------------------------------------------------- copies

BOOL CDuperSwapper::DupeTrack(int nTrack, CTrack** ppCopy) {
  CTrack* live = m_pSeq->GetTrack(nTrack);
  if (!live) return FALSE;
  // The lookup goes by number in the shadow song, so a second request for the same track returns
  // the first copy with the edits made to it.
  if (CTrack* have = m_pShadowSeq->GetTrack(nTrack)) {
    if (ppCopy) *ppCopy = have;
    return TRUE;
  }
  CTrack* copy = live->Clone(m_pShadowSeq, 0, 1);
  if (!copy) return FALSE;
  // Swap finds copies only through m_tracks; a copy without an entry would never be exchanged, so
  // it is deleted again.
  if (!m_tracks.Add(live, copy)) {
    CTrack::Delete(copy);
    return FALSE;
  }
  m_bChanged = TRUE;
  if (ppCopy) *ppCopy = copy;
  return TRUE;
}

BOOL CDuperSwapper::DupeStream(CStream* pClip, CStream** ppCopy) {
  CStream* have = nullptr;
  if (m_streams.Lookup(pClip, &have)) {
    if (ppCopy) *ppCopy = have;
    return TRUE;
  }
  // A clip copy has to lie in a track of the shadow song, so the clip must have a track, and that
  // track is copied first.
  if (!pClip->GetTrack()) return FALSE;
  CTrack* trackCopy = nullptr;
  if (!DupeTrack(pClip->GetTrack()->m_nNumber, &trackCopy)) return FALSE;
  CStream* copy = pClip->Clone(trackCopy, CStream::CloneLinked);
  if (!copy) return FALSE;
  if (!m_streams.Add(pClip, copy)) {
    CStream::Destroy(copy);
    return FALSE;
  }
  m_bChanged = TRUE;
  // Shadow selections refer only to clips of the shadow song.
  for (int i = 0; i < m_selections.GetCount(); i++) m_selections.GetValueAt(i)->ReplaceStream(pClip, copy);
  if (ppCopy) *ppCopy = copy;
  return TRUE;
}

// ppCopy receives the copy of pClip alone; the copies of its linked clips are reached through
// m_streams. When one of them fails, the copies made before it stay.
BOOL CDuperSwapper::DupeStreamAndLinks(CStream* pClip, CStream** ppCopy) {
  if (!DupeStream(pClip, ppCopy)) return FALSE;
  if (!pClip->HasLinkedClipInSong()) return TRUE;
  for (int i = 0; i < m_pSeq->m_Tracks.GetCount(); i++) {
    CTrack* t = m_pSeq->m_Tracks.GetValueAt(i);
    for (int c = 0; c < t->GetClipCount(); c++) {
      CStream* s = t->GetClip(c);
      if (s != pClip && s->IsLinkedTo(pClip) && !DupeStream(s, nullptr)) return FALSE;
    }
  }
  return TRUE;
}

// Linked clips turn up again later in this walk; DupeStream finds them in m_streams and makes no
// second copy.
BOOL CDuperSwapper::DupeAudioStreams() {
  for (int i = 0; i < m_pSeq->m_Tracks.GetCount(); i++) {
    CTrack* t = m_pSeq->m_Tracks.GetValueAt(i);
    for (int c = 0; c < t->GetClipCount(); c++)
      if (t->GetClip(c)->GetAudioCount() > 0 && !DupeStreamAndLinks(t->GetClip(c), nullptr)) return FALSE;
  }
  return TRUE;
}

BOOL CDuperSwapper::DupeTempoMap() {
  if (m_bTempoDuped) return TRUE;
  if (!m_pShadowSeq->RestoreOwnTempoMap()) return FALSE;
  if (!m_pSeq->GetTempoMap()->CopyRange(m_pShadowSeq->GetTempoMap(), 0, kMaxTime, nullptr)) return FALSE;
  // Set only after the copy succeeded, so a failed call can be repeated. Swap tests this flag
  // apart from m_bChanged, which is why a change of tempo alone does not set m_bChanged.
  m_bTempoDuped = TRUE;
  return TRUE;
}

BOOL CDuperSwapper::DupeMeterKeyMap() {
  if (m_bMeterKeyDuped) return TRUE;
  if (!m_pSeq->GetMeterKeyMap()->CopyRange(m_pShadowSeq->GetMeterKeyMap(), 1, kMaxTime, nullptr)) return FALSE;
  m_bMeterKeyDuped = TRUE;
  return TRUE;
}

BOOL CDuperSwapper::DupeMarkers() {
  if (m_bMarkersDuped) return TRUE;
  if (!m_pSeq->GetMarkers()->CopyRange(m_pShadowSeq->GetMarkers(), 0, kMaxTime, nullptr)) return FALSE;
  m_bMarkersDuped = TRUE;
  return TRUE;
}

namespace {
// The entry whose copy is pCopy marks its live object to move; TRUE when
// there was one.
template <class T>
BOOL ForgetCopy(CDict<T*, T*>& dict, T* pCopy) {
  for (int i = 0; pCopy && i < dict.GetCount(); i++)
    if (dict.GetValueAt(i) == pCopy) {
      // The key stays and only the copy goes: the null tells Swap to move the live object to the
      // other song.
      dict.SetValueAt(i, nullptr);
      return TRUE;
    }
  return FALSE;
}
}  // namespace

// The copy itself is not deleted here. It must be out of the shadow song before Swap, because
// CheckMoves refuses to move a live track whose number is still taken there.
void CDuperSwapper::ForgetTrack(CTrack* pCopy) {
  if (ForgetCopy(m_tracks, pCopy)) m_bChanged = TRUE;
}

// A track created in the shadow song enters the live song at the first Swap and goes back at the
// next, since its null entry moves it each time.
BOOL CDuperSwapper::AddCreatedTrack(CTrack* pNew) {
  if (!pNew || !m_tracks.SetAt(pNew, nullptr)) return FALSE;
  m_bChanged = TRUE;
  return TRUE;
}

void CDuperSwapper::ForgetStream(CStream* pCopy) {
  if (ForgetCopy(m_streams, pCopy)) m_bChanged = TRUE;
}

BOOL CDuperSwapper::AddCreatedStream(CStream* pNew) {
  if (!pNew || !m_streams.SetAt(pNew, nullptr)) return FALSE;
  m_bChanged = TRUE;
  return TRUE;
}

// ----------------------------------------------------------------- swap

BOOL CDuperSwapper::CheckMoves() const {
  // Without m_bChanged Swap moves no track or clip.
  if (!m_bChanged) return TRUE;
  // Where each song's track numbers stand once the tracks have moved.
  CSet<int> moving;
  for (int i = 0; i < m_tracks.GetCount(); i++) {
    if (m_tracks.GetValueAt(i)) continue;
    CTrack* t = m_tracks.GetKeyAt(i);
    if (!t->m_pSeq || (t->m_pSeq != m_pSeq && t->m_pSeq != m_pShadowSeq)) return FALSE;
    // For example, live track 5 cannot move while the shadow song still holds a track 5.
    if (OtherSong(t->m_pSeq)->GetTrack(t->m_nNumber)) return FALSE;
    if (!moving.Add(t->m_nNumber, TRUE)) return FALSE;  // two tracks of one number cross
  }
  for (int i = 0; i < m_streams.GetCount(); i++) {
    CStream* c = m_streams.GetKeyAt(i);
    CStream* copy = m_streams.GetValueAt(i);
    CTrack* t = c->GetTrack();
    // Swap reads the track of the clip without a further test, so a clip outside any track is
    // refused here.
    if (!t) return FALSE;
    if (copy) {
      if (!copy->GetTrack()) return FALSE;
      continue;
    }
    CTrack* moved = nullptr;
    // A clip whose track moves travels with it.
    if (m_tracks.Lookup(t, &moved) && !moved) continue;
    if (!OtherSong(t->m_pSeq)->GetTrack(t->m_nNumber)) return FALSE;
  }
  return TRUE;
}

BOOL CDuperSwapper::Swap(BOOL bFirstSwap) {
  if (!CheckMoves()) return FALSE;
  ISongDocument* pDoc = ISongDocument::FromSeq(m_pSeq);
  auto notify = [this, pDoc](int nHint, LPARAM l) {
    if (!pDoc || !m_bNotifyViews) return;
    if (m_bNoRemoveHints && (nHint == HINT_TRACK_REMOVED || nHint == HINT_CLIP_REMOVED)) return;
    pDoc->NotifyViews(nullptr, nHint, l);
  };
  CPlaybackSuspend suspend(m_pSeq);
  // Both versions get the same current position, so exchanging the properties cannot set the live
  // song back to an older one.
  m_pShadowSeq->m_nNow = m_pSeq->m_nNow;
  m_pSeq->SwapProperties(m_pShadowSeq);
  if (m_bChanged) {
    // Track numbers are gathered in sets, so a track with several changed clips gets one hint of
    // each sort, sent once the clips are in place.
    CSet<int> settings, contents;
    std::vector<CStream*> returning;
    for (int i = 0; i < m_tracks.GetCount(); i++) {
      CTrack* live = m_tracks.GetKeyAt(i);
      CTrack* copy = m_tracks.GetValueAt(i);
      if (copy) {
        live->SwapProperties(copy);
        settings.Add(live->m_nNumber);
        continue;
      }
      // The removal hint goes out while the track still lies in the live song; a track that
      // arrives is told later with the changed contents.
      if (live->m_pSeq == m_pSeq)
        notify(HINT_TRACK_REMOVED, live->m_nNumber);
      else
        contents.Add(live->m_nNumber);
      CSeq* other = OtherSong(live->m_pSeq);
      if (!other->GetTrack(live->m_nNumber)) live->MoveToSong(other);
    }
    for (int i = 0; i < m_streams.GetCount(); i++) {
      CStream* live = m_streams.GetKeyAt(i);
      CStream* copy = m_streams.GetValueAt(i);
      if (copy) {
        // The live clip stays in its track and keeps its identity; only what it holds is exchanged
        // with the copy.
        live->Swap(copy);
        contents.Add(live->GetTrack()->m_nNumber);
        AddSharingTracks(live, contents, FALSE);
      } else {
        CSeq* here = live->GetSeq();
        // Tracks have moved by now. If track 4 has just gone to the shadow song, its clips lie
        // there too and the live song has no track 4, so target is null and the clip needs no move
        // of its own.
        CTrack* target = OtherSong(here)->GetTrack(live->GetTrack()->m_nNumber);
        if (target) {
          // The place has to be read before the move. A newly created clip has no recorded place
          // when it first arrives, so it stays where MoveToTrack put it.
          if (here == m_pSeq) m_clipPlaces.SetAt(live, ClipIndex(live->GetTrack(), live));
          else if (m_clipPlaces.Lookup(live)) returning.push_back(live);
          if (here == m_pSeq) {
            notify(HINT_CLIP_REMOVED, (LPARAM)live);
            contents.Add(live->GetTrack()->m_nNumber);
          } else {
            contents.Add(live->GetTrack()->m_nNumber);
          }
          live->MoveToTrack(target, TRUE);
          if (live->GetSeq() == m_pSeq) AddSharingTracks(live, contents, FALSE);
        } else {
          // The clip travelled with its track, which the track loop has dealt with; only other
          // tracks that share its store are added.
          AddSharingTracks(live, contents, TRUE);
        }
      }
      // Selections hear of moved clips too, with copy null.
      for (int k = 0; k < m_selections.GetCount(); k++)
        m_selections.GetKeyAt(k)->OnStreamSwapped(m_selections.GetValueAt(k), live, copy, bFirstSwap);
    }
    // Clips that came back stand where they stood, the earliest place first.
    std::sort(returning.begin(), returning.end(), [this](CStream* a, CStream* b) {
      int ia = 0, ib = 0;
      m_clipPlaces.Lookup(a, &ia);
      m_clipPlaces.Lookup(b, &ib);
      return ia < ib;
    });
    for (CStream* c : returning) {
      int place = 0;
      m_clipPlaces.Lookup(c, &place);
      CTrack* t = c->GetTrack();
      const int now = ClipIndex(t, c);
      // A clip that came back at index 2 with a recorded place of 1 is taken out and put in at 1;
      // one already at or before its place is left alone. If the insertion fails, the clip is
      // appended so that the track does not lose it.
      if (now > place && t->m_Clips.RemoveAt(now) && !t->m_Clips.InsertAt(place, c)) t->m_Clips.Add(c);
    }
    for (int i = 0; i < settings.GetCount(); i++) notify(HINT_TRACK_SETTINGS, settings.GetAt(i));
    for (int i = 0; i < contents.GetCount(); i++) notify(HINT_TRACK_CONTENTS, contents.GetAt(i));
  }
  if (m_bTempoDuped) {
    m_pSeq->GetTempoMap()->Swap(m_pShadowSeq->GetTempoMap());
    // The comparison runs after the exchange, but tells just as well whether the live map changed;
    // equal maps give no hint.
    if (m_pSeq->GetTempoMap()->IsDifferent(m_pShadowSeq->GetTempoMap())) notify(HINT_TEMPO, -1);
  }
  if (m_bMeterKeyDuped) {
    m_pSeq->GetMeterKeyMap()->Swap(m_pShadowSeq->GetMeterKeyMap());
    if (m_pSeq->GetMeterKeyMap()->IsDifferent(m_pShadowSeq->GetMeterKeyMap())) notify(HINT_METERKEY, -1);
  }
  if (m_bMarkersDuped) {
    m_pSeq->GetMarkers()->Swap(m_pShadowSeq->GetMarkers());
    if (m_pSeq->GetMarkers()->IsDifferent(m_pShadowSeq->GetMarkers())) notify(HINT_MARKERS, -1);
  }
  for (int i = 0; i < m_selections.GetCount(); i++) {
    CSelection* live = m_selections.GetKeyAt(i);
    CSelection* shadow = m_selections.GetValueAt(i);
    // The first swap follows the edits, so both ranges are brought up to date from their contents.
    // Later swaps only exchange these two finished ranges.
    if (bFirstSwap) {
      live->UpdateRangeIfDirty();
      shadow->UpdateRangeIfDirty();
    } else {
      live->SwapRange(shadow);
    }
  }
  if (pDoc && m_bNotifyViews) pDoc->GetSelectionHolder().NotifyRangeChanged(nullptr);
  return TRUE;
}
