// The Standard MIDI File and RIFF MIDI writer: the song is flattened track
// by track into one clip of a scratch song (time offset, transposition,
// velocity offset, channel, and the track's patch, volume and pan as
// events), with setup measures before the music when the song starts with a
// General MIDI, GS or XG reset; each flattened clip becomes one MTrk chunk.
#include <algorithm>
#include <cstring>
#include <functional>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "CAtomicFile.h"
#include "CFile.h"
#include "CMarkerList.h"
#include "CMeterKeyMap.h"
#include "CSeq.h"
#include "CStream.h"
#include "CSysxBank.h"
#include "CTempoMap.h"
#include "CTrack.h"
#include "MidiFile.h"
#include "SongFile.h"
#include "MmIo.h"
#include "SeqPatchEvents.h"

namespace {

// Largest LONG, used as the starting value when searching for an earliest time: any real time
// found replaces it through min, and it remains when nothing matched.
constexpr LONG kNever = 0x7FFFFFFF;

// Writes the low nBytes of v, highest byte first, as MIDI headers require: v = 480 with nBytes = 2
// gives 01 E0. nBytes must not exceed 4. res is set on failure and never reset, so several calls
// can run in a row and be checked once at the end.
void PutBe(CFile& f, DWORD v, int nBytes, int& res) {
  BYTE b[4];
  for (int i = 0; i < nBytes; i++) b[i] = (BYTE)(v >> (8 * (nBytes - 1 - i)));
  try {
    f.Write(b, (UINT)nBytes);
  } catch (const CFileException&) {
    res = SEQFILE_WRITE_ERROR;
  }
}

// Owns the scratch song with its one track and one clip, and releases them from the inside out.
// The destructor also runs when MakeScratch stopped halfway, with the later pointers still null.
struct CScratch {
  CSeq* pSeq = nullptr;
  CTrack* pTrack = nullptr;
  CStream* pClip = nullptr;
  ~CScratch() {
    CStream::Destroy(pClip);
    CTrack::Delete(pTrack);
    CSeq::Destroy(pSeq);
  }
};

// Builds the scratch song around a single track and clip, which SeqMergeTrackForMidiFile later
// looks up by index 0. The timebase must equal the song's because event ticks are copied without
// rescaling. The texts are copied because the chunk writer is handed the scratch song, not the
// source.
BOOL MakeScratch(CScratch& s, CSeq* pSong) {
  s.pSeq = CSeq::Create();
  if (!s.pSeq) return FALSE;
  s.pTrack = CTrack::Create(s.pSeq, 1);
  if (!s.pTrack) return FALSE;
  s.pClip = CStream::Create(s.pTrack, 0, TRUE);
  if (!s.pClip) return FALSE;
  CSeq* d = s.pSeq;
  d->SetTimebase(pSong->m_nTimebase);
  d->SetMarkForMediaPlayer(pSong->GetMarkForMediaPlayer());
  d->m_strTitle = pSong->m_strTitle;
  d->m_strSubtitle = pSong->m_strSubtitle;
  d->m_strInstructions = pSong->m_strInstructions;
  d->m_strAuthor = pSong->m_strAuthor;
  d->m_strCopyright = pSong->m_strCopyright;
  d->m_strKeywords = pSong->m_strKeywords;
  d->m_strComments = pSong->m_strComments;
  d->m_bShowInfoOnOpen = pSong->m_bShowInfoOnOpen;
  return TRUE;
}

// Copies meter, key, tempo and markers, moved by the setup measures. Entry 0 of the meter and
// tempo maps stays put, so the added measures run under the song's opening meter and tempo. Both
// shifts must describe the same distance: one counts ticks, the other measures.
BOOL CopyMaps(CSeq* pFrom, CSeq* pTo, LONG lTickShift, LONG lMeasureShift) {
  CMeterKeyMap* ms = pFrom->GetMeterKeyMap();
  CMeterKeyMap* md = pTo->GetMeterKeyMap();
  if (ms && md) {
    for (int i = 0; i < ms->GetCount(); i++) {
      CMeterEntry e = *ms->GetEntry(i);
      if (i > 0) e.nMeasure += lMeasureShift;
      if (!md->Insert(e)) return FALSE;
    }
    md->Recompute(1);
  }
  CTempoMap* ts = pFrom->GetTempoMap();
  CTempoMap* td = pTo->GetTempoMap();
  if (ts && td) {
    td->SetSmpteFormat(ts->GetSmpteFormat());
    td->SetSmpteOffset(ts->GetSmpteOffset());
    for (int i = 0; i < ts->GetCount(); i++) {
      CTempoEntry e = *ts->GetEntry(i);
      if (i > 0) e.nTick += lTickShift;
      if (!td->Insert(e)) return FALSE;
    }
  }
  CMarkerList* ks = pFrom->GetMarkers();
  CMarkerList* kd = pTo->GetMarkers();
  if (ks && kd) {
    for (int i = 0; i < ks->GetCount(); i++) {
      CMarkerEntry m = *ks->GetAt(i);
      // The tick is resolved by the source list and then set through the target list, on a copy,
      // so the song's own marker is untouched. Unlike the maps above, the first marker moves too.
      LONG t = ks->GetTicks(m) + lTickShift;
      kd->SetTime(m, t);
      if (!kd->Add(m)) return FALSE;
    }
  }
  return TRUE;
}

// Inserts behind the events already at the same time, so calls made in sequence keep their order
// at equal times.
BOOL InsertAfterSameTime(CStream* pClip, const CEvent& e) {
  return pClip->InsertEvent(pClip->FindFirstAfter((LONG)e.GetTime()), e);
}

// Every track flattened into the scratch clip, in time order, events of one
// time in the order of their tracks and, within a track, in the order the
// track flattened them: the order that inserting each after its time gives.
// Each track is flattened alone (appending) and the tracks are then merged
// over a heap of their cursors, so the cost is linear in the events. The
// scratch track keeps the last track's port and name, as the flattening left it.
BOOL MergeAllTracks(CScratch& s, CSeq* pSeq, BOOL bSetup, LONG lTickShift) {
  // Owns one flattened copy per track; the destructor frees them on the early returns as well.
  struct Runs {
    std::vector<CStream*> v;
    ~Runs() {
      for (CStream* c : v) CStream::Destroy(c);
    }
  } runs;
  int n = -1;
  for (CTrack* t = SeqGetNextTrack(pSeq, &n); t; t = SeqGetNextTrack(pSeq, &n)) {
    // SeqMergeTrackForMidiFile adds to whatever the clip holds, so it must be emptied before each
    // track.
    s.pClip->RemoveAllEvents();
    if (!SeqMergeTrackForMidiFile(s.pSeq, t, bSetup, lTickShift)) return FALSE;
    int nCount = s.pClip->GetEventCount();
    // Skipping empty tracks guarantees that a run has at least one event, which the first fill of
    // the heap relies on when it reads event 0.
    if (nCount == 0) continue;
    CStream* run = CStream::Create(nullptr, nCount, FALSE);
    if (!run) return FALSE;
    runs.v.push_back(run);
    for (int j = 0; j < nCount; j++) {
      CEvent e;
      s.pClip->GetEvent(e, j);
      if (!run->AddEvent(e)) return FALSE;
    }
  }
  s.pClip->RemoveAllEvents();
  // (time, run): the smallest time first, the earlier track on a tie.
  typedef std::pair<LONG, int> Head;
  std::vector<Head> heap;
  std::vector<int> next(runs.v.size(), 0);
  for (int r = 0; r < (int)runs.v.size(); r++) heap.push_back(Head(runs.v[r]->GetEventTime(0), r));
  // The standard heap keeps the largest element in front; std::greater turns that round so the
  // earliest head comes out first.
  std::make_heap(heap.begin(), heap.end(), std::greater<Head>());
  // pop_heap moves the earliest head to the back, where its slot is reused for the run's next time
  // or dropped when the run ends. Runs with times 0, 480 and 0, 240 come out as 0 (first run), 0
  // (second run), 240, 480. This needs each run to be in time order, since events are simply put
  // at the end of the clip.
  while (!heap.empty()) {
    std::pop_heap(heap.begin(), heap.end(), std::greater<Head>());
    int r = heap.back().second;
    CStream* run = runs.v[r];
    CEvent e;
    run->GetEvent(e, next[r]);
    if (!s.pClip->InsertEvent(s.pClip->GetEventCount(), e)) return FALSE;
    if (++next[r] < run->GetEventCount()) {
      heap.back().first = run->GetEventTime(next[r]);
      std::push_heap(heap.begin(), heap.end(), std::greater<Head>());
    } else {
      heap.pop_back();
    }
  }
  return TRUE;
}

// Writes the header and then the chunks at the file's current position. Format 0 gets one chunk
// with everything merged; format 1 gets a conductor chunk followed by one chunk per track.
void WriteMidiFile(CFile& file, CSeq* pSeq, int nFormat, int& res) {
  SeqLoadMidiFileOptions();
  CScratch s;
  if (!pSeq || !MakeScratch(s, pSeq)) {
    res = SEQFILE_OUT_OF_MEMORY;
    return;
  }
  // The header counts the chunks in 16 bits: a song whose tracks and
  // conductor do not fit is refused, never written with a count that wraps.
  if (nFormat != 0 && (DWORD)pSeq->m_Tracks.GetCount() + 1 > 0xFFFF) {
    res = SEQFILE_WRITE_ERROR;
    return;
  }
  try {
    file.Write("MThd", 4);
  } catch (const CFileException&) {
    res = SEQFILE_WRITE_ERROR;
  }
  PutBe(file, 6, 4, res);
  PutBe(file, (DWORD)nFormat, 2, res);
  PutBe(file, nFormat == 0 ? 1 : (DWORD)pSeq->m_Tracks.GetCount() + 1, 2, res);
  PutBe(file, (DWORD)pSeq->m_nTimebase, 2, res);
  // The header writes above only record their errors in res, so this one check covers them all.
  if (res != SEQFILE_SUCCESS) return;
  LONG lTickShift = 0, lMeasureShift = 0;
  BOOL bSetup = SeqComputeMidiFileSetup(pSeq, &lTickShift, &lMeasureShift);
  // The maps must be in place before any track is flattened: the setup events get their ticks from
  // the scratch song's meter map.
  if (!CopyMaps(pSeq, s.pSeq, lTickShift, lMeasureShift)) {
    res = SEQFILE_OUT_OF_MEMORY;
    return;
  }
  if (nFormat == 0) {
    if (!MergeAllTracks(s, pSeq, bSetup, lTickShift)) {
      res = SEQFILE_OUT_OF_MEMORY;
      return;
    }
    SeqWriteMidiTrackChunk(file, s.pSeq, s.pTrack, s.pClip, pSeq->m_SysxBanks, TRUE, res);
    return;
  }
  // The clip is still empty here, so this first chunk carries no track events.
  SeqWriteMidiTrackChunk(file, s.pSeq, s.pTrack, s.pClip, pSeq->m_SysxBanks, TRUE, res);
  int n = -1;
  // Tracks without events are not skipped, because the header has already counted every track.
  for (CTrack* t = SeqGetNextTrack(pSeq, &n); t && res == SEQFILE_SUCCESS; t = SeqGetNextTrack(pSeq, &n)) {
    s.pClip->RemoveAllEvents();
    s.pTrack->SetNumber(t->m_nNumber);
    if (!SeqMergeTrackForMidiFile(s.pSeq, t, bSetup, lTickShift)) {
      res = SEQFILE_OUT_OF_MEMORY;
      return;
    }
    SeqWriteMidiTrackChunk(file, s.pSeq, s.pTrack, s.pClip, pSeq->m_SysxBanks, FALSE, res);
  }
}

}  // namespace

// Start with *pnNumber at -1 and pass the same variable back until null is returned. With keys 1,
// 4 and 9 and *pnNumber at 4, the search ends on index 2 and returns track 9. At the end the
// number is set to the largest int, so a further call finds nothing either.
CTrack* SeqGetNextTrack(CSeq* pSeq, int* pnNumber) {
  // Track numbers are the dictionary's keys, kept in ascending order: the
  // first one above *pnNumber is found by bisection, so that walking every
  // track stays linear in songs of thousands of tracks.
  int lo = 0, hi = pSeq->m_Tracks.GetCount();
  while (lo < hi) {
    const int mid = lo + (hi - lo) / 2;
    if (pSeq->m_Tracks.GetKeyAt(mid) > *pnNumber)
      hi = mid;
    else
      lo = mid + 1;
  }
  if (lo < pSeq->m_Tracks.GetCount()) {
    *pnNumber = pSeq->m_Tracks.GetKeyAt(lo);
    return pSeq->m_Tracks.GetValueAt(lo);
  }
  *pnNumber = 0x7FFFFFFF;
  return nullptr;
}

// Decides whether setup measures are wanted and how far the music must move. That takes the
// General MIDI option, a reset bank in the song, and either that bank being sent with the song or
// a reset bank event at time 0. TRUE can come with zero shifts, when the music already starts late
// enough; FALSE leaves both at zero.
BOOL SeqComputeMidiFileSetup(CSeq* pSeq, LONG* pTickShift, LONG* pMeasureShift) {
  *pTickShift = 0;
  *pMeasureShift = 0;
  SeqLoadMidiFileOptions();
  if (!SeqGetMidiFileOptions().bGeneralMidiSMFs) return FALSE;
  BOOL bReset = FALSE, bNeeded = FALSE;
  for (int i = 0; i < pSeq->m_SysxBanks.GetCount(); i++) {
    CSysxBank* b = pSeq->m_SysxBanks.GetValueAt(i);
    if (SeqIsResetBank(b, FALSE)) {
      bReset = TRUE;
      if (b->GetSendWithSong()) bNeeded = TRUE;
    }
  }
  if (!bReset) return FALSE;
  LONGLONG first = kNever;
  int n = -1;
  for (CTrack* t = SeqGetNextTrack(pSeq, &n); t; t = SeqGetNextTrack(pSeq, &n)) {
    for (int c = 0; c < t->GetClipCount(); c++) {
      CStream* clip = t->GetClip(c);
      for (int i = 0; i < clip->GetEventCount(); i++) {
        CEvent e;
        clip->GetEvent(e, i);
        // Summed in 64 bits so that the track offset cannot overflow the event time.
        LONGLONG at = (LONGLONG)e.GetTime() + t->m_nTimePlus;
        int type = e.GetType();
        if (type == CEvent::SysxBank) {
          CSysxBank* b = SeqFindSysxBank(pSeq->m_SysxBanks, e.GetByte(4));
          if (b && SeqIsResetBank(b, FALSE) && at == 0) bNeeded = TRUE;
        }
        // The first sounding event ends the scan of its clip, which is taken to be in time order,
        // so later events could not lower the minimum.
        if (type == CEvent::Note || type == CEvent::KeyAft || type == CEvent::ChanAft || type == CEvent::Wheel) {
          first = std::min(first, at);
          break;
        }
      }
    }
  }
  if (!bNeeded) return FALSE;
  CMeterKeyMap* m = pSeq->GetMeterKeyMap();
  if (m && m->GetCount() > 0) {
    const CMeterEntry& e = *m->GetEntry(0);
    LONG b = e.nTicksPerBeat, per = e.nTicksPerMeasure;
    // A negative track offset can put the first event before 0, so the value is brought back into
    // range before it is narrowed to LONG.
    LONG f = (LONG)std::clamp<LONGLONG>(first, 0, kNever);
    LONGLONG t = m->MbtToTicks(m->TicksToMeasure(f), 1, 0);
    // Adds whole measures until the one holding the first sounding event starts at least four
    // beats in. With 480 ticks per beat and music in measure 1, a 1920-tick measure is added once;
    // a 1440-tick measure is added twice, giving a shift of 2880. The test on per prevents an
    // endless loop.
    while (per > 0 && t < 4LL * b) {
      t += per;
      *pTickShift += per;
      *pMeasureShift += 1;
    }
  }
  return TRUE;
}

// Adds one track's events to the scratch song's first clip, leaving the source track unchanged.
// The caller empties the clip beforehand.
BOOL SeqMergeTrackForMidiFile(CSeq* pScratch, CTrack* pTrack, BOOL bSetup, LONG lTickShift) {
  CTrack* st = pScratch->m_Tracks.GetCount() ? pScratch->m_Tracks.GetValueAt(0) : nullptr;
  if (!st || st->GetClipCount() == 0) return FALSE;
  CStream* clip = st->GetClip(0);
  st->SetPort(pTrack->m_nPort);
  st->SetName(pTrack->m_strName.c_str());
  const int c = pTrack->m_nChannel;
  CMeterKeyMap* mk = pScratch->GetMeterKeyMap();
  // With a channel outside 0 to 15 the track gets no patch, volume or pan events, and its events
  // keep the channels they carry.
  if (c >= 0 && c <= 15) {
    // Each channel gets its own five-tick slot from beat 2 of measure 1, behind a reset at time 0.
    // At 480 ticks per beat, channel 3 starts at 495, its patch falls on 497, and volume and pan
    // on 498.
    LONG base = bSetup && mk ? mk->MbtToTicks(1, 2, 5 * c) : 0;
    if (pTrack->m_nPatch != -1) {
      if (bSetup) {
        CEvent p;
        p.SetByte(0, (BYTE)(CEvent::Patch | c));
        p.SetByte(4, (BYTE)pTrack->m_nPatch);
        p.SetByte(5, (BYTE)pTrack->m_nBankSelMethod);
        p.SetBank(pTrack->m_nBank < 0 ? 0xFFFF : (WORD)pTrack->m_nBank);
        CEvent out[3];
        int n = SeqExpandPatchEvent(p, out);
        for (int i = 0; i < n; i++) {
          // Bank select must reach the device before the program change it applies to: controller
          // 0 goes at the base, controller 32 one tick later, the patch two ticks later.
          LONG t = base;
          if (out[i].GetType() == CEvent::Patch)
            t += 2;
          else if (out[i].GetType() == CEvent::Control && out[i].GetByte(4) == 32)
            t += 1;
          out[i].SetTime((DWORD)t);
          if (!InsertAfterSameTime(clip, out[i])) return FALSE;
        }
      } else if (!SeqInsertPatchEvents(pTrack->m_nBankSelMethod, pTrack->m_nBank, pTrack->m_nPatch, c, clip, 0,
                                       clip->FindFirstAfter(0))) {
        return FALSE;
      }
    }
    LONG v = bSetup ? base + 3 : 0;
    for (int k = 0; k < 2; k++) {
      int val = k == 0 ? pTrack->m_nVolume : pTrack->m_nPan;
      // A negative volume or pan means none is set, so no controller is written.
      if (val < 0) continue;
      CEvent e;
      e.SetByte(0, (BYTE)(CEvent::Control | c));
      e.SetTime((DWORD)v);
      e.SetByte(4, k == 0 ? 7 : 10);
      e.SetByte(5, (BYTE)(val & 0x7F));
      if (!InsertAfterSameTime(clip, e)) return FALSE;
    }
  }
  // Earliest note of the track in its own time, before the track offset, to match orig below.
  LONGLONG firstNote = kNever;
  for (int i = 0; i < pTrack->GetClipCount(); i++) {
    CStream* src = pTrack->GetClip(i);
    for (int j = 0; j < src->GetEventCount(); j++) {
      if (src->GetEventRef(j)->GetType() == CEvent::Note) {
        firstNote = std::min<LONGLONG>(firstNote, src->GetEventTime(j));
        break;
      }
    }
  }
  const int k = pTrack->m_nKeyPlus, dv = pTrack->m_nVelPlus;
  for (int i = 0; i < pTrack->GetClipCount(); i++) {
    CStream* src = pTrack->GetClip(i);
    BOOL bNoteSeen = FALSE;
    for (int j = 0; j < src->GetEventCount(); j++) {
      CEvent e;
      src->GetEvent(e, j);
      const LONGLONG orig = e.GetTime();
      if (e.IsChannelEvent() && c >= 0 && c <= 15) e.SetChannel(c);
      if (e.GetType() == CEvent::Note) {
        bNoteSeen = TRUE;
        if (k != 0) {
          int key = (e.GetByte(4) & 127) + k;
          // Keys pushed out of range fold back to the same pitch class in the outermost octave
          // that fits: -5 becomes 7, and 130 becomes 118. The 132 is a multiple of 12 that keeps
          // the remainder from going negative.
          if (key < 0) key = (key + 132) % 12;
          else if (key > 127) key = key % 12 + 108;
          e.SetByte(4, (BYTE)key);
          e.SetByte(5, (BYTE)(e.GetByte(5) & 0x7F));
        }
        if (dv != 0) {
          // The floor is 1 because a MIDI note-on with velocity 0 means note-off. The top bit of
          // the byte is carried over unchanged.
          int vel = std::clamp((e.GetByte(5) & 127) + dv, 1, 127);
          e.SetByte(5, (BYTE)((e.GetByte(5) & 0x80) | vel));
        }
      }
      // Events ahead of the first note stay in the setup area, while notes and what follows them
      // move. With a shift of 1920 and a first note at 0, a controller listed before it stays at 0
      // and one listed after it goes to 1920 with the note.
      LONGLONG t = orig + pTrack->m_nTimePlus + ((bNoteSeen || orig > firstNote) ? lTickShift : 0);
      e.SetTime((DWORD)std::clamp<LONGLONG>(t, 0, CEvent::MaxTime));
      // A patch event may expand into several events, so it has its own insertion path, also
      // behind events of the same time.
      BOOL ok = e.GetType() == CEvent::Patch
                    ? SeqInsertPatchEventsOf(e, clip, clip->FindFirstAfter((LONG)e.GetTime()))
                    : InsertAfterSameTime(clip, e);
      if (!ok) return FALSE;
    }
  }
  return TRUE;
}

void SeqWriteMidiFile0(CFile& file, CSeq* pSeq, int& nResult) { WriteMidiFile(file, pSeq, 0, nResult); }
void SeqWriteMidiFile1(CFile& file, CSeq* pSeq, int& nResult) { WriteMidiFile(file, pSeq, 1, nResult); }

// Wraps the MIDI data in a RIFF file. The chunk headers go through the multimedia handle but the
// body is written through the CFile, so the two positions must be brought together before the
// chunks are closed.
void SeqWriteRiffMidiFile(CFile& file, CSeq* pSeq, int nFormat, int& nResult) {
  SeqLoadMidiFileOptions();
  if (nFormat != 0 && nFormat != 1) {
    nResult = SEQFILE_OUT_OF_MEMORY;
    return;
  }
  HMMIO h = SeqOpenMmioOnFile(file);
  if (!h) {
    nResult = SEQFILE_WRITE_ERROR;
    return;
  }
  MMCKINFO riff{}, data{};
  riff.fccType = mmioFOURCC('R', 'M', 'I', 'D');
  data.ckid = mmioFOURCC('d', 'a', 't', 'a');
  if (mmioCreateChunk(h, &riff, MMIO_CREATERIFF) != 0 || mmioCreateChunk(h, &data, 0) != 0) {
    mmioClose(h, 0);
    nResult = SEQFILE_WRITE_ERROR;
    return;
  }
  WriteMidiFile(file, pSeq, nFormat, nResult);
  // The inner writer moved the file; the handle follows it before ascending.
  ULONGLONG end = file.GetPosition();
  if (nResult == SEQFILE_SUCCESS) {
    // mmioSeek takes a LONG, so a larger end position is refused before the cast. Ascending fills
    // in the chunk sizes and must go from the inner chunk to the outer one.
    if (end > 0x7FFFFFFF || mmioSeek(h, (LONG)end, SEEK_SET) < 0 || mmioAscend(h, &data, 0) != 0 ||
        mmioAscend(h, &riff, 0) != 0)
      nResult = SEQFILE_WRITE_ERROR;
  }
  mmioClose(h, 0);
}

void SeqWriteMidiFileOfFormat(CFile& file, CSeq* pSeq, int nFormatCode, int& nResult) {
  switch (nFormatCode) {
    case SEQFMT_SMF0: SeqWriteMidiFile0(file, pSeq, nResult); break;
    case SEQFMT_SMF1: SeqWriteMidiFile1(file, pSeq, nResult); break;
    case SEQFMT_RIFF0: SeqWriteRiffMidiFile(file, pSeq, 0, nResult); break;
    case SEQFMT_RIFF1: SeqWriteRiffMidiFile(file, pSeq, 1, nResult); break;
    default: nResult = SEQFILE_UNKNOWN_FORMAT; break;
  }
}

// Writes through an atomic file that is committed only after complete success. An exception,
// including one from Commit, becomes a write error and ends in Abort like other failures.
int SeqSaveMidiFileAs(CSeq* pSeq, const char* pszPath, int nFormatCode) {
  int res = SEQFILE_SUCCESS;
  CAtomicFile f;
  CFileException ex;
  if (!f.Open(pszPath, CFile::modeReadWrite, &ex)) return SEQFILE_CANNOT_OPEN;
  try {
    SeqWriteMidiFileOfFormat(f, pSeq, nFormatCode, res);
    if (res == SEQFILE_SUCCESS) f.Commit();
  } catch (const CFileException&) {
    res = SEQFILE_WRITE_ERROR;
  }
  if (res != SEQFILE_SUCCESS) f.Abort();
  return res;
}
