/*
 * Finds wave files that no song uses, lists them, and lets the user listen to them or delete them.
 * Search fills the list from the folders chosen in the constructor, and the Play and Delete
 * buttons stay off until it has found something. One MCI device at a time plays a preview; its
 * notification message leads to ClosePreview, which puts the buttons back. Deletions go through
 * DeleteItem, which checks the file again just before removing it.
 */
#include "CCleanAudioDiskDlg.h"

#include <cstdlib>

#include "AfxMsgBox.h"
#include "AfxRes.h"
#include "CAppShell.h"
#include "CAudDataCompactor.h"
#include "CAudFileSys.h"
#include "CBaseApp.h"
#include "CClipboardSeq.h"
#include "CFileRef.h"
#include "CTarvelinDoc.h"
#include "CTarvelinDocTemplate.h"
#include "CUndoHistory.h"
#include "CWaitCursor.h"
#include "CleanAudioDiskRes.h"
#include "CleanAudioSearch.h"
#include "mme/MmMciCommand.h"
#include "win32/Win32Beep.h"
#include "win32/Win32Profile.h"

namespace {

// The first drive letter the design scanned from: 26 and above scan none.
constexpr int kNoDrives = 26;

// Gives an empty string when the wave folder cannot be obtained.
std::string WaveDir() {
  char buffer[260] = {};
  return CAudFileSys::GetWaveFileDir(buffer, (int)sizeof buffer) ? std::string(buffer) : std::string();
}

}  // namespace

CCleanAudioDiskDlg::CCleanAudioDiskDlg(CWnd* pParent) : CGenDialog(IDD_CLEAN_AUDIO_DISK, pParent) {
  CBaseApp* app = CBaseApp::Get();
  const int def = app && app->IsJapanese() ? 0 : 2;
  // Only the comparison with 26 matters here: both defaults, 0 and 2, scan the same folders, as
  // does 25, while 26 leaves the list of roots empty.
  const int start = (int)GetPrivateProfileInt("CleanAudioDisk", "DriveScanStart", def, "TARVELIN.INI");
  if (start < kNoDrives) {
    if (const char* home = std::getenv("HOME")) m_roots.push_back(home);
    if (CAppShell* shell = CAppShell::Get()) {
      m_roots.push_back(shell->m_pathSongs.GetFolder().GetString());
      m_roots.push_back(shell->m_pathTemplates.GetFolder().GetString());
    }
  }
  m_strWaveDir = WaveDir();
  // Registered before the window exists, so it is in place for the first preview.
  OnMessage(MM_MCINOTIFY, [this](WPARAM w, LPARAM l) { return OnMciNotify(w, l); });
}

// Normally OnDestroy has already closed the preview, and this call then finds no device and no
// window.
CCleanAudioDiskDlg::~CCleanAudioDiskDlg() { ClosePreview(); }

BOOL CCleanAudioDiskDlg::Run(CWnd* pParent) {
  CCleanAudioDiskDlg dlg(pParent);
  return dlg.DoModal() == IDOK;
}

BOOL CCleanAudioDiskDlg::OnInitDialog() {
  CGenDialog::OnInitDialog();
  EnableButtons(FALSE);
  // No help pages are built into this program.
  if (CWnd* help = GetDlgItem(IDHELP)) help->EnableWindow(FALSE);
  return TRUE;
}

void CCleanAudioDiskDlg::EnableButtons(BOOL bOn) {
  for (int id : {IDC_CAD_PLAY, IDC_CAD_DELETE, IDC_CAD_DELETE_ALL})
    if (CWnd* w = GetDlgItem(id)) w->EnableWindow(bOn);
}

BOOL CCleanAudioDiskDlg::OnCommand(WPARAM w, LPARAM l) {
  if (HIWORD(w) == BN_CLICKED) {
    switch (LOWORD(w)) {
      case IDC_CAD_FIND: OnFind(); return TRUE;
      case IDC_CAD_PLAY: OnPlay(); return TRUE;
      case IDC_CAD_DELETE: OnDelete(); return TRUE;
      case IDC_CAD_DELETE_ALL: OnDeleteAll(); return TRUE;
      default: break;
    }
  }
  return CGenDialog::OnCommand(w, l);
}

void CCleanAudioDiskDlg::OnFind() {
  // Declining the warning closes the whole dialog with IDOK, so Run returns TRUE in that case too.
  if (AfxMessageBox(IDS_CAD_FIND_WARNING, MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK) {
    EndDialog(IDOK);
    return;
  }
  Search();
}

// Clears the undo history of the open songs and the clipboard before it collects the files in use.
// That loss stands even if the search then fails or finds nothing.
void CCleanAudioDiskDlg::Search() {
  CWaitCursor wait;
  // A compaction's old files go, or come back into use, before the search.
  CAudDataCompactor::Settle();
  // What the histories and the clipboard hold would count as used: they go.
  if (CTarvelinDocTemplate* t = GetDocTemplate())
    for (CDocument* d : t->GetDocuments())
      if (auto* song = dynamic_cast<CTarvelinDoc*>(d)) song->GetUndoHistory().Clear();
  g_ClipboardSeq.Clear();
  SetFocus();
  // Every file an open song holds, saved or not.
  std::vector<std::string> open;
  // Has to follow the clearing above, or files held only by an undo step or the clipboard would
  // still be collected as in use.
  for (CFileRef* f = CFileRef::GetFirst(); f; f = f->GetNext()) open.push_back(f->GetFileName());
  std::string active;
  if (CMDIFrameWnd* main = dynamic_cast<CMDIFrameWnd*>(GetMainFrameWnd()))
    if (CMDIChildWnd* child = main->MDIGetActive())
      if (CDocument* doc = child->GetActiveDocument()) active = doc->GetPathName().GetString();
  // The callback shows each reported folder in the status line while the search runs.
  const CleanAudioSearchResult r = FindUnusedWaveFiles(
      m_roots, m_strWaveDir, open, active, [this](const std::string& folder) {
        SetDlgItemText(IDC_CAD_STATUS, folder.c_str());
      });
  // A failed search returns before the list is reset, so results of an earlier search stay on
  // show.
  if (r.nFailure != CleanAudioSearchResult::OK) {
    const std::string text = r.nFailure == CleanAudioSearchResult::CANNOT_OPEN
                                 ? AfxLoadResString(IDS_CAD_CANNOT_OPEN) + " " + r.strFailedFile
                                 : AfxLoadResString(IDS_CAD_CANNOT_READ) + r.strFailedFile;
    AfxMessageBox(text.c_str(), MB_ICONEXCLAMATION, IDH_CLEAN_AUDIO_DISK);
    SetDlgItemText(IDC_CAD_STATUS, "");
    return;
  }
  CListBox* list = static_cast<CListBox*>(GetDlgItem(IDC_CAD_LIST));
  list->ResetContent();
  for (const std::string& p : r.unused) list->AddString(p.c_str());
  list->SetCurSel(0);
  EnableButtons(list->GetCount() > 0);
  CString found;
  found.Format(AfxLoadResString(IDS_CAD_FOUND).c_str(), (int)r.unused.size());
  SetDlgItemText(IDC_CAD_STATUS, found);
}

// Starts a preview of the selected file, or stops the one that is running. Playing continues after
// this returns; the end arrives later as MM_MCINOTIFY.
void CCleanAudioDiskDlg::OnPlay() {
  CListBox* list = static_cast<CListBox*>(GetDlgItem(IDC_CAD_LIST));
  const int sel = list->GetCurSel();
  CString path;
  if (sel >= 0) list->GetText(sel, path);
  GotoDlgCtrl(list);
  if (m_bPlaying) {
    // The stop's notice closes the device.
    MCI_GENERIC_PARMS stop{(DWORD_PTR)m_hWnd};
    mciSendCommand(m_wDevice, MCI_STOP, MCI_NOTIFY, (DWORD_PTR)&stop);
    // The device id is kept so that OnMciNotify can recognise the notice and close the device.
    // With this flag already clear, ClosePreview sends no second stop.
    m_bPlaying = FALSE;
    return;
  }
  if (path.IsEmpty()) return;
  m_bPlaying = TRUE;
  SetDlgItemText(IDC_CAD_PLAY, AfxLoadResString(IDS_CAD_STOP).c_str());
  // While a file plays it cannot be deleted, nor can a new search replace the list.
  for (int id : {IDC_CAD_FIND, IDC_CAD_DELETE, IDC_CAD_DELETE_ALL})
    if (CWnd* w = GetDlgItem(id)) w->EnableWindow(FALSE);
  // The path is a field of the open record, never text of a command.
  MCI_OPEN_PARMSA open{};
  open.dwCallback = (DWORD_PTR)m_hWnd;
  open.lpstrDeviceType = "waveaudio";
  open.lpstrElementName = path.GetString();
  open.lpstrAlias = "wave";
  // MCI returns nonzero on failure. No device id has been stored by then, so ClosePreview only
  // restores the flag and the buttons.
  if (mciSendCommand(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_ELEMENT, (DWORD_PTR)&open) != 0) {
    AfxMessageBox(IDS_CAD_CANNOT_PLAY, MB_ICONEXCLAMATION);
    ClosePreview();
    return;
  }
  m_wDevice = open.wDeviceID;
  MCI_PLAY_PARMS play{};
  // The window that receives the notice when the file ends or is stopped.
  play.dwCallback = (DWORD_PTR)m_hWnd;
  if (mciSendCommand(m_wDevice, MCI_PLAY, MCI_NOTIFY, (DWORD_PTR)&play) != 0) ClosePreview();
}

// The one way back to idle, used after a normal end, a stop, a failed start and the closing of the
// dialog. It can be called repeatedly, because the device id is zeroed once the device is closed.
void CCleanAudioDiskDlg::ClosePreview() {
  if (m_wDevice) {
    if (m_bPlaying) mciSendCommand(m_wDevice, MCI_STOP, 0, 0);
    mciSendCommand(m_wDevice, MCI_CLOSE, 0, 0);
  }
  m_wDevice = 0;
  m_bPlaying = FALSE;
  // Without a window there are no controls to reset; only the device had to be released.
  if (!m_hWnd) return;
  SetDlgItemText(IDC_CAD_PLAY, AfxLoadResString(IDS_CAD_PLAY).c_str());
  if (CWnd* w = GetDlgItem(IDC_CAD_FIND)) w->EnableWindow(TRUE);
  CListBox* list = static_cast<CListBox*>(GetDlgItem(IDC_CAD_LIST));
  // Delete comes back only if there are entries left to delete.
  const BOOL any = list && list->GetCount() > 0;
  for (int id : {IDC_CAD_DELETE, IDC_CAD_DELETE_ALL})
    if (CWnd* w = GetDlgItem(id)) w->EnableWindow(any);
}

LRESULT CCleanAudioDiskDlg::OnMciNotify(WPARAM, LPARAM l) {
  // A notice of a device closed since is old.
  if (m_wDevice && (MCIDEVICEID)l == m_wDevice) ClosePreview();
  return 0;
}

// Expects a valid list index. The entry leaves the list only after its file has been deleted, so a
// refused file stays visible.
BOOL CCleanAudioDiskDlg::DeleteItem(int nIndex) {
  CListBox* list = static_cast<CListBox*>(GetDlgItem(IDC_CAD_LIST));
  CString path;
  list->GetText(nIndex, path);
  // Looked at again now: only a regular file directly in the wave folder goes.
  if (!IsDeletableWaveFile(path.GetString(), m_strWaveDir) || !CAudFileSys::Delete(path)) return FALSE;
  list->DeleteString((UINT)nIndex);
  return TRUE;
}

void CCleanAudioDiskDlg::OnDelete() {
  CListBox* list = static_cast<CListBox*>(GetDlgItem(IDC_CAD_LIST));
  const int sel = list->GetCurSel();
  if (sel < 0 || !DeleteItem(sel)) {
    MessageBeep(MB_ICONEXCLAMATION);
    return;
  }
  const int n = list->GetCount();
  if (n == 0) {
    EnableButtons(FALSE);
    return;
  }
  // Selects the entry that moved up into the gap, or the new last one. Deleting index 2 of three
  // entries selects 1; deleting index 0 selects 0 again.
  list->SetCurSel(sel < n ? sel : n - 1);
}

void CCleanAudioDiskDlg::OnDeleteAll() {
  if (AfxMessageBox(IDS_CAD_DELETE_ALL, MB_OKCANCEL | MB_ICONEXCLAMATION, IDH_CLEAN_AUDIO_DISK) != IDOK) return;
  CListBox* list = static_cast<CListBox*>(GetDlgItem(IDC_CAD_LIST));
  for (int n = list->GetCount(); n > 0; n--) {
    // Entry 0 is taken each time because the rest move up after a deletion. The first refusal ends
    // the loop, since the same entry would otherwise be tried again; it and those after it stay
    // listed.
    if (!DeleteItem(0)) {
      MessageBeep(MB_ICONEXCLAMATION);
      break;
    }
  }
  if (list->GetCount() == 0) EnableButtons(FALSE);
  SetFocus();
}

void CCleanAudioDiskDlg::OnDestroy() {
  // Done before the base class call, while the window handle that receives the notices is still
  // there.
  ClosePreview();
  CGenDialog::OnDestroy();
}
