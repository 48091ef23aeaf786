// The Standard MIDI File and RIFF MIDI reader: file and chunk level, the
// event loop, channel messages and note pairing, system-exclusive data,
// meta events, lyrics and texts.
//
// Every length read from the file is checked against what is left of the
// chunk (or of the file) before anything is allocated for it, so a damaged
// file gives result 4 and never a large allocation or a read past its end.
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "CFile.h"
#include "CMemFile.h"
#include "CMarkerList.h"
#include "CMeterKeyMap.h"
#include "CRpnTranslator.h"
#include "CSeq.h"
#include "CStream.h"
#include "CSysxBank.h"
#include "CTempoMap.h"
#include "CTrack.h"
#include "MidiFile.h"
#include "SongFile.h"
#include "MmIo.h"
#include "SeqPatchEvents.h"
#include "SeqPlainRecord.h"
#include "win32/CodePage.h"

namespace {

constexpr LONG kNever = 0x7FFFFFFF;
// File times are held below this many ticks, so scaling stays in 64 bits.
constexpr LONGLONG kMaxFileTime = 1LL << 40;

// Each thread's own: two files read at once on two threads keep theirs apart.
thread_local SeqMidiFileReadReport g_Report;

DWORD Be32(const BYTE* p) { return ((DWORD)p[0] << 24) | ((DWORD)p[1] << 16) | ((DWORD)p[2] << 8) | p[3]; }

// The waiting note-ons of each channel and key, oldest first, as chains of
// nodes that hold the note's event index in its clip (any 32-bit index).
class CNoteTable {
 public:
  CNoteTable() { std::fill(std::begin(m_Head), std::end(m_Head), -1); std::fill(std::begin(m_Tail), std::end(m_Tail), -1); }
  int Waiting() const { return m_nWaiting; }
  BOOL Push(int nSlot, int nIndex) {
    int n;
    if (m_nFree >= 0) {
      n = m_nFree;
      m_nFree = m_Nodes[(size_t)n].nNext;
    } else {
      try {
        m_Nodes.push_back({0, -1});
      } catch (const std::bad_alloc&) {
        return FALSE;
      }
      n = (int)m_Nodes.size() - 1;
    }
    m_Nodes[(size_t)n] = {nIndex, -1};
    if (m_Tail[nSlot] >= 0)
      m_Nodes[(size_t)m_Tail[nSlot]].nNext = n;
    else
      m_Head[nSlot] = n;
    m_Tail[nSlot] = n;
    m_nWaiting++;
    return TRUE;
  }
  // The oldest waiting index of the slot, removed; -1 when none.
  int Pop(int nSlot) {
    int n = m_Head[nSlot];
    if (n < 0) return -1;
    Node& node = m_Nodes[(size_t)n];
    m_Head[nSlot] = node.nNext;
    if (m_Head[nSlot] < 0) m_Tail[nSlot] = -1;
    int idx = node.nIndex;
    node.nNext = m_nFree;
    m_nFree = n;
    m_nWaiting--;
    return idx;
  }
  void Clear() {
    m_Nodes.clear();
    m_nFree = -1;
    m_nWaiting = 0;
    std::fill(std::begin(m_Head), std::end(m_Head), -1);
    std::fill(std::begin(m_Tail), std::end(m_Tail), -1);
  }
  static int Slot(int ch, int key) { return ch * 128 + key; }

 private:
  struct Node {
    int nIndex;
    int nNext;
  };
  std::vector<Node> m_Nodes;
  int m_nFree = -1;
  int m_nWaiting = 0;
  int m_Head[2048];
  int m_Tail[2048];
};

// The file's bytes, parsed straight from memory: a memory file's own buffer,
// or the whole of another file read once. Reading past the end takes what is
// there and stops at the end, as a file read does.
struct CByteView {
  const BYTE* pData = nullptr;
  ULONGLONG nSize = 0;
  ULONGLONG nPos = 0;
  std::vector<BYTE> own;

  // FALSE when the file cannot be read or held in memory.
  BOOL Load(CFile& file, int& res) {
    nPos = file.GetPosition();
    nSize = file.GetLength();
    if (auto* mem = dynamic_cast<CMemFile*>(&file)) {
      pData = mem->GetBufferPtr();
      return TRUE;
    }
    try {
      own.resize((size_t)nSize);
      file.SeekToBegin();
      ULONGLONG done = 0;
      while (done < nSize) {
        UINT want = (UINT)std::min<ULONGLONG>(nSize - done, 1u << 30);
        UINT got = file.Read(own.data() + done, want);
        if (got == 0) break;
        done += got;
      }
      nSize = done;
    } catch (const std::bad_alloc&) {
      res = SEQFILE_OUT_OF_MEMORY;
      return FALSE;
    }
    pData = own.data();
    return TRUE;
  }
  UINT Read(void* p, UINT n) {
    ULONGLONG left = nPos < nSize ? nSize - nPos : 0;
    UINT got = n <= left ? n : (UINT)left;
    if (got) std::memcpy(p, pData + nPos, got);
    nPos += got;
    return got;
  }
  BOOL ReadByte(BYTE& b) {
    if (nPos >= nSize) return FALSE;
    b = pData[nPos++];
    return TRUE;
  }
};

// A clip's records while its chunk is read. A clip of a new song that the
// chunk finds empty gathers them here (absolute times, in order) and takes them in one step
// when the chunk ends, so that the edits a read makes as it goes (a note's
// length at its note-off, an RPN's LSB, a bank select folded into the program
// change after it) touch a plain array. A clip that already held records is
// added to directly, one record at a time.
struct CClipRun {
  CStream* pClip = nullptr;
  bool bGather = false;
  SeqRecordArray recs;

  int Count() const { return bGather ? (int)recs.size() : pClip->GetEventCount(); }
  void Get(CEvent& out, int i) const {
    if (bGather)
      out = recs[(size_t)i];
    else
      pClip->GetEvent(out, i);
  }
  BOOL Set(int i, const CEvent& e) {
    if (!bGather) return pClip->SetEvent(i, e);
    recs[(size_t)i] = e;
    return TRUE;
  }
  void RemoveLast() {
    if (bGather)
      recs.pop_back();
    else
      pClip->RemoveEvents(Count() - 1, 1);
  }
  BOOL Add(const CEvent& e) {
    if (!bGather) return pClip->AddEvent(e);
    try {
      recs.push_back(e);
    } catch (const std::bad_alloc&) {
      return FALSE;
    }
    return TRUE;
  }
  // A record without a payload, from its words (SeqSetPlainRecord).
  BOOL AddPlain(DWORD dwKindTime, DWORD dwData) {
    if (!bGather) {
      CEvent e;
      SeqSetPlainRecord(e, dwKindTime, dwData);
      return pClip->AddEvent(e);
    }
    try {
      SeqSetPlainRecord(recs.emplace_back(), dwKindTime, dwData);
    } catch (const std::bad_alloc&) {
      return FALSE;
    }
    return TRUE;
  }
  // Hands the gathered records to the clip; FALSE when memory fails.
  BOOL Hand() {
    BOOL ok = TRUE;
    if (bGather && !recs.empty()) {
      // Room for them all at once, so that each is copied once, into its place.
      pClip->HoldCapacity(TRUE);
      pClip->ReserveWhileHeld((int)recs.size());
      ok = pClip->AppendEvents(recs.data(), (int)recs.size());
      pClip->HoldCapacity(FALSE);
    }
    recs.clear();
    bGather = false;
    return ok;
  }
};

struct CFileReader {
  CByteView& f;
  CSeq* pSeq;
  int& res;
  const SeqMidiFileOptions& opt;
  int nFormat = 0;
  LONG nDivision = 0;
  LONG nTimebase = 0;
  BOOL bTitleSeen = FALSE;
  int nNextBank = 0;
  ULONGLONG nFileLength = 0;
  CNoteTable notes;

  // --- per chunk ---
  int nChunk = -1;
  LONGLONG lTime = 0;
  BOOL bSetup = TRUE;
  int nChannelUse = 16;
  LONG lFirstSound = kNever;
  BYTE nRunning = 0;
  BYTE nPort = 0xFF;
  BOOL bPending = FALSE;
  std::vector<BYTE> pending;
  LONGLONG lPendingTime = 0;
  BOOL bGathered = FALSE;
  BOOL bResetSeen = FALSE;
  CRpnTranslator rpn;
  CClipRun* pLyricRun = nullptr;
  int nLyricIndex = -1;
  ULONGLONG nChunkStart = 0, nDeclaredEnd = 0;
  std::vector<CStream*> touched;  // clips this chunk added to
  // The runs of the clips this chunk reached (at most one per channel), kept
  // from chunk to chunk so that their arrays keep their room.
  std::vector<std::unique_ptr<CClipRun>> runs;
  size_t nRuns = 0;
  CClipRun* runOf[16] = {};  // this chunk's run of each channel, once looked up
  // Channels that may hold a bank select (controller 0 or 32) in some clip:
  // a program change on any other channel has none to fold in, so its
  // search back through the clip is left out.
  bool bBankSelect[16] = {};
  // The song had no tracks when the read began: every clip is the reader's
  // own, with no other clip sharing its records and no one watching it.
  bool bNewSong = false;

  CFileReader(CByteView& file, CSeq* seq, int& result)
      : f(file), pSeq(seq), res(result), opt(SeqGetMidiFileOptions()) {}

  BOOL Ok() const { return res == SEQFILE_SUCCESS; }
  void Fail(int code) {
    if (res == SEQFILE_SUCCESS) res = code;
  }

  ULONGLONG Pos() const { return f.nPos; }
  // Where lengths read in the chunk must end: its declared end while that
  // lies in the file and has not been passed, else the end of the file.
  ULONGLONG Limit() const {
    ULONGLONG p = Pos();
    return (p <= nDeclaredEnd && nDeclaredEnd <= nFileLength) ? nDeclaredEnd : nFileLength;
  }
  BOOL Read(void* p, UINT n) {
    if (f.Read(p, n) != n) {
      Fail(SEQFILE_READ_ERROR);
      return FALSE;
    }
    return TRUE;
  }
  BOOL ReadByte(BYTE& b) {
    if (f.ReadByte(b)) return TRUE;
    Fail(SEQFILE_READ_ERROR);
    return FALSE;
  }
  BOOL SeekTo(ULONGLONG pos) {
    if (pos > nFileLength) {
      Fail(SEQFILE_READ_ERROR);
      return FALSE;
    }
    f.nPos = pos;
    return TRUE;
  }
  // A variable-length quantity of at most four bytes; a longer one is damaged.
  BOOL ReadVlq(DWORD& v) {
    v = 0;
    for (int i = 0; i < 4; i++) {
      BYTE b;
      if (!ReadByte(b)) return FALSE;
      v = (v << 7) | (b & 0x7F);
      if (!(b & 0x80)) return TRUE;
    }
    Fail(SEQFILE_READ_ERROR);
    return FALSE;
  }
  // A length that must fit in what is left of the chunk.
  BOOL ReadLength(DWORD& n) {
    if (!ReadVlq(n)) return FALSE;
    ULONGLONG p = Pos(), lim = Limit();
    if (p > lim || n > lim - p) {
      Fail(SEQFILE_READ_ERROR);
      return FALSE;
    }
    return TRUE;
  }
  BOOL ReadBlock(std::vector<BYTE>& out, DWORD n) {
    try {
      out.resize(n);
    } catch (const std::bad_alloc&) {
      Fail(SEQFILE_OUT_OF_MEMORY);
      return FALSE;
    }
    return n == 0 || Read(out.data(), n);
  }
  BOOL Skip(DWORD n) { return SeekTo(Pos() + n); }

  LONG SongTime(LONGLONG t) const {
    if (nTimebase != nDivision) t = t * nTimebase / nDivision;
    return t < 0 ? 0 : t > CEvent::MaxTime ? (LONG)CEvent::MaxTime : (LONG)t;
  }
  LONG Now() const { return SongTime(lTime); }

  void NoteTouched(CStream* pClip) {
    if (std::find(touched.begin(), touched.end(), pClip) == touched.end()) touched.push_back(pClip);
  }
  // The run of the clip of a channel, or of the chunk's track for -1; null
  // when there is no such clip or memory fails.
  CClipRun* Clip(int nChannel) {
    if (nChannel >= 0 && nChannel <= 15 && runOf[nChannel]) return runOf[nChannel];
    return FindClip(nChannel);
  }
  CClipRun* FindClip(int nChannel);
  // Every run's records into its clip; the runs are then free for the next chunk.
  void HandRuns() {
    for (size_t i = 0; i < nRuns; i++)
      if (!runs[i]->Hand()) Fail(SEQFILE_OUT_OF_MEMORY);
    nRuns = 0;
    std::fill(std::begin(runOf), std::end(runOf), nullptr);
    pLyricRun = nullptr;
  }
  BOOL Append(CClipRun* pRun, const CEvent& e) {
    if (!pRun || !pRun->Add(e)) {
      Fail(SEQFILE_OUT_OF_MEMORY);
      return FALSE;
    }
    return TRUE;
  }
  BOOL AppendPlain(CClipRun& run, DWORD dwKindTime, DWORD dwData) {
    if (!run.AddPlain(dwKindTime, dwData)) {
      Fail(SEQFILE_OUT_OF_MEMORY);
      return FALSE;
    }
    return TRUE;
  }
  void Sounded(LONG t) {
    bSetup = FALSE;
    if (t < lFirstSound) lFirstSound = t;
  }

  void ReadFile();
  BOOL ReadTrackChunk(DWORD nLength);
  BOOL ReadPlainMessages();
  BOOL AtChunkBoundary();
  void ChannelMessage(BYTE b);
  void Note(CClipRun& run, int ch, int key, int vel, BOOL bOff);
  void CloseWaiting(CStream* pClip, int nChannel, LONG lEnd);
  void EndChunk();
  void MoveTimeZeroTexts();
  void SysxEvent();
  void StorePending() {
    if (bPending) StorePendingNow();
  }
  void StorePendingNow();
  void MetaEvent();
  void Lyric(std::string text);
  void AppendComments(std::string text);
  void Marker(const std::string& text, int nBase);
  void TextEvent(int type, const std::string& text);
  void AddBankDrop();
};

CClipRun* CFileReader::FindClip(int nChannel) {
  CStream* c = SeqGetMidiFileClip(pSeq, nFormat, nChunk, nChannel, TRUE);
  if (!c) return nullptr;
  NoteTouched(c);
  CClipRun* r = nullptr;
  for (size_t i = 0; i < nRuns && !r; i++)
    if (runs[i]->pClip == c) r = runs[i].get();
  if (!r) {
    try {
      if (nRuns == runs.size()) runs.push_back(std::make_unique<CClipRun>());
    } catch (const std::bad_alloc&) {
      return nullptr;
    }
    r = runs[nRuns++].get();
    r->pClip = c;
    r->bGather = bNewSong && c->GetEventCount() == 0;
    // Room for as many records as the rest of the chunk could hold (each
    // takes two bytes at least), so that the array never moves: what is not
    // written is never touched. Without that room it grows as it must.
    ULONGLONG lim = Limit(), at = Pos();
    size_t room = at < lim ? (size_t)std::min<ULONGLONG>((lim - at) / 2 + 1, 1u << 24) : 1;
    if (r->bGather && r->recs.capacity() < room) {
      try {
        r->recs.reserve(room);
      } catch (const std::bad_alloc&) {
      }
    }
  }
  if (nChannel >= 0 && nChannel <= 15) runOf[nChannel] = r;
  return r;
}

void CFileReader::AppendComments(std::string text) {
  std::string out;
  out.reserve(text.size() + 8);
  for (size_t i = 0; i < text.size(); i++) {
    char c = text[i];
    if (c == '\r' || c == '\n') {
      char other = c == '\r' ? '\n' : '\r';
      if (i + 1 < text.size() && text[i + 1] == other) i++;
      out += "\r\n";
    } else {
      out += c;
    }
  }
  std::string& com = pSeq->m_strComments;
  if (!com.empty()) com += "\r\n";
  if (!out.empty()) OemToCharBuff(out.data(), out.data(), (DWORD)out.size());
  com += out;
}

void CFileReader::Marker(const std::string& text, int nBase) {
  CMarkerList* pList = pSeq->GetMarkers();
  if (!pList) return Fail(SEQFILE_OUT_OF_MEMORY);
  CMarkerEntry m;
  m.strName = text;
  m.nTimeBase = nBase;
  pList->SetTime(m, Now());
  if (!pList->Add(m)) Fail(SEQFILE_OUT_OF_MEMORY);
}

void CFileReader::TextEvent(int type, const std::string& text) {
  CClipRun* c = Clip(-1);
  if (!c) return Fail(SEQFILE_OUT_OF_MEMORY);
  CEvent e;
  e.InitText(type, text.c_str());
  e.SetTime((DWORD)Now());
  Append(c, e);
}

void CFileReader::AddBankDrop() {
  g_Report.nDroppedBanks++;
}

void CFileReader::StorePendingNow() {
  bPending = FALSE;
  std::vector<BYTE> msg;
  msg.swap(pending);
  LONG t = SongTime(lPendingTime);
  int ch = nRunning ? (nRunning & 0x0F) : 0;
  if (msg.size() < 255 && !bGathered && !(bSetup && opt.bUseSysxBanksInSetup)) {
    CClipRun* c = Clip(ch);
    if (!c) return;  // no track of that channel: the message is dropped
    CEvent e;
    e.InitSysxData(CEvent::SysxData, msg.data(), (int)msg.size());
    if (e.GetSysxDataLength() != (int)msg.size()) return Fail(SEQFILE_OUT_OF_MEMORY);
    e.SetTime((DWORD)t);
    if (Append(c, e)) Sounded(t);
    return;
  }
  // A song read into a second time already holds banks of its own: the
  // file's messages take the numbers it leaves free, and their references
  // name those. A new song holds none but this read's, all below the next.
  while (nNextBank <= CSysxBank::MaxNumber && pSeq->m_SysxBanks.Lookup(nNextBank)) nNextBank++;
  if (nNextBank > CSysxBank::MaxNumber) return AddBankDrop();
  CSysxBank* pBank = CSysxBank::Create(pSeq, nNextBank);
  if (!pBank) return Fail(SEQFILE_OUT_OF_MEMORY);
  nNextBank++;
  if (!pBank->AppendData(msg.data(), (DWORD)msg.size())) return Fail(SEQFILE_OUT_OF_MEMORY);
  if (SeqIsResetBank(pBank, TRUE) && opt.bGeneralMidiSMFs) bResetSeen = TRUE;
  if (bSetup && (lPendingTime == 0 || bResetSeen)) {
    pBank->SetSendWithSong(TRUE);
  } else {
    pBank->SetSendWithSong(FALSE);
    CClipRun* c = Clip(ch);
    if (!c) return Fail(SEQFILE_OUT_OF_MEMORY);
    CEvent e;
    e.SetByte(0, CEvent::SysxBank);
    e.SetTime((DWORD)t);
    e.SetByte(4, (BYTE)pBank->GetNumber());
    if (!Append(c, e)) return;
    Sounded(t);
  }
  if (nPort < 255) pBank->SetPort(nPort);
}

void CFileReader::SysxEvent() {
  DWORD n;
  if (!ReadLength(n)) return;
  BOOL bJoin = bPending && (opt.bBankSysxInSameBeat ? (lTime - lPendingTime) < nTimebase : lTime == lPendingTime);
  std::vector<BYTE> block;
  if (!ReadBlock(block, n)) return;
  if (!bJoin) {
    StorePending();
    if (!Ok()) return;
    lPendingTime = lTime;
    bGathered = FALSE;
    pending.clear();
  } else {
    bGathered = TRUE;
  }
  try {
    pending.push_back(0xF0);
    pending.insert(pending.end(), block.begin(), block.end());
  } catch (const std::bad_alloc&) {
    bPending = FALSE;
    pending.clear();
    return Fail(SEQFILE_OUT_OF_MEMORY);
  }
  bPending = TRUE;
}

void CFileReader::Lyric(std::string text) {
  CClipRun* c;
  if (nChunk == -1 && nFormat == 0)
    c = Clip(opt.nLyricTrack);
  else if (nChunk == -1)
    c = Clip(-1);
  else
    c = Clip(-1);
  if (!c) return Fail(SEQFILE_OUT_OF_MEMORY);
  if (opt.bRolandStyleLyrics) {
    text.erase(std::remove(text.begin(), text.end(), '-'), text.end());
    if (!text.empty()) {
      char& last = text.back();
      if (last == '\r')
        last = '\n';
      else if (last == ' ')
        text.pop_back();
      else if (last != '\n')
        text += '-';
    }
  }
  if (text.size() == 1 && (text[0] == '\r' || text[0] == '\n')) {
    if (pLyricRun && nLyricIndex >= 0 && nLyricIndex < pLyricRun->Count()) {
      CEvent e;
      pLyricRun->Get(e, nLyricIndex);
      std::string s = e.GetText() ? e.GetText() : "";
      s += text;
      e.SetText(s.c_str());
      if (!pLyricRun->Set(nLyricIndex, e)) Fail(SEQFILE_OUT_OF_MEMORY);
    }
    return;
  }
  CEvent e;
  e.InitText(CEvent::Lyric, text.c_str());
  e.SetTime((DWORD)Now());
  int idx = c->Count();
  if (Append(c, e)) {
    pLyricRun = c;
    nLyricIndex = idx;
  }
}

void CFileReader::MetaEvent() {
  BYTE type;
  if (!ReadByte(type)) return;
  DWORD n;
  if (!ReadLength(n)) return;
  // Data that only the first chunk uses is passed over elsewhere.
  BOOL bFirst = nChunk == -1;
  BOOL bConductorOnly = type == 0x51 || type == 0x54 || type == 0x58 || type == 0x59;
  BOOL bKnown = (type >= 0x01 && type <= 0x07) || type == 0x20 || type == 0x21 || type == 0x2F || type == 0x7F ||
                bConductorOnly;
  if (!bKnown || (bConductorOnly && !bFirst)) {
    Skip(n);
    return;
  }
  std::vector<BYTE> d;
  if (!ReadBlock(d, n)) return;
  if (type >= 0x01 && type <= 0x07) {
    // A text ends at its first NUL, as the song model keeps C strings.
    std::string text;
    if (!d.empty()) text.assign(reinterpret_cast<const char*>(d.data()), strnlen(reinterpret_cast<const char*>(d.data()), d.size()));
    switch (type) {
      case 0x01:
        if (lTime == 0)
          AppendComments(text);
        else if (bFirst)
          Marker(text, CMarkerEntry::Ticks);
        else
          TextEvent(CEvent::Text, text);
        break;
      case 0x02:
        pSeq->m_strCopyright += text;
        pSeq->m_bShowInfoOnOpen = 1;
        break;
      case 0x03:
        if (bFirst) {
          if (!bTitleSeen) {
            pSeq->m_strTitle = text;
            bTitleSeen = TRUE;
          } else if (pSeq->m_strSubtitle.empty()) {
            pSeq->m_strSubtitle += text;
          } else {
            AppendComments(text);
          }
        } else {
          CTrack* t = SeqGetMidiFileTrack(pSeq, nFormat, nChunk, -1, TRUE);
          CStream* c = SeqGetMidiFileClip(pSeq, nFormat, nChunk, -1, TRUE);
          if (!t || !c) return Fail(SEQFILE_OUT_OF_MEMORY);
          t->SetName(text.c_str());
          c->SetName(text.c_str());
        }
        break;
      case 0x05:
        Lyric(text);
        break;
      default:  // 4 instrument name, 6 marker, 7 cue point
        if (bFirst)
          Marker(text, type == 0x07 ? CMarkerEntry::Frames : CMarkerEntry::Ticks);
        else
          TextEvent(CEvent::Text, text);
        break;
    }
    return;
  }
  switch (type) {
    case 0x20:
      if (n >= 1) nPort = d[0];
      break;
    case 0x21:
      if (n >= 1) {
        nPort = d[0];
        if (lTime == 0 && nFormat != 0) {
          CTrack* t = SeqGetMidiFileTrack(pSeq, nFormat, nChunk, -1, TRUE);
          if (!t) return Fail(SEQFILE_OUT_OF_MEMORY);
          t->SetPort(d[0]);
        }
      }
      break;
    case 0x51:
      if (n >= 3) {
        DWORD us = ((DWORD)d[0] << 16) | ((DWORD)d[1] << 8) | d[2];
        // No time per quarter note at all is read as the fastest tempo.
        DWORD tempo = us ? CTempoMap::UsPerQuarterToTempo(us) : 25000;
        tempo = std::clamp<DWORD>(tempo, 800, 25000);
        CTempoEntry e{Now(), tempo, 0};
        if (!pSeq->GetTempoMap() || !pSeq->GetTempoMap()->Insert(e)) Fail(SEQFILE_OUT_OF_MEMORY);
      }
      break;
    case 0x54:
      if (n >= 4) {
        CTempoMap* m = pSeq->GetTempoMap();
        if (!m) return Fail(SEQFILE_OUT_OF_MEMORY);
        m->SetSmpteFormat((d[0] >> 5) & 3);
        m->SetSmpteOffset(m->HmsfToFrames(d[0] & 0x1F, d[1], d[2], d[3], TRUE));
      }
      break;
    case 0x58:
    case 0x59:
      if (n >= 2) {
        CMeterKeyMap* m = pSeq->GetMeterKeyMap();
        if (!m) return Fail(SEQFILE_OUT_OF_MEMORY);
        LONG t = Now();
        CMeterEntry e = *m->GetEntry(std::max(0, m->FindIndex(t)));
        e.nMeasure = m->TicksToMeasure(t);
        if (type == 0x58) {
          e.nBeats = d[0];
          e.nBeatExp = d[1];
        } else {
          e.nKey = (signed char)d[0];
        }
        // A signature the song cannot hold (no beats, no whole tick per
        // beat) is passed over; the rest of the file is still read.
        if (m->IsValidEntry(e) && !m->Insert(e)) Fail(SEQFILE_OUT_OF_MEMORY);
      }
      break;
    case 0x7F:
      if (n == 3 && d[0] == 0 && d[1] == 0 && d[2] == 0x41) pSeq->SetMarkForMediaPlayer(TRUE);
      break;
  }
}

void CFileReader::Note(CClipRun& run, int ch, int key, int vel, BOOL bOff) {
  LONG t = Now();
  Sounded(t);
  int slot = CNoteTable::Slot(ch, key);
  const DWORD kt = SeqKindTime(CEvent::Note | ch, t);
  const DWORD keyVel = (DWORD)key | (DWORD)vel << 8;  // the length (bytes 6-7) is added
  if (bOff) {
    int idx = notes.Pop(slot);
    if (idx < 0) {
      AppendPlain(run, kt, keyVel);
      return;
    }
    auto length = [t](const CEvent& on) {
      LONGLONG d = (LONGLONG)t - (LONG)on.GetTime();
      return (WORD)std::clamp<LONGLONG>(d, 0, 0xFFFF);
    };
    if (run.bGather) {
      CEvent& on = run.recs[(size_t)idx];
      on.SetNoteDuration(length(on));
      return;
    }
    CEvent on;
    run.pClip->GetEvent(on, idx);
    on.SetNoteDuration(length(on));
    if (!run.pClip->SetEvent(idx, on)) Fail(SEQFILE_OUT_OF_MEMORY);
    return;
  }
  int idx = run.Count();
  if (!AppendPlain(run, kt, keyVel | 0xFFFFu << 16)) return;  // length unknown until the note-off
  if (!notes.Push(slot, idx)) Fail(SEQFILE_OUT_OF_MEMORY);
}

void CFileReader::ChannelMessage(BYTE b) {
  BYTE d1;
  if (b >= 0x80 && b <= 0xEF) {
    nRunning = b;
    int ch = b & 0x0F;
    if (nChannelUse == 16)
      nChannelUse = ch;
    else if (nChannelUse != ch)
      nChannelUse = 17;
    if (!ReadByte(d1)) return;
  } else if (b >= 0x80) {
    return;  // system common and real-time bytes carry nothing here
  } else {
    d1 = b;
  }
  BYTE status = nRunning;
  if (status < 0x80) return;  // data without any status before it
  if (d1 >= 0x80) return;     // not a data byte: the message is dropped
  int type = status & 0xF0, ch = status & 0x0F;
  BYTE d2 = 0;
  if (type != 0xC0 && type != 0xD0) {
    if (!ReadByte(d2)) return;
    d2 &= 0x7F;
  }
  CClipRun* c = Clip(ch);
  if (!c) return Fail(SEQFILE_OUT_OF_MEMORY);
  LONG t = Now();
  const DWORD kt = SeqKindTime(status, t);
  switch (type) {
    case 0x80:
    case 0x90:
      Note(*c, ch, d1, d2, type == 0x80 || d2 == 0);
      return;
    case 0xA0:
    case 0xE0:
      AppendPlain(*c, kt, (DWORD)d1 | (DWORD)d2 << 8);
      return;
    case 0xB0: {
      if (d1 == 0 || d1 == 32) bBankSelect[ch] = true;
      CTrack* tr = c->pClip->GetTrack();
      if (d1 == 7 && bSetup && tr && tr->m_nVolume == -1) {
        tr->SetVolume(d2);
        return;
      }
      if (d1 == 10 && bSetup && tr && tr->m_nPan == -1) {
        tr->SetPan(d2);
        return;
      }
      BOOL ok = c->bGather ? rpn.AddToRecords(t, ch, d1, d2, c->recs)
                           : rpn.AddToStream(t, ch, d1, d2, c->pClip, c->Count());
      if (!ok) Fail(SEQFILE_OUT_OF_MEMORY);
      return;
    }
    case 0xC0: {
      CEvent e;
      SeqSetPlainRecord(e, kt, (DWORD)d1 | 0xFFFFu << 16);  // no method, no bank
      BOOL bRemove = notes.Waiting() == 0;
      BOOL ok = c->bGather ? SeqAddPatchEventToRecords(e, c->recs, bRemove, bBankSelect[ch])
                           : SeqAddPatchEvent(e, c->pClip, c->Count(), bRemove, bBankSelect[ch]);
      if (!ok) return Fail(SEQFILE_OUT_OF_MEMORY);
      CTrack* tr = c->pClip->GetTrack();
      if (bSetup && tr && tr->m_nPatch == -1 && c->Count() > 0) {
        CEvent p;
        c->Get(p, c->Count() - 1);
        if (bRemove) c->RemoveLast();
        tr->SetBankSelMethod(p.GetBankSelMethod());
        tr->SetBank((short)p.GetBank());
        tr->SetPatch((signed char)p.GetPatch());
      }
      return;
    }
    case 0xD0:
      AppendPlain(*c, kt, d1);
      return;
  }
}

// The plain channel messages that come next, parsed in one tight loop for
// clips that gather: notes, key and channel pressure, wheels, controllers
// that no RPN, setup value or bank fold takes, and program changes with no
// bank select to fold in. It stops before the first event it cannot take
// whole (any other message, a delta or message that runs to the chunk's or
// the file's end, a channel not yet looked up, a full array) and leaves that
// event to the loop, which reads it as it always has: records and reading
// state come out as event-by-event reading gives them. TRUE when it took any.
BOOL CFileReader::ReadPlainMessages() {
  if (bPending) return FALSE;
  const BYTE* const d = f.pData;
  const ULONGLONG first = f.nPos;
  // The loop looks for the chunk's end only where an event starts.
  const ULONGLONG stop = (first < nDeclaredEnd && nDeclaredEnd <= nFileLength) ? nDeclaredEnd : nFileLength;
  const BOOL bGm = opt.bGeneralMidiSMFs;
  const bool bScale = nTimebase != nDivision;
  ULONGLONG pos = first;
  LONGLONG time = lTime;
  BYTE running = nRunning;
  int channelUse = nChannelUse;
  BOOL setup = bSetup;
  LONG firstSound = lFirstSound;
  BOOL bFailed = FALSE;
  while (pos < stop) {
    ULONGLONG q = pos;
    DWORD delta = d[q];
    if (delta < 0x80) {
      q++;  // most deltas take one byte
    } else {
      delta = 0;
      bool bWhole = false;
      for (int k = 0; k < 4 && q < stop; k++) {  // a longer delta is damaged: the loop fails it
        const BYTE c = d[q++];
        delta = delta << 7 | (c & 0x7F);
        if (!(c & 0x80)) {
          bWhole = true;
          break;
        }
      }
      if (!bWhole) break;
    }
    if (q >= stop) break;
    {
      const BYTE b = d[q];
      BYTE status = running;
      if (b & 0x80) {
        if (b >= 0xF0) break;
        status = b;
        q++;
      }
      if (status < 0x80) break;
      const int type = status & 0xF0, ch = status & 0x0F;
      const bool bOneByte = type == 0xC0 || type == 0xD0;
      if (stop - q < (bOneByte ? 1u : 2u)) break;
      const BYTE d1 = d[q];
      if (d1 & 0x80) break;
      const BYTE d2 = bOneByte ? 0 : (BYTE)(d[q + 1] & 0x7F);
      CClipRun* run = runOf[ch];
      if (!run || !run->bGather || run->recs.size() == run->recs.capacity()) break;
      SeqRecordArray& recs = run->recs;
      const LONGLONG t1 = std::min(time + (LONGLONG)delta, kMaxFileTime);
      const BOOL setup1 = setup && (bGm || t1 == 0);
      const LONG t = bScale ? SongTime(t1) : (LONG)std::min<LONGLONG>(t1, CEvent::MaxTime);  // t1 is never negative
      if (type == 0xB0) {
        const bool bRpn = d1 == 6 || d1 == 38 || (d1 >= 96 && d1 <= 101);
        if (bRpn || ((d1 == 7 || d1 == 10) && setup1)) break;
        if (d1 >= 6 && d1 <= 101) CRpnTranslator::IsFoldingOn();  // reads the option when first asked, as the loop does
      } else if (type == 0xC0) {
        // The search back for a bank program change ends at once at a
        // record more than its window before; no bank controller to find.
        if (bBankSelect[ch] || setup1) break;
        if (!recs.empty() && (LONGLONG)recs.back().GetTime() + 15 >= t) break;
      }
      // Taken: the event's state, then its record.
      pos = q + (bOneByte ? 1 : 2);
      time = t1;
      setup = setup1;
      if (b & 0x80) {
        running = b;
        if (channelUse != ch) channelUse = channelUse == 16 ? ch : 17;
      }
      if (type == 0x80 || type == 0x90) {
        setup = FALSE;
        if (t < firstSound) firstSound = t;
        const int slot = CNoteTable::Slot(ch, d1);
        const DWORD kt = SeqKindTime(CEvent::Note | ch, t);
        const DWORD keyVel = (DWORD)d1 | (DWORD)d2 << 8;
        if (type == 0x80 || d2 == 0) {
          const int idx = notes.Pop(slot);
          if (idx < 0) {
            SeqSetPlainRecord(recs.emplace_back(), kt, keyVel);
          } else {
            CEvent& on = recs[(size_t)idx];
            on.SetNoteDuration((WORD)std::clamp<LONGLONG>((LONGLONG)t - (LONG)on.GetTime(), 0, 0xFFFF));
          }
        } else {
          const int idx = (int)recs.size();
          SeqSetPlainRecord(recs.emplace_back(), kt, keyVel | 0xFFFFu << 16);
          if (!notes.Push(slot, idx)) {
            bFailed = TRUE;
            break;
          }
        }
        continue;
      }
      const DWORD kt = SeqKindTime(status, t);
      DWORD data = (DWORD)d1 | (DWORD)d2 << 8;
      if (type == 0xB0 && (d1 == 0 || d1 == 32)) bBankSelect[ch] = true;
      if (type == 0xC0) data |= 0xFFFFu << 16;  // no method, no bank
      SeqSetPlainRecord(recs.emplace_back(), kt, data);
    }
  }
  f.nPos = pos;
  lTime = time;
  nRunning = running;
  nChannelUse = channelUse;
  bSetup = setup;
  lFirstSound = firstSound;
  if (bFailed) Fail(SEQFILE_OUT_OF_MEMORY);
  return pos != first;
}

BOOL CFileReader::AtChunkBoundary() {
  ULONGLONG at = Pos();
  if (at >= nFileLength) return TRUE;
  BYTE h[8];
  BOOL bTrue = FALSE;
  if (f.Read(h, 8) == 8 && std::memcmp(h, "MTrk", 4) == 0 && at + 8 + Be32(h + 4) <= nFileLength) bTrue = TRUE;
  f.nPos = at;
  return bTrue;
}

void CFileReader::CloseWaiting(CStream* pClip, int nChannel, LONG lEnd) {
  for (int key = 0; key < 128; key++) {
    int slot = CNoteTable::Slot(nChannel, key), idx;
    while ((idx = notes.Pop(slot)) >= 0) {
      if (!pClip || idx >= pClip->GetEventCount()) continue;
      CEvent on;
      pClip->GetEvent(on, idx);
      LONGLONG d = (LONGLONG)lEnd - (LONG)on.GetTime();
      on.SetNoteDuration((WORD)std::clamp<LONGLONG>(d, 0, 0xFFFF));
      pClip->SetEvent(idx, on);
    }
  }
}

void CFileReader::EndChunk() {
  LONG lEnd = Now();
  if (nFormat == 0) {
    for (int c = 0; c < 16; c++) {
      CTrack* t = SeqGetMidiFileTrack(pSeq, 0, nChunk, c, FALSE);
      if (!t || t->GetClipCount() == 0) continue;
      CStream* clip = t->GetClip(0);
      CloseWaiting(clip, c, lEnd);
      t->SetMute(clip->GetEventCount() == 0);
      t->SetChannel(c);
    }
  } else {
    CTrack* t = SeqGetMidiFileTrack(pSeq, nFormat, nChunk, -1, FALSE);
    if (t && t->GetClipCount() > 0) {
      CStream* clip = t->GetClip(0);
      for (int c = 0; c < 16 && notes.Waiting() > 0; c++) CloseWaiting(clip, c, lEnd);
      t->SetMute(clip->GetEventCount() == 0);
      if (nChannelUse >= 0 && nChannelUse <= 15) t->SetChannel(nChannelUse);
    }
  }
  notes.Clear();
  MoveTimeZeroTexts();
}

// Runs at the chunk's very end, when its runs are in their clips and no
// lyric is waiting for a line end any more.
void CFileReader::MoveTimeZeroTexts() {
  if (lFirstSound <= 0) return;
  // Only the clips this chunk filled, in the order of their tracks' numbers.
  std::vector<CStream*> clips = touched;
  std::stable_sort(clips.begin(), clips.end(), [](CStream* a, CStream* b) {
    return (a->GetTrack() ? a->GetTrack()->m_nNumber : 0) < (b->GetTrack() ? b->GetTrack()->m_nNumber : 0);
  });
  for (CStream* c : clips) {
    int i = 0;
    while (i < c->GetEventCount()) {
      CEvent e;
      c->GetEvent(e, i);
      if (e.GetTime() > 0) break;
      int type = e.GetType();
      if (type == CEvent::Text || (type == CEvent::Lyric && nTimebase < lFirstSound)) {
        std::string& com = pSeq->m_strComments;
        if (!com.empty() && com.back() != '\r' && com.back() != '\n') com += "\r\n";
        AppendComments(e.GetText() ? e.GetText() : "");
        c->RemoveEvents(i, 1);
      } else {
        i++;
      }
    }
  }
}

BOOL CFileReader::ReadTrackChunk(DWORD nLength) {
  lTime = 0;
  bSetup = TRUE;
  nChannelUse = 16;
  lFirstSound = kNever;
  nRunning = 0;
  nPort = 0xFF;
  bPending = FALSE;
  pending.clear();
  lPendingTime = 0;
  bGathered = FALSE;
  bResetSeen = opt.bForceGMSystem;
  rpn.Reset();
  pLyricRun = nullptr;
  nLyricIndex = -1;
  touched.clear();
  HandRuns();
  nChunkStart = Pos();
  nDeclaredEnd = nChunkStart + nLength;
  BOOL bEndOfTrack = FALSE;
  while (Ok()) {
    ULONGLONG p = Pos();
    if (p == nDeclaredEnd && AtChunkBoundary()) break;
    if (p >= nFileLength) break;  // read on past a wrong length to the end of the file
    if (ReadPlainMessages()) continue;
    DWORD delta;
    if (!ReadVlq(delta)) break;
    lTime = std::min(lTime + (LONGLONG)delta, kMaxFileTime);
    if (!opt.bGeneralMidiSMFs && lTime != 0) bSetup = FALSE;
    BYTE b;
    if (!ReadByte(b)) break;
    if (b == 0xF0) {
      SysxEvent();
    } else if (b == 0xF7) {
      StorePending();
      DWORD n;
      if (Ok() && ReadLength(n)) Skip(n);
    } else if (b == 0xFF) {
      StorePending();
      if (!Ok()) break;
      // The type byte decides; end of track ends the loop after its length.
      ULONGLONG at = Pos();
      BYTE type;
      if (!ReadByte(type)) break;
      if (type == 0x2F) {
        DWORD n;
        if (ReadLength(n)) Skip(n);
        bEndOfTrack = TRUE;
        break;
      }
      f.nPos = at;
      MetaEvent();
    } else {
      StorePending();
      if (Ok()) ChannelMessage(b);
    }
  }
  if (Ok()) StorePending();
  // What was read stays in the song, also when the chunk is damaged.
  HandRuns();
  if (!Ok()) return FALSE;
  // The clips grew by half again as they filled: give back the slack.
  for (CStream* c : touched) c->HoldCapacity(FALSE);
  // Bytes after the end of track inside the declared length are not a chunk.
  if (bEndOfTrack && nDeclaredEnd <= nFileLength && Pos() < nDeclaredEnd) {
    g_Report.nSkippedTrailing += (int)std::min<ULONGLONG>(nDeclaredEnd - Pos(), 0x7FFFFFFF);
    f.nPos = nDeclaredEnd;
  }
  EndChunk();
  return Ok();
}

void CFileReader::ReadFile() {
  ULONGLONG start = Pos();
  // Clips the song held before the read may hold bank selects of any channel.
  bNewSong = pSeq->m_Tracks.IsEmpty();
  if (!bNewSong) std::fill(std::begin(bBankSelect), std::end(bBankSelect), true);
  nFileLength = f.nSize;
  BYTE h[8];
  auto header = [&](ULONGLONG at) {
    if (at > nFileLength) return FALSE;
    f.nPos = at;
    return (BOOL)(f.Read(h, 8) == 8 && std::memcmp(h, "MThd", 4) == 0 && Be32(h + 4) >= 6);
  };
  if (!header(start) && !header(start + 128)) {
    f.nPos = start;
    res = SEQFILE_UNKNOWN_FORMAT;
    return;
  }
  DWORD nHeader = Be32(h + 4);
  BYTE v[6];
  if (!Read(v, 6)) return;
  if (nHeader > 6 && !Skip(nHeader - 6)) return;
  int format = (v[0] << 8) | v[1];
  int nTracks = (v[2] << 8) | v[3];
  WORD division = (WORD)((v[4] << 8) | v[5]);
  if (format > 2) {
    res = SEQFILE_UNKNOWN_FORMAT;
    return;
  }
  // A division of 0 or in SMPTE frames gives no ticks per quarter note.
  if (division == 0 || (division & 0x8000)) {
    res = SEQFILE_READ_ERROR;
    return;
  }
  nFormat = format;
  pSeq->m_nFileFormat = format == 0 ? SEQFMT_SMF0 : SEQFMT_SMF1;
  nDivision = division;
  pSeq->SetTimebase(CSeq::RoundTimebase(division));
  nTimebase = pSeq->m_nTimebase;
  if (nTracks == 0) return;
  for (int n = -1; n < nTracks - 1 && Ok();) {
    BYTE ch[8];
    if (!Read(ch, 8)) return;
    DWORD len = Be32(ch + 4);
    if (std::memcmp(ch, "MTrk", 4) == 0) {
      nChunk = n;
      if (!ReadTrackChunk(len)) {
        res = SEQFILE_READ_ERROR;
        return;
      }
      CTrack* t0 = pSeq->GetTrack(0);
      if (n == -1 && t0 && t0->GetEventCount() > 0) {
        nTracks++;
        n = 0;
      }
      n++;
    } else if (!Skip(len)) {
      return;
    }
  }
}

// The I/O procedure that lets the multimedia file functions walk the RIFF
// chunks of a CFile; adwInfo[0] holds the file.
LRESULT CFileIoProc(LPSTR pInfo, UINT uMsg, LPARAM a, LPARAM b) {
  MMIOINFO* info = reinterpret_cast<MMIOINFO*>(pInfo);
  CFile* f = reinterpret_cast<CFile*>(info->adwInfo[0]);
  try {
    switch (uMsg) {
      case MMIOM_OPEN:
      case MMIOM_CLOSE:
        return 0;
      case MMIOM_READ:
        return (LRESULT)f->Read(reinterpret_cast<void*>(a), (UINT)b);
      case MMIOM_WRITE:
        f->Write(reinterpret_cast<const void*>(a), (UINT)b);
        return b;
      case MMIOM_SEEK: {
        ULONGLONG p = f->Seek((LONGLONG)a, (UINT)b);
        return p > 0x7FFFFFFF ? -1 : (LRESULT)p;
      }
    }
  } catch (const CFileException&) {
    return -1;
  }
  return -1;
}

}  // namespace

HMMIO SeqOpenMmioOnFile(CFile& file) {
  MMIOINFO info{};
  info.pIOProc = CFileIoProc;
  info.adwInfo[0] = reinterpret_cast<DWORD_PTR>(&file);
  HMMIO h = mmioOpen(nullptr, &info, MMIO_READWRITE);
  if (h) {
    // The handle starts where the file stands.
    ULONGLONG p = file.GetPosition();
    if (p > 0x7FFFFFFF || mmioSeek(h, (LONG)p, SEEK_SET) < 0) {
      mmioClose(h, 0);
      return nullptr;
    }
  }
  return h;
}

const SeqMidiFileReadReport& SeqGetMidiFileReadReport() { return g_Report; }

CTrack* SeqGetMidiFileTrack(CSeq* pSeq, int nFormat, int nChunk, int nChannel, BOOL bCreate) {
  int number;
  if (nFormat == 0) {
    if (nChannel < 0 || nChannel > 15) return nullptr;
    number = nChannel;
  } else {
    number = nChunk < 0 ? 0 : nChunk;
  }
  CTrack* t = nullptr;
  if (pSeq->m_Tracks.Lookup(number, &t) && t) return t;
  return bCreate ? CTrack::Create(pSeq, number) : nullptr;
}

CStream* SeqGetMidiFileClip(CSeq* pSeq, int nFormat, int nChunk, int nChannel, BOOL bCreate) {
  CTrack* t = SeqGetMidiFileTrack(pSeq, nFormat, nChunk, nChannel, bCreate);
  if (!t) return nullptr;
  if (t->GetClipCount() > 0) return t->GetClip(0);
  return bCreate ? CStream::Create(t, 0, TRUE) : nullptr;
}

static void FinishReport() {
  std::string& w = g_Report.strWarning;
  w.clear();
  if (g_Report.nDroppedBanks)
    w = std::to_string(g_Report.nDroppedBanks) +
        " system-exclusive messages were left out: a song holds at most 256 banks.";
}

static void ReadMidiFileBody(CFile& file, CSeq* pSeq, int& nResult) {
  CByteView bytes;
  if (!bytes.Load(file, nResult)) return;
  CFileReader r(bytes, pSeq, nResult);
  r.ReadFile();
  // The file stands where the reader stopped, as if read field by field.
  file.Seek((LONGLONG)std::min(bytes.nPos, bytes.nSize), CFile::begin);
}

// The start of every read: options, result and report afresh.
static BOOL StartRead(CSeq* pSeq, int& nResult) {
  SeqLoadMidiFileOptions();
  nResult = SEQFILE_SUCCESS;
  g_Report = SeqMidiFileReadReport();
  if (!pSeq) nResult = SEQFILE_OUT_OF_MEMORY;
  return pSeq != nullptr;
}

void SeqReadMidiFile(CFile& file, CSeq* pSeq, int& nResult) {
  if (!StartRead(pSeq, nResult)) return;
  ReadMidiFileBody(file, pSeq, nResult);
  FinishReport();
}

void SeqReadRiffMidiFile(CFile& file, CSeq* pSeq, int& nResult) {
  if (!StartRead(pSeq, nResult)) return;
  HMMIO h = SeqOpenMmioOnFile(file);
  if (!h) {
    nResult = SEQFILE_READ_ERROR;
    return;
  }
  MMCKINFO riff{};
  if (mmioDescend(h, &riff, nullptr, 0) != 0 || riff.ckid != FOURCC_RIFF ||
      riff.fccType != mmioFOURCC('R', 'M', 'I', 'D')) {
    mmioClose(h, 0);
    nResult = SEQFILE_UNKNOWN_FORMAT;
    return;
  }
  // The form may claim more than the file holds; its chunks end with the file.
  ULONGLONG fileLen = file.GetLength();
  MMCKINFO form = riff;
  if ((ULONGLONG)form.dwDataOffset + form.cksize > fileLen) form.cksize = (DWORD)(fileLen - form.dwDataOffset);
  while (nResult == SEQFILE_SUCCESS) {
    MMCKINFO ck{};
    LONG at = mmioSeek(h, 0, SEEK_CUR);
    if (at < 0 || (ULONGLONG)at + 8 > (ULONGLONG)form.dwDataOffset + form.cksize) break;
    if (mmioDescend(h, &ck, &form, 0) != 0) {
      nResult = SEQFILE_READ_ERROR;
      break;
    }
    if (ck.ckid == mmioFOURCC('d', 'a', 't', 'a')) {
      file.Seek(ck.dwDataOffset, CFile::begin);
      ReadMidiFileBody(file, pSeq, nResult);
      if (nResult != SEQFILE_SUCCESS) break;
    }
    if ((ULONGLONG)ck.dwDataOffset + ck.cksize + (ck.cksize & 1) > fileLen) {
      // The last chunk's pad byte may be missing; more than that is damage.
      if ((ULONGLONG)ck.dwDataOffset + ck.cksize > fileLen) nResult = SEQFILE_READ_ERROR;
      break;
    }
    if (mmioAscend(h, &ck, 0) != 0) nResult = SEQFILE_READ_ERROR;
  }
  mmioClose(h, 0);
  if (nResult == SEQFILE_SUCCESS) {
    if (pSeq->m_nFileFormat == SEQFMT_SMF0)
      pSeq->m_nFileFormat = SEQFMT_RIFF0;
    else if (pSeq->m_nFileFormat == SEQFMT_SMF1)
      pSeq->m_nFileFormat = SEQFMT_RIFF1;
  }
  FinishReport();
}
