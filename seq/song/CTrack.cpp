/*
 * Creates, copies, moves and edits a song's tracks while keeping the song's track map, its audio
 * bridge and the playing engine in step. Create enters a track in the map under its number, and
 * Delete takes it out again before freeing what the track owns. The bridge is optional, so calls
 * to it sit behind a null check. The song counts its solo tracks, so a change of m_bSolo, or of
 * the song that holds a solo track, must be matched by CountSolo. Queries about events, times and
 * notes are answered by going through the clips.
 */
#include "CTrack.h"

#include <new>

#include "CEvent.h"
#include "CPercussionMap.h"
#include "CSeq.h"
#include "CSeqAudBridge.h"
#include "CStream.h"
#include "CTrackTuning.h"
#include "ISeqSongEngine.h"

// The -1 marks steer later calls: bank and patch let TakeBankSelMethodFromInstrument choose a
// method, the event count makes GetEventCount add up the clips, and the recording input, with an
// empty mask, lets SetRecordArm pick a default. The tuning and the map entry are still lacking
// here; Create supplies both.
CTrack::CTrack(CSeq* pSeq, int nNumber)
    : m_pSeq(pSeq),
      m_Clips(128),
      m_nNumber(nNumber),
      m_nPort(0),
      m_nChannel(-1),
      m_nTimePlus(0),
      m_nVolume(-1),
      m_nPan(-1),
      m_bMute(FALSE),
      m_bArchive(FALSE),
      m_bSolo(FALSE),
      m_bArmed(FALSE),
      m_bConsoleAutomation(FALSE),
      m_nKeyPlus(0),
      m_nVelPlus(0),
      m_nBankSelMethod(0),
      m_nBank(-1),
      m_nPatch(-1),
      m_nEventCount(-1),
      m_nClef(-127),
      m_pPercMap(nullptr),
      m_pTuning(nullptr),
      m_nRecInput(-1),
      m_nRecInputMask(0) {}

CTrack::~CTrack() = default;

// Returns null for a negative number or one the song already uses, so an existing track is not
// replaced.
CTrack* CTrack::Create(CSeq* pSeq, int nNumber) {
  if (!pSeq || nNumber < 0 || pSeq->m_Tracks.Lookup(nNumber)) return nullptr;
  CTrack* t = new (std::nothrow) CTrack(pSeq, nNumber);
  if (!t) return nullptr;
  t->m_pTuning = CTrackTuning::Create();
  // The map entry is the last step that can fail, so undoing needs only the two objects freed. The
  // bridge hears of the track after that, once it is in the map.
  if (!t->m_pTuning || !pSeq->m_Tracks.Add(nNumber, t)) {
    CTrackTuning::Destroy(t->m_pTuning);
    delete t;
    return nullptr;
  }
  if (pSeq->m_pAudBridge) pSeq->m_pAudBridge->OnTrackAdded(t);
  return t;
}

// The copy takes the same number as its source, so the target song must not use that number yet;
// cloning a registered track into its own song gives null.
CTrack* CTrack::Clone(CSeq* pSeq, int nClipMode, int nCopyProps) {
  CTrack* t = Create(pSeq, m_nNumber);
  if (!t) return nullptr;
  if (nCopyProps == 1) {
    CopyProperties(t);
    // Copying the vector may throw. The exception becomes a null result, and Delete takes the
    // half-built track out of the target song again.
    try {
      t->m_KeptChunks = m_KeptChunks;
    } catch (const std::bad_alloc&) {
      Delete(t);
      return nullptr;
    }
  }
  if (nClipMode != 0) {
    // Every value other than 0 and 1 copies the clips.
    int mode = nClipMode == 1 ? CStream::CloneLinked : CStream::CloneCopy;
    for (int i = 0; i < m_Clips.GetSize(); i++) {
      if (!m_Clips[i]->Clone(t, mode, TRUE)) {
        Delete(t);
        return nullptr;
      }
    }
  }
  if (pSeq->m_pAudBridge) pSeq->m_pAudBridge->OnTrackAdded(t);
  return t;
}

void CTrack::Delete(CTrack* pTrack) {
  if (!pTrack) return;
  CSeq* s = pTrack->m_pSeq;
  // The solo count is given back first, otherwise the song would go on treating its other tracks
  // as silenced by a solo that no longer exists.
  if (pTrack->m_bSolo && s) s->CountSolo(FALSE);
  if (s) {
    if (s->m_pAudBridge) s->m_pAudBridge->DestroyTrack(pTrack);
    s->RemoveMidiFxInsert(pTrack->m_nNumber);
    CTrack* under = nullptr;
    // The entry is removed only when it points to this track; a different track under the same
    // number keeps its place.
    if (s->m_Tracks.Lookup(pTrack->m_nNumber, &under) && under == pTrack) s->m_Tracks.RemoveKey(pTrack->m_nNumber);
  }
  CPercussionMap::Destroy(pTrack->m_pPercMap);
  pTrack->m_pPercMap = nullptr;
  CTrackTuning::Destroy(pTrack->m_pTuning);
  pTrack->m_pTuning = nullptr;
  // Each clip leaves the track's array as it is destroyed, from the last.
  while (pTrack->m_Clips.GetSize() > 0) CStream::Destroy(pTrack->m_Clips[pTrack->m_Clips.GetSize() - 1]);
  delete pTrack;
}

// Copies settings only. The number, the song, the clips, the cached event count and the kept
// chunks stay as they are in the destination; Clone handles clips and chunks itself.
void CTrack::CopyProperties(CTrack* pDest) {
  if (!pDest || pDest == this) return;
  pDest->m_strName = m_strName;
  pDest->m_nPort = m_nPort;
  pDest->m_nChannel = m_nChannel;
  pDest->m_nTimePlus = m_nTimePlus;
  pDest->m_nVolume = m_nVolume;
  pDest->m_nPan = m_nPan;
  pDest->m_bMute = m_bMute;
  pDest->m_bArmed = m_bArmed;
  pDest->m_bArchive = m_bArchive;
  pDest->m_nKeyPlus = m_nKeyPlus;
  pDest->m_nVelPlus = m_nVelPlus;
  pDest->m_nBankSelMethod = m_nBankSelMethod;
  pDest->m_nBank = m_nBank;
  pDest->m_nPatch = m_nPatch;
  pDest->m_nClef = m_nClef;
  pDest->m_nRecInput = m_nRecInput;
  pDest->m_nRecInputMask = m_nRecInputMask;
  pDest->m_bConsoleAutomation = m_bConsoleAutomation;
  // SetSolo is used in place of a plain assignment so that the destination's song counts the
  // change.
  pDest->SetSolo(m_bSolo);
  // The map and the tuning are cloned because each track destroys its own. A source without one
  // leaves the destination without one too.
  CPercussionMap* pm = m_pPercMap ? m_pPercMap->Clone() : nullptr;
  CPercussionMap::Destroy(pDest->m_pPercMap);
  pDest->m_pPercMap = pm;
  CTrackTuning* tu = m_pTuning ? m_pTuning->Clone() : nullptr;
  CTrackTuning::Destroy(pDest->m_pTuning);
  pDest->m_pTuning = tu;
  if (m_pSeq && pDest->m_pSeq && m_pSeq->m_pAudBridge) m_pSeq->m_pAudBridge->CopyTrackProps(this, pDest);
}

void CTrack::SwapProperties(CTrack* pOther) {
  if (!pOther || pOther == this) return;
  std::swap(m_strName, pOther->m_strName);
  std::swap(m_nPort, pOther->m_nPort);
  std::swap(m_nChannel, pOther->m_nChannel);
  std::swap(m_nTimePlus, pOther->m_nTimePlus);
  std::swap(m_nVolume, pOther->m_nVolume);
  std::swap(m_nPan, pOther->m_nPan);
  std::swap(m_bMute, pOther->m_bMute);
  std::swap(m_bArmed, pOther->m_bArmed);
  std::swap(m_bArchive, pOther->m_bArchive);
  std::swap(m_nKeyPlus, pOther->m_nKeyPlus);
  std::swap(m_nVelPlus, pOther->m_nVelPlus);
  std::swap(m_nBankSelMethod, pOther->m_nBankSelMethod);
  std::swap(m_nBank, pOther->m_nBank);
  std::swap(m_nPatch, pOther->m_nPatch);
  std::swap(m_nClef, pOther->m_nClef);
  std::swap(m_nRecInput, pOther->m_nRecInput);
  std::swap(m_nRecInputMask, pOther->m_nRecInputMask);
  std::swap(m_bConsoleAutomation, pOther->m_bConsoleAutomation);
  // Both flags are read before either is set, since the first SetSolo overwrites m_bSolo. With 1
  // here and 0 there, one call counts down and the other up, so two tracks of the same song leave
  // its total unchanged.
  BOOL a = m_bSolo, b = pOther->m_bSolo;
  SetSolo(b);
  pOther->SetSolo(a);
  // Swapping the pointers hands over ownership, so nothing is cloned or destroyed.
  std::swap(m_pPercMap, pOther->m_pPercMap);
  std::swap(m_pTuning, pOther->m_pTuning);
  if (m_pSeq && m_pSeq->m_pAudBridge) m_pSeq->m_pAudBridge->SwapTrackProps(this, pOther);
}

void CTrack::MoveToSong(CSeq* pSeq) {
  CSeq* old = m_pSeq;
  if (!pSeq || pSeq == old || pSeq->m_Tracks.Lookup(m_nNumber)) return;
  // The track enters the new song before it leaves the old one, so a failed Add leaves it fully in
  // place.
  if (!pSeq->m_Tracks.Add(m_nNumber, this)) return;
  if (old) {
    CTrack* under = nullptr;
    if (old->m_Tracks.Lookup(m_nNumber, &under) && under == this) old->m_Tracks.RemoveKey(m_nNumber);
    // m_bSolo itself does not change in a move; only the count passes from the old song to the new
    // one.
    if (m_bSolo) old->CountSolo(FALSE);
    old->RemoveMidiFxInsert(m_nNumber);
    if (old->m_pAudBridge && pSeq->m_pAudBridge) old->m_pAudBridge->SwapTrack(m_nNumber, pSeq->m_pAudBridge);
  }
  if (m_bSolo) pSeq->CountSolo(TRUE);
  m_pSeq = pSeq;
}

void CTrack::SetNumber(int nNumber) {
  // The calls that follow go on only if the map really holds this track under its present number
  // and the new number is free. Otherwise the request is dropped without a report.
  if (nNumber < 0 || nNumber == m_nNumber || !m_pSeq) return;
  CTrack* under = nullptr;
  if (!m_pSeq->m_Tracks.Lookup(m_nNumber, &under) || under != this) return;
  if (m_pSeq->m_Tracks.Lookup(nNumber)) return;
  // For a moment the track stands under both numbers. Adding first means that a failure leaves the
  // old entry intact.
  if (!m_pSeq->m_Tracks.Add(nNumber, this)) return;
  m_pSeq->m_Tracks.RemoveKey(m_nNumber);
  int old = m_nNumber;
  m_nNumber = nNumber;
  if (m_pSeq->m_pAudBridge) m_pSeq->m_pAudBridge->RenumberTrack(old, nNumber);
  m_pSeq->RenumberMidiFxInsert(old, nNumber);
}

// ------------------------------------------------------------------ setters

void CTrack::TellEngine() { SeqSongEngine()->TrackOutputChanged(this); }

BOOL CTrack::IsInPlaySong() const { return SeqSongEngine()->IsPlaySong(m_pSeq); }

// The instrument's method is taken only while neither bank nor patch is set, so a track with its
// own choice keeps its method. An answer of -1 from the engine changes nothing.
void CTrack::TakeBankSelMethodFromInstrument() {
  if (m_nBank != -1 || m_nPatch != -1) return;
  int method = SeqSongEngine()->GetBankSelMethod(m_nPort, m_nChannel);
  if (method != -1) m_nBankSelMethod = method;
}

void CTrack::SetName(const char* psz) { m_strName = psz ? psz : ""; }

void CTrack::SetPort(int nPort) {
  // This needs the old port, so it must run before m_nPort is overwritten. Only a change from MIDI
  // to audio is tested: going from 2 to -1 may mute the track, going from -1 to -2 does not.
  if (m_nPort >= 0 && nPort < 0 && m_pSeq && !m_pSeq->IsAudioTrackCountAllowed()) {
    SetMute(TRUE);
    m_pSeq->m_bAudioLimitMuted = TRUE;
  }
  m_nPort = nPort;
  if (m_pSeq && m_pSeq->m_pAudBridge) m_pSeq->m_pAudBridge->OnPortChanged(this);
  // An audio track keeps no time offset; one set while it was a MIDI track is lost here.
  if (nPort < 0) m_nTimePlus = 0;
  TakeBankSelMethodFromInstrument();
}

void CTrack::SetChannel(int nChannel) {
  m_nChannel = nChannel;
  TakeBankSelMethodFromInstrument();
}

void CTrack::SetTimePlus(int nTicks) { m_nTimePlus = nTicks; }

void CTrack::SetMute(BOOL bOn) {
  m_bMute = bOn ? TRUE : FALSE;
  if (m_pSeq && m_pSeq->m_pAudBridge) m_pSeq->m_pAudBridge->OnMuteChanged(this);
  TellEngine();
}

void CTrack::SetArchive(BOOL bOn) {
  m_bArchive = bOn ? TRUE : FALSE;
  if (m_pSeq && m_pSeq->m_pAudBridge) m_pSeq->m_pAudBridge->OnArchiveChanged(this);
}

void CTrack::SetSolo(BOOL bOn) {
  BOOL b = bOn ? TRUE : FALSE;
  // The count moves only on a real change, so setting solo twice counts once. The comparison uses
  // b, because a caller may pass any nonzero value as true.
  if (b != m_bSolo && m_pSeq) m_pSeq->CountSolo(b);
  m_bSolo = b;
  if (m_pSeq && m_pSeq->m_pAudBridge) m_pSeq->m_pAudBridge->OnSoloChanged(this);
  // One track's solo can change what IsSilent returns for every other track, so the engine is told
  // about all of them.
  if (m_pSeq)
    for (int i = 0; i < m_pSeq->m_Tracks.GetCount(); i++) m_pSeq->m_Tracks.GetValueAt(i)->TellEngine();
}

void CTrack::SetKeyPlus(int n) {
  m_nKeyPlus = n;
  TellEngine();
}

void CTrack::SetVelPlus(int n) {
  m_nVelPlus = n;
  if (m_pSeq && m_pSeq->m_pAudBridge) m_pSeq->m_pAudBridge->OnVelPlusChanged(this);
  TellEngine();
}

void CTrack::SendPatchIfPlaying() {
  // A track without a patch sends nothing, even if its bank has just changed. A bank of -1 does
  // not stop the event and is passed on as it is.
  if (!IsInPlaySong() || m_nPatch == -1) return;
  CEvent e;
  e.InitChannel(CEvent::Patch, m_nBank, m_nPatch);
  e.SetValue(m_nBankSelMethod);
  SeqSongEngine()->SendTrackEvent(this, e);
}

void CTrack::SetBankSelMethod(int m) {
  m_nBankSelMethod = m;
  SendPatchIfPlaying();
}

void CTrack::SetBank(int b) {
  m_nBank = b;
  SendPatchIfPlaying();
}

void CTrack::SetPatch(int p) {
  m_nPatch = p;
  SendPatchIfPlaying();
}

// The result tells SetVolume and SetPan whether the value went out; they inform the bridge only
// then.
BOOL CTrack::SendControllerIfPlaying(int nController, int nValue) {
  if (!IsInPlaySong() || nValue == -1) return FALSE;
  CEvent e;
  e.InitChannel(CEvent::Control, nController, nValue);
  SeqSongEngine()->SendTrackEvent(this, e);
  return TRUE;
}

// Outside the play song the value is only stored: the audio-engine track
// keeps its own level until the song is played.
void CTrack::SetVolume(int v) {
  m_nVolume = v;
  // Controller 7 is the MIDI channel volume. A value of -1 is stored but goes neither to the
  // engine nor to the bridge.
  if (!SendControllerIfPlaying(7, v)) return;
  if (m_pSeq && m_pSeq->m_pAudBridge) m_pSeq->m_pAudBridge->OnVolumeChanged(this);
}

void CTrack::SetPan(int v) {
  m_nPan = v;
  // Controller 10 is the MIDI pan position.
  if (!SendControllerIfPlaying(10, v)) return;
  if (m_pSeq && m_pSeq->m_pAudBridge) m_pSeq->m_pAudBridge->OnPanChanged(this);
}

void CTrack::SetRecordArm(BOOL bOn) {
  m_bArmed = bOn ? TRUE : FALSE;
  // A default input is chosen only when the track has none of either kind. Disarming leaves the
  // inputs stored, so arming again finds them.
  if (m_bArmed && m_nRecInput == -1 && m_nRecInputMask == 0) {
    if (m_nPort >= 0) {
      m_nRecInputMask = 0x80000000u;
    } else {
      // Each audio output o stands for the input pair 2o and 2o+1. With o = 1, pan 127 gives input
      // 3 and pan 0 gives 2; at any other pan the track number decides, so track 4 gets 2 and
      // track 5 gets 3.
      int o = SeqSongEngine()->PortToAudioOutput(m_nPort);
      if (m_nPan == 127)
        m_nRecInput = 2 * o + 1;
      else if (m_nPan == 0)
        m_nRecInput = 2 * o;
      else
        m_nRecInput = 2 * o + (m_nNumber & 1);
    }
  }
  TellEngine();
}

void CTrack::SetRecordInput(int nInput) {
  m_nRecInput = nInput;
  // The track is disarmed only when the MIDI mask is empty as well.
  if (nInput == -1 && m_nRecInputMask == 0) SetRecordArm(FALSE);
}

void CTrack::SetRecordInputMask(DWORD dwBits, DWORD dwClear) {
  // Clearing comes before setting, so a bit named in both arguments ends up set: mask 3 with
  // dwClear 3 and dwBits 1 becomes 1.
  m_nRecInputMask = (m_nRecInputMask & ~dwClear) | dwBits;
  if (m_nRecInput == -1 && m_nRecInputMask == 0) SetRecordArm(FALSE);
}

// The track takes ownership of the pointer. Passing the tuning it already holds must not destroy
// it, hence the comparison.
void CTrack::SetTuning(CTrackTuning* pTuning) {
  if (pTuning != m_pTuning) CTrackTuning::Destroy(m_pTuning);
  m_pTuning = pTuning;
}

void CTrack::SetPercMap(CPercussionMap* pMap) {
  if (pMap != m_pPercMap) CPercussionMap::Destroy(m_pPercMap);
  m_pPercMap = pMap;
}

// ------------------------------------------------------------------ queries

BOOL CTrack::IsSilent() const {
  // While any track of the song is solo, mute is ignored: a muted solo track sounds, and an
  // unmuted track without solo is silent.
  if (!m_pSeq || !m_pSeq->AnySolo()) return m_bMute;
  return !m_bSolo;
}

CAudTrack* CTrack::GetAudTrack() const {
  if (!m_pSeq || !m_pSeq->m_pAudBridge) return nullptr;
  return m_pSeq->m_pAudBridge->GetAudioTrack(const_cast<CTrack*>(this));
}

BOOL CTrack::GetFxInsert(void** ppInsert, IFxChain** ppChain, BOOL bCreate) {
  // The outputs are cleared before the tests, so a caller that gets FALSE from them finds null
  // pointers.
  if (ppInsert) *ppInsert = nullptr;
  if (ppChain) *ppChain = nullptr;
  if (!m_pSeq || IsAudioTrack()) return FALSE;
  CMidiFxInsert* ins = nullptr;
  BOOL ok = m_pSeq->GetMidiFxInsert(m_nNumber, &ins, ppChain, bCreate);
  if (ppInsert) *ppInsert = ins;
  return ok;
}

BOOL CTrack::GetFxInsert(IFxInsert** ppInsert, aud::IFxChain** ppChain, BOOL bCreate) {
  if (ppInsert) *ppInsert = nullptr;
  if (ppChain) *ppChain = nullptr;
  if (!m_pSeq || !IsAudioTrack() || !m_pSeq->m_pAudBridge) return FALSE;
  return m_pSeq->m_pAudBridge->GetFxInsert(m_nNumber, ppInsert, ppChain, bCreate);
}

void CTrack::SetUseAuxBus(int nBus, BOOL bOn) {
  if (m_pSeq && m_pSeq->m_pAudBridge) m_pSeq->m_pAudBridge->SetUseAuxBus(this, nBus, bOn);
}

BOOL CTrack::GetUseAuxBus(int nBus) const {
  if (!m_pSeq || !m_pSeq->m_pAudBridge) return FALSE;
  return m_pSeq->m_pAudBridge->GetUseAuxBus(const_cast<CTrack*>(this), nBus);
}

int CTrack::GetAudioControllerValue(int nChannel, int nController) const {
  // A MIDI track has none, even when a solo gave it an audio-engine track.
  if (!IsAudioTrack() || !m_pSeq || !m_pSeq->m_pAudBridge) return -1;
  return m_pSeq->m_pAudBridge->GetControllerValue(const_cast<CTrack*>(this), nChannel, nController);
}

// The sum is kept until ResetEventCount is called, so code that changes the events or clips must
// call it.
int CTrack::GetEventCount() {
  if (m_nEventCount < 0) {
    int n = 0;
    for (int i = 0; i < m_Clips.GetSize(); i++) n += m_Clips[i]->GetEventCount();
    m_nEventCount = n;
  }
  return m_nEventCount;
}

LONG CTrack::GetLastEventTime() const {
  LONG t = 0;
  for (int i = 0; i < m_Clips.GetSize(); i++) {
    LONG c = m_Clips.GetAt(i)->GetLastEventTime();
    // The first clip's time is taken whatever it is, so a negative result is not hidden by the
    // starting 0. A track without clips gives 0.
    if (i == 0 || c > t) t = c;
  }
  return t;
}

LONG CTrack::GetEndTime() const {
  LONG t = 0;
  for (int i = 0; i < m_Clips.GetSize(); i++) {
    LONG c = m_Clips.GetAt(i)->GetEndTime();
    if (i == 0 || c > t) t = c;
  }
  return t;
}

// A Shell sort by start time, done in place; five clips are passed over with gaps 2 and 1. Clips
// with equal start times may change their order.
void CTrack::SortClips() {
  int n = m_Clips.GetSize();
  for (int gap = n / 2; gap > 0; gap /= 2)
    for (int i = gap; i < n; i++)
      for (int j = i - gap; j >= 0 && m_Clips[j]->GetStartTime() > m_Clips[j + gap]->GetStartTime(); j -= gap) {
        CStream* t = m_Clips[j];
        m_Clips[j] = m_Clips[j + gap];
        m_Clips[j + gap] = t;
      }
}

// Among clips that contain the tick, both ends included, the latest start wins, and equal starts
// go to the earlier clip in the array. Null is returned only when the track has no clips.
CStream* CTrack::FindClipAt(LONG nTick) const {
  CStream* best = nullptr;
  LONG bestStart = 0;
  for (int i = 0; i < m_Clips.GetSize(); i++) {
    CStream* c = m_Clips.GetAt(i);
    LONG s = c->GetStartTime(), e = c->GetEndTime();
    if (s <= nTick && nTick <= e && (!best || s > bestStart)) {
      best = c;
      bestStart = s;
    }
  }
  if (best) return best;
  // No clip contains the tick, so the one with the nearest edge is taken. For clips 0 to 100 and
  // 300 to 400, tick 180 is 80 from the first and 120 from the second, which picks the first. The
  // distances are 64-bit because the difference of two LONG values can overflow.
  LONGLONG bestDist = 0;
  for (int i = 0; i < m_Clips.GetSize(); i++) {
    CStream* c = m_Clips.GetAt(i);
    LONGLONG ds = (LONGLONG)c->GetStartTime() - nTick, de = (LONGLONG)c->GetEndTime() - nTick;
    if (ds < 0) ds = -ds;
    if (de < 0) de = -de;
    LONGLONG d = ds < de ? ds : de;
    if (!best || d < bestDist) {
      best = c;
      bestDist = d;
    }
  }
  return best;
}

BOOL CTrack::GetNoteRange(int* pLow, int* pHigh, int* pSum, int* pCount) const {
  return GetNoteRangeInTime(-0x7FFFFFFF, 0x7FFFFFFF, pLow, pHigh, pSum, pCount);
}

BOOL CTrack::GetNoteRangeInTime(LONG from, LONG to, int* pLow, int* pHigh, int* pSum, int* pCount) const {
  // The range starts inverted so that the first clip with notes sets both ends. Without notes the
  // caller gets low 127, high 0, sum and count 0, and FALSE.
  int lo = 127, hi = 0, sum = 0, n = 0;
  for (int i = 0; i < m_Clips.GetSize(); i++) {
    int l, h, s, c;
    if (!m_Clips.GetAt(i)->GetNoteKeyStats(from, to, &l, &h, &s, &c)) continue;
    if (l < lo) lo = l;
    if (h > hi) hi = h;
    sum += s;
    n += c;
  }
  if (pLow) *pLow = lo;
  if (pHigh) *pHigh = hi;
  if (pSum) *pSum = sum;
  if (pCount) *pCount = n;
  return n > 0;
}

// Matches are appended to the list, which is not emptied first; the result counts only those added
// here. A null or empty prefix matches every clip.
int CTrack::FindClipsByNamePrefix(const char* pszPrefix, CWArray<CStream*>& list) const {
  std::string prefix = pszPrefix ? pszPrefix : "";
  int n = 0;
  for (int i = 0; i < m_Clips.GetSize(); i++) {
    CStream* c = m_Clips.GetAt(i);
    if (std::string(c->GetName()).compare(0, prefix.size(), prefix) == 0 && list.Add(c)) n++;
  }
  return n;
}

// ------------------------------------------------------------------ filters

void CTrack::SetNoteFilter(BOOL bOn, int nChannel, int nKey) {
  if (IsInPlaySong()) SeqSongEngine()->SetTrackFilter(SEQ_FILTER_NOTE, m_nNumber, bOn, nChannel, nKey);
}

void CTrack::SetKeyAftFilter(BOOL bOn, int nChannel, int nKey) {
  if (IsInPlaySong()) SeqSongEngine()->SetTrackFilter(SEQ_FILTER_KEYAFT, m_nNumber, bOn, nChannel, nKey);
}

void CTrack::SetControllerFilter(BOOL bOn, int nChannel, int nController) {
  if (!IsInPlaySong()) return;
  SeqSongEngine()->SetTrackFilter(SEQ_FILTER_CONTROLLER, m_nNumber, bOn, nChannel, nController);
  // While a console moves an audio track's fader or pan knob, the mix
  // automation must not pull the level back to the song's envelope.
  if (IsAudioTrack() && (nController == 7 || nController == 10) && m_pSeq->m_pAudBridge)
    m_pSeq->m_pAudBridge->HoldTrackAutomation(this, nChannel, nController, bOn);
}

void CTrack::SetRpnFilter(BOOL bOn, int nChannel, int nNumber) {
  if (IsInPlaySong()) SeqSongEngine()->SetTrackFilter(SEQ_FILTER_RPN, m_nNumber, bOn, nChannel, nNumber);
}

void CTrack::SetNrpnFilter(BOOL bOn, int nChannel, int nNumber) {
  if (IsInPlaySong()) SeqSongEngine()->SetTrackFilter(SEQ_FILTER_NRPN, m_nNumber, bOn, nChannel, nNumber);
}

void CTrack::SetWheelFilter(BOOL bOn, int nChannel) {
  // The wheel has no key or controller number, so the last argument is a plain 0.
  if (IsInPlaySong()) SeqSongEngine()->SetTrackFilter(SEQ_FILTER_WHEEL, m_nNumber, bOn, nChannel, 0);
}

void CTrack::SetChanAftFilter(BOOL bOn, int nChannel) {
  if (IsInPlaySong()) SeqSongEngine()->SetTrackFilter(SEQ_FILTER_CHANAFT, m_nNumber, bOn, nChannel, 0);
}
