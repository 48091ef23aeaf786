/*
 * Edits a copy of a song's loop settings in a dialog. RunLoopSettings hands the dialog the current
 * settings and, after OK, gives the song the record that GetLoop builds; the dialog itself never
 * touches the song, so Cancel changes nothing.
 */
#include "CAutoShuttleDlg.h"

#include "CAppShell.h"
#include "CPlaybackSuspend.h"
#include "CSeq.h"
#include "CTarvelinDoc.h"
#include "DocHints.h"
#include "SeqEngine.h"
#include "Transport.h"
#include "TransportRes.h"
#include "win32/Win32Beep.h"

CAutoShuttleDlg::CAutoShuttleDlg(const SeqAutoShuttle& loop, CWnd* pParent)
    : CGenDialog(IDD_LOOP, pParent),
      m_loop(loop),
      m_bRewind(loop.bRewindOnStop),
      m_bStopAtEnd(loop.bStopAtEnd),
      m_bLoop(loop.bLoop),
      m_start(loop.nStart, 0, 0x7FFFFFFF),
      m_end(loop.nEnd, 0, 0x7FFFFFFF) {
  BindProperty(IDC_LOOP_REWIND, &m_bRewind);
  BindProperty(IDC_LOOP_STOP_AT_END, &m_bStopAtEnd);
  BindProperty(IDC_LOOP_CONTINUOUS, &m_bLoop);
  BindProperty(IDC_LOOP_START, &m_start);
  BindProperty(IDC_LOOP_END, &m_end);
}

SeqAutoShuttle CAutoShuttleDlg::GetLoop() const {
  // Starting from the record passed in keeps the fields that have no control here.
  SeqAutoShuttle out = m_loop;
  out.bRewindOnStop = m_bRewind.m_bValue;
  out.bStopAtEnd = m_bStopAtEnd.m_bValue;
  out.bLoop = m_bLoop.m_bValue;
  out.nStart = m_start.m_nValue;
  out.nEnd = m_end.m_nValue;
  return out;
}

BOOL CAutoShuttleDlg::OnInitDialog() {
  CGenDialog::OnInitDialog();
  // This reads the stop-at-end check box, so it has to follow the base call that sets up the
  // controls.
  UpdateLoopEnable();
  return TRUE;
}

// The loop box is usable only while stop-at-end is checked. Disabling it does not clear its check
// mark.
void CAutoShuttleDlg::UpdateLoopEnable() {
  if (CWnd* loop = GetDlgItem(IDC_LOOP_CONTINUOUS))
    loop->EnableWindow(IsDlgButtonChecked(IDC_LOOP_STOP_AT_END) == BST_CHECKED);
}

BOOL CAutoShuttleDlg::OnCommand(WPARAM w, LPARAM l) {
  BOOL done = CGenDialog::OnCommand(w, l);
  const UINT id = LOWORD(w);
  if (HIWORD(w) == BN_CLICKED && (id == IDC_LOOP_REWIND || id == IDC_LOOP_STOP_AT_END || id == IDC_LOOP_CONTINUOUS))
    UpdateLoopEnable();
  return done;
}

void CAutoShuttleDlg::OnOK() {
  // The values are pulled from the controls first, since the comparison below works on the
  // members; a failed exchange keeps the dialog open.
  if (!UpdateData(TRUE)) return;
  // Equal times pass: 1920 to 1920 is accepted, while 1920 to 1919 beeps, moves the focus to the
  // start time and keeps the dialog open.
  if (m_end.m_nValue < m_start.m_nValue) {
    MessageBeep(0xFFFFFFFF);
    GotoDlgCtrl(GetDlgItem(IDC_LOOP_START));
    return;
  }
  CGenDialog::OnOK();
}

void RunLoopSettings(CTarvelinDoc* pDoc) {
  CAppShell* app = CAppShell::Get();
  CSeq* s = pDoc ? pDoc->GetSeq() : nullptr;
  // Without a song, or while recording, the command does nothing and no dialog appears.
  if (!s || (app && app->m_bRecording)) return;
  CAutoShuttleDlg dlg(s->m_Shuttle);
  if (dlg.DoModal() != IDOK) return;
  // Playback is suspended only if the song being played is the one edited; otherwise the settings
  // are stored without interrupting it. The suspension's scope ends with this branch, before the
  // views are notified.
  if (app && app->m_bPlaying && SeqGetPlaySong() == s) {
    // The timing core takes a new loop only from a start.
    CPlaybackSuspend suspend(s);
    s->SetLoop(dlg.GetLoop());
  } else {
    SetLoopSettings(s, dlg.GetLoop());
  }
  pDoc->NotifyViews(nullptr, HINT_MARKERS, -1);
}
