#include "CCmdAudAMFilter.h"

#include "AudError.h"
#include "CAudEvent.h"
#include "CAudTrack.h"
#include "CAudioPlugInManager.h"
#include "CCmdAud.h"
#include "CEvent.h"
#include "CPlugIn.h"
#include "CPlugInDlg.h"
#include "CSeq.h"
#include "CStream.h"
#include "CTarvelinDoc.h"
#include "CTrack.h"
#include "CTrkEvtSelection.h"
#include "ISongDocument.h"
#include "ReportAudioError.h"
#include "SeqEngine.h"
#include "com/ObjBase.h"
#include "dshow/DShow.h"

CCmdAudAMFilter::CCmdAudAMFilter(IBaseFilter* pPlugIn, REFCLSID clsid, UINT nCommandId)
    : m_pPlugIn(pPlugIn), m_clsid(clsid), m_nCommandId(nCommandId), m_nCurTrack(-1), m_nPass(0),
      m_pCurScratch(nullptr), m_pDlg(nullptr), m_bCollectFailed(FALSE), m_pDoc(nullptr) {}

CCmdAudAMFilter::~CCmdAudAMFilter() {
  DeleteScratchTracks();
  if (m_pPlugIn) m_pPlugIn->Release();
}

void CCmdAudAMFilter::DeleteScratchTracks() {
  for (CDict<int, CAudTrack*>* d : {&m_Sources, &m_Destinations}) {
    for (int i = 0; i < d->GetCount(); i++) {
      CAudTrack* t = d->GetValueAt(i);
      // The scratch tracks point at the clips' wave events and never own them.
      t->SetDocument(nullptr);
      t->RemoveAll();
      delete t;
    }
    d->RemoveAll();
  }
  m_pCurScratch = nullptr;
}

BOOL CCmdAudAMFilter::Execute(CTrkEvtSelection* pSel) {
  m_pDoc = CTarvelinDoc::FromSeq(pSel->GetSeq());
  CPlugIn* entry = CAudioPlugInManager::GetInstance()->FindByCommand(m_nCommandId);
  CPlugInDlg dlg(m_pDoc, m_clsid, m_pPlugIn, entry ? (LPCSTR)entry->m_strShortName : "", this, TRUE);
  m_pDlg = &dlg;
  BOOL bOk = dlg.DoModal() == IDOK ? Do(pSel) : FALSE;
  m_pDlg = nullptr;
  if (m_pPlugIn) m_pPlugIn->Release();
  m_pPlugIn = nullptr;
  CoFreeUnusedLibraries();
  m_pDoc = nullptr;
  return bOk;
}

BOOL CCmdAudAMFilter::Prepare(CTrkEvtSelection* pSel, CDuperSwapper* pSnapshot) {
  return CCmdAudBase::Prepare(pSel, pSnapshot);
}

int CCmdAudAMFilter::OnTrack(CTrkEvtSelection*, CTrack* pTrack) {
  if (!pTrack->IsAudioTrack()) return FOREACH_NEXT;
  auto* t = new CAudTrack;
  if (pTrack->m_nVolume != -1) t->SetVolume(pTrack->m_nVolume);
  t->SetPan(pTrack->m_nPan);
  t->SetVelPlus(pTrack->m_nVelPlus);
  t->SetOutputChannel(SeqPortToAudioOutput(pTrack->m_nPort));
  t->SetTrackNumber(pTrack->m_nNumber);
  m_Sources.SetAt(pTrack->m_nNumber, t);
  return FOREACH_NEXT;
}

int CCmdAudAMFilter::OnStream(CTrkEvtSelection*, CStream* pClip) {
  if (CCmdAud::GiveClipPrivateWaves(pClip)) return FOREACH_NEXT;
  m_bCollectFailed = TRUE;
  return FOREACH_STOP;
}

int CCmdAudAMFilter::OnEvent(CTrkEvtSelection*, CStream* pClip, int nIndex) {
  LONG start = 0;
  CAudEvent* a = CCmdAud::WaveAt(pClip, nIndex, &start);
  if (!a) return FOREACH_NEXT;
  const int nTrack = pClip->GetTrack() ? pClip->GetTrack()->m_nNumber : -1;
  if (nTrack != m_nCurTrack || !m_pCurScratch) {
    m_nCurTrack = nTrack;
    m_pCurScratch = nullptr;
    if (!m_Sources.Lookup(nTrack, &m_pCurScratch) || !m_pCurScratch) {
      m_bCollectFailed = TRUE;
      return FOREACH_STOP;
    }
  }
  if (!CCmdAud::AddAtAnchor(m_pCurScratch, start, a)) {
    m_bCollectFailed = TRUE;
    return FOREACH_STOP;
  }
  return FOREACH_NEXT;
}

BOOL CCmdAudAMFilter::Body(CTrkEvtSelection* pDupSel) {
  const EAMFilterMixMode mode = m_pDlg ? m_pDlg->GetMixing().nMixMode : AMFILTER_MONO_INPLACE;
  m_InsertedNumbers.clear();
  m_CreatedTracks.clear();
  m_nPass = 0;
  m_nCurTrack = -1;
  m_pCurScratch = nullptr;
  m_bCollectFailed = FALSE;
  DeleteScratchTracks();
  // New wave files go to the live song's audio document (a shadow song has none).
  ISongDocument* doc = pDupSel->GetDoc();
  CSeq* seq = doc ? doc->GetSeq() : pDupSel->GetSeq();
  CAudDocument* aud = seq ? seq->m_pAudDoc : nullptr;
  if (!pDupSel->ForEachTrack(this)) return FALSE;
  for (int i = 0; i < m_Sources.GetCount(); i++) m_Sources.GetValueAt(i)->SetDocument(aud);
  if (!pDupSel->ForEachStream(this, FALSE) || !pDupSel->ForEachEvent(this, TRUE)) {
    DeleteScratchTracks();
    return m_bCollectFailed ? ReportAudioError() : FALSE;
  }
  BOOL bAny = FALSE;
  for (int i = 0; i < m_Sources.GetCount(); i++) bAny |= m_Sources.GetValueAt(i)->GetLength() > 0;
  if (!bAny) {
    DeleteScratchTracks();
    return TRUE;   // nothing selected to process: the song stays as it was
  }
  CAudAMFilter filter(aud, m_pPlugIn);
  if (!filter.Apply(&m_Sources, &m_Destinations, m_lFrom, m_lThru, mode)) {
    DeleteScratchTracks();
    return ReportAudioError();
  }
  DeleteScratchTracks();
  return TRUE;
}
