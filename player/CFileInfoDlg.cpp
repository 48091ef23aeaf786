/*
 * Shows the path and song texts of an entry in a modeless box and works out the song's statistics
 * on request. Show creates the box on the heap and remembers its window handle; closing it runs
 * DestroyWindow, then OnDestroy, which saves its place, and last PostNcDestroy, which deletes the
 * object. The song is only pointed to, so it must outlive the box's use of it.
 */
#include "CFileInfoDlg.h"

#include <cstdint>
#include <cstdio>
#include <ctime>

#include "CCarousetApp.h"
#include "CCarousetOptions.h"
#include "CSeq.h"
#include "CSeqBag.h"
#include "CStream.h"
#include "CTrack.h"
#include "resource.h"
#include "win32/Win32Beep.h"

namespace {

// A handle rather than an object pointer, so Current can ask the system whether the window still
// exists.
HWND g_hCurrent = nullptr;

// Reads the 32-bit number i of the block, lowest byte first, whatever the machine's byte order;
// bytes 01 02 00 00 give 513. The caller must have checked that the block holds 4 * (i + 1) bytes.
DWORD Field(const CSeqBag* bag, int i) {
  const BYTE* p = bag->pData + 4 * i;
  return (DWORD)p[0] | ((DWORD)p[1] << 8) | ((DWORD)p[2] << 16) | ((DWORD)p[3] << 24);
}

// Events of the song: every clip of every track.
unsigned long EventCount(const CSeq* song) {
  unsigned long n = 0;
  for (int i = 0; i < song->m_Tracks.GetCount(); ++i)
    if (CTrack* t = song->m_Tracks.GetValueAt(i))
      for (int c = 0; c < t->GetClipCount(); ++c)
        if (CStream* s = t->GetClip(c)) n += (unsigned long)s->GetEventCount();
  return n;
}

}  // namespace

CFileInfoDlg::CFileInfoDlg(const std::string& path, CSeq* song) : CDialog(IDD_FILEINFO), m_strPath(path), m_pSong(song) {}

CFileInfoDlg* CFileInfoDlg::Show(CWnd* owner, const std::string& path, CSeq* song) {
  auto* dlg = new CFileInfoDlg(path, song);
  if (!dlg->Create(IDD_FILEINFO, owner)) {
    delete dlg;
    const std::string caption = AfxLoadResString(IDS_CAROUSET_TITLE);
    ::MessageBox(owner ? owner->m_hWnd : nullptr, AfxLoadResString(IDS_DIALOG_ERROR).c_str(), caption.c_str(),
               MB_OK | MB_ICONEXCLAMATION);
    return nullptr;
  }
  g_hCurrent = dlg->m_hWnd;
  // Shown without being activated, so the keyboard stays with the player.
  dlg->ShowWindow(SW_SHOWNA);
  return dlg;
}

CFileInfoDlg* CFileInfoDlg::Current() {
  return g_hCurrent && ::IsWindow(g_hCurrent) ? dynamic_cast<CFileInfoDlg*>(CWnd::FromHandle(g_hCurrent)) : nullptr;
}

void CFileInfoDlg::CloseCurrent() {
  // The box deletes itself during DestroyWindow, so d must not be used afterwards.
  if (CFileInfoDlg* d = Current()) d->DestroyWindow();
}

BOOL CFileInfoDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SetDlgItemText(IDC_FI_PATH, m_strPath.c_str());
  if (m_pSong) {
    const std::string* texts[7] = {&m_pSong->m_strTitle,    &m_pSong->m_strSubtitle, &m_pSong->m_strInstructions,
                                   &m_pSong->m_strAuthor,   &m_pSong->m_strCopyright, &m_pSong->m_strKeywords,
                                   &m_pSong->m_strComments};
    // The seven text controls need consecutive ids from IDC_FI_TITLE, in the order of the array.
    for (int i = 0; i < 7; ++i) SetDlgItemText(IDC_FI_TITLE + i, texts[i]->c_str());
  }
  const CCarousetPlacement p = ReadCarousetPlacement("FileInfo", {256, 0, 520, 480});
  MoveWindow((int)p.x, (int)p.y, (int)p.cx, (int)p.cy);
  return TRUE;
}

void CFileInfoDlg::OnSize(UINT type, int cx, int cy) {
  CDialog::OnSize(type, cx, cy);
  CWnd* comments = GetDlgItem(IDC_FI_COMMENTS);
  // A size message can arrive before the controls have been made.
  if (!comments) return;
  // The comments keep their left and top and take the rest of the box, down
  // to three quarters of a scroll bar's height above the bottom.
  CRect r;
  comments->GetWindowRect(&r);
  ScreenToClient(&r);
  // The right margin equals the left one: 500 wide with a left of 10 gives 480. With a scroll bar
  // 17 high, the bottom margin is 17 * 3 / 4 = 12 in whole numbers.
  const int width = cx - 2 * r.left;
  const int bottom = cy - GetSystemMetrics(SM_CYHSCROLL) * 3 / 4;
  comments->MoveWindow(r.left, r.top, std::max(width, 0), std::max(bottom - r.top, 0));
}

// A modeless box must be destroyed; the base class would only end a modal loop and leave the
// window hidden.
void CFileInfoDlg::OnCancel() { DestroyWindow(); }

BOOL CFileInfoDlg::OnCommand(WPARAM w, LPARAM l) {
  if (LOWORD(w) == IDC_FI_STATS && HIWORD(w) == BN_CLICKED) {
    ShowFileStatistics();
    return TRUE;
  }
  return CDialog::OnCommand(w, l);
}

void CFileInfoDlg::OnDestroy() {
  // The place is read here because the window still exists at this point.
  CRect r;
  GetWindowRect(&r);
  SaveCarousetPlacement("FileInfo", {(DWORD)r.left, (DWORD)r.top, (DWORD)r.Width(), (DWORD)r.Height()});
  // An older box that closes must not make the program forget a newer one.
  if (g_hCurrent == m_hWnd) g_hCurrent = nullptr;
  CDialog::OnDestroy();
}

void CFileInfoDlg::PostNcDestroy() { delete this; }

BOOL CFileInfoDlg::StatisticsText(const CSeq* song, std::string* text, BOOL* empty) {
  *empty = FALSE;
  CSeqBag* bag = nullptr;
  if (!song || !song->m_Bags.Find("FILESTATS", &bag) || !bag) return FALSE;
  // Four 32-bit fields take 16 bytes; the first is not used here.
  if (!bag->pData || bag->nSize < 16) {
    *empty = TRUE;
    return TRUE;
  }
  const time_t created = (time_t)Field(bag, 1);
  const DWORD editing = Field(bag, 2), revision = Field(bag, 3);
  const std::tm* local = std::localtime(&created);
  const char* when = local ? std::asctime(local) : "";
  char buf[512];
  // The resource string must take these arguments in this order: a text, three ints and two
  // unsigned longs. An editing time of 3725 seconds gives 1, 2 and 5. The date from asctime brings
  // its own line end.
  std::snprintf(buf, sizeof buf, AfxLoadResString(IDS_FILE_STATS).c_str(), when, (int)(editing / 3600),
                (int)(editing / 60 % 60), (int)(editing % 60), (unsigned long)revision, EventCount(song));
  *text = buf;
  return TRUE;
}

void CFileInfoDlg::ShowFileStatistics() {
  std::string text;
  BOOL empty = FALSE;
  if (!StatisticsText(m_pSong, &text, &empty)) return;
  if (empty) {
    MessageBeep(MB_OK);
    return;
  }
  ::MessageBox(m_hWnd, text.c_str(), AfxLoadResString(IDS_CAROUSET_TITLE).c_str(), MB_OK | MB_ICONINFORMATION);
  SetFocus();
}
