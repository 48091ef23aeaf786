/*
 * Lets the user edit a copy of the song's loop values and hands them to SetLoopSettings only after
 * OK, so Cancel leaves the song untouched. The constructor fills one bound property per control,
 * and GetLoop gathers them again.
 */
#include "CLoopDlg.h"

#include "CSeq.h"
#include "CAppShell.h"
#include "CTarvelinDoc.h"
#include "DocHints.h"
#include "Transport.h"
#include "TransportRes.h"

CLoopDlg::CLoopDlg(const SeqAutoShuttle& loop, CWnd* pParent)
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

SeqAutoShuttle CLoopDlg::GetLoop() const {
  // Starting from the copy given to the constructor carries over any field not assigned below.
  SeqAutoShuttle out = m_loop;
  out.bRewindOnStop = m_bRewind.m_bValue;
  out.bStopAtEnd = m_bStopAtEnd.m_bValue;
  out.bLoop = m_bLoop.m_bValue;
  out.nStart = m_start.m_nValue;
  out.nEnd = m_end.m_nValue;
  return out;
}

void RunLoopSettings(CTarvelinDoc* pDoc) {
  CAppShell* app = CAppShell::Get();
  CSeq* s = pDoc ? pDoc->GetSeq() : nullptr;
  // A recording in progress blocks the command before the dialog opens.
  if (!s || (app && app->m_bRecording)) return;
  CLoopDlg dlg(s->m_Shuttle);
  if (dlg.DoModal() != IDOK) return;
  SetLoopSettings(s, dlg.GetLoop());
  pDoc->NotifyViews(nullptr, HINT_MARKERS, -1);
}
