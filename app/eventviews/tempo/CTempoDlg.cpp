/*
 * Edits the caller's tempo properties through bound controls. OnCommand picks out the tap button
 * and the two type buttons; a tap is timed by OnTapTempo, converted by TempoOfInterval and written
 * into the bound tempo property, which the controls then show.
 */
#include "CTempoDlg.h"

#include <algorithm>

#include "TempoRes.h"
#include "win32/Win32Beep.h"
#include "win32/Win32Time.h"

CTempoDlg::CTempoDlg(CPropIntFix100* pTempo, CPropEnum* pType, CPropTime* pTime, CPropBool* pStretch, int nLowTempo,
                     int nHighTempo, CSeq* pSeq, CWnd* pParent)
    : CGenDialog(IDD_TEMPO, pParent), m_nLowTempo(nLowTempo), m_nHighTempo(nHighTempo), m_pTempo(pTempo), m_pType(pType) {
  m_pSong = pSeq;
  BindProperty(IDC_TEMPO_VALUE, pTempo);
  BindProperty(IDC_TEMPO_CHANGE, pType);
  BindProperty(IDC_TEMPO_TIME, pTime);
  BindProperty(IDC_TEMPO_STRETCH, pStretch);
}

BOOL CTempoDlg::OnInitDialog() {
  const BOOL r = CGenDialog::OnInitDialog();
  // Nothing stretches audio in this program: the choice stays as given.
  if (CWnd* w = GetDlgItem(IDC_TEMPO_STRETCH)) w->ShowWindow(SW_HIDE);
  return r;
}

void CTempoDlg::DoDataExchange(CDataExchange* dx) {
  CGenDialog::DoDataExchange(dx);
  // A time is asked for only when a new tempo goes in.
  if (CWnd* w = GetDlgItem(IDC_TEMPO_TIME)) w->EnableWindow(m_pType->GetInt() == InsertNew);
}

BOOL CTempoDlg::OnCommand(WPARAM w, LPARAM l) {
  const UINT id = LOWORD(w);
  if (HIWORD(w) == BN_CLICKED) {
    if (id == IDC_TEMPO_TAP) {
      OnTapTempo();
      return TRUE;
    }
    if (id == IDC_TEMPO_CHANGE || id == IDC_TEMPO_INSERT_NEW) {
      const BOOL r = CGenDialog::OnCommand(w, l);
      // Stores the new choice at once; DoDataExchange then enables or disables the time field to
      // match.
      UpdateData(TRUE);
      return r;
    }
  }
  return CGenDialog::OnCommand(w, l);
}

int CTempoDlg::TempoOfInterval(DWORD nMs, int nLow, int nHigh) {
  if (nMs == 0) nMs = 1;
  // The division drops the fraction: 500 ms gives 12000, 700 ms gives 8500. Above 60000 ms it
  // gives 0, which the clamp raises to nLow.
  const long long tempo = (long long)(60000u / nMs) * 100;
  return (int)std::clamp<long long>(tempo, nLow, nHigh);
}

void CTempoDlg::OnTapTempo() {
  MessageBeep(0xFFFFFFFFu);
  const DWORD now = timeGetTime();
  if (m_nLastTap != 0xFFFFFFFFu) {
    // Unsigned subtraction stays right when the millisecond timer wraps.
    const DWORD interval = now - m_nLastTap;
    // Reads the controls first, so that the write-back below does not undo edits in the other
    // fields.
    UpdateData(TRUE);
    m_pTempo->m_nValue = TempoOfInterval(interval, m_nLowTempo, m_nHighTempo);
    UpdateData(FALSE);
  }
  m_nLastTap = now;
}
