/*
 * Holds one song as the clipboard and turns it into bytes and back. Going out, the song is saved
 * into a memory file once per format and both byte strings are handed over together. Coming in,
 * formats are tried in order and the first whose bytes read as a song is kept. Clear settles a
 * pending compaction before it empties, while Swap and the destructor skip that step.
 */
#include "CClipboardSeq.h"

#include <utility>

#include "AfxClipboard.h"
#include "AfxMsgBox.h"
#include "CAudDataCompactor.h"
#include "CMemFile.h"
#include "CMeterKeyMap.h"
#include "CSeq.h"
#include "CTarvelinDoc.h"
#include "CTarvelinDocTemplate.h"
#include "SongFile.h"

CClipboardSeq g_ClipboardSeq;
UINT g_cfTarvelin40 = 0;
UINT g_cfVnxSeq = 0;
UINT g_cfStandardMidiFile = 0;

void RegisterClipFormats() {
  g_cfTarvelin40 = RegisterClipboardFormat("CF_TARVELIN_40");
  g_cfVnxSeq = RegisterClipboardFormat("CF_VNXSEQ");
  g_cfStandardMidiFile = RegisterClipboardFormat("Standard MIDI File");
}

bool CClipboardSeq::Create(const CSeq* pActiveSong) {
  if (!pActiveSong) {
    const auto& docs = GetDocTemplate()->GetDocuments();
    if (!docs.empty())
      if (auto* doc = dynamic_cast<CTarvelinDoc*>(docs.front())) pActiveSong = doc->GetSeq();
  }
  // Overwrites the pointer without destroying what it held, which is why Clear has to run first.
  m_pSeq = CSeq::Create();
  if (!m_pSeq) {
    AfxMessageBox("Out of memory.", MB_OK);
    return false;
  }
  if (pActiveSong) {
    m_pSeq->SetTimebase(pActiveSong->m_nTimebase);
    m_pSeq->SetBitDepth(pActiveSong->GetBitDepth());
    m_pSeq->SetSampleRate(pActiveSong->GetSampleRate());
  }
  m_nLength = m_nMeasures = 0;
  m_bHasTempos = m_bHasMeters = FALSE;
  return true;
}

void CClipboardSeq::Clear() {
  CAudDataCompactor::Settle();
  Empty();
}

void CClipboardSeq::Swap(CClipboardSeq& other) {
  std::swap(m_pSeq, other.m_pSeq);
  std::swap(m_nLength, other.m_nLength);
  std::swap(m_nMeasures, other.m_nMeasures);
  std::swap(m_bHasTempos, other.m_bHasTempos);
  std::swap(m_bHasMeters, other.m_bHasMeters);
}

void CClipboardSeq::Empty() {
  if (m_pSeq) CSeq::Destroy(m_pSeq);
  m_pSeq = nullptr;
  m_nLength = m_nMeasures = 0;
  m_bHasTempos = m_bHasMeters = FALSE;
}

BOOL CClipboardSeq::SaveToFile(CFile* pFile, int nFormat) const {
  if (!m_pSeq || !pFile) return FALSE;
  // The song's own format code is borrowed for the save and put back even after a throw, which is
  // swallowed and leaves r at the write error.
  const int keep = m_pSeq->m_nFileFormat;
  m_pSeq->m_nFileFormat = nFormat;
  int r = SEQFILE_WRITE_ERROR;
  try {
    r = m_pSeq->Save(*pFile);
  } catch (...) {
  }
  m_pSeq->m_nFileFormat = keep;
  return r == SEQFILE_SUCCESS;
}

namespace {
bool SaveAs(const CClipboardSeq& clip, int nFormat, std::string& out) {
  CMemFile f;
  if (!clip.SaveToFile(&f, nFormat)) return false;
  out.resize((size_t)f.GetLength());
  // Saving left the position behind the written bytes, so reading starts over from the front.
  f.SeekToBegin();
  f.Read(out.data(), (UINT)out.size());
  return true;
}
}  // namespace

BOOL CClipboardSeq::PutOnSystemClipboard() const {
  if (!m_pSeq) return FALSE;
  // Zero means the formats have not been registered yet.
  if (!g_cfTarvelin40) RegisterClipFormats();
  std::string native, smf;
  // Both forms must save before anything is offered; one failure leaves the system clipboard
  // untouched.
  if (!SaveAs(*this, SEQFMT_NATIVE3, native) || !SaveAs(*this, SEQFMT_SMF1, smf)) return FALSE;
  return AfxSetClipboardData({{g_cfTarvelin40, native}, {g_cfStandardMidiFile, smf}});
}

BOOL CClipboardSeq::TakeFromSystemClipboard() {
  if (!g_cfTarvelin40) RegisterClipFormats();
  Clear();
  for (UINT fmt : {g_cfTarvelin40, g_cfStandardMidiFile}) {
    std::string bytes;
    if (!AfxGetClipboardData(fmt, bytes) || bytes.empty()) continue;
    CSeq* pSeq = CSeq::Create();
    CMemFile f((BYTE*)bytes.data(), (UINT)bytes.size());
    int r = pSeq->Load(f, nullptr);
    // The buffer belongs to the string, so the file lets go of it before either goes out of scope.
    f.Detach();
    if (SeqFileResultSongRead(r)) {
      m_pSeq = pSeq;
      return TRUE;
    }
    CSeq::Destroy(pSeq);
  }
  return FALSE;
}

BOOL CClipboardSeq::LoadFromFile(CFile* pFile) {
  Clear();
  if (!pFile || !Create()) return FALSE;
  int r = SEQFILE_READ_ERROR;
  try {
    r = m_pSeq->Load(*pFile, nullptr);
  } catch (...) {
  }
  if (r != SEQFILE_SUCCESS) {
    Clear();
    return FALSE;
  }
  m_bHasTempos = m_bHasMeters = TRUE;
  m_nLength = m_pSeq->GetLastEventTime();
  int measure = 1, beat = 1, tick = 0;
  m_pSeq->GetMeterKeyMap()->TicksToMbt(m_nLength, &measure, &beat, &tick);
  // An end exactly on a bar line does not count the measure it opens: 5:1:0 gives 4 measures,
  // 5:1:1 gives 5.
  m_nMeasures = beat == 1 && tick == 0 ? measure - 1 : measure;
  return TRUE;
}
