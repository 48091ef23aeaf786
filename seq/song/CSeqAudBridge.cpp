/*
 * Mirrors a song's tracks, wave events and mix settings into the audio document that the transport
 * plays. Changes to a track are pushed to the audio-engine track of the same number, and wave
 * events are placed by turning their ticks into samples through the song's tempo map, so a changed
 * map calls for placing them anew. The effects part turns loops, track inserts and masters into
 * song-file bodies and back, and holds the bytes of records it could not use so that the next save
 * writes them again. SetPlayDocument hands the document to the transport and then fills the mix
 * automation from track values, clip controllers and pan envelopes. After a recording,
 * TakeRecordedAudio turns what the inputs captured into new clips of the armed tracks.
 */
#include "CSeqAudBridge.h"

#include <algorithm>
#include <new>
#include <vector>

#include "AudGainLaws.h"
#include "AudLibrary.h"
#include "CAudChannels.h"
#include "CAudDocument.h"
#include "CAudEvent.h"
#include "CAudTrack.h"
#include "CAudTrackImp.h"
#include "CAutomationTrack.h"
#include "CAudTransport.h"
#include "CSeq.h"
#include "CEvent.h"
#include "CStream.h"
#include "CTempoMap.h"
#include "CTrack.h"
#include "ISeqSongEngine.h"
#include "com/Unknwn.h"
#include "dshow/DShow.h"
#include "win32/Guid.h"

// Without an audio document there is no audio-engine track to make, mirror
// or play: every operation below answers "nothing there". The audio-engine
// tracks hold the wave events' clips, which their records own.

CSeqAudBridge* CSeqAudBridge::Create(CSeq* pSeq) {
  // The bridge is handed the document the song holds at this moment, so the song's document has to
  // be there first. Null comes back when memory runs out.
  return new (std::nothrow) CSeqAudBridge(pSeq, pSeq ? pSeq->m_pAudDoc : nullptr);
}

CSeqAudBridge* CSeqAudBridge::CreateForClone(CSeq* pSeq) { return Create(pSeq); }

void CSeqAudBridge::Destroy(CSeqAudBridge* pBridge) {
  // The transport must not play a document whose song is going.
  if (pBridge) pBridge->ClearPlayDocument();
  delete pBridge;
}

namespace {

// The audio output of a track's port, -1 for a MIDI port.
int OutputOf(const CTrack* t) { return SeqSongEngine()->PortToAudioOutput(t->m_nPort); }

}  // namespace

// Finds or makes: an existing audio-engine track is taken as it is and gets the song track's
// settings pushed again, so callers use this to create and to refresh. On FALSE *ppAudTrack is
// null.
BOOL CSeqAudBridge::CreateAudTrack(CTrack* pTrack, CAudTrack** ppAudTrack) {
  if (ppAudTrack) *ppAudTrack = nullptr;
  if (!m_pAudDoc || !pTrack) return FALSE;
  CAudTrack* at = m_pAudDoc->GetTrack(pTrack->m_nNumber, TRUE);
  if (!at) return FALSE;
  at->SetName(pTrack->m_strName);
  at->SetMute(pTrack->IsSilent());
  at->SetSolo(pTrack->m_bSolo);
  at->SetArchive(pTrack->m_bArchive);
  at->SetOutputChannel(OutputOf(pTrack));
  at->SetVelPlus(pTrack->m_nVelPlus);
  // -1 means that the song track sets no volume of its own; the audio-engine track then keeps the
  // value it has. Pan works the same way.
  if (pTrack->m_nVolume != -1) at->SetVolume(pTrack->m_nVolume);
  if (pTrack->m_nPan != -1) at->SetPan(pTrack->m_nPan);
  if (ppAudTrack) *ppAudTrack = at;
  return TRUE;
}

// A MIDI track gets no audio-engine track here; it gets one later, when it is soloed or receives
// its first wave event.
void CSeqAudBridge::OnTrackAdded(CTrack* pTrack) {
  if (pTrack && pTrack->IsAudioTrack()) CreateAudTrack(pTrack, nullptr);
}

// The insert is held by track number, like the track itself. Left behind, it would be met by the
// next track that is given this number.
void CSeqAudBridge::DestroyTrack(CTrack* pTrack) {
  if (!m_pAudDoc || !pTrack) return;
  m_pAudDoc->DestroyFxInsert(pTrack->m_nNumber);
  m_pAudDoc->DestroyTrack(pTrack->m_nNumber);
}

// Tracks and inserts are two separate lists under the same numbers, so both have to move together.
void CSeqAudBridge::RenumberTrack(int nOld, int nNew) {
  if (!m_pAudDoc || nOld == nNew) return;
  m_pAudDoc->RenumberTrack(nOld, nNew);
  m_pAudDoc->RenumberFxInsert(nOld, nNew);
}

// The solo flags travel with the swapped tracks, so both documents have to look again at which of
// their tracks are soloed.
void CSeqAudBridge::SwapTrack(int nTrack, CSeqAudBridge* pOther) {
  if (!m_pAudDoc || !pOther || !pOther->m_pAudDoc) return;
  m_pAudDoc->SwapTrackDocument(nTrack, pOther->m_pAudDoc);
  m_pAudDoc->ScanForSoloTracks();
  pOther->m_pAudDoc->ScanForSoloTracks();
}

void CSeqAudBridge::OnMuteChanged(CTrack* pTrack) {
  if (CAudTrack* at = GetAudioTrack(pTrack)) at->SetMute(pTrack->m_bMute);
}

void CSeqAudBridge::OnArchiveChanged(CTrack* pTrack) {
  if (CAudTrack* at = GetAudioTrack(pTrack)) at->SetArchive(pTrack->m_bArchive);
}

// Unlike the mute and archive handlers this one makes a missing audio-engine track, even for a
// MIDI track, so that the solo is known in the audio document. The second test of at covers a
// bridge without a document, where CreateAudTrack leaves it null.
void CSeqAudBridge::OnSoloChanged(CTrack* pTrack) {
  CAudTrack* at = GetAudioTrack(pTrack);
  if (!at) CreateAudTrack(pTrack, &at);
  if (at) at->SetSolo(pTrack->m_bSolo);
}

// A track that has just moved to an audio port gets its audio-engine track here. One that moved to
// a MIDI port keeps the track it had, with output -1.
void CSeqAudBridge::OnPortChanged(CTrack* pTrack) {
  CAudTrack* at = GetAudioTrack(pTrack);
  if (!at && pTrack && pTrack->IsAudioTrack()) CreateAudTrack(pTrack, &at);
  if (at) at->SetOutputChannel(OutputOf(pTrack));
}

void CSeqAudBridge::OnVelPlusChanged(CTrack* pTrack) {
  if (CAudTrack* at = GetAudioTrack(pTrack)) at->SetVelPlus(pTrack->m_nVelPlus);
}

void CSeqAudBridge::OnVolumeChanged(CTrack* pTrack) {
  CAudTrack* at = GetAudioTrack(pTrack);
  if (at && pTrack->m_nVolume != -1) at->SetVolume(pTrack->m_nVolume);
}

void CSeqAudBridge::OnPanChanged(CTrack* pTrack) {
  CAudTrack* at = GetAudioTrack(pTrack);
  if (at && pTrack->m_nPan != -1) at->SetPan(pTrack->m_nPan);
}

// The destination may belong to another song, so its own song's bridge makes or refreshes the
// target track. A source without an audio-engine track copies nothing.
void CSeqAudBridge::CopyTrackProps(CTrack* pSrc, CTrack* pDest) {
  CAudTrack* from = GetAudioTrack(pSrc);
  CSeqAudBridge* dest = pDest && pDest->m_pSeq ? pDest->m_pSeq->m_pAudBridge : nullptr;
  if (!from || !dest) return;
  CAudTrack* to = nullptr;
  if (dest->CreateAudTrack(pDest, &to) && to) from->CopyPropsTo(to, TRUE);
}

// A three-way exchange through a temporary track; pB is looked up through its own song's bridge,
// since the two may lie in different songs. Unless both have an audio-engine track, nothing
// changes.
void CSeqAudBridge::SwapTrackProps(CTrack* pA, CTrack* pB) {
  CAudTrack* a = GetAudioTrack(pA);
  CAudTrack* b = pB && pB->m_pSeq && pB->m_pSeq->m_pAudBridge ? pB->m_pSeq->m_pAudBridge->GetAudioTrack(pB) : nullptr;
  if (!a || !b) return;
  CAudTrack tmp;
  a->CopyPropsTo(&tmp, TRUE);
  b->CopyPropsTo(a, TRUE);
  tmp.CopyPropsTo(b, TRUE);
  // The device's output claims follow the tracks, not the copied numbers.
  tmp.SetOutputChannel(-1);
  // The copied numbers are read out, both tracks are set to -1, and only then is each number set
  // again. That way the claims move through SetOutputChannel, and neither track claims an output
  // the other still holds.
  const int outA = a->GetOutputChannel(), outB = b->GetOutputChannel();
  a->SetOutputChannel(-1);
  b->SetOutputChannel(-1);
  a->SetOutputChannel(outA);
  b->SetOutputChannel(outB);
}

void CSeqAudBridge::SetUseAuxBus(CTrack* pTrack, int nBus, BOOL bOn) {
  if (CAudTrack* at = GetAudioTrack(pTrack)) at->SetUseAuxBus(nBus, bOn);
}

BOOL CSeqAudBridge::GetUseAuxBus(CTrack* pTrack, int nBus) {
  CAudTrack* at = GetAudioTrack(pTrack);
  return at ? at->GetUseAuxBus(nBus) : FALSE;
}

// Looks up without making. It answers null for a null track too, which is why the handlers above
// may read pTrack once they have an audio-engine track in hand.
CAudTrack* CSeqAudBridge::GetAudioTrack(CTrack* pTrack) {
  return m_pAudDoc && pTrack ? m_pAudDoc->GetTrack(pTrack->m_nNumber, FALSE) : nullptr;
}

// The insert and its chain are handed out without a reference added here. With bCreate a missing
// insert is made; otherwise a track without one gives FALSE and null pointers.
BOOL CSeqAudBridge::GetFxInsert(int nTrack, IFxInsert** ppInsert, aud::IFxChain** ppChain, BOOL bCreate) {
  if (ppInsert) *ppInsert = nullptr;
  if (ppChain) *ppChain = nullptr;
  IFxInsert* ins = m_pAudDoc ? m_pAudDoc->GetFxInsert(nTrack, bCreate) : nullptr;
  if (!ins) return FALSE;
  if (ppInsert) *ppInsert = ins;
  if (ppChain) *ppChain = ins->GetChain();
  return TRUE;
}

// TRUE with a null *ppChain is a normal answer, given for a loop without the chain flag, so
// callers have to test the chain itself.
BOOL CSeqAudBridge::GetFxLoop(int nIndex, IFxLoop** ppLoop, aud::IFxChain** ppChain) {
  if (ppLoop) *ppLoop = nullptr;
  if (ppChain) *ppChain = nullptr;
  if (nIndex < 0 || !m_pAudDoc || !m_pAudDoc->GetFxLoops() || nIndex >= CAudDocument::GetFxLoopCount()) return FALSE;
  IFxLoop* loop = m_pAudDoc->GetFxLoop(nIndex);
  if (!loop) return FALSE;
  if (ppLoop) *ppLoop = loop;
  // Only a loop that carries a chain of the document gives it.
  if (ppChain && (loop->GetFlags() & FXLOOP_FLAG_CHAIN)) *ppChain = loop->GetChain();
  return TRUE;
}

BOOL CSeqAudBridge::GetFxMaster(int nIndex, IFxMaster** ppMaster, aud::IFxChain** ppChain) {
  if (ppMaster) *ppMaster = nullptr;
  if (ppChain) *ppChain = nullptr;
  if (nIndex < 0 || !m_pAudDoc || !m_pAudDoc->GetFxMasters() || nIndex >= CAudDocument::GetFxMasterCount())
    return FALSE;
  IFxMaster* m = m_pAudDoc->GetFxMaster(nIndex);
  if (!m) return FALSE;
  if (ppMaster) *ppMaster = m;
  if (ppChain) *ppChain = m->GetChain();
  return TRUE;
}

int CSeqAudBridge::GetFxMasterCount() const { return m_pAudDoc ? CAudDocument::GetFxMasterCount() : 0; }

// An audio-engine track without clips does not count, so a song can have audio tracks and still
// answer FALSE.
BOOL CSeqAudBridge::HasAudio() {
  if (!m_pAudDoc) return FALSE;
  CDict<int, CAudTrack*>& tracks = m_pAudDoc->GetTracks();
  for (int i = 0; i < tracks.GetCount(); i++)
    if (tracks.GetValueAt(i)->GetLength() > 0) return TRUE;
  return FALSE;
}

BOOL CSeqAudBridge::TrackHasAudio(int nTrack) {
  CAudTrack* at = m_pAudDoc ? m_pAudDoc->GetTrack(nTrack, FALSE) : nullptr;
  return at && at->GetLength() > 0;
}

// With 480 ticks per quarter note, 120 quarter notes a minute and 44100 Hz, tick 960 is one second
// in, so the answer is 44100. Without a song or tempo map it is 0.
LONG CSeqAudBridge::SampleOf(LONG lTick) const {
  CTempoMap* map = m_pSeq ? m_pSeq->GetTempoMap() : nullptr;
  return map ? map->TicksToSamples(lTick, m_pAudDoc ? m_pAudDoc->GetSampleRate() : 0) : 0;
}

// Mirrors one wave event of a clip; the record's time counts from the clip's start. The record
// should already be stored in the clip: the counts tested near the end expect it there, and would
// otherwise not see a clip's first audio.
BOOL CSeqAudBridge::AddAudioEvent(CStream* pClip, const CEvent& rec) {
  CAudEvent* e = rec.GetAudEvent();
  CTrack* t = pClip ? pClip->GetTrack() : nullptr;
  if (!e || !t || !m_pAudDoc) return FALSE;
  CAudTrack* at = nullptr;
  if (!CreateAudTrack(t, &at) || !at) return FALSE;
  const LONG p = SampleOf(pClip->GetStart() + (LONG)rec.GetTime());
  // A clip placed before the song's start loses its offsets.
  if ((LONGLONG)p - e->GetAnchorPoint() - e->GetHotSpot() < 0) {
    // The audio sounds from the position less the anchor point and hot spot. With p at 1000, an
    // anchor of 800 and a hot spot of 500 that is -300, so both are zeroed and it sounds from
    // 1000. The sum is done in 64 bits so that large offsets can't wrap.
    e->SetHotSpot(0);
    e->SetAnchorPoint(0);
  }
  // A track patch of 1 or more becomes the material type, but only for an event that has none yet.
  if (t->m_nPatch >= 1 && e->m_nMaterialType < 1) e->SetMaterialType(t->m_nPatch);
  if (!at->Add(p, e)) return FALSE;
  // The first audio of a MIDI track makes it an audio track on the audio
  // port of its input (or its number), panned by the port's side.
  if (pClip->HasStore() && pClip->GetAudioCount() == 1 && pClip->GetEventCount() == 1 && !t->IsAudioTrack()) {
    // A track with no record input falls back on its number: track 3 gives k = 3, which is odd, so
    // the pan is 127; track 2 gives pan 0. Only a negative port is taken as an audio port; with
    // any other answer the track stays as it was.
    const int k = t->m_nRecInput >= 0 ? t->m_nRecInput : t->m_nNumber;
    const int port = SeqSongEngine()->WrapAudioPort(k);
    if (port < 0) {
      t->SetPort(port);
      t->SetPan(k % 2 ? 127 : 0);
    }
  }
  return TRUE;
}

// Has to run while the clip still has its track and the record its audio event, since both are
// needed to find the entry.
void CSeqAudBridge::RemoveAudioEvent(CStream* pClip, const CEvent& rec) {
  CAudEvent* e = rec.GetAudEvent();
  CTrack* t = pClip ? pClip->GetTrack() : nullptr;
  CAudTrack* at = e ? GetAudioTrack(t) : nullptr;
  if (!at) return;
  // The position is worked out afresh, so this hits only while the clip's start and the tempo map
  // are those the event was added with.
  if (at->Remove(SampleOf(pClip->GetStart() + (LONG)rec.GetTime()), e)) return;
  // Placed at another position (the tempo moved under it): the track must
  // not keep a clip its record is about to free.
  for (int i = at->GetLength() - 1; i >= 0; i--)
    if (at->GetAt(i) == e) at->RemoveAt(i, 1);
}

// Call it after the clip has its new start: nOldStart finds the old entries, and the clip itself
// gives the new ones. lShift is in samples.
void CSeqAudBridge::MoveAudioEvents(CStream* pClip, LONG nOldStart, LONG lShift) {
  CTrack* t = pClip ? pClip->GetTrack() : nullptr;
  CAudTrack* at = GetAudioTrack(t);
  if (!at) return;
  for (int i = 0; i < pClip->GetEventCount(); i++) {
    const CEvent* r = pClip->GetEventRef(i);
    CAudEvent* e = r->GetAudEvent();
    if (!e) continue;
    if (!at->Remove(SampleOf(nOldStart + (LONG)r->GetTime()), e))
      for (int k = at->GetLength() - 1; k >= 0; k--)
        if (at->GetAt(k) == e) at->RemoveAt(k, 1);
    // A hot spot of 100 and a shift of 40 leave 60, so the audio begins 40 samples later in
    // relation to its event's new position.
    e->SetHotSpot(e->GetHotSpot() - lShift);
    at->Add(SampleOf(pClip->GetStart() + (LONG)r->GetTime()), e);
  }
}

// Places the wave events of every mirrored track again after the tempo map or rate has changed.
// The audio-engine tracks themselves stay, with their settings; one whose number has no song track
// is left alone.
void CSeqAudBridge::RetimeAudioEvents() {
  if (!m_pAudDoc || !m_pSeq || !m_pSeq->GetTempoMap()) return;
  CDict<int, CAudTrack*>& tracks = m_pAudDoc->GetTracks();
  for (int i = 0; i < tracks.GetCount(); i++) {
    CAudTrack* at = tracks.GetValueAt(i);
    CTrack* t = m_pSeq->GetTrack(tracks.GetKeyAt(i));
    if (!t) continue;
    // This only unlinks the clips; their records go on owning them, and the loop below adds the
    // same objects again.
    at->RemoveAll();
    BOOL any = FALSE;
    for (int c = 0; c < t->GetClipCount(); c++) {
      CStream* clip = t->GetClip(c);
      if (clip->GetAudioCount() == 0) continue;
      for (int k = 0; k < clip->GetEventCount(); k++) {
        const CEvent* r = clip->GetEventRef(k);
        if (CAudEvent* e = r->GetAudEvent()) at->Add(SampleOf(clip->GetStart() + (LONG)r->GetTime()), e);
      }
      // The same number of samples lasts a different number of ticks under another tempo, so the
      // end the clip remembers no longer holds.
      clip->SetEndStale();
      any = TRUE;
    }
    if (any) at->Sort();
  }
}

// Unlike RetimeAudioEvents this builds a new audio-engine track beside the old one and exchanges
// them only when every clip went in. A failure therefore leaves the current track as it was and
// ends the run; tracks exchanged before it stay exchanged.
void CSeqAudBridge::RebuildAudioTracks() {
  if (!m_pAudDoc || !m_pSeq) return;
  CDict<int, CAudTrack*>& tracks = m_pAudDoc->GetTracks();
  // The numbers are copied out first because SetTrack changes the very list that is being walked.
  std::vector<int> numbers;
  for (int i = 0; i < tracks.GetCount(); i++) numbers.push_back(tracks.GetKeyAt(i));
  for (int n : numbers) {
    CTrack* t = m_pSeq->GetTrack(n);
    CAudTrack* old = m_pAudDoc->GetTrack(n, FALSE);
    if (!t || !old) continue;
    auto* fresh = new (std::nothrow) CAudTrack();
    if (!fresh) return;
    old->CopyPropsTo(fresh, TRUE);
    // The device's claim stays the old track's until it goes.
    const int out = fresh->GetOutputChannel();
    fresh->SetOutputChannel(-1);
    BOOL ok = TRUE;
    for (int c = 0; ok && c < t->GetClipCount(); c++) {
      CStream* clip = t->GetClip(c);
      for (int k = 0; ok && k < clip->GetEventCount(); k++) {
        const CEvent* r = clip->GetEventRef(k);
        if (CAudEvent* e = r->GetAudEvent()) ok = fresh->Add(SampleOf(clip->GetStart() + (LONG)r->GetTime()), e);
      }
    }
    if (ok && fresh->GetLength() > 0) {
      m_pAudDoc->SetTrack(n, fresh);
      // Claimed only after SetTrack, when the old track has given way; earlier, two tracks would
      // ask for the same output.
      fresh->SetOutputChannel(out);
    } else {
      // Emptied before the delete, so that the discarded track can't take along clips that belong
      // to the records.
      fresh->RemoveAll();
      delete fresh;
    }
    if (!ok) return;
  }
}

// --- effects of the song file ---
//
// Loops body: per loop (index order) its index, option value, output bus
// (0 unless the loop has one), plug-in count (0 unless it carries a chain)
// and plug-in records; 0x7FFFFFFF; per track insert with plug-ins (track
// order) the track number, option value, count and records; 0x7FFFFFFF.
// Masters body: per master with plug-ins its index, output bus, count and
// records; 0x7FFFFFFF. A plug-in record: its 152-byte description (class
// id, name, two flags), the length of its settings and their bytes. All
// numbers 32-bit little-endian.
//
// A body read from a song names plug-ins to make and hands them bytes: it
// is checked whole before anything is made, and only plug-ins the driver
// lists as installed are made; their settings go only to a plug-in of the
// class that wrote them.

namespace {

// The mark stands where the next record's index or track number would be, so no record can use
// this number.
constexpr DWORD kFxEnd = 0x7FFFFFFF;
// Sixteen bytes of class id, 128 of name and two 4-byte flags. PutInfo has to write exactly this
// many, because the reader steps over the description by this constant.
constexpr size_t kInfoBytes = 152;

// The old plug-ins an effect loop's chain takes successors for; GUID_NULL:
// dropped.
struct FxReplacement {
  CLSID from, to;
};
// The old settings are not carried over to a successor, so an entry here gives a plug-in with its
// defaults.
const FxReplacement kFxReplacements[] = {
    {{0xF7E670C0, 0xDB43, 0x11CF, {0xBB, 0xFA, 0x00, 0xAA, 0x00, 0xA8, 0x65, 0x8E}},
     {0xB96A37C0, 0x7BB8, 0x11D1, {0x81, 0x1C, 0x00, 0x60, 0x08, 0x17, 0xC3, 0xC9}}},
    {{0xF7FDEB7D, 0xB94C, 0x11CF, {0xBB, 0xF8, 0x00, 0xAA, 0x00, 0xA8, 0x65, 0x8E}},
     {0xB96A37C1, 0x7BB8, 0x11D1, {0x81, 0x1C, 0x00, 0x60, 0x08, 0x17, 0xC3, 0xC9}}},
    {{0xF7FDEB7E, 0xB94C, 0x11CF, {0xBB, 0xF8, 0x00, 0xAA, 0x00, 0xA8, 0x65, 0x8E}},
     {0xB96A37C2, 0x7BB8, 0x11D1, {0x81, 0x1C, 0x00, 0x60, 0x08, 0x17, 0xC3, 0xC9}}},
    {{0xE1BA0A80, 0xE4A0, 0x11CF, {0xBB, 0xFD, 0x00, 0xAA, 0x00, 0xA8, 0x65, 0x8E}},
     {0xF701EBE0, 0x5CFB, 0x11D1, {0x81, 0x1C, 0x00, 0x60, 0x08, 0x17, 0xC3, 0xC9}}},
    {{0x6E4FD240, 0x5431, 0x11D0, {0xB2, 0xDE, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}},
     {0x0FCB6383, 0x3F0C, 0x11D1, {0x81, 0x1C, 0x00, 0x60, 0x08, 0x17, 0xC3, 0xC9}}},
    {{0x851392E0, 0xDB55, 0x11D0, {0x83, 0x5E, 0x00, 0x60, 0x97, 0x79, 0x95, 0x9B}}, GUID_NULL},
};

IFxFactory* FxFactory() {
  IFxFactory* f = nullptr;
  return AudGetFxFactory(&f) ? f : nullptr;
}

// Whether the driver lists the class among its installed plug-ins.
bool IsListed(IFxFactory* f, const CLSID& clsid) {
  for (int i = 0, n = f->GetPlugInCount(); i < n; i++) {
    FXPLUGININFO info{};
    if (SUCCEEDED(f->GetPlugInInfo(i, &info)) && info.clsid == clsid) return true;
  }
  return false;
}

// The low byte goes first: 0x00000102 is written as 02 01 00 00, whatever the byte order of the
// machine. CFxReader::U32 is its counterpart.
void PutU32(std::vector<BYTE>& out, DWORD v) {
  for (int i = 0; i < 4; i++) out.push_back((BYTE)(v >> (8 * i)));
}

// A plug-in record as it was read: the description and the settings.
struct PlugInRec {
  CLSID clsid;
  // These pointers lead into the body that ReadBody returned, so a record is good only as long as
  // that vector lives. Keep copies the bytes for this reason.
  const BYTE* pBegin;   // the whole record in the body
  size_t nSize;
  const BYTE* pState;
  DWORD nState;
};

// One loop, insert or master record as it was read.
struct OwnerRec {
  // Set only for loops, which are made while the body is being read. Copying the record adds no
  // reference: ReleaseOwners gives back one for each entry in the list.
  IUnknown* pOwner = nullptr;   // made from the factory, one reference
  aud::IFxChain* pChain = nullptr;
  DWORD dwNumber = 0;           // index or track number
  DWORD dwOption = 0, dwOutput = 0;
  bool bOutput = false, bChain = true;
  std::vector<PlugInRec> plugIns;
  const BYTE* pBegin = nullptr;
  size_t nSize = 0;
};

// Reads a body, every length checked against what is left.
class CFxReader {
 public:
  CFxReader(const BYTE* p, size_t n) : m_p(p), m_end(p + n) {}
  bool U32(DWORD& v) {
    if (m_end - m_p < 4) return false;
    v = (DWORD)m_p[0] | (DWORD)m_p[1] << 8 | (DWORD)m_p[2] << 16 | (DWORD)m_p[3] << 24;
    m_p += 4;
    return true;
  }
  bool PlugIns(DWORD count, std::vector<PlugInRec>& out) {
    // Each record takes at least its description and length.
    if (count > (size_t)(m_end - m_p) / (kInfoBytes + 4)) return false;
    for (DWORD i = 0; i < count; i++) {
      PlugInRec r{};
      r.pBegin = m_p;
      r.clsid = GuidFromBytes(m_p);
      m_p += kInfoBytes;
      if (!U32(r.nState) || r.nState > (size_t)(m_end - m_p)) return false;
      r.pState = m_p;
      m_p += r.nState;
      // Covers the description, the length field and the settings, so that a kept record can be
      // written back byte for byte.
      r.nSize = (size_t)(m_p - r.pBegin);
      out.push_back(r);
    }
    return true;
  }
  const BYTE* Pos() const { return m_p; }
  bool AtEnd() const { return m_p == m_end; }

 private:
  const BYTE* m_p;
  const BYTE* m_end;
};

// The file holds nothing but the body, so it is read whole from its beginning. A body that is too
// long or comes up short gives an empty vector, which has no end mark and so makes the loaders
// answer kFxBodyDamaged.
std::vector<BYTE> ReadBody(CFile& file) {
  std::vector<BYTE> bytes;
  const ULONGLONG n = file.GetLength();
  if (n > 0x7FFFFFFF) return bytes;
  bytes.resize((size_t)n);
  file.SeekToBegin();
  if (!bytes.empty() && file.Read(bytes.data(), (UINT)bytes.size()) != bytes.size()) bytes.clear();
  return bytes;
}

void ReleaseOwners(std::vector<OwnerRec>& owners) {
  for (OwnerRec& o : owners)
    if (o.pOwner) o.pOwner->Release();
  owners.clear();
}

// The description of a chain's plug-in as the file holds it.
void PutInfo(std::vector<BYTE>& out, const FXPLUGININFO& info) {
  // The name goes out as the whole array and not up to its terminator, which keeps the description
  // at its fixed size.
  BYTE id[16];
  GuidToBytes(info.clsid, id);
  out.insert(out.end(), id, id + 16);
  out.insert(out.end(), (const BYTE*)info.szName, (const BYTE*)info.szName + sizeof info.szName);
  PutU32(out, info.dwFlags);
  PutU32(out, info.dwReserved);
}

}  // namespace

// The reading and writing of the bodies, with the bridge's kept records.
class CFxBodyIO {
 public:
  explicit CFxBodyIO(CSeqAudBridge* b) : m_b(b), m_pFactory(FxFactory()) {}

  // The chain's records, kept ones in their places.
  bool PutChain(std::vector<BYTE>& out, IUnknown* owner, aud::IFxChain* chain) {
    const std::vector<CSeqAudBridge::KeptPlugIn>* kept = Kept(owner);
    const int n = chain ? chain->GetCount() : 0;
    const int total = n + (kept ? (int)kept->size() : 0);
    PutU32(out, (DWORD)total);
    size_t k = 0;
    // Positions count live and kept plug-ins together. With live A and B and a record kept at
    // position 1 the order is A, the record, B. The test i >= n covers a chain that has shrunk
    // since the load: a record kept at position 3 of a now empty chain is still written, as the
    // first one.
    for (int pos = 0, i = 0; pos < total; pos++) {
      if (kept && k < kept->size() && ((*kept)[k].nPosition <= pos || i >= n)) {
        out.insert(out.end(), (*kept)[k].record.begin(), (*kept)[k].record.end());
        k++;
      } else if (!PutPlugIn(out, chain, i++)) {
        return false;
      }
    }
    return true;
  }
  // Kept records count too, so an insert or master whose plug-ins could not be made is still
  // saved.
  int CountOf(IUnknown* owner, aud::IFxChain* chain) {
    const std::vector<CSeqAudBridge::KeptPlugIn>* kept = Kept(owner);
    return (chain ? chain->GetCount() : 0) + (kept ? (int)kept->size() : 0);
  }

  // Makes the chain's plug-ins from their records: 0, 1 or 2.
  int RestoreChain(IUnknown* owner, aud::IFxChain* chain, const std::vector<PlugInRec>& recs, bool bReplace) {
    // The result is 0 when every plug-in was made with its settings, 1 when a record was kept
    // instead, and 2 when one was replaced or dropped. The last such case decides: a kept record
    // followed by a replaced one gives 2.
    int result = 0, kept = 0;
    for (const PlugInRec& r : recs) {
      // Where a kept record goes back: after what came before it.
      const int pos = chain->GetCount() + kept;
      CLSID clsid = r.clsid;
      bool replaced = false;
      if (bReplace) {
        // The search goes on after a hit with the new class id, so a successor must not appear as
        // an old plug-in further down the table, or it would be replaced in turn.
        for (const FxReplacement& x : kFxReplacements)
          if (x.from == clsid) {
            clsid = x.to;
            replaced = true;
          }
        if (replaced && clsid == GUID_NULL) {
          result = 2;
          continue;
        }
      }
      // Only a plug-in the driver lists as installed is made.
      const int before = chain->GetCount();
      // The count must have grown by exactly one, because before is then used as the index of the
      // new plug-in. When a successor can't be made, the record is kept under its old class id, so
      // the next load tries the replacement again.
      if (!IsListed(m_pFactory, clsid) || !chain->Insert(-1, &clsid) || chain->GetCount() != before + 1) {
        Keep(owner, pos, r);
        // Counted into the positions that follow. If the first record is made and the next two are
        // not, they are kept at 1 (one live, none kept) and 2 (one live, one kept).
        kept++;
        result = 1;
        continue;
      }
      if (replaced) {
        // A successor never takes its predecessor's settings.
        result = 2;
        continue;
      }
      // A plug-in that refuses its settings is taken out again and its record kept; leaving it in
      // with defaults would make the next save overwrite the user's settings.
      if (!LoadState(chain, before, r)) {
        chain->Remove(before);
        Keep(owner, pos, r);
        kept++;
        result = 1;
      }
    }
    return result;
  }

  IFxFactory* Factory() const { return m_pFactory; }

 private:
  const std::vector<CSeqAudBridge::KeptPlugIn>* Kept(IUnknown* owner) {
    auto it = m_b->m_keptPlugIns.find(owner);
    return it == m_b->m_keptPlugIns.end() ? nullptr : &it->second;
  }
  void Keep(IUnknown* owner, int pos, const PlugInRec& r) {
    // The records are filed under the owner's address. The reference keeps that address from being
    // reused by another object while the entry stands; it is taken once per owner, however many
    // records follow.
    auto it = m_b->m_keptPlugIns.find(owner);
    if (it == m_b->m_keptPlugIns.end()) {
      owner->AddRef();
      it = m_b->m_keptPlugIns.emplace(owner, std::vector<CSeqAudBridge::KeptPlugIn>{}).first;
    }
    it->second.push_back(CSeqAudBridge::KeptPlugIn{pos, std::vector<BYTE>(r.pBegin, r.pBegin + r.nSize)});
  }
  // The settings to the plug-in just made of the record's own class.
  static bool LoadState(aud::IFxChain* chain, int index, const PlugInRec& r) {
    IBaseFilter* filter = nullptr;
    if (!chain->GetObject(index, &filter) || !filter) return false;
    IPersistStream* ps = nullptr;
    const bool persists = SUCCEEDED(filter->QueryInterface(IID_IPersistStream, (void**)&ps)) && ps;
    filter->Release();
    if (!persists) return true;   // nothing to take: the bytes are passed by
    HRESULT hr = S_OK;
    // With no settings in the record Load is not called at all, and the plug-in stays as it was
    // made.
    if (r.nState > 0) {
      auto* stream = new (std::nothrow) CMemoryStream(std::vector<BYTE>(r.pState, r.pState + r.nState));
      hr = stream ? ps->Load(stream) : E_OUTOFMEMORY;
      if (stream) stream->Release();
    }
    ps->Release();
    return SUCCEEDED(hr);
  }
  static bool PutPlugIn(std::vector<BYTE>& out, aud::IFxChain* chain, int i) {
    FXPLUGININFO info{};
    IBaseFilter* filter = nullptr;
    if (!chain->GetInfo(i, &info) || !chain->GetObject(i, &filter) || !filter) return false;
    IPersistStream* ps = nullptr;
    const bool persists = SUCCEEDED(filter->QueryInterface(IID_IPersistStream, (void**)&ps)) && ps;
    filter->Release();
    PutInfo(out, info);
    if (!persists) {
      PutU32(out, 0);
      return true;
    }
    auto* stream = new (std::nothrow) CMemoryStream;
    // A missing stream turns into a failed result here, so the success tests below also establish
    // that stream is not null.
    HRESULT hr = stream ? ps->Save(stream, FALSE) : E_OUTOFMEMORY;
    ps->Release();
    // A plug-in with no settings writes none: a length of 0.
    if (SUCCEEDED(hr) && stream->Bytes().size() <= 0x7FFFFFFF) {
      PutU32(out, (DWORD)stream->Bytes().size());
      out.insert(out.end(), stream->Bytes().begin(), stream->Bytes().end());
    } else if (SUCCEEDED(hr)) {
      hr = E_FAIL;
    }
    if (stream) stream->Release();
    // By now the description may already be in out. The savers return on false before they write,
    // so such a half record does not reach the file.
    return SUCCEEDED(hr);
  }

  CSeqAudBridge* m_b;
  IFxFactory* m_pFactory;
};

// Gives back the one reference Keep took for each owner, which has to happen before the map that
// holds the pointers is cleared.
void CSeqAudBridge::ReleaseKept() {
  for (auto& [owner, recs] : m_keptPlugIns) owner->Release();
  m_keptPlugIns.clear();
  m_keptLoops.clear();
  m_keptMasters.clear();
}

namespace {

BOOL WriteBody(CFile& file, const std::vector<BYTE>& out) {
  try {
    file.Write(out.data(), (UINT)out.size());
  } catch (...) {
    return FALSE;
  }
  return TRUE;
}

}  // namespace

// The body is put together in memory and written in one go at the end, so a plug-in that fails to
// save leaves the file untouched.
BOOL CSeqAudBridge::SaveFxLoops(CFile& file) {
  std::vector<BYTE> out;
  CFxBodyIO io(this);
  if (m_pAudDoc && m_pAudDoc->GetFxLoops()) {
    for (int i = 0; i < CAudDocument::GetFxLoopCount(); i++) {
      IFxLoop* loop = m_pAudDoc->GetFxLoop(i);
      if (!loop) continue;
      const DWORD flags = loop->GetFlags();
      PutU32(out, (DWORD)i);
      PutU32(out, (DWORD)loop->GetOption());
      // The field is written even for a loop without an output bus, because the loader reads it
      // for every loop.
      PutU32(out, flags & FXLOOP_FLAG_OUTPUT ? (DWORD)loop->GetOutputBus() : 0);
      if (!(flags & FXLOOP_FLAG_CHAIN)) {
        PutU32(out, 0);
      } else if (!io.PutChain(out, loop, loop->GetChain())) {
        return FALSE;
      }
    }
  }
  // A kept record begins with its own loop number, so it goes out as it is, between the live loops
  // and their end mark.
  for (const std::vector<BYTE>& r : m_keptLoops) out.insert(out.end(), r.begin(), r.end());
  // The end marks are written even when there is nothing to save: without a document or kept loops
  // the body is just the two marks, 8 bytes.
  PutU32(out, kFxEnd);
  if (m_pAudDoc) {
    CDict<int, IFxInsert*>& inserts = m_pAudDoc->GetFxInserts();
    for (int i = 0; i < inserts.GetCount(); i++) {
      IFxInsert* ins = inserts.GetValueAt(i);
      // An insert without plug-ins is not saved.
      if (io.CountOf(ins, ins->GetChain()) == 0) continue;
      PutU32(out, (DWORD)inserts.GetKeyAt(i));
      PutU32(out, (DWORD)ins->GetOption());
      if (!io.PutChain(out, ins, ins->GetChain())) return FALSE;
    }
  }
  PutU32(out, kFxEnd);
  return WriteBody(file, out);
}

BOOL CSeqAudBridge::SaveFxMasters(CFile& file) {
  std::vector<BYTE> out;
  CFxBodyIO io(this);
  if (m_pAudDoc && m_pAudDoc->GetFxMasters()) {
    for (int i = 0; i < CAudDocument::GetFxMasterCount(); i++) {
      IFxMaster* m = m_pAudDoc->GetFxMaster(i);
      // A master without plug-ins is left out together with its output bus, so only a master with
      // a live or kept plug-in has its bus stored.
      if (!m || io.CountOf(m, m->GetChain()) == 0) continue;
      PutU32(out, (DWORD)i);
      PutU32(out, (DWORD)m->GetOutputBus());
      if (!io.PutChain(out, m, m->GetChain())) return FALSE;
    }
  }
  for (const std::vector<BYTE>& r : m_keptMasters) out.insert(out.end(), r.begin(), r.end());
  PutU32(out, kFxEnd);
  return WriteBody(file, out);
}

// Answers 0 when all went in, 1 or 2 as RestoreChain does, or kFxBodyDamaged. Without a plug-in
// factory or a document it answers 0 and leaves the body unread.
int CSeqAudBridge::LoadFxLoops(CFile& file) {
  CFxBodyIO io(this);
  IFxFactory* f = io.Factory();
  if (!f || !m_pAudDoc) return 0;
  const std::vector<BYTE> body = ReadBody(file);
  CFxReader in(body.data(), body.size());
  // First the whole body is read, each loop made to tell its own layout;
  // nothing joins the document unless all of it holds together.
  std::vector<OwnerRec> loops, inserts;
  bool ok = true;
  for (;;) {
    OwnerRec o;
    o.pBegin = in.Pos();
    DWORD count = 0;
    if (!(ok = in.U32(o.dwNumber)) || o.dwNumber == kFxEnd) break;
    IFxLoop* loop = nullptr;
    if (FAILED(f->CreateFxLoop(&loop)) || !loop) {
      ReleaseOwners(loops);
      return 1;
    }
    o.pOwner = loop;
    // Listed before the rest of its record is read, so that ReleaseOwners finds the loop on the
    // failing paths as well.
    loops.push_back(o);
    OwnerRec& r = loops.back();
    // The index is set before the flags are asked for, so that a layout that depends on it is the
    // right one. Numbers from 0x80000000 up would turn negative as int and are not passed on.
    if (r.dwNumber < 0x80000000u) loop->SetIndex((int)r.dwNumber);
    const DWORD flags = loop->GetFlags();
    r.bOutput = (flags & FXLOOP_FLAG_OUTPUT) != 0;
    r.bChain = (flags & FXLOOP_FLAG_CHAIN) != 0;
    r.pChain = loop->GetChain();
    // The output field is always there (0 when the loop has no output of
    // its own), as the writer puts it.
    ok = in.U32(r.dwOption) && in.U32(r.dwOutput) && in.U32(count) && (r.bChain || count == 0) &&
         in.PlugIns(count, r.plugIns);
    // This also catches a loop without a chain whose plug-in count is not 0.
    if (!ok) break;
    r.nSize = (size_t)(in.Pos() - r.pBegin);
  }
  std::vector<DWORD> tracks;
  for (; ok;) {
    OwnerRec o;
    DWORD count = 0;
    if (!(ok = in.U32(o.dwNumber)) || o.dwNumber == kFxEnd) break;
    // A track number is positive and names one insert.
    ok = o.dwNumber < 0x80000000u && std::find(tracks.begin(), tracks.end(), o.dwNumber) == tracks.end() &&
         in.U32(o.dwOption) && in.U32(count) && in.PlugIns(count, o.plugIns);
    tracks.push_back(o.dwNumber);
    inserts.push_back(o);
  }
  // ok is still true only when both end marks were met. Bytes after the second mark count as
  // damage too.
  if (!ok || !in.AtEnd()) {
    ReleaseOwners(loops);
    return kFxBodyDamaged;
  }
  int result = 0;
  // The last result other than 0 stands; a later chain that went well does not wipe out an earlier
  // report.
  auto note = [&result](int r) {
    if (r) result = r;
  };
  for (OwnerRec& r : loops) {
    IFxLoop* loop = static_cast<IFxLoop*>(r.pOwner);
    if (r.dwNumber >= (DWORD)CAudDocument::GetFxLoopCount() || !m_pAudDoc->GetFxLoops()) {
      // No slot for it here: the record is written back as read.
      m_keptLoops.emplace_back(r.pBegin, r.pBegin + r.nSize);
      continue;
    }
    if (r.bChain) {
      // The loop is not in the document yet, so its chain is told of the document here, before its
      // plug-ins are made. The inserts further down join the document first instead.
      r.pChain->SetDocument(m_pAudDoc);
      note(io.RestoreChain(loop, r.pChain, r.plugIns, true));
    }
    loop->SetOption((int)r.dwOption);
    if (r.bOutput) loop->SetOutputBus((int)r.dwOutput);
    // SetFxLoop takes over this reference, while ReleaseOwners gives back the one the list holds.
    // Without the extra one the document would be left with a loop already released.
    loop->AddRef();
    m_pAudDoc->SetFxLoop((int)r.dwNumber, loop);
  }
  ReleaseOwners(loops);
  for (OwnerRec& r : inserts) {
    IFxInsert* ins = nullptr;
    // From here on a failure ends the load with 1, but the loops and inserts that have already
    // joined the document stay there.
    if (FAILED(f->CreateFxInsert(&ins)) || !ins) return 1;
    if (!m_pAudDoc->AddFxInsert((int)r.dwNumber, ins)) {
      ins->Release();
      return 1;
    }
    ins->SetOption((int)r.dwOption);
    note(io.RestoreChain(ins, ins->GetChain(), r.plugIns, false));
  }
  return result;
}

// A master's record has one fixed layout, so unlike a loop it need not be made while the body is
// read. Masters are created only after the whole body has proved readable, and no references have
// to be given back before that.
int CSeqAudBridge::LoadFxMasters(CFile& file) {
  CFxBodyIO io(this);
  IFxFactory* f = io.Factory();
  if (!f || !m_pAudDoc) return 0;
  const std::vector<BYTE> body = ReadBody(file);
  CFxReader in(body.data(), body.size());
  std::vector<OwnerRec> masters;
  bool ok = true;
  for (;;) {
    OwnerRec o;
    o.pBegin = in.Pos();
    DWORD count = 0;
    if (!(ok = in.U32(o.dwNumber)) || o.dwNumber == kFxEnd) break;
    ok = in.U32(o.dwOutput) && in.U32(count) && in.PlugIns(count, o.plugIns);
    if (!ok) break;
    o.nSize = (size_t)(in.Pos() - o.pBegin);
    masters.push_back(o);
  }
  if (!ok || !in.AtEnd()) return kFxBodyDamaged;
  int result = 0;
  for (OwnerRec& r : masters) {
    if (r.dwNumber >= (DWORD)CAudDocument::GetFxMasterCount() || !m_pAudDoc->GetFxMasters()) {
      m_keptMasters.emplace_back(r.pBegin, r.pBegin + r.nSize);
      continue;
    }
    IFxMaster* m = nullptr;
    if (FAILED(f->CreateFxMaster(&m)) || !m) return 1;
    m->GetChain()->SetDocument(m_pAudDoc);
    m->SetOutputBus((int)r.dwOutput);
    if (int n = io.RestoreChain(m, m->GetChain(), r.plugIns, false)) result = n;
    // The reference from CreateFxMaster passes to the document, so there is no Release here.
    m_pAudDoc->SetFxMaster((int)r.dwNumber, m);
  }
  return result;
}

// --- mix automation ---

namespace {

// A control the mix automation found, released with the lookup.
struct CMixControl {
  IFilterAutomation* p = nullptr;
  DWORD dwParam = 0;
  CMixControl() = default;
  // A copy would release the same reference twice.
  CMixControl(const CMixControl&) = delete;
  CMixControl& operator=(const CMixControl&) = delete;
  ~CMixControl() {
    if (p) p->Release();
  }
  explicit operator bool() const { return p != nullptr; }
  // One point of the parameter (dwParam + nOffset) at t in 100-ns units.
  bool Point(int nOffset, float fValue, LONGLONG llTime = 0) const {
    // A control's parameters lie side by side: offset 0 is the volume or left side, offset 1 the
    // pan or right side.
    const DWORD param = dwParam + (DWORD)nOffset;
    const AUTOMATIONPOINTREC pt{llTime, fValue, 0};
    return SUCCEEDED(p->SetParamPoints(&param, 1, &pt));
  }
};

// Maps 0..127 to 0..1. The usual centre of 64 gives about 0.504, not exactly a half.
float Pan(int nValue) { return (float)nValue * (1.0f / 127.0f); }
// Controller lookups answer -1 for a value that was not set; the default takes its place. A set 0
// is kept.
int Or(int nValue, int nDefault) { return nValue < 0 ? nDefault : nValue; }

using FindFn = BOOL (IMixAutomation::*)(int, IFilterAutomation**, DWORD*);
// One helper serves the lookups that take a single index. FindSend needs a track and a loop, so it
// is called directly.
bool Find(IMixAutomation* a, FindFn fn, int nIndex, CMixControl& c) {
  return (a->*fn)(nIndex, &c.p, &c.dwParam) && c.p;
}

}  // namespace

int CSeqAudBridge::GetControllerValue(CTrack* pTrack, int nChannel, int nController) {
  CAudTrack* at = GetAudioTrack(pTrack);
  return at ? at->GetCurrentCtrlValue(nChannel, nController) : -1;
}

// Only volume (7) and pan (10) can be held. A hold switches off that parameter's envelope, so its
// points stop driving it; the release switches it on and sends the track's current controller
// value again, so that the track goes on from there.
void CSeqAudBridge::HoldTrackAutomation(CTrack* pTrack, int nChannel, int nController, BOOL bHold) {
  if (!pTrack || (nController != 7 && nController != 10)) return;
  if (IMixAutomation* a = m_pAudDoc ? m_pAudDoc->GetMixAutomation() : nullptr) {
    CMixControl track;
    if (Find(a, &IMixAutomation::FindTrack, pTrack->m_nNumber, track)) {
      // The track's entry holds its volume; its pan is the parameter after.
      const ULONG param = track.dwParam + (nController == 10 ? 1u : 0u);
      track.p->SetEnvelopeMode(&param, 1, bHold ? FALSE : TRUE);
    }
  }
  if (bHold) return;
  CAudTrack* at = GetAudioTrack(pTrack);
  const int ch = nChannel < 0 ? 0 : nChannel;
  const int value = at ? at->GetCurrentCtrlValue(ch, nController) : -1;
  if (value != -1) at->OnController(ch, nController, value);
}

// Clears the automation, then sets starting points at time 0 for the buses, and then lets each
// track add its own. The first point that can't be set ends the run with FALSE, and what was set
// until then stays.
BOOL CSeqAudBridge::LoadMixAutomation() {
  IMixAutomation* a = m_pAudDoc ? m_pAudDoc->GetMixAutomation() : nullptr;
  if (!a || !m_pSeq || !a->ClearAutomation()) return FALSE;
  // LoadTrackAutomation divides by the rate, so a document without one must not pass 0 on.
  const LONG rate = m_pAudDoc->GetSampleRate() > 0 ? m_pAudDoc->GetSampleRate() : 44100;
  auto busValue = [this](int nChannel, int nController) {
    return m_pSeq->GetAudioControllerValue(-1, nChannel, nController);
  };
  const int nLoops = m_pAudDoc->GetFxLoops() ? CAudDocument::GetFxLoopCount() : 0;
  // The loop's index serves as the MIDI channel of its controllers: 95 and 96 are the volume and
  // pan of its master, 92 and 93 those of its return. With nothing set, the master starts at full
  // volume and the return at silence.
  for (int i = 0; i < nLoops; i++) {
    CMixControl m, r;
    if (Find(a, &IMixAutomation::FindAuxMaster, i, m) &&
        (!m.Point(0, AudMidiVolToGain(Or(busValue(i, 95), 127))) || !m.Point(1, Pan(Or(busValue(i, 96), 64)))))
      return FALSE;
    if (Find(a, &IMixAutomation::FindAuxReturn, i, r) &&
        (!r.Point(0, AudMidiVolToGain(Or(busValue(i, 92), 0))) || !r.Point(1, Pan(Or(busValue(i, 93), 64)))))
      return FALSE;
  }
  for (int u = 0, n = CAudChannels::GetMainBusCount(); u < n; u++) {
    CMixControl c;
    // A main bus takes two neighbouring channels, ch for its left side and ch + 1 for its right.
    // The value 103 stands in for a side that has not been set.
    const int ctl = CAudDocument::GetMainVolCtrlNum(u), ch = CAudDocument::GetMainVolChanNum(u);
    if (Find(a, &IMixAutomation::FindMainControl, u, c) &&
        (!c.Point(0, AudMidiVelToGain(Or(busValue(ch, ctl), 103))) ||
         !c.Point(1, AudMidiVelToGain(Or(busValue(ch + 1, ctl), 103)))))
      return FALSE;
  }
  for (int k = 0; k < m_pSeq->m_Tracks.GetCount(); k++)
    if (!LoadTrackAutomation(a, m_pSeq->m_Tracks.GetValueAt(k), rate, nLoops)) return FALSE;
  return TRUE;
}

BOOL CSeqAudBridge::LoadTrackAutomation(IMixAutomation* a, CTrack* t, LONG lRate, int nLoops) {
  // Taken are tracks with console automation, and audio tracks that have an audio-engine track;
  // archived ones are not. A track that is passed over answers TRUE, so that the caller goes on
  // with the next.
  CAudTrack* at = GetAudioTrack(t);
  const int n = t->m_nNumber;
  if (t->m_bArchive || !(t->IsAudioTrack() || t->m_bConsoleAutomation) || !(at || t->m_bConsoleAutomation))
    return TRUE;
  CMixControl track;
  // A track with console automation goes on even without an entry of its own, since its clips'
  // controllers may drive sends, returns and main buses. That is why track is tested before each
  // use below.
  if (!Find(a, &IMixAutomation::FindTrack, n, track) && !t->m_bConsoleAutomation) return TRUE;
  int pan = 64;
  if (at) {
    // The song track's own setting comes first, then the controller value in force, then the
    // default. With m_nVolume at -1 and no controller 7, the volume is 127.
    const int vol = t->m_nVolume != -1 ? t->m_nVolume : Or(at->GetCurrentCtrlValue(0, 7), 127);
    pan = t->m_nPan != -1 ? t->m_nPan : Or(at->GetCurrentCtrlValue(0, 10), 64);
    if (track && !track.Point(0, AudMidiVolToGain(vol))) return FALSE;
  }
  for (int i = 0; i < nLoops; i++) {
    CMixControl send;
    if (!a->FindSend(n, i, &send.p, &send.dwParam) || !send.p) continue;
    const int gain = at ? Or(at->GetCurrentCtrlValue(i, 91), 0) : 0;
    const int sendPan = at ? Or(at->GetCurrentCtrlValue(i, 94), 64) : 64;
    if (!send.Point(0, AudMidiVolToGain(gain)) || !send.Point(1, Pan(sendPan))) return FALSE;
  }
  // Pan comes from three places: controller 10, the clips' envelopes and the track's own pan. They
  // are gathered here in samples and written out together at the end.
  CAutomationTrack env(Pan(pan));
  // Cleaning up waits until all points are in; it is switched on again and run once after the last
  // insertion.
  env.SetAutoCleanup(FALSE);
  // The controllers of the track's clips, each a point at its sample.
  CTempoMap* map = m_pSeq->GetTempoMap();
  for (int c = 0; c < t->GetClipCount(); c++) {
    CStream* clip = t->GetClip(c);
    for (int e = 0; e < clip->GetEventCount(); e++) {
      const CEvent* ev = clip->GetEventRef(e);
      if (ev->GetType() != CEvent::Control) continue;
      const LONG sample = map ? map->TicksToSamples(clip->GetStart() + (LONG)ev->GetTime(), lRate) : 0;
      // From samples to units of 100 ns: sample 88200 at 44100 Hz gives 20000000, two seconds. The
      // product already passes 32 bits at that point, hence the wider type.
      const LONGLONG time = (LONGLONG)sample * 10000000LL / lRate;
      const int ctl = ev->GetCtrlNum(), value = ev->GetCtrlValue(), ch = ev->GetChannel();
      CMixControl x;
      bool ok = true;
      if (ctl == 7) {
        ok = !track || track.Point(0, AudMidiVolToGain(value), time);
      } else if (ctl == 10) {
        ok = env.Insert(AutomationPoint{sample, Pan(value), 0}) >= 0;
      } else if (ctl == 91 || ctl == 94) {
        // ok stays true when the send isn't found, so a controller for a send that isn't there is
        // passed over and does not end the load.
        if (a->FindSend(n, ch, &x.p, &x.dwParam) && x.p)
          ok = ctl == 91 ? x.Point(0, AudMidiVolToGain(value), time) : x.Point(1, Pan(value), time);
      } else if (ctl == 92 || ctl == 93) {
        if (Find(a, &IMixAutomation::FindAuxReturn, ch, x))
          ok = ctl == 92 ? x.Point(0, AudMidiVolToGain(value), time) : x.Point(1, Pan(value), time);
      } else if (ctl == 95 || ctl == 96) {
        if (Find(a, &IMixAutomation::FindAuxMaster, ch, x))
          ok = ctl == 95 ? x.Point(0, AudMidiVolToGain(value), time) : x.Point(1, Pan(value), time);
      } else if (ctl >= 40 && ctl <= 55) {
        // The even channel of a pair is the left side and the odd one the right, matching the ch
        // and ch + 1 of the starting points.
        if (Find(a, &IMixAutomation::FindMainControl, CAudDocument::GetMainDevFromController(ctl, ch), x))
          ok = x.Point(ch % 2, AudMidiVelToGain(value), time);
      }
      if (!ok) return FALSE;
    }
  }
  // The clips' own pan envelopes where they sound; the track's pan where a
  // clip without one begins after them (and at the first clip).
  if (at && t->IsAudioTrack()) {
    AudFlatNode* nodes = nullptr;
    int count = 0;
    // Each node names the clip that sounds over one stretch of the track, so overlapped parts of
    // clips bring in no pan of their own. The 1 is added so that the last sample lies within the
    // range.
    if (!at->Flatten(0, at->GetDuration() + 1, &nodes, &count, TRUE)) return FALSE;
    bool ok = true, afterEnvelope = true;
    for (int k = 0; ok && k < count; k++) {
      LONG start = 0;
      CAudEvent* ev = at->GetAt(nodes[k].nEvent, &start, nullptr);
      if (const CAutomationTrack* p = ev ? ev->GetAutomationTrack(AUDENV_PAN) : nullptr) {
        // The envelope counts from its clip's start. For a clip at 1000 that sounds from 1500 to
        // 2000, its envelope from 500 to 1000 is pasted in at 1500.
        ok = env.Paste(nodes[k].lFrom, p, nodes[k].lFrom - start, nodes[k].lTo - start);
        afterEnvelope = true;
      } else if (afterEnvelope) {
        ok = env.Insert(AutomationPoint{nodes[k].lFrom, Pan(pan), 0}) >= 0;
        afterEnvelope = false;
      }
    }
    CoTaskMemFree(nodes);
    if (!ok) return FALSE;
  }
  env.SetAutoCleanup(TRUE);
  env.Cleanup();
  // Without an entry for the track there is no pan parameter to write to, and the gathered points
  // are dropped.
  if (track)
    for (int i = env.GetSize() - 1; i >= 0; i--)
      if (!track.Point(1, env[i].fValue, (LONGLONG)env[i].lSample * 10000000LL / lRate)) return FALSE;
  return TRUE;
}

// The answer of LoadMixAutomation is not passed on: the document stays the play document even when
// its automation could not be filled completely.
void CSeqAudBridge::SetPlayDocument() {
  if (!m_pAudDoc) return;
  CAudTransport::SetPlayDocument(m_pAudDoc);
  LoadMixAutomation();
}

// Lets go only of its own document, so destroying one song does not stop another that is playing.
void CSeqAudBridge::ClearPlayDocument() {
  if (m_pAudDoc && CAudTransport::GetPlayDocument() == m_pAudDoc) CAudTransport::SetPlayDocument(nullptr);
}

// The audio loops only when looping and stopping at the end are both on; otherwise -1 for both
// ends takes the loop off.
void CSeqAudBridge::SetLoop(const SeqAutoShuttle& shuttle) {
  if (!m_pAudDoc) return;
  CTempoMap* map = m_pSeq ? m_pSeq->GetTempoMap() : nullptr;
  if (shuttle.bStopAtEnd && shuttle.bLoop && map) {
    LONG rate = m_pAudDoc->GetSampleRate();
    // The end tick belongs to the loop, so its sample end is where the next tick begins. At 480
    // ticks per quarter note, 120 quarter notes a minute and 44100 Hz, an nEnd of 1919 gives tick
    // 1920, which is sample 88200.
    m_pAudDoc->SetLoop(map->TicksToSamples(shuttle.nStart, rate), map->TicksToSamples(shuttle.nEnd + 1, rate));
  } else {
    m_pAudDoc->SetLoop(-1, -1);
  }
}

// Has to be called for a discarded recording too, because the inputs hand over their clips here
// and they are freed at the end. pRecorded may be null; otherwise it gets each new clip.
void CSeqAudBridge::TakeRecordedAudio(BOOL bDiscard, std::vector<CStream*>* pRecorded) {
  if (!m_pSeq) return;
  CTempoMap* map = m_pSeq->GetTempoMap();
  const LONG rate = m_pAudDoc ? m_pAudDoc->GetSampleRate() : 0;
  const int inputs = CAudChannels::GetInputCount();
  for (int i = 0; i < inputs; i++) {
    CAudTrack recorded;
    CAudChannels::GetRecordEvents(i, &recorded);
    if (recorded.GetLength() == 0) continue;
    // Starting out as failed skips the tracks and goes straight to freeing the recorded clips. The
    // flag is set anew for each input, so trouble with one does not hold back the next.
    BOOL failed = bDiscard || !map;
    for (int n = 0; n < m_pSeq->m_Tracks.GetCount() && !failed; n++) {
      CTrack* t = m_pSeq->m_Tracks.GetValueAt(n);
      // Every armed track that records from this input gets clips of its own, with its own clones
      // of the audio.
      if (!t || !t->m_bArmed || t->m_nRecInput != i) continue;
      int take = 0;
      for (int j = 0; j < recorded.GetLength() && !failed; j++) {
        const LONG start = recorded.GetPositionAt(j);
        // Takes that begin at the same sample are numbered as passes: starts of 0, 0, 0 and 500
        // give 0, 1, 2 and 0. This relies on equal starts lying next to each other.
        take = j > 0 && start == recorded.GetPositionAt(j - 1) ? take + 1 : 0;
        CStream* clip = CStream::Create(t, 1, TRUE);
        CAudEvent* copy = clip ? recorded.GetAt(j)->CreateClone() : nullptr;
        if (!copy) {
          CStream::Destroy(clip);
          failed = TRUE;
          break;
        }
        clip->m_nRecordPass = take;
        // The tick's sample lies at or before the take's start: the hot spot
        // makes up the difference, so the audio stays where it was recorded.
        const LONG tick = map->SamplesToTicks(start, rate);
        // If the take starts at sample 1000 and its tick lies at 990, the hot spot is -10, and 990
        // less -10 is 1000 again.
        copy->SetHotSpot(map->TicksToSamples(tick, rate) - start);
        CEvent w;
        w.InitWave(copy);
        w.SetTime(tick);
        if (!clip->InsertEvent(0, w)) {
          CStream::Destroy(clip);
          // Ends the work for this input; clips made before it stay in the song and in pRecorded.
          failed = TRUE;
          break;
        }
        if (pRecorded) pRecorded->push_back(clip);
      }
    }
    // The wave events hold copies; the recorded clips were handed to us.
    recorded.DestroyAndRemoveAll();
  }
}
