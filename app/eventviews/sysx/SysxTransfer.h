// Sending a song's system-exclusive banks: one bank or all of them with a
// progress display that can be cancelled, the auto-send banks when a song's
// set-up goes to the hardware (asked once per song), and the hex text of a
// bank for its editor.
#pragma once

#include <functional>

#include "CGenDialog.h"
#include "ISysxSend.h"
#include "win32/Win32Types.h"

class CSeq;
class CSysxBank;
class CTarvelinDoc;
class CWnd;

// The progress of one send operation over one or more banks: the percent-
// done display (halved together until the total fits in 16 bits) and the
// status line "Sending bank %d, %lu bytes sent (total %lu).".
class IOurSysxSend : public ISysxSend {
 public:
  IOurSysxSend(DWORD dwTotal, int bShowProgress);
  IOurSysxSend(const IOurSysxSend& other) = default;
  IOurSysxSend& operator=(const IOurSysxSend& other) = default;
  ~IOurSysxSend();
  void SetProps(int nBank, DWORD dwOffset);
  BOOL OnCheckContinue(DWORD dwBytesSent) override;

  DWORD m_dwTotal;
  DWORD m_dwOffset = 0;
  int m_nBank = 0;
  DWORD m_dwLastShown = (DWORD)-1;
  int m_bShowProgress;
  CWnd* m_pProgressOwner = nullptr;  // the main frame, taken at the first check
  BOOL m_bProgressStarted = FALSE;

  // Where the progress goes (tests record it): the percent-done display,
  // its caption and whether to go on; and the status line.
  static std::function<BOOL(CWnd*, DWORD, DWORD, LPCSTR, UINT)> s_percentDone;
  static std::function<void(LPCSTR)> s_statusText;
};

// TRUE when the bank was sent completely.
BOOL SendSysxBank(CWnd* pView, CSeq* pSeq, int nBank);
void SendAllSysxBanks(CWnd* pView, CSeq* pSeq);
// Whether the document's auto-send banks are to be sent; asks once.
BOOL AskSysxAutoSend(CTarvelinDoc* pDoc);
void AutoSendSysxBanks(CTarvelinDoc* pDoc);
// Makes AutoSendSysxBanks the hardware state's sender of a song's banks.
void InstallSysxAutoSend();

// The question before a song's auto-send banks go out, with the setting
// "Ask this question every time" (stored on OK only).
class CAskAutoSendDlg : public CGenDialog {
 public:
  explicit CAskAutoSendDlg(CWnd* pParent = nullptr);
  BOOL OnInitDialog() override;
  void OnOK() override;
};
