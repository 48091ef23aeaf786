/*
 * Receives a system-exclusive dump into a bank, optionally sending a request first. The dialog
 * offers the macros of one ini section and leaves the chosen row's text in m_strChosen;
 * ReceiveSysxBank looks up that key, parses its value into request bytes and hands them to the
 * bank with a progress object. That object shows the byte count and turns the user's answer into a
 * result code. New bytes are appended behind existing ones, which are dropped only after a
 * successful receive.
 */
#include "SysxReceive.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "AfxCtrl.h"
#include "AfxMsgBox.h"
#include "CBaseApp.h"
#include "CAppShell.h"
#include "CMidiInDev.h"
#include "COngoingProcessDlg.h"
#include "CSeq.h"
#include "CSysxBank.h"
#include "CSysxView.h"
#include "CTarvelinDoc.h"
#include "CWaitCursor.h"
#include "ResString.h"
#include "SeqEngineOpen.h"
#include "SysxRequest.h"
#include "SysxRes.h"

// Static, so the next dialog opens on the row used last; 0 is the row for starting the dump by
// hand.
int CSysxDrmDlg::s_nLastChoice = 0;

namespace {
constexpr const char* kMacroSection = "Dump Request Macros";
void Message(UINT id) { AfxMessageBox(AfxLoadResString(id).c_str(), MB_OK | MB_ICONEXCLAMATION); }
}  // namespace

// One open input device is enough.
BOOL IsSysxInputAvailable() {
  if (!SeqIsOpen()) return FALSE;
  CMidiInDevList* inputs = SeqGetMidiInDevices();
  if (!inputs) return FALSE;
  for (int i = 0; i < inputs->GetCount(); ++i)
    if (CMidiInDev* d = inputs->GetAt(i); d && d->IsOpen()) return TRUE;
  return FALSE;
}

CSysxDrmDlg::CSysxDrmDlg(CWnd* pParent) : CGenDialog(IDD_SYSX_RECEIVE, pParent) {}

BOOL CSysxDrmDlg::OnInitDialog() {
  CGenDialog::OnInitDialog();
  auto* list = static_cast<CListBox*>(GetDlgItem(IDC_SYSX_MACROS));
  if (!list) return TRUE;
  list->AddString(AfxLoadResString(IDS_SYSX_YOU_START_DUMP).c_str());
  // The key names come zero-separated; a large section gets a smaller
  // buffer rather than none.
  std::vector<char> names;
  for (DWORD size = 32768; size >= 2048; size -= 2048) {
    try {
      names.assign(size, 0);
      break;
    } catch (const std::bad_alloc&) {
      names.clear();
    }
  }
  if (names.empty()) {
    Message(IDS_SYSX_OUT_OF_MEMORY);
    EndDialog(IDCANCEL);
    return TRUE;
  }
  if (CBaseApp* app = CBaseApp::Get()) {
    app->GetProfileSectionNames(kMacroSection, names.data(), (DWORD)names.size());
    // The names end at an empty string. For "A", "BC" and the final empty one, p moves on by 2,
    // then by 3, and stops.
    for (const char* p = names.data(); *p && p < names.data() + names.size(); p += std::strlen(p) + 1)
      list->AddString(p);
  }
  // The list may have become shorter since the last time: a remembered 5 with only 3 rows selects
  // row 2.
  list->SetCurSel(std::min(std::max(s_nLastChoice, 0), list->GetCount() - 1));
  return TRUE;
}

BOOL CSysxDrmDlg::OnCommand(WPARAM w, LPARAM l) {
  // A double click on a row chooses it.
  if (LOWORD(w) == IDC_SYSX_MACROS && HIWORD(w) == LBN_DBLCLK) {
    // Posted rather than called, so the list box finishes handling its double click before the
    // dialog closes through OnOK.
    PostMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    return TRUE;
  }
  return CGenDialog::OnCommand(w, l);
}

// Has to run before the base class ends the dialog, while the list can still be read. Cancel calls
// it too, so the row is remembered in either case.
void CSysxDrmDlg::StoreChoice() {
  auto* list = static_cast<CListBox*>(GetDlgItem(IDC_SYSX_MACROS));
  if (!list) return;
  s_nLastChoice = std::max(0, list->GetCurSel());
  m_strChosen.clear();
  if (list->GetCurSel() >= 0) {
    CString text;
    list->GetText(list->GetCurSel(), text);
    m_strChosen = (LPCSTR)text;
  }
}

void CSysxDrmDlg::OnOK() {
  StoreChoice();
  CGenDialog::OnOK();
}

void CSysxDrmDlg::OnCancel() {
  StoreChoice();
  CGenDialog::OnCancel();
}

BOOL IOurSysxReceive::OnCheckContinue(int* pnResult, DWORD dwBytesReceived, DWORD dwMemoryLeft) {
  // The text is formatted again only when the count has changed; otherwise the stored one is
  // shown.
  if (dwBytesReceived != m_dwLastShown) {
    char text[160];
    std::snprintf(text, sizeof text, AfxLoadResString(IDS_SYSX_RECEIVED).c_str(), (unsigned long)dwBytesReceived,
                  (unsigned long)dwMemoryLeft);
    m_strText = text;
    m_dwLastShown = dwBytesReceived;
  }
  const int answer = ShowOngoingProcess(GetMainFrameWnd(), AfxLoadResString(IDS_SYSX_RECEIVE_TITLE).c_str(),
                                        m_strText.c_str(), 1);
  // Answer 0 keeps receiving. Answer 1 ends it and keeps what came in as Received; any other
  // answer becomes Cancelled.
  if (answer == 0) return TRUE;
  if (pnResult) *pnResult = answer == 1 ? CSysxBank::Received : CSysxBank::Cancelled;
  return FALSE;
}

void ReceiveSysxBank(CSysxView* pView, int nBank) {
  if (!pView || !IsSysxInputAvailable()) return;
  CSeq* seq = pView->Seq();
  CTarvelinDoc* doc = pView->GetDocument();
  if (!seq || !doc) return;
  CSysxBank* bank = pView->Bank(nBank);
  // No to the question replaces the bytes, but only once new ones arrived:
  // the old ones stay until then.
  DWORD replaceUpTo = 0;
  if (bank && bank->GetLength() > 0) {
    const int answer = AfxMessageBox(AfxLoadResString(IDS_SYSX_APPEND).c_str(),
                                     MB_YESNOCANCEL | MB_ICONEXCLAMATION | MB_DEFBUTTON2);
    if (answer == IDCANCEL) {
      pView->RefreshSysxRows(nBank);
      return;
    }
    // Marks where the old bytes end; 0 means that nothing is to be dropped later.
    if (answer == IDNO) replaceUpTo = bank->GetLength();
  }
  if (!bank) {
    bank = CSysxBank::Create(seq, nBank);
    if (!bank) {
      Message(IDS_SYSX_OUT_OF_MEMORY);
      return;
    }
  }
  CSysxDrmDlg dlg(pView);
  if (dlg.DoModal() == IDOK) {
    std::string value;
    // The row for a dump started by hand is looked up like any other. Without a key of that name
    // the value is empty, and Receive gets no request to send.
    if (CBaseApp* app = CBaseApp::Get()) value = (LPCSTR)app->GetIniString(dlg.m_strChosen.c_str(), "", kMacroSection);
    BYTE* request = nullptr;
    DWORD length = 0;
    bool parsed = true;
    if (!value.empty()) {
      // The parser gets its own writable, zero-terminated copy of the value.
      std::vector<char> text(value.begin(), value.end());
      text.push_back(0);
      // A null result skips receiving altogether; the cleanup at the end still runs.
      request = ParseDumpRequestMacro(text.data(), &length);
      parsed = request != nullptr;
      if (parsed && bank->GetName().empty()) bank->SetName(dlg.m_strChosen.c_str());
    }
    if (parsed) {
      IOurSysxReceive progress;
      const int result = bank->Receive(&progress, length ? request : nullptr, length);
      switch (result) {
        case CSysxBank::Received:
          if (replaceUpTo > 0) {
            // The old bytes go now that new ones arrived.
            std::vector<BYTE> arrived(bank->GetData() + replaceUpTo, bank->GetData() + bank->GetLength());
            bank->FreeData();
            bank->AppendData(arrived.data(), (DWORD)arrived.size());
          }
          doc->SetModifiedFlag(TRUE);
          break;
        case CSysxBank::NotFramed: Message(IDS_SYSX_INCOMPLETE); break;
        case CSysxBank::OutOfMemory: Message(IDS_SYSX_OUT_OF_MEMORY); break;
        default: break;
      }
    }
    // Released only now because Receive is given this buffer.
    if (request) FreeDumpRequest(request);
  }
  // Covers a cancelled dialog, a failed parse and a receive without data. A bank that was already
  // empty before the command goes too. Afterwards only the number is used, not the pointer.
  if (bank->GetLength() == 0) CSysxBank::Destroy(bank);
  pView->RefreshSysxRows(nBank);
}
