/*
 * Loads a song file into the document's current song and plays, seeks and tells the time through
 * it. All methods work on *m_ppSong, which Open and Close replace while the sequencer's play song
 * is kept in step. Open tries the normal song format first and then a bundle, whose song is read
 * from a chunk behind the audio. Positions are percentages of the song's end time.
 */
#include "CSequenceFile.h"

#include "Afx.h"
#include "AfxRes.h"
#include "CFile.h"
#include "CMeterKeyMap.h"
#include "CSeq.h"
#include "CSysxBank.h"
#include "CMemFile.h"
#include "CTempoMap.h"
#include "MmIo.h"
#include "SongFileHooks.h"
#include "SeqTransport.h"
#include "SongFile.h"
#include "resource.h"

CSequenceFile::CSequenceFile(const std::string& path, BOOL bNative, CSeq** ppSong, const BOOL* pbPlaying)
    : m_strPath(path), m_bNative(bNative), m_ppSong(ppSong), m_pbPlaying(pbPlaying) {}

namespace {
bool Playing(const BOOL* p) { return p && *p; }

void CachePatches(CSeq* pSeq) {
  if (pSeq && pSeq->AnyPortCachesPatches()) pSeq->UpdatePatchCache();
}
}  // namespace

BOOL CSequenceFile::Open() {
  // The former song stays in place until the new one has loaded, so a failed Open leaves the
  // document's song unchanged.
  CSeq* former = *m_ppSong;
  CSeq* song = CSeq::Create();
  bool ok = false;
  if (song) {
    CFile file;
    if (file.Open(m_strPath.c_str(), CFile::modeRead | CFile::shareDenyWrite)) {
      int result = song->Load(file, m_strPath.c_str());
      file.Close();
      switch (result) {
        // Missing audio only brings up a message; the song still counts as loaded.
        case SEQFILE_MISSING_AUDIO: {
          std::string caption = AfxLoadResString(IDS_CAROUSET_TITLE);
          std::string text = AfxLoadResString(IDS_MISSING_AUDIO);
          MessageBox(nullptr, text.c_str(), caption.c_str(), MB_OK | MB_ICONEXCLAMATION);
          ok = true;
          break;
        }
        case SEQFILE_REPEATS_TRUNCATED:
        case SEQFILE_SUCCESS:
          ok = true;
          break;
        case SEQFILE_UNKNOWN_FORMAT:
          // A bundle starts with its audio: the song is a chunk after it.
          if (LoadBundle(song, m_strPath)) {
            m_bNative = TRUE;
            ok = true;
          }
          break;
        default:
          break;
      }
    }
    if (!ok) CSeq::Destroy(song);
  }
  if (!ok) {
    if (!Playing(m_pbPlaying)) SeqSetPlaySong(former);
    CachePatches(former);
    return FALSE;
  }
  if (!Playing(m_pbPlaying)) SeqSetPlaySong(song);
  if (former) CSeq::Destroy(former);
  *m_ppSong = song;
  CachePatches(song);
  return TRUE;
}

// Leaves an empty song behind instead of a null pointer. The sequencer is given the empty song
// before the old one is destroyed; if none can be created, nothing changes.
BOOL CSequenceFile::Close() {
  CSeq* empty = CSeq::Create();
  if (!empty) return FALSE;
  SeqSetPlaySong(empty);
  if (*m_ppSong) CSeq::Destroy(*m_ppSong);
  *m_ppSong = empty;
  return TRUE;
}

BOOL CSequenceFile::Play() {
  SeqSetPlaySong(*m_ppSong);
  SeqSetPendingPlaySong(nullptr);
  return SeqStartPlay(nullptr, nullptr);
}

BOOL CSequenceFile::Stop() { return SeqStopPlay(FALSE); }

BOOL CSequenceFile::Scan(int nPosition) {
  CSeq* s = *m_ppSong;
  if (!s) return FALSE;
  // With an end time of 1920, position 25 sets the time to 480.
  s->SetNow((LONG)(s->GetEndTime() * nPosition * 0.01));
  return TRUE;
}

std::string CSequenceFile::TickText(LONG lTick) const {
  std::string text;
  CSeq* s = *m_ppSong;
  if (!s) return text;
  if (m_bTimeFormat) s->GetTempoMap()->FormatSmpte(lTick, text);
  else s->GetMeterKeyMap()->FormatMbt(lTick, text, FALSE);
  return text;
}

std::string CSequenceFile::TimeTextAt(int nPosition) {
  CSeq* s = *m_ppSong;
  if (!s) return {};
  return TickText((LONG)(s->GetEndTime() * nPosition * 0.01));
}

std::string CSequenceFile::CurrentTimeText(int* pnPosition) {
  CSeq* s = *m_ppSong;
  if (!s) return {};
  const LONG end = s->GetEndTime(), now = s->GetNow();
  // A song of length 0 reports position 1, which avoids dividing by zero; 960 of 1920 gives 50.
  if (pnPosition) *pnPosition = end == 0 ? 1 : (int)((float)(now * 100.0) / end);
  return TickText(now);
}

// Goes over the banks twice: first to add up the bytes for the progress display, then to send them
// in order of number. The results hold one value per bank sent; a result of 1 or 2 is stored too
// and ends the sending.
std::vector<int> SendSysxBanks(CSeq* pSeq) {
  std::vector<int> results;
  if (!pSeq) return results;
  unsigned long total = 0;
  for (int n = 0; n <= CSysxBank::MaxNumber; ++n) {
    CSysxBank* bank = nullptr;
    if (pSeq->m_SysxBanks.Lookup(n, &bank) && bank && bank->GetSendWithSong()) total += bank->GetLength();
  }
  if (total == 0) return results;
  IOurSysxSend progress(total);
  unsigned long sent = 0;
  for (int n = 0; n <= CSysxBank::MaxNumber; ++n) {
    CSysxBank* bank = nullptr;
    if (!pSeq->m_SysxBanks.Lookup(n, &bank) || !bank || !bank->GetSendWithSong()) continue;
    // The bytes of the banks before this one, so the progress runs on across banks.
    progress.SetProps(n, sent);
    const int r = bank->Send(&progress);
    results.push_back(r);
    if (r == 1 || r == 2) break;
    sent += bank->GetLength();
  }
  return results;
}

BOOL ReadBundleSongChunk(const std::string& path, std::vector<BYTE>& song) {
  // mmioOpen wants a writable, null-terminated name, hence the copy.
  std::vector<char> name(path.begin(), path.end());
  name.push_back(0);
  HMMIO h = mmioOpen(name.data(), nullptr, MMIO_READ);
  if (!h) return FALSE;
  BOOL ok = FALSE;
  MMCKINFO form{};
  form.fccType = mmioFOURCC('W', 'A', 'V', 'E');
  // Enters the WAVE form and leaves it at once, which puts the file position behind it; the song
  // chunk is searched from there.
  if (mmioDescend(h, &form, nullptr, MMIO_FINDRIFF) == 0 && mmioAscend(h, &form, 0) == 0) {
    MMCKINFO chunk{};
    chunk.ckid = mmioFOURCC('w', 'r', 'k', '4');
    if (mmioDescend(h, &chunk, nullptr, MMIO_FINDCHUNK) == 0) {
      try {
        // The size comes from the file, so the allocation may throw; that counts as a failed read.
        // An empty chunk is a success here, but LoadBundle rejects it.
        song.assign(chunk.cksize, 0);
        ok = chunk.cksize == 0 || mmioRead(h, (char*)song.data(), (LONG)chunk.cksize) == (LONG)chunk.cksize;
      } catch (const std::exception&) {
        ok = FALSE;
      }
    }
  }
  mmioClose(h, 0);
  if (!ok) song.clear();
  return ok;
}

BOOL LoadBundle(CSeq* pSeq, const std::string& path) {
  // The audio side must accept the bundle before its song is read.
  ISongAudioIO* audio = SeqGetSongAudioIO();
  if (!pSeq || !audio || !audio->PreLoadBundle(path.c_str(), pSeq)) return FALSE;
  std::vector<BYTE> bytes;
  if (!ReadBundleSongChunk(path, bytes) || bytes.empty()) return FALSE;
  CMemFile mem(bytes.data(), (UINT)bytes.size());
  const int result = pSeq->Load(mem, nullptr);
  // The memory file works on the vector's own buffer and has to let go of it before either is
  // destroyed.
  mem.Detach();
  return result == SEQFILE_SUCCESS;
}
