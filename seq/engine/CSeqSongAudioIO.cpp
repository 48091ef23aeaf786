/*
 * Carries a song's audio between its file chunks and the audio library. Most calls check the song
 * or clip pointer and pass on to CAudArchive, CAudEvent or the audio document, while the archive
 * writer walks tracks, clips and events itself. Effects bodies go to the song's bridge through a
 * member pointer, and one the bridge cannot take lands in the song's m_KeptChunks. The single
 * static object has no data of its own: the state lies in the song, its audio document and the
 * archive, which CloseArchive closes.
 */
#include "CSeqSongAudioIO.h"

#include <vector>

#include "AudLibrary.h"
#include "CAudArchive.h"
#include "CAudDocument.h"
#include "CAudEvent.h"
#include "CAudTrack.h"
#include "CEvent.h"
#include "CFile.h"
#include "CMemFile.h"
#include "CSeqAudBridge.h"
#include "CSeq.h"
#include "CStream.h"
#include "CTrack.h"
#include "CVideoTrack.h"
#include "SongChunkIO.h"

void CSeqSongAudioIO::Install() { SeqSetSongAudioIO(&Get()); }

void CSeqSongAudioIO::Uninstall() {
  // The hook is cleared only while it still points at this object, so another installed object
  // stays in place.
  if (SeqGetSongAudioIO() == &Get()) SeqSetSongAudioIO(nullptr);
}

CSeqSongAudioIO& CSeqSongAudioIO::Get() {
  static CSeqSongAudioIO io;
  return io;
}

BOOL CSeqSongAudioIO::ReadArchive(CFile& body, CSeq* pSeq) {
  return CAudArchive::ReadChunk(pSeq ? pSeq->m_pAudDoc : nullptr, &body);
}

BOOL CSeqSongAudioIO::WriteArchive(CFile& body, CSeq* pSeq) {
  // Nothing is owed to the archive until CreateChunk succeeds. From there on SaveChunk must run,
  // which is why the loops below end through ok instead of returning, and why SaveChunk stands to
  // the left of && at the end.
  if (!pSeq || !CAudArchive::CreateChunk(&body)) return FALSE;
  BOOL ok = TRUE;
  for (int i = 0; ok && i < pSeq->m_Tracks.GetCount(); i++) {
    CTrack* t = pSeq->m_Tracks.GetValueAt(i);
    for (int c = 0; ok && c < t->GetClipCount(); c++) {
      CStream* pClip = t->GetClip(c);
      int nAudio = pClip->GetAudioCount();
      // nAudio counts the audio events still to come, so the scan ends at the last one. With two
      // audio events at places 3 and 9 of a clip of 500, it stops after place 9.
      for (int k = 0; ok && k < pClip->GetEventCount() && nAudio > 0; k++) {
        const CEvent* e = pClip->GetEventRef(k);
        if (e->GetType() != CEvent::Audio) continue;
        nAudio--;
        // An audio event without a CAudEvent is passed over and does not fail the save. It was
        // counted down above all the same, since GetAudioCount goes by events.
        if (const CAudEvent* a = e->GetAudEvent()) ok = CAudArchive::AddToChunk(a);
      }
    }
  }
  // The collection ends in every case.
  return CAudArchive::SaveChunk() && ok;
}

BOOL CSeqSongAudioIO::ReadAudioRecord(CFile& file, CAudEvent** ppAudio) { return CAudArchive::Read(&file, ppAudio); }

BOOL CSeqSongAudioIO::WriteAudioRecord(CFile& file, const CAudEvent* pAudio) {
  return CAudArchive::Write(&file, pAudio);
}

int CSeqSongAudioIO::KeepBody(CFile& body, CSeq* pSeq, int nId) {
  if (!pSeq) return 1;
  std::vector<BYTE> bytes((size_t)body.GetLength());
  // A loader may already have read part of the body before it reported damage, so the copy starts
  // again from the first byte.
  body.SeekToBegin();
  // An empty body skips the read and is kept with length 0. A short read keeps nothing, so a
  // partial body never gets into the song's kept chunks.
  if (!bytes.empty() && body.Read(bytes.data(), (UINT)bytes.size()) != bytes.size()) return 1;
  int r = SEQFILE_SUCCESS;
  KeepSongChunk(pSeq->m_KeptChunks, nId, bytes.data(), bytes.size(), r);
  return 1;
}

// Effects are made through the driver's effect factory. Without one, or
// for a body that does not hold together, nothing is made: the body stays
// with the song as read (1, "effects lost") and is written back.
int CSeqSongAudioIO::LoadFx(CFile& body, CSeq* pSeq, int nId, int (CSeqAudBridge::*pfnLoad)(CFile&)) {
  IFxFactory* f = nullptr;
  // The factory is only asked for to learn whether there is one; f is not used further. The tests
  // run left to right, so the bridge and the document are looked at only when there is a song.
  if (!pSeq || !pSeq->m_pAudBridge || !pSeq->m_pAudDoc || !AudGetFxFactory(&f)) return KeepBody(body, pSeq, nId);
  const int r = (pSeq->m_pAudBridge->*pfnLoad)(body);
  // Only kFxBodyDamaged leads to keeping the body. Any other result of the bridge goes to the
  // caller unchanged.
  return r == CSeqAudBridge::kFxBodyDamaged ? KeepBody(body, pSeq, nId) : r;
}

BOOL CSeqSongAudioIO::SaveFx(CFile& body, CSeq* pSeq, BOOL (CSeqAudBridge::*pfnSave)(CFile&)) {
  IFxFactory* f = nullptr;
  // No bridge or no factory is not a failed save: TRUE comes back with nothing written to the
  // body.
  if (!pSeq || !pSeq->m_pAudBridge || !AudGetFxFactory(&f)) return TRUE;
  return (pSeq->m_pAudBridge->*pfnSave)(body);
}

// The number is the chunk id the body is kept under when the bridge cannot take it. It must differ
// between loops and masters (51 and 56), as both go through the same LoadFx.
int CSeqSongAudioIO::LoadFxLoops(CFile& body, CSeq* pSeq) { return LoadFx(body, pSeq, 51, &CSeqAudBridge::LoadFxLoops); }
BOOL CSeqSongAudioIO::SaveFxLoops(CFile& body, CSeq* pSeq) { return SaveFx(body, pSeq, &CSeqAudBridge::SaveFxLoops); }
int CSeqSongAudioIO::LoadFxMasters(CFile& body, CSeq* pSeq) {
  return LoadFx(body, pSeq, 56, &CSeqAudBridge::LoadFxMasters);
}
BOOL CSeqSongAudioIO::SaveFxMasters(CFile& body, CSeq* pSeq) { return SaveFx(body, pSeq, &CSeqAudBridge::SaveFxMasters); }

// The clip list goes to the song's video track; a song without an audio
// document keeps it as read (S_FALSE).
HRESULT CSeqSongAudioIO::LoadVideoClips(CFile& body, CSeq* pSeq) {
  if (!pSeq || !pSeq->m_pAudDoc) return S_FALSE;
  const HRESULT hr = pSeq->m_pAudDoc->GetVideoTrack()->LoadClips(&body, TRUE);
  // LoadClips' 1 has the same value as S_FALSE, which this method already uses for "no audio
  // document, keep the body". It is changed to a code of its own so that the caller can tell the
  // two apart.
  return hr == 1 ? SONGAUDIO_VIDEO_OFFLINE : hr;
}

// A track without clips writes nothing: the chunk stays as small as a song
// without video always had it.
HRESULT CSeqSongAudioIO::SaveVideoClips(CFile& body, CSeq* pSeq) {
  if (!pSeq || !pSeq->m_pAudDoc) return S_OK;
  // The clips are written to memory first, so a failed save or an empty list leaves the body
  // untouched.
  CMemFile clips;
  const HRESULT hr = pSeq->m_pAudDoc->GetVideoTrack()->SaveClips(&clips);
  if (FAILED(hr)) return hr;
  // The length decides whether there was anything to save: up to 2 bytes count as a track without
  // clips and are dropped.
  if (clips.GetLength() > 2) body.Write(clips.GetBufferPtr(), (UINT)clips.GetLength());
  return S_OK;
}

BOOL CSeqSongAudioIO::LoadEnvelopes(CFile& file, CAudEvent* pAudio) {
  return pAudio && pAudio->LoadEnvelopes(&file);
}

BOOL CSeqSongAudioIO::SaveEnvelopes(CFile& file, const CAudEvent* pAudio) {
  return pAudio && pAudio->SaveEnvelopes(&file);
}

void CSeqSongAudioIO::SetAnchor(CAudEvent* pAudio, LONG lSamples) {
  if (pAudio) pAudio->SetAnchorPoint(lSamples);
}

LONG CSeqSongAudioIO::GetAnchor(const CAudEvent* pAudio) { return pAudio ? pAudio->GetAnchorPoint() : 0; }

int CSeqSongAudioIO::GetInputCount() {
  IWaveDev* dev = AudGetWaveDev();
  return dev ? dev->GetInputCount() : -1;
}

int CSeqSongAudioIO::GetLastError() { return AudGetLastError(nullptr, nullptr); }

void CSeqSongAudioIO::CloseArchive() { CAudArchive::Close(); }

BOOL CSeqSongAudioIO::PreLoadBundle(const char* pszPath, CSeq* pSeq) {
  return CAudArchive::PreLoadBundle(pSeq ? pSeq->m_pAudDoc : nullptr, pszPath);
}

BOOL CSeqSongAudioIO::GetFileRefs(CFile& body, std::vector<std::string>& fullPaths,
                                  std::vector<std::string>& secondPaths) {
  return CAudArchive::GetFileRefs(&body, fullPaths, secondPaths);
}

// Makes one or two audio events from a wave file and hands them to the caller, who owns them from
// then on. The second is made only if ppSecond is given; the song path is not used.
BOOL CSeqSongAudioIO::ImportWaveFile(const char* pszWavePath, const char*, CSeq* pSeq, CAudEvent** ppFirst,
                                     CAudEvent** ppSecond) {
  // Both results are cleared before any check, so every FALSE leaves null in the pointers the
  // caller passed.
  if (ppFirst) *ppFirst = nullptr;
  if (ppSecond) *ppSecond = nullptr;
  if (!pszWavePath || !ppFirst || !pSeq || !pSeq->m_pAudDoc) return FALSE;
  CAudEvent* first = CAudEvent::Create();
  CAudEvent* second = ppSecond ? CAudEvent::Create() : nullptr;
  // The wave is a temporary file the caller removes: always copied in.
  if (!first || (ppSecond && !second) || !first->ImportRiffWave(pSeq->m_pAudDoc, pszWavePath, second, 0, TRUE)) {
    CAudEvent::Destroy(first);
    CAudEvent::Destroy(second);
    return FALSE;
  }
  // A second event that got no regions is given up, and the call still succeeds. After TRUE the
  // caller must therefore test *ppSecond for null.
  if (second && second->GetRegionCount() == 0) {
    CAudEvent::Destroy(second);
    second = nullptr;
  }
  *ppFirst = first;
  if (ppSecond) *ppSecond = second;
  return TRUE;
}

BOOL CSeqSongAudioIO::ExportWaveFile(const CAudEvent* pAudio, LONG lRate, const char* pszWavePath) {
  return pAudio && pszWavePath && pAudio->ExportRiffWave(lRate, pszWavePath);
}

namespace {

// The table of last controller values of the document or of the track's
// audio engine track; null where there is none.
CDict<int, int>* CtrlValueDict(CSeq* pSeq, CTrack* pTrack) {
  if (!pSeq) return nullptr;
  if (!pTrack) return pSeq->m_pAudDoc ? &pSeq->m_pAudDoc->GetCtrlValDict() : nullptr;
  CAudTrack* a = pTrack->GetAudTrack();
  return a ? &a->GetCtrlValDict() : nullptr;
}

}  // namespace

void CSeqSongAudioIO::GetCtrlValues(CSeq* pSeq, CTrack* pTrack, CtrlValueTable& values) {
  // Cleared before the lookup, so a song or track without a table gives an empty result and not
  // the caller's old entries.
  values.clear();
  const CDict<int, int>* d = CtrlValueDict(pSeq, pTrack);
  if (!d) return;
  values.reserve((size_t)d->GetCount());
  for (int i = 0; i < d->GetCount(); i++) values.emplace_back((DWORD)d->GetKeyAt(i), (DWORD)d->GetValueAt(i));
}

void CSeqSongAudioIO::SetCtrlValues(CSeq* pSeq, CTrack* pTrack, const CtrlValueTable& values) {
  // An empty table changes nothing: values already set in the document or track stay as they are.
  if (!pSeq || values.empty()) return;
  CAudTrack* a = pTrack ? pTrack->GetAudTrack() : nullptr;
  // A given track needs its own audio track, and no track means the document. A track without one
  // ends the call, so its values never fall through to the document.
  if (pTrack ? !a : !pSeq->m_pAudDoc) return;
  // For example, key 0x00070002 gives channel 2 and controller 7, and 0xFFFF0002 gives channel 2
  // and controller -1. Without the SHORT casts that last half would read as 65535.
  for (const auto& [key, value] : values) {
    // The key's halves, each a signed 16-bit number: channel, controller.
    const int nChannel = (SHORT)(key & 0xFFFF), nController = (SHORT)(key >> 16);
    if (a)
      a->SetCurrentCtrlValue(nChannel, nController, (int)value);
    else
      pSeq->m_pAudDoc->SetCurrentCtrlValue(nChannel, nController, (int)value);
  }
}
