/*
 * Edits the recording mode, punch times and loop recording choice of a song. The constructor
 * copies the song's values into bound properties, and Store writes them back only after
 * RunRecordOptions sees OK. In between, clicks on the mode buttons enable or grey the punch
 * fields.
 */
#include "CRecordModeDlg.h"

#include "CSeq.h"
#include "CAppShell.h"
#include "CTarvelinDoc.h"
#include "DocHints.h"
#include "Transport.h"
#include "TransportRes.h"

// The song holds the mode as two flags, the dialog as one choice. Auto punch wins if both are set,
// and Store then writes overwrite back as FALSE.
CRecordModeDlg::CRecordModeDlg(CSeq* pSeq, CWnd* pParent)
    : CGenDialog(IDD_RECORD_MODE, pParent),
      m_eMode(pSeq->m_bRecAutoPunch ? AutoPunch : pSeq->m_bRecOverwrite ? Overwrite : SoundOnSound, 0, 2),
      m_punchIn(pSeq->m_nPunchIn, 0, 0x7FFFFFFF),
      m_punchOut(pSeq->m_nPunchOut, 0, 0x7FFFFFFF),
      m_eLoopRecord(pSeq->m_eLoopRecord ? SeparateTracks : SingleTrack, 0, 1) {
  BindProperty(IDC_REC_SOUND_ON_SOUND, &m_eMode);
  BindProperty(IDC_REC_PUNCH_IN, &m_punchIn);
  BindProperty(IDC_REC_PUNCH_OUT, &m_punchOut);
  BindProperty(IDC_REC_SINGLE_TRACK, &m_eLoopRecord);
}

BOOL CRecordModeDlg::OnInitDialog() {
  CGenDialog::OnInitDialog();
  EnablePunchFields();
  return TRUE;
}

// The button itself is read, so the fields follow what is on screen.
void CRecordModeDlg::EnablePunchFields() {
  BOOL on = IsDlgButtonChecked(IDC_REC_AUTO_PUNCH) != 0;
  for (int id : {IDC_REC_PUNCH_IN_LABEL, IDC_REC_PUNCH_OUT_LABEL, IDC_REC_PUNCH_IN, IDC_REC_PUNCH_OUT})
    if (CWnd* w = GetDlgItem(id)) w->EnableWindow(on);
}

BOOL CRecordModeDlg::OnCommand(WPARAM w, LPARAM l) {
  UINT id = LOWORD(w);
  // The range test needs the mode buttons' ids to be consecutive. The base class handles the click
  // before the punch fields are updated.
  if (HIWORD(w) == BN_CLICKED && id >= IDC_REC_SOUND_ON_SOUND && id <= IDC_REC_AUTO_PUNCH) {
    BOOL r = CGenDialog::OnCommand(w, l);
    EnablePunchFields();
    return r;
  }
  return CGenDialog::OnCommand(w, l);
}

void CRecordModeDlg::DoDataExchange(CDataExchange* dx) {
  CGenDialog::DoDataExchange(dx);
  // A punch-out before the punch-in is raised to it.
  if (dx->m_bSaveAndValidate && m_punchOut.m_nValue < m_punchIn.m_nValue) m_punchOut.m_nValue = m_punchIn.m_nValue;
}

void CRecordModeDlg::Store(CSeq* pSeq) {
  CTarvelinDoc* doc = CTarvelinDoc::FromSeq(pSeq);
  pSeq->m_bRecOverwrite = m_eMode.GetInt() == Overwrite;
  pSeq->m_bRecAutoPunch = m_eMode.GetInt() == AutoPunch;
  pSeq->m_nPunchIn = m_punchIn.m_nValue;
  pSeq->m_nPunchOut = m_punchOut.m_nValue;
  pSeq->m_eLoopRecord = m_eLoopRecord.GetInt();
  // The song may have no document; its values are stored all the same and the views of all
  // documents are told.
  if (doc) doc->SetModifiedFlag(TRUE);
  CTarvelinDoc::NotifyAllDocs(HINT_MARKERS, -1);
}

void RunRecordOptions() {
  CAppShell* app = CAppShell::Get();
  CSeq* s = GetTransportSeq();
  if (!s || (app && app->m_bRecording)) return;
  CRecordModeDlg dlg(s);
  if (dlg.DoModal() == IDOK) dlg.Store(s);
}
