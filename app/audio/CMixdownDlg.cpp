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
#include "CMainStatusBar.h"
#include "CPickTrackDlg.h"
#include "CTrack.h"
#include "EditCmdRes.h"
#include "MixdownRes.h"
#include "SeqTransport.h"

namespace {
constexpr int kEntries = 256;
CMixdownDlg* g_pRunning = nullptr;
}

CMixdownDlg::CMixdownDlg(CTarvelinDoc* pDoc, BOOL bOffline, CWnd* pParent)
    : CGenDialog(IDD_MIXDOWN, pParent), m_bOffline(bOffline), m_pDoc(pDoc) {}

CMixdownDlg::~CMixdownDlg() {
  if (g_pRunning == this) g_pRunning = nullptr;
}

INT_PTR CMixdownDlg::DoModal() {
  CMixdownDlg* outer = g_pRunning;
  g_pRunning = this;
  const INT_PTR r = CGenDialog::DoModal();
  g_pRunning = outer;
  m_nState = kIdle;
  return r;
}

CMixdownDlg* CMixdownDlg::GetRunning() { return g_pRunning; }

void CMixdownDlg::EndFromTransport() {
  CMixdownDlg* d = g_pRunning;
  if (!d || !d->m_hWnd) return;
  // Posted: the stop may come from inside the dialog's own handlers.
  if (d->m_nState == kRecording) d->PostMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  else if (d->m_nState == kStarting) d->PostMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
}

BOOL CMixdownDlg::OnInitDialog() {
  CGenDialog::OnInitDialog();
  CSeq* seq = m_pDoc ? m_pDoc->GetSeq() : nullptr;
  if (auto* list = static_cast<CComboBox*>(GetDlgItem(IDC_MIXDOWN_DEST))) {
    // Numbers as the entries' texts; each entry is drawn with its track's name.
    for (int i = 0; i < kEntries; ++i) {
      CString number;
      number.Format("%d", i + 1);
      list->AddString(number);
    }
    list->SetCurSel(ProposeDestination(seq, MixedOutputCount(m_pDoc)));
  }
  // The offline kind starts nothing: its button says OK.
  if (m_bOffline) SetDlgItemText(IDOK, AfxLoadResString(IDS_MIXDOWN_OK).c_str());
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

BOOL CMixdownDlg::EnableMix(int nBus, BOOL bOn, BOOL bOffline) {
  auto enable = bOffline ? &CAudChannels::EnableOfflineMixdown : &CAudChannels::EnableMixdown;
  if (nBus >= 0) return enable(nBus, bOn);
  BOOL ok = TRUE;
  for (int o = 0; o < CAudChannels::GetOutputCount(); ++o) ok = enable(o, bOn) && ok;
  return ok;
}

void CMixdownDlg::OnMeasureItem(int id, LPMEASUREITEMSTRUCT mis) {
  if (id != IDC_MIXDOWN_DEST || !mis) return CGenDialog::OnMeasureItem(id, mis);
  mis->itemHeight = PickTrackRows::RowHeight();
}

void CMixdownDlg::OnDrawItem(int id, LPDRAWITEMSTRUCT dis) {
  if (id != IDC_MIXDOWN_DEST || !dis || dis->itemID == (UINT)-1) return CGenDialog::OnDrawItem(id, dis);
  // The rows of the track pickers: the number, then the name or "<blank>".
  PickTrackRows::Draw(dis);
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
  // A press that comes after the dialog ended (a posted one) does nothing.
  if (m_nModalResult != -1) return;
  CAppShell* app = CAppShell::Get();
  if (m_nState == kRecording) {
    // Idle first: the transport's stop must not end the dialog a second time.
    m_nState = kIdle;
    if (app) app->TransportStop();
    EndDialog(IDOK);
    return;
  }
  if (m_nState != kIdle) return;   // playback is still starting
  if (!UpdateData(TRUE)) return;
  if (auto* list = static_cast<CComboBox*>(GetDlgItem(IDC_MIXDOWN_DEST))) m_nDestination = list->GetCurSel();
  if (m_nDestination < 0) return;   // no track chosen: the dialog stays
  CSeq* seq = m_pDoc ? m_pDoc->GetSeq() : nullptr;
  if (seq) MakePlaySong(seq);
  m_nBus = SharedOutput(m_pDoc);
  if (!EnableMix(m_nBus, TRUE, m_bOffline)) {
    EnableMix(m_nBus, FALSE, m_bOffline);
    AfxMessageBox(AfxLoadResString(IDS_MIXDOWN_FILE_ERROR).c_str(), MB_ICONEXCLAMATION);
    EndDialog(IDCANCEL);
    return;
  }
  if (m_bOffline || !seq) {
    EndDialog(seq ? IDOK : IDCANCEL);
    return;
  }
  StartRealTimeMix(seq);
}

void CMixdownDlg::StartRealTimeMix(CSeq* pSeq) {
  CAppShell* app = CAppShell::Get();
  MakePlaySong(pSeq);
  m_lStart = pSeq->GetNow();
  m_nState = kStarting;
  if (app && !app->m_bPlaying) app->TransportPlay();
  const BOOL playing = app && app->m_bPlaying;
  if (m_nState == kStarting && playing) {
    SetDlgItemText(IDOK, AfxLoadResString(IDS_AUDITION_STOP).c_str());
    m_nState = kRecording;
    return;
  }
  // The start failed, or the dialog was cancelled while it started: nothing
  // goes on playing unrecorded.
  const BOOL cancelled = m_nState != kStarting;
  m_nState = kIdle;
  if (playing) app->TransportStop();
  if (!cancelled) EndDialog(IDCANCEL);
}

void CMixdownDlg::OnCancel() {
  if (m_nState == kStarting && IsEscapePromptActive()) {
    // The start waits in the status line's prompt: the wait is cancelled
    // there, and the start's end closes the dialog.
    CancelEscapePrompt();
    return;
  }
  const BOOL recording = m_nState == kRecording;
  m_nState = kIdle;
  if (recording)
    if (CAppShell* app = CAppShell::Get()) app->TransportStop();
  CGenDialog::OnCancel();
}
