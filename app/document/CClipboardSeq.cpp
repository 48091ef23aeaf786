#include "CClipboardSeq.h"

#include "AfxClipboard.h"
#include "AfxMsgBox.h"
#include "CMemFile.h"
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
  if (m_pSeq) CSeq::Destroy(m_pSeq);
  m_pSeq = nullptr;
  m_nLength = m_nMeasures = 0;
  m_bHasTempos = m_bHasMeters = FALSE;
}

namespace {
bool SaveAs(CSeq* pSeq, int nFormat, std::string& out) {
  int keep = pSeq->m_nFileFormat;
  pSeq->m_nFileFormat = nFormat;
  CMemFile f;
  int r = pSeq->Save(f);
  pSeq->m_nFileFormat = keep;
  if (r != SEQFILE_SUCCESS) return false;
  out.resize((size_t)f.GetLength());
  f.SeekToBegin();
  f.Read(out.data(), (UINT)out.size());
  return true;
}
}  // namespace

BOOL CClipboardSeq::PutOnSystemClipboard() const {
  if (!m_pSeq) return FALSE;
  if (!g_cfTarvelin40) RegisterClipFormats();
  std::string native, smf;
  if (!SaveAs(m_pSeq, SEQFMT_NATIVE3, native) || !SaveAs(m_pSeq, SEQFMT_SMF1, smf)) return FALSE;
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
    f.Detach();
    if (SeqFileResultSongRead(r)) {
      m_pSeq = pSeq;
      return TRUE;
    }
    CSeq::Destroy(pSeq);
  }
  return FALSE;
}
