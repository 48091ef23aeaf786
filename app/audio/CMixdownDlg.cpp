#include "CMixdownDlg.h"

#include <algorithm>
#include <cstdio>

#include "AfxCtrl.h"
#include "AfxMsgBox.h"
#include "AfxRes.h"
#include "CAudChannels.h"
#include "CAudDocument.h"
#include "CAudTrack.h"
#include "CAudTransport.h"
#include "CSeq.h"
#include "CAppShell.h"
#include "CTarvelinDoc.h"
#include "CTrack.h"
#include "MixdownRes.h"
#include "SeqTransport.h"

namespace {
constexpr int kEntries = 256;
}

CMixdownDlg::CMixdownDlg(CTarvelinDoc* pDoc, CWnd* pParent) : CGenDialog(IDD_MIXDOWN, pParent), m_pDoc(pDoc) {}

BOOL CMixdownDlg::OnInitDialog() {
  CGenDialog::OnInitDialog();
  CSeq* seq = m_pDoc ? m_pDoc->GetSeq() : nullptr;
  if (auto* list = static_cast<CComboBox*>(GetDlgItem(IDC_MIXDOWN_DEST))) {
    const std::string blank = AfxLoadResString(IDS_MIXDOWN_BLANK);
    const int first = ProposeDestination(seq, MixedOutputCount(m_pDoc));
    for (int i = 0; i < kEntries; ++i) {
      CTrack* t = seq ? seq->GetTrack(i) : nullptr;
      char text[300];
      std::snprintf(text, sizeof text, "%d\t%s", i + 1, t ? t->m_strName.c_str() : blank.c_str());
      list->AddString(text);
    }
    list->SetCurSel(first);
  }
  // The offline kind starts nothing: its button says OK.
  SetDlgItemText(IDOK, AfxLoadResString(IDS_MIXDOWN_OK).c_str());
  if (CWnd* perDevice = GetDlgItem(IDC_MIXDOWN_PER_DEVICE)) {
    perDevice->EnableWindow(FALSE);
    perDevice->ShowWindow(SW_HIDE);
  }
  return TRUE;
}

int CMixdownDlg::ProposeDestination(CSeq* pSeq, int nOutputs) {
  const int need = 2 * std::max(nOutputs, 1);
  int run = 0;
  for (int i = 0; i < kEntries; ++i) {
    run = pSeq && pSeq->GetTrack(i) ? 0 : run + 1;
    if (run == need) return i - need + 1;
  }
  return -1;
}

int CMixdownDlg::MixedOutputCount(CTarvelinDoc* pDoc) {
  return SharedOutput(pDoc) >= 0 ? 1 : std::max(CAudChannels::GetOutputCount(), 1);
}

int CMixdownDlg::SharedOutput(CTarvelinDoc* pDoc) {
  CSeq* seq = pDoc ? pDoc->GetSeq() : nullptr;
  CAudDocument* aud = seq ? seq->m_pAudDoc : nullptr;
  if (!aud) return -1;
  int shared = -1;
  CDict<int, CAudTrack*>& tracks = aud->GetTracks();
  for (int i = 0; i < tracks.GetCount(); ++i) {
    const int out = tracks.GetValueAt(i)->GetOutputChannel();
    if (i == 0) shared = out;
    else if (out != shared) return -1;
  }
  return shared;
}

void CMixdownDlg::MakePlaySong(CSeq* pSeq) {
  SeqSetPlaySong(pSeq);
  // The mix renders exactly the song's audio document.
  if (pSeq->m_pAudDoc && CAudTransport::GetPlayDocument() != pSeq->m_pAudDoc)
    CAudTransport::SetPlayDocument(pSeq->m_pAudDoc);
}

BOOL CMixdownDlg::EnableMix(int nBus, BOOL bOn) {
  if (nBus >= 0) return CAudChannels::EnableOfflineMixdown(nBus, bOn);
  BOOL ok = TRUE;
  for (int o = 0; o < CAudChannels::GetOutputCount(); ++o) ok = CAudChannels::EnableOfflineMixdown(o, bOn) && ok;
  return ok;
}

BOOL CMixdownDlg::OnCommand(WPARAM w, LPARAM l) {
  if (LOWORD(w) == IDHELP) {
    // The command's page of the program's help.
    CString help = CAppShell::Get() ? CAppShell::Get()->m_pathHelp.GetFolder() : CString();
    WinHelp(m_hWnd, (help + "/index.html").GetString(), HELP_CONTEXT, 32938);
    return TRUE;
  }
  return CGenDialog::OnCommand(w, l);
}

void CMixdownDlg::OnOK() {
  if (auto* list = static_cast<CComboBox*>(GetDlgItem(IDC_MIXDOWN_DEST))) m_nDestination = list->GetCurSel();
  if (m_nDestination < 0) return;   // no track chosen: the dialog stays
  CSeq* seq = m_pDoc ? m_pDoc->GetSeq() : nullptr;
  if (seq) MakePlaySong(seq);
  m_nBus = SharedOutput(m_pDoc);
  if (!EnableMix(m_nBus, TRUE)) {
    EnableMix(m_nBus, FALSE);
    AfxMessageBox(AfxLoadResString(IDS_MIXDOWN_FILE_ERROR).c_str(), MB_ICONEXCLAMATION);
    EndDialog(IDCANCEL);
    return;
  }
  CGenDialog::OnOK();
}
