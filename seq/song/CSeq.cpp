/*
 * Builds, copies and tears down a song together with the maps, markers, audio half and inserts it
 * owns, and answers the time maps' questions about it. Times in ticks are turned into samples
 * through the tempo map, with a fixed tempo when there is none. Changed settings are stored in the
 * song first and then announced to the engine, which is also asked whether the song is playing,
 * since several operations do nothing during playback. Factory functions report failure with null
 * after releasing what they had made.
 */
#include "CSeq.h"

#include <new>

#include "CAudDocument.h"
#include "CMarkerList.h"
#include "CMeterKeyMap.h"
#include "CSeqAudBridge.h"
#include "CStream.h"
#include "CTempoMap.h"
#include "CTrack.h"
#include "CSysxBank.h"
#include "CVideoPlayer.h"
#include "CVideoTrack.h"
#include "ISeqMapOwner.h"
#include "ISeqSongEngine.h"

namespace {

const int kNoSongTimebase = 120;
// The rate of no song, and of a song without an audio half.
const LONG kDefaultSampleRate = 44100;

// What the time maps read of their song.
class CSeqMapOwner : public ISeqMapOwner {
 public:
  int GetTimebase(const CSeq* pSeq) override {
    // A timebase that is zero or negative is replaced as well, so the maps never receive such a
    // divisor from here.
    return pSeq && pSeq->m_nTimebase > 0 ? pSeq->m_nTimebase : kNoSongTimebase;
  }
  LONG GetSampleRate(const CSeq* pSeq) override { return pSeq ? pSeq->GetSampleRate() : kDefaultSampleRate; }
  // The timebase is the song's member, the rate its audio document's (the
  // maps ask again if the song is given another audio document).
  SeqTimeBasis GetTimeBasis(const CSeq* pSeq) override {
    // The maps get addresses instead of values, so they can read a changed timebase or rate
    // without asking again. The addresses point into the song and its audio document and are good
    // only while those exist; ppAudDoc lets a map compare the current document with the one the
    // rate address came from.
    SeqTimeBasis b;
    if (!pSeq) {
      b.pTimebase = &kNoSongTimebase;
      b.pSampleRate = &kDefaultSampleRate;
      return b;
    }
    b.pTimebase = &pSeq->m_nTimebase;
    b.ppAudDoc = &pSeq->m_pAudDoc;
    b.pAudDoc = pSeq->m_pAudDoc;
    b.pSampleRate = pSeq->m_pAudDoc ? pSeq->m_pAudDoc->GetSampleRateAddress() : &kDefaultSampleRate;
    return b;
  }
  CTempoMap* GetTempoMap(const CSeq* pSeq) override { return pSeq ? pSeq->m_pTempoMap : nullptr; }
  CMeterKeyMap* GetMeterKeyMap(const CSeq* pSeq) override { return pSeq ? pSeq->m_pMeterKeyMap : nullptr; }
  void OnTempoMapRetimed(CSeq* pSeq) override {
    if (pSeq && pSeq->m_pAudBridge) pSeq->m_pAudBridge->RetimeAudioEvents();
  }
  void OnTempoEntryChanged(CSeq* pSeq, const CTempoMap* pMap, int nIndex) override {
    SeqSongEngine()->TempoEntryChanged(pSeq, pMap, nIndex);
  }
  void OnTempoRatioChanged(CSeq* pSeq, int nRatio) override { SeqSongEngine()->TempoRatioChanged(pSeq, nRatio); }
};

CSeqMapOwner g_MapOwner;

// Installs the song model as the maps' owner, unless another owner (a test
// of the maps alone) is installed.
void InstallMapOwner() { SeqInstallMapOwnerIfNone(&g_MapOwner); }

// x * num / den with a 64-bit product, truncated toward zero, kept in range.
LONGLONG Scale(LONGLONG x, int num, int den) { return x * num / den; }

LONG ClampLong(LONGLONG v, LONGLONG lo, LONGLONG hi) { return (LONG)(v < lo ? lo : v > hi ? hi : v); }

}  // namespace

void SeqInitMetronomeSettings(CMetronome* p) {
  p->bPlayback = 0;
  p->bRecording = 1;
  p->bAccent = 1;
  p->nCountIn = 0;
  p->eCountInUnits = CMetronome::Measures;
  p->bSpeaker = 0;
  p->bMidiNote = 1;
  p->nPort = 0;
  p->nChannel = 9;
  // The first beat and the other beats share key 42, so the accent is heard through velocity
  // alone, 127 against 100.
  p->nFirstKey = 42;
  p->nOtherKey = 42;
  p->nFirstVelocity = 127;
  p->nOtherVelocity = 100;
  p->nNoteLength = 6;
}

LONG SeqTicksToSamples(const CSeq* pSeq, LONG nTicks) {
  if (pSeq && pSeq->m_pTempoMap) return pSeq->m_pTempoMap->TicksToSamples(nTicks, 0);
  // 100.00 BPM at 120 ticks per quarter note and 44100 Hz: 220.5 samples a tick
  return (LONG)(((LONGLONG)nTicks * 441 + (nTicks >= 0 ? 1 : -1)) / 2);
}

LONG SeqSamplesToTicks(const CSeq* pSeq, LONG nSamples) {
  if (pSeq && pSeq->m_pTempoMap) return pSeq->m_pTempoMap->SamplesToTicks(nSamples, 0);
  // Truncation undoes the rounding of the opposite conversion: 221 samples give 442 / 441 = 1 tick
  // again, while 220 samples still belong to tick 0.
  return (LONG)((LONGLONG)nSamples * 2 / 441);
}

// ------------------------------------------------------------------ life

CSeq::CSeq()
    : m_nMidiFxCount(0),
      m_pAudBridge(nullptr),
      m_pAudDoc(nullptr),
      m_pMeterKeyMap(nullptr),
      m_pTempoMap(nullptr),
      m_pMarkers(nullptr),
      m_bTempoMapBorrowed(FALSE),
      m_Shuttle{0, 0, 0, 0, 0},
      m_InputFilter{0x5B, 0xFFFFFFFF},
      // Chasing is on: every processor this runs on is past the 486.
      m_MidiOut{1, 1, 0, 0, 0, 0, 0, 0, 0},
      m_LegacyRecChannels{},
      m_nNow(0),
      m_bNowChanged(TRUE),
      m_eClock(ClockInternal),
      m_nTimebase(120),
      m_nTicksPerClock(5),
      m_nFileFormat(0),
      m_bMarkForMediaPlayer(FALSE),
      m_strTitle("untitled"),
      m_bShowInfoOnOpen(FALSE),
      m_bAudioLimitMuted(FALSE),
      m_nSoloCount(0),
      m_bHadAudio(FALSE),
      m_bRecOverwrite(FALSE),
      m_eLoopRecord(0),
      m_bRecAutoPunch(FALSE),
      m_nPunchIn(0),
      m_nPunchOut(0) {
  SeqInitMetronomeSettings(&m_Metronome);
}

// The parts held by pointer are released by Destroy, not here, so a finished song must be ended
// through Destroy.
CSeq::~CSeq() = default;

CSeq* CSeq::Create() {
  // The owner has to be in place before any map is made, because the maps reach their song through
  // it.
  InstallMapOwner();
  CSeq* s = new (std::nothrow) CSeq();
  if (!s) return nullptr;
  // The audio half first: the bridge is made over it. A song whose audio
  // document cannot be made (no audio engine in this process) still opens,
  // without an audio half; its bridge mirrors nothing.
  s->m_pAudDoc = CAudDocument::Create();
  s->m_pAudBridge = CSeqAudBridge::Create(s);
  // Each step runs only if the one before succeeded, so a null m_pMarkers at the end stands for a
  // failure anywhere in the chain, and a single test covers them all.
  if (s->m_pAudBridge) s->m_pTempoMap = CTempoMap::Create(s);
  if (s->m_pTempoMap) s->m_pMeterKeyMap = CMeterKeyMap::Create(s);
  if (s->m_pMeterKeyMap) s->m_pMarkers = CMarkerList::Create(s);
  if (!s->m_pMarkers) {
    // Parts the chain did not reach are still null here, so these Destroy functions must accept
    // null. The order is the reverse of creation.
    CMeterKeyMap::Destroy(s->m_pMeterKeyMap);
    CTempoMap::Destroy(s->m_pTempoMap);
    CSeqAudBridge::Destroy(s->m_pAudBridge);
    delete s->m_pAudDoc;
    delete s;
    return nullptr;
  }
  return s;
}

void CSeq::Destroy(CSeq* pSeq) {
  // A playing song is left alone without any sign to the caller, who has to stop it first.
  if (!pSeq || SeqSongEngine()->IsPlayingSong(pSeq)) return;
  // The engine hears of the end while the song is still whole. The track loop that follows takes
  // the first track each time and ends because CTrack::Delete removes the track from m_Tracks.
  SeqSongEngine()->SongDestroyed(pSeq);
  while (pSeq->m_Tracks.GetCount() > 0) CTrack::Delete(pSeq->m_Tracks.GetValueAt(0));
  for (int i = 0; i < pSeq->m_SysxBanks.GetCount(); i++) SeqDestroySysxBank(pSeq->m_SysxBanks.GetValueAt(i));
  pSeq->m_SysxBanks.RemoveAll();
  // A borrowed map belongs to someone else and is merely forgotten.
  if (!pSeq->m_bTempoMapBorrowed) CTempoMap::Destroy(pSeq->m_pTempoMap);
  pSeq->m_pTempoMap = nullptr;
  CMeterKeyMap::Destroy(pSeq->m_pMeterKeyMap);
  pSeq->m_pMeterKeyMap = nullptr;
  CMarkerList::Destroy(pSeq->m_pMarkers);
  pSeq->m_pMarkers = nullptr;
  // The engine created these inserts, so the engine destroys them.
  for (int i = 0; i < pSeq->m_MidiFxInserts.GetCount(); i++) SeqSongEngine()->DestroyMidiFxInsert(pSeq->m_MidiFxInserts.GetValueAt(i));
  pSeq->m_MidiFxInserts.RemoveAll();
  // The bridge was made over the audio document and therefore goes before it.
  CSeqAudBridge::Destroy(pSeq->m_pAudBridge);
  pSeq->m_pAudBridge = nullptr;
  delete pSeq->m_pAudDoc;
  pSeq->m_pAudDoc = nullptr;
  delete pSeq;
}

CSeq* CSeq::Clone() const {
  InstallMapOwner();
  CSeq* s = new (std::nothrow) CSeq();
  if (!s) return nullptr;
  BOOL ok = TRUE;
  // A song without an audio document gives a copy without one, which is no failure; a copy that
  // was attempted and came back null is.
  if (m_pAudDoc) ok = (s->m_pAudDoc = m_pAudDoc->CreateCopy()) != nullptr;
  if (ok && m_pAudBridge) {
    s->m_pAudBridge = CSeqAudBridge::CreateForClone(s);
    ok = s->m_pAudBridge != nullptr;
  }
  if (ok) ok = (s->m_pTempoMap = m_pTempoMap ? m_pTempoMap->Clone(s) : CTempoMap::Create(s)) != nullptr;
  if (ok) ok = (s->m_pMeterKeyMap = m_pMeterKeyMap ? m_pMeterKeyMap->Clone(s) : CMeterKeyMap::Create(s)) != nullptr;
  if (ok) ok = (s->m_pMarkers = m_pMarkers ? m_pMarkers->Clone(s) : CMarkerList::Create(s)) != nullptr;
  for (int i = 0; ok && i < m_Tracks.GetCount(); i++) ok = m_Tracks.GetValueAt(i)->Clone(s, 2, 1) != nullptr;
  for (int i = 0; ok && i < m_SysxBanks.GetCount(); i++) {
    CSysxBank* b = SeqCloneSysxBank(m_SysxBanks.GetValueAt(i));
    ok = b && s->m_SysxBanks.Add(m_SysxBanks.GetKeyAt(i), b);
    // A bank that did not get into the dictionary would be missed by Destroy, so it is released
    // here. It may be null when the cloning itself failed.
    if (!ok) SeqDestroySysxBank(b);
  }
  if (ok) ok = s->m_Bags.CopyFrom(m_Bags);
  if (ok) {
    // Failure is reported by a null result in this function, so the exception is turned into the
    // same flag as the other steps use.
    try {
      s->m_KeptChunks = m_KeptChunks;
    } catch (const std::bad_alloc&) {
      ok = FALSE;
    }
  }
  if (!ok) {
    // Destroy copes with a half-built copy, since the constructor sets the pointers to null before
    // any part is made.
    Destroy(s);
    return nullptr;
  }
  // Until this call the copy has the constructor's settings, a timebase of 120 among them.
  CopyProperties(s);
  return s;
}

// Copies settings only; tracks, maps, markers and the punch and loop recording fields of the
// destination stay. The timebase is copied as a bare number and no event is rescaled, so the
// destination's ticks must already be meant for it.
void CSeq::CopyProperties(CSeq* d) const {
  if (!d || d == this) return;
  d->m_Shuttle = m_Shuttle;
  d->m_InputFilter = m_InputFilter;
  d->m_MidiOut = m_MidiOut;
  d->m_Metronome = m_Metronome;
  d->m_Echo = m_Echo;
  d->m_nNow = m_nNow;
  d->m_bNowChanged = m_bNowChanged;
  d->m_eClock = m_eClock;
  d->m_nTimebase = m_nTimebase;
  d->m_nTicksPerClock = m_nTicksPerClock;
  d->m_nFileFormat = m_nFileFormat;
  d->m_bMarkForMediaPlayer = m_bMarkForMediaPlayer;
  d->m_strTitle = m_strTitle;
  d->m_strSubtitle = m_strSubtitle;
  d->m_strInstructions = m_strInstructions;
  d->m_strAuthor = m_strAuthor;
  d->m_strCopyright = m_strCopyright;
  d->m_strKeywords = m_strKeywords;
  d->m_strComments = m_strComments;
  d->m_bShowInfoOnOpen = m_bShowInfoOnOpen;
  d->m_bHadAudio = m_bHadAudio;
  if (m_pAudDoc && d->m_pAudDoc) m_pAudDoc->CopyPropsTo(d->m_pAudDoc);
}

void CSeq::SwapProperties(CSeq* pOther) {
  if (!pOther || pOther == this) return;
  CSeq tmp;
  CopyProperties(&tmp);
  pOther->CopyProperties(this);
  tmp.CopyProperties(pOther);
  if (m_pAudDoc && pOther->m_pAudDoc) m_pAudDoc->SwapPropsWith(pOther->m_pAudDoc);
}

// ------------------------------------------------------- owned by number

BOOL CSeq::GetMidiFxInsert(int nTrack, CMidiFxInsert** ppInsert, IFxChain** ppChain, BOOL bCreate) {
  CMidiFxInsert* ins = nullptr;
  if (!m_MidiFxInserts.Lookup(nTrack, &ins)) {
    if (!bCreate) return FALSE;
    ins = SeqSongEngine()->CreateMidiFxInsert(this);
    if (!ins) return FALSE;
    if (!m_MidiFxInserts.Add(nTrack, ins)) {
      // An insert that cannot be filed under its track would have no owner, so it goes back to the
      // engine. The output pointers are untouched on each FALSE return.
      SeqSongEngine()->DestroyMidiFxInsert(ins);
      return FALSE;
    }
  }
  if (ppInsert) *ppInsert = ins;
  if (ppChain) *ppChain = SeqSongEngine()->GetMidiFxChain(ins);
  return TRUE;
}

void CSeq::RenumberMidiFxInsert(int nOld, int nNew) {
  CMidiFxInsert* ins = nullptr;
  // Nothing happens when the new number is taken, so a caller who wants to swap two inserts has to
  // go through a free number.
  if (nOld == nNew || !m_MidiFxInserts.Lookup(nOld, &ins) || m_MidiFxInserts.Lookup(nNew)) return;
  // Adding before removing keeps the insert reachable under its old number if memory runs out.
  if (m_MidiFxInserts.Add(nNew, ins)) m_MidiFxInserts.RemoveKey(nOld);
}

void CSeq::RemoveMidiFxInsert(int nTrack) {
  CMidiFxInsert* ins = nullptr;
  if (!m_MidiFxInserts.Lookup(nTrack, &ins)) return;
  // The key goes first, so that no lookup during the destruction can find the dying insert.
  m_MidiFxInserts.RemoveKey(nTrack);
  SeqSongEngine()->DestroyMidiFxInsert(ins);
}

void CSeq::UseTempoMap(CTempoMap* pMap) {
  if (!pMap || pMap == m_pTempoMap) return;
  // The song's own map is destroyed, not set aside. RestoreOwnTempoMap later makes a new one, so
  // the earlier tempos do not come back. The borrowed map must live as long as the song uses it.
  if (!m_bTempoMapBorrowed) CTempoMap::Destroy(m_pTempoMap);
  m_pTempoMap = pMap;
  m_bTempoMapBorrowed = TRUE;
}

BOOL CSeq::RestoreOwnTempoMap() {
  if (!m_bTempoMapBorrowed) return TRUE;
  // The new map is made before anything changes, so on failure the song goes on with the borrowed
  // one.
  CTempoMap* own = CTempoMap::Create(this);
  if (!own) return FALSE;
  m_bTempoMapBorrowed = FALSE;
  m_pTempoMap = own;
  return TRUE;
}

BOOL CSeq::EnsureAudioBridge() {
  if (!m_pAudBridge) m_pAudBridge = CSeqAudBridge::Create(this);
  return m_pAudBridge != nullptr;
}

void CSeq::DestroyAudioBridge() {
  CSeqAudBridge::Destroy(m_pAudBridge);
  m_pAudBridge = nullptr;
}

BOOL CSeq::StripAudio() {
  for (int i = 0; i < m_Tracks.GetCount(); i++) {
    CTrack* t = m_Tracks.GetValueAt(i);
    for (int c = 0; c < t->m_Clips.GetSize(); c++)
      // The records own their clips' audio and free it; the bridge mirrors
      // no clip into the audio document's tracks for them to outlive.
      t->m_Clips[c]->StripWaveEvents(FALSE);
  }
  DestroyAudioBridge();
  // With the bridge gone, this flag is what makes HasAudio go on answering TRUE.
  m_bHadAudio = TRUE;
  return TRUE;
}

CTrack* CSeq::GetTrack(int nNumber) const {
  CTrack* t = nullptr;
  m_Tracks.Lookup(nNumber, &t);
  return t;
}

// ------------------------------------------------------- time and position

LONG CSeq::GetNow() {
  // During playback the engine's position is stored as well as returned, so the last position
  // asked for remains once playback stops. m_bNowChanged is not touched by this.
  if (SeqSongEngine()->IsPlayingSong(this)) m_nNow = SeqSongEngine()->GetState().lPlayTime;
  return m_nNow;
}

void CSeq::SetNow(LONG nTicks) {
  if (nTicks != m_nNow) {
    m_nNow = nTicks;
    m_bNowChanged = TRUE;
  }
  // The audio document is told even when the tick is unchanged, since its position in samples also
  // depends on the tempo map and the rate.
  if (m_pAudDoc && m_pTempoMap) m_pAudDoc->SetNow(m_pTempoMap->TicksToSamples(nTicks, GetSampleRate()));
}

void CSeq::Rewind() {
  if (SeqSongEngine()->IsPlayingSong(this)) return;
  // With a start of 480, a first call from 960 goes to 480, a second goes on to 0, and a third
  // returns to 480.
  if (m_Shuttle.bRewindOnStop || (m_Shuttle.bStopAtEnd && m_Shuttle.bLoop))
    SetNow(m_nNow == m_Shuttle.nStart ? 0 : m_Shuttle.nStart);
  else
    SetNow(0);
}

LONG CSeq::GetLastEventTime() const {
  LONG t = 0;
  for (int i = 0; i < m_Tracks.GetCount(); i++) {
    LONG v = m_Tracks.GetValueAt(i)->GetLastEventTime();
    // The first track's value is taken as it is, so a song whose tracks all end before 0 gives a
    // negative time. A song without tracks gives 0.
    if (i == 0 || v > t) t = v;
  }
  return t;
}

LONG CSeq::GetEndTime() const {
  LONG t = 0;
  for (int i = 0; i < m_Tracks.GetCount(); i++) {
    LONG v = m_Tracks.GetValueAt(i)->GetEndTime();
    if (i == 0 || v > t) t = v;
  }
  // The song lasts at least as long as the video that goes with it.
  if (CVideoTrack* v = m_pAudDoc ? g_theVideoPlayer.GetVideoTrack(m_pAudDoc) : nullptr) {
    const LONGLONG length = v->GetDuration(FALSE);
    // A video can lengthen the song but not shorten it, and without a tempo map its length cannot
    // be turned into ticks.
    if (length > 0 && m_pTempoMap) {
      const LONG ticks = m_pTempoMap->RefTimeToTicks(length);
      if (ticks > t) t = ticks;
    }
  }
  return t;
}

void CSeq::SetClock(Clock eClock) {
  if (SeqSongEngine()->IsPlayingSong(this)) return;
  m_eClock = eClock;
}

// The results are the multiples of 24 from 48 to 240, then 360, 384 and 480. For example 100 gives
// 112 / 24 * 24 = 96, 110 gives 120, 250 jumps to 360, 372 gives 384 and 385 gives 480.
int CSeq::RoundTimebase(int v) {
  if (v >= 480) return 480;
  if (v < 48) return 48;
  if (v >= 241 && v <= 359) return 360;
  if (v >= 385 && v <= 479) return 480;
  return (v + 12) / 24 * 24;
}

BOOL CSeq::SetTimebase(int nNew) {
  if (SeqSongEngine()->IsPlayingSong(this)) return FALSE;
  if (!IsUsableTimebase(nNew)) return FALSE;
  int old = m_nTimebase;
  if (nNew == old) return TRUE;
  // The old value is captured because m_nTimebase itself changes only after all ticks are
  // converted. Going from 480 to 120, tick 101 becomes 25, the fraction being cut off.
  auto scale = [&](LONGLONG x) { return Scale(x, nNew, old); };

  // 1. tracks, clips and the events of each store once
  CSet<CStream::Imp*> handled;
  for (int i = 0; i < m_Tracks.GetCount(); i++) {
    CTrack* t = m_Tracks.GetValueAt(i);
    t->SetTimePlus(ClampLong(scale(t->m_nTimePlus), -0x7FFFFFFF, 0x7FFFFFFF));
    for (int c = 0; c < t->m_Clips.GetSize(); c++) {
      CStream* clip = t->m_Clips[c];
      LONG s = clip->GetStart();
      // Several clips may share one store. Without this test its events would be scaled once per
      // clip, and going from 120 to 480 a time of 100 would become 1600 instead of 400.
      if (!handled.Contains(clip->GetImp())) {
        for (int k = 0; k < clip->GetEventCount(); k++) {
          CEvent e;
          clip->GetEvent(e, k);
          // The clip still has its old start here, so only the distance from it is scaled. From
          // 120 to 480 with a start of 240, an event at 360 is written at 240 + 480 = 720; once
          // the start moves to 960, it is found at 1440, four times 360.
          LONGLONG rel = scale((LONGLONG)e.GetTime() - s);
          e.SetTime((DWORD)ClampLong(rel + s, 0, CEvent::MaxTime));
          int type = e.GetType();
          if (type == CEvent::Note || type == CEvent::Hairpin) {
            // rounded like MulDiv, and held at the largest 16-bit value
            // rather than wrapped round
            LONGLONG d = ((LONGLONG)e.GetNoteDuration() * nNew * 2 + old) / (2LL * old);
            e.SetNoteDuration((WORD)(d > 0xFFFF ? 0xFFFF : d));
          }
          // Scaling never reverses two times, so an event can be written back at its old index
          // without a sort.
          clip->SetEvent(k, e);
        }
        // SetEvent gave clips of other songs their own copies: the store now
        // holds only this song's clips, each rescaled below by its start
        handled.Add(clip->GetImp());
      }
      clip->SetStartField(ClampLong(scale(s), 0, 0x7FFFFFFF));
    }
  }

  // 2. tempo ticks, written without recomputation
  if (m_pTempoMap && !m_bTempoMapBorrowed) {
    for (int i = 0; i < m_pTempoMap->GetCount(); i++) {
      CTempoEntry* e = m_pTempoMap->GetEntry(i);
      e->nTick = ClampLong(scale(e->nTick), 0, 0x7FFFFFFF);
    }
  }

  // 3. markers kept in ticks; SMPTE- and sample-locked markers stay
  if (m_pMarkers) {
    for (int i = 0; i < m_pMarkers->GetCount(); i++) {
      CMarkerEntry* m = m_pMarkers->GetAt(i);
      if (m->nTimeBase == CMarkerEntry::Ticks) m->nTime = ClampLong(scale(m->nTime), 0, 0x7FFFFFFF);
    }
  }

  // 4. the new timebase, then the maps recompute against it
  m_nTimebase = nNew;
  // MIDI clock runs at 24 per quarter note, so 120 gives 5 ticks per clock and 480 gives 20.
  m_nTicksPerClock = nNew / 24;
  if (m_pTempoMap && !m_bTempoMapBorrowed) m_pTempoMap->RecalcElapsed(0);
  if (m_pMeterKeyMap) m_pMeterKeyMap->Recompute(0);
  // Markers in ticks have moved while the locked ones stayed, so their order may differ now.
  if (m_pMarkers) m_pMarkers->Sort();
  return TRUE;
}

// ------------------------------------------------------------------ audio

BOOL CSeq::HasAudio() const { return m_bHadAudio || (m_pAudBridge && m_pAudBridge->HasAudio()); }

int CSeq::GetAudioTrackLimit() const { return SeqSongEngine()->GetState().nMaxAudioTracks; }

BOOL CSeq::IsAudioTrackCountAllowed() const {
  int limit = SeqSongEngine()->GetState().nMaxAudioTracks;
  // The largest value stands for no limit and spares the count.
  if (limit == 0x7FFFFFFF) return TRUE;
  int n = 0;
  for (int i = 0; i < m_Tracks.GetCount(); i++) {
    const CTrack* t = m_Tracks.GetValueAt(i);
    // A negative port marks an audio track. Muted tracks are left out here even when soloed,
    // unlike in EnforceAudioTrackLimit.
    if (t->m_nPort < 0 && !t->m_bMute && !t->m_bArchive) n++;
  }
  // Asks whether there is room for one more: with a limit of 8, seven counted tracks give TRUE and
  // eight give FALSE.
  return n < limit;
}

void CSeq::EnforceAudioTrackLimit() {
  int limit = SeqSongEngine()->GetState().nMaxAudioTracks;
  if (limit == 0x7FFFFFFF) return;
  auto sounds = [](const CTrack* t) { return t->m_nPort < 0 && !t->m_bArchive && (!t->m_bMute || t->m_bSolo); };
  int n = 0;
  for (int i = 0; i < m_Tracks.GetCount(); i++)
    if (sounds(m_Tracks.GetValueAt(i))) n++;
  // Silencing starts from the end, so the first tracks in m_Tracks order keep sounding. With a
  // limit of 2 and four sounding tracks, the fourth and then the third are muted.
  for (int i = m_Tracks.GetCount() - 1; i >= 0 && n > limit; i--) {
    CTrack* t = m_Tracks.GetValueAt(i);
    if (!sounds(t)) continue;
    t->SetMute(TRUE);
    // The solo has to go too, because a muted track with solo set still counts as sounding.
    t->SetSolo(FALSE);
    n--;
    m_bAudioLimitMuted = TRUE;
  }
}

int CSeq::GetAudioControllerValue(int nPort, int nChannel, int nController) const {
  // The answer is -1 for a MIDI port or a song without an audio document.
  if (nPort >= 0 || !m_pAudDoc) return -1;
  return m_pAudDoc->GetCurrentCtrlValue(nChannel, nController);
}

BOOL CSeq::GetFxLoop(int nIndex, IFxLoop** ppLoop, aud::IFxChain** ppChain) {
  // The outputs are cleared before the bridge is tested, so a caller finds null and not an old
  // pointer when there is no bridge.
  if (ppLoop) *ppLoop = nullptr;
  if (ppChain) *ppChain = nullptr;
  if (!m_pAudBridge) return FALSE;
  return m_pAudBridge->GetFxLoop(nIndex, ppLoop, ppChain);
}

BOOL CSeq::GetFxMaster(int nIndex, IFxMaster** ppMaster, aud::IFxChain** ppChain) {
  if (ppMaster) *ppMaster = nullptr;
  if (ppChain) *ppChain = nullptr;
  if (!m_pAudBridge) return FALSE;
  return m_pAudBridge->GetFxMaster(nIndex, ppMaster, ppChain);
}

int CSeq::GetFxMasterCount() const { return m_pAudBridge ? m_pAudBridge->GetFxMasterCount() : 0; }

void CSeq::SetSampleRate(LONG nRate) {
  // Without an audio document the request is dropped, and GetSampleRate goes on giving the default
  // rate.
  if (m_pAudDoc) m_pAudDoc->SetSampleRate(nRate, FALSE);
}
void CSeq::SetBitDepth(int nBits) {
  if (m_pAudDoc) m_pAudDoc->SetBitDepth(nBits, FALSE);
}
LONG CSeq::GetSampleRate() const { return m_pAudDoc ? m_pAudDoc->GetSampleRate() : kDefaultSampleRate; }
int CSeq::GetBitDepth() const { return m_pAudDoc ? m_pAudDoc->GetBitDepth() : 16; }

// -------------------------------------------------- MIDI output preparation

void CSeq::SendMarkedSysxBanks() {
  for (int i = 0; i < m_SysxBanks.GetCount(); i++) SeqSongEngine()->SendSysxBankIfMarked(m_SysxBanks.GetValueAt(i));
}

BOOL CSeq::AnyPortCachesPatches() const { return SeqSongEngine()->AnyPortCachesPatches(); }

// Fills masks in which bit n stands for channel n, by patch number and by drum key. Bits are added
// to what the arrays hold, so the caller has to clear them first.
void CSeq::GetPatchCacheNeeds(int nPort, WORD patches[128], WORD drums[128], int* pDrumPatch) const {
  const WORD kCh10 = 1 << 9;
  int drumPatch = 0;
  if (m_Metronome.bMidiNote && m_Metronome.nPort == nPort && m_Metronome.nChannel == 9) {
    drums[m_Metronome.nFirstKey & 0x7F] |= kCh10;
    drums[m_Metronome.nOtherKey & 0x7F] |= kCh10;
  }
  for (int i = 0; i < m_Tracks.GetCount(); i++) {
    const CTrack* t = m_Tracks.GetValueAt(i);
    if (t->m_nPort != nPort) continue;
    // A track set to -1 leaves the channel to its events, so all 16 bits are taken; channel 3
    // gives 0x0008.
    WORD chBits = t->m_nChannel == -1 ? 0xFFFF : (WORD)(1 << (t->m_nChannel & 15));
    if (t->m_nPatch != -1 && t->m_nChannel != 9) patches[t->m_nPatch & 0x7F] |= chBits;
    for (int c = 0; c < t->m_Clips.GetSize(); c++) {
      const CStream* clip = t->m_Clips.GetAt(c);
      for (int k = 0; k < clip->GetEventCount(); k++) {
        const CEvent* e = clip->GetEventRef(k);
        if (e->GetType() == CEvent::Patch) {
          patches[e->GetPatch() & 0x7F] |= chBits;
        } else if (e->GetType() == CEvent::Note &&
                   (t->m_nChannel == 9 || (t->m_nChannel == -1 && e->GetChannel() == 9))) {
          drums[e->GetKey()] |= kCh10;
          // The value is one above the patch, so that 0 can mean no drum notes or no patch set:
          // patch 0 gives 1, and -1 gives 0. With several drum tracks the last one decides.
          drumPatch = t->m_nPatch + 1;
        }
      }
    }
  }
  if (pDrumPatch) *pDrumPatch = drumPatch;
}

BOOL CSeq::UpdatePatchCache() { return SeqSongEngine()->UpdatePatchCache(this); }

// ------------------------------------------------- settings the engine applies

void CSeq::SetLoop(const SeqAutoShuttle& shuttle) {
  // The member is set before the announcement, because the engine is given just the song and the
  // kind of setting and has to read the new value from the song.
  m_Shuttle = shuttle;
  SeqSongEngine()->SongSettingChanged(this, SEQ_SETTING_LOOP);
  if (m_pAudBridge) m_pAudBridge->SetLoop(m_Shuttle);
}

void CSeq::SetInputFilter(const SeqInputFilter& filter) {
  m_InputFilter = filter;
  SeqSongEngine()->SongSettingChanged(this, SEQ_SETTING_INPUT_FILTER);
}

void CSeq::SetSyncSettings(const SeqMidiOutOptions& options) {
  m_MidiOut = options;
  SeqSongEngine()->SongSettingChanged(this, SEQ_SETTING_SYNC_OUTPUT);
}

// ------------------------------------------------------------ information

int CSeq::FindClipsByNamePrefix(const char* pszPrefix, CWArray<CStream*>& list) const {
  int n = 0;
  // One list goes through the tracks in turn, and the result is the sum of their counts.
  for (int i = 0; i < m_Tracks.GetCount(); i++) n += m_Tracks.GetValueAt(i)->FindClipsByNamePrefix(pszPrefix, list);
  return n;
}
