/*
 * Sends banks through CSysxBank::Send with an IOurSysxSend as its progress callback. The senders
 * of several banks first add up the lengths, then go through the bank numbers in ascending order,
 * passing the bytes of the finished banks as offset before each Send so that the display covers
 * the whole total. The manual senders refuse to run during playback or recording. The automatic
 * one first asks AskSysxAutoSend, whose answer is kept in the document, and is reached through the
 * hook that InstallSysxAutoSend sets.
 */
#include "SysxTransfer.h"

#include "CDocCommandHooks.h"

#include <cstdio>

#include "AfxMsgBox.h"
#include "CAppShell.h"
#include "COngoingProcessDlg.h"
#include "CRegKey.h"
#include "CSeq.h"
#include "CSysxBank.h"
#include "CTarvelinDoc.h"
#include "CWaitCursor.h"
#include "ResString.h"
#include "SysxRes.h"

std::function<BOOL(CWnd*, DWORD, DWORD, LPCSTR, UINT)> IOurSysxSend::s_percentDone;
std::function<void(LPCSTR)> IOurSysxSend::s_statusText;

namespace {
BOOL Playing() {
  CAppShell* app = CAppShell::Get();
  return app && (app->m_bPlaying || app->m_bRecording);
}

BOOL PercentDone(CWnd* pOwner, DWORD nDone, DWORD nTotal, LPCSTR caption, UINT flags) {
  if (IOurSysxSend::s_percentDone) return IOurSysxSend::s_percentDone(pOwner, nDone, nTotal, caption, flags);
  return ShowPercentDone(pOwner, nDone, nTotal, caption, flags);
}

void Status(LPCSTR text) {
  if (IOurSysxSend::s_statusText) IOurSysxSend::s_statusText(text);
  else if (text) SetStatusText("%s", text);
  else SetStatusText(nullptr);
}
}  // namespace

// A total of 0 is raised to 1, because 0 of 0 is what the destructor passes when it ends the
// display.
IOurSysxSend::IOurSysxSend(DWORD dwTotal, int bShowProgress)
    : m_dwTotal(dwTotal ? dwTotal : 1), m_bShowProgress(bShowProgress) {}

IOurSysxSend::~IOurSysxSend() {
  // Only a display that OnCheckContinue started is ended. The status line is cleared in either
  // mode, as it is written in both.
  if (m_bShowProgress && m_bProgressStarted) PercentDone(m_pProgressOwner, 0, 0, nullptr, 1);
  Status(nullptr);
  m_dwLastShown = (DWORD)-1;
}

void IOurSysxSend::SetProps(int nBank, DWORD dwOffset) {
  m_nBank = nBank;
  m_dwOffset = dwOffset;
}

BOOL IOurSysxSend::OnCheckContinue(DWORD dwBytesSent) {
  const DWORD done = dwBytesSent + m_dwOffset;
  if (m_bShowProgress) {
    DWORD d = done, t = m_dwTotal;
    // Both values are halved together, which keeps their ratio: 100000 of 200000 becomes 50000 of
    // 100000, then 25000 of 50000.
    while (t > 65535) {
      d /= 2;
      t /= 2;
    }
    if (!m_bProgressStarted) {
      m_pProgressOwner = GetMainFrameWnd();
      m_bProgressStarted = TRUE;
    }
    if (!PercentDone(m_pProgressOwner, d, t, AfxLoadResString(IDS_SYSX_SEND_CAPTION).c_str(), 1))
      return FALSE;
  }
  // Tested after the display call, so a cancel is noticed even when the byte count has not moved;
  // only the status text is skipped. The start value of -1 lets a count of 0 be shown.
  if (done == m_dwLastShown) return TRUE;
  char text[160];
  std::snprintf(text, sizeof text, AfxLoadResString(IDS_SYSX_SEND_STATUS).c_str(), m_nBank, (unsigned long)done,
                (unsigned long)m_dwTotal);
  Status(text);
  m_dwLastShown = done;
  return TRUE;
}

BOOL SendSysxBank(CWnd*, CSeq* pSeq, int nBank) {
  if (Playing()) {
    AfxMessageBox(AfxLoadResString(IDS_SYSX_NOT_DURING_PLAY).c_str(), MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  CSysxBank* bank = nullptr;
  if (!pSeq || !pSeq->m_SysxBanks.Lookup(nBank, bank) || !bank || bank->GetLength() == 0) return FALSE;
  CWaitCursor wait;
  IOurSysxSend progress(bank->GetLength(), TRUE);
  progress.SetProps(nBank, 0);
  // Only 0 counts as sent completely. A result of 2 also shows a message; other results return
  // FALSE without one.
  const int r = bank->Send(&progress);
  if (r == 2) AfxMessageBox(AfxLoadResString(IDS_SYSX_SEND_PROBLEM).c_str(), MB_OK | MB_ICONEXCLAMATION);
  return r == 0;
}

void SendAllSysxBanks(CWnd*, CSeq* pSeq) {
  if (Playing()) {
    AfxMessageBox(AfxLoadResString(IDS_SYSX_NOT_DURING_PLAY).c_str(), MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  if (!pSeq) return;
  DWORD total = 0;
  for (int n = 0; n <= CSysxBank::MaxNumber; ++n) {
    CSysxBank* b = nullptr;
    if (pSeq->m_SysxBanks.Lookup(n, b) && b) total += b->GetLength();
  }
  if (total == 0) return;
  CWaitCursor wait;
  IOurSysxSend progress(total, TRUE);
  DWORD offset = 0;
  for (int n = 0; n <= CSysxBank::MaxNumber; ++n) {
    CSysxBank* b = nullptr;
    if (!pSeq->m_SysxBanks.Lookup(n, b) || !b) continue;
    progress.SetProps(n, offset);
    const int r = b->Send(&progress);
    // Either result ends the whole run, not just this bank. The offset grows only after a bank has
    // gone through: with banks of 100 and 50 bytes, 20 bytes into the second show as 120 of 150.
    if (r == 1 || r == 2) break;
    offset += b->GetLength();
  }
}

// --- auto-send ---

CAskAutoSendDlg::CAskAutoSendDlg(CWnd* pParent) : CGenDialog(IDD_ASK_AUTOSEND, pParent) {}

BOOL CAskAutoSendDlg::OnInitDialog() {
  CGenDialog::OnInitDialog();
  CAppShell* app = CAppShell::Get();
  CheckDlgButton(IDC_ASK_AUTOSEND_EVERY_TIME, app && app->m_bAskSysxAutoSend ? 1 : 0);
  return TRUE;
}

void CAskAutoSendDlg::OnOK() {
  // The setting changes only when the user says OK.
  if (CAppShell* app = CAppShell::Get()) {
    // Once cleared, AskSysxAutoSend answers yes for songs not yet decided without opening this
    // dialog.
    app->m_bAskSysxAutoSend = IsDlgButtonChecked(IDC_ASK_AUTOSEND_EVERY_TIME) ? TRUE : FALSE;
    CRegKey key("", TRUE, REGHIVE_CURRENT_USER);
    key.SetDword("AskSysxAutoSend", app->m_bAskSysxAutoSend ? 1 : 0);
  }
  CGenDialog::OnOK();
}

// The document's answer is 0 while undecided, 1 for no and 2 for yes. A song without auto-send
// banks is settled as 1 with no question; with the setting off, one that has them is settled as 2.
// Cancelling the dialog also stores 1.
BOOL AskSysxAutoSend(CTarvelinDoc* pDoc) {
  if (!pDoc) return FALSE;
  if (pDoc->m_nSysxAutoSendAnswer == 0) {
    CSeq* seq = pDoc->GetSeq();
    BOOL any = FALSE;
    for (int n = 0; n <= CSysxBank::MaxNumber && !any; ++n) {
      CSysxBank* b = nullptr;
      any = seq->m_SysxBanks.Lookup(n, b) && b && b->GetSendWithSong();
    }
    if (!any) {
      pDoc->m_nSysxAutoSendAnswer = 1;
      return FALSE;
    }
    CAppShell* app = CAppShell::Get();
    if (app && app->m_bAskSysxAutoSend) {
      CAskAutoSendDlg dlg(GetMainFrameWnd());
      if (dlg.DoModal() != IDOK) {
        pDoc->m_nSysxAutoSendAnswer = 1;
        return FALSE;
      }
    }
    pDoc->m_nSysxAutoSendAnswer = 2;
  }
  return pDoc->m_nSysxAutoSendAnswer == 2;
}

void AutoSendSysxBanks(CTarvelinDoc* pDoc) {
  if (!AskSysxAutoSend(pDoc)) return;
  CSeq* seq = pDoc->GetSeq();
  DWORD total = 0;
  for (int n = 0; n <= CSysxBank::MaxNumber; ++n) {
    CSysxBank* b = nullptr;
    if (seq->m_SysxBanks.Lookup(n, b) && b && b->GetSendWithSong()) total += b->GetLength();
  }
  if (total == 0) return;
  // With the percent display off, OnCheckContinue returns TRUE each time, so the user cannot
  // cancel this send; only the status line shows it.
  IOurSysxSend progress(total, FALSE);
  DWORD offset = 0;
  for (int n = 0; n <= CSysxBank::MaxNumber; ++n) {
    CSysxBank* b = nullptr;
    if (!seq->m_SysxBanks.Lookup(n, b) || !b || !b->GetSendWithSong()) continue;
    progress.SetProps(n, offset);
    const int r = b->Send(&progress);
    if (r == 1 || r == 2) break;
    offset += b->GetLength();
  }
}

void InstallSysxAutoSend() {
  CDocCommandHooks::Get().autoSendSysxBanks = [](CTarvelinDoc* pDoc) { AutoSendSysxBanks(pDoc); };
}
