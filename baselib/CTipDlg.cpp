#include "CTipDlg.h"

#include <sys/stat.h>

#include <ctime>

#include "win32/Win32Settings.h"

namespace {
constexpr LPCSTR kSection = "Tip";
constexpr UINT IDS_TIP_NO_FILE = 26747, IDS_TIP_CORRUPT = 26748, IDS_TIP_DID_YOU_KNOW = 26749;
constexpr int IDC_TIP_FRAME = 26746, IDC_TIP_TEXT = 26750, IDC_TIP_STARTUP = 26751, IDC_TIP_NEXT = 26752;
constexpr UINT IDB_TIP_BULB = 893;

void TrimRight(CString& s) {
  int n = s.GetLength();
  while (n > 0 && (s[n - 1] == ' ' || s[n - 1] == '\t' || s[n - 1] == '\r' || s[n - 1] == '\n')) --n;
  s = s.Left(n);
}

CString Str(UINT id) {
  CString s;
  s.LoadString(id);
  return s;
}

void ShowCorrupt() { AfxMessageBox(Str(IDS_TIP_CORRUPT), MB_ICONEXCLAMATION, 0); }
}  // namespace

CTipDlg::CTipDlg(CWnd* parent) : CGenDialog(IDD, parent) {
  CWinApp* app = AfxGetApp();
  m_bStartup = app ? (int)app->GetProfileInt(kSection, "StartUp", 1) : 1;
  long pos = app ? (long)app->GetProfileInt(kSection, "FilePos", 0) : 0;
  std::string path = FmFindDataFile("TipOfTheDay.txt");
  m_pTipFile = fopen(path.c_str(), "rb");
  if (!m_pTipFile) {
    m_strTip.LoadString(IDS_TIP_NO_FILE);
    return;
  }
  struct stat st {};
  if (fstat(fileno(m_pTipFile), &st) == 0) {
    time_t t = st.st_mtime;
    CString stamp(ctime(&t));
    TrimRight(stamp);
    // A new file starts the tips from its beginning.
    if (app && app->GetProfileString(kSection, "TimeStamp", "") != stamp) {
      pos = 0;
      app->WriteProfileString(kSection, "TimeStamp", stamp);
    }
  }
  if (pos < 0 || fseek(m_pTipFile, pos, SEEK_SET) != 0) {
    ShowCorrupt();
    return;
  }
  // A saved position normally follows the end of a tip; one that does not
  // (a file edited in place) starts a line only after a line feed.
  if (pos > 0) {
    m_bLineStart = fseek(m_pTipFile, pos - 1, SEEK_SET) == 0 && fgetc(m_pTipFile) == '\n';
    fseek(m_pTipFile, pos, SEEK_SET);
  }
  GetNextTipString(m_strTip);
}

CTipDlg::~CTipDlg() {
  if (!m_pTipFile) return;
  if (CWinApp* app = AfxGetApp()) app->WriteProfileInt(kSection, "FilePos", (int)ftell(m_pTipFile));
  fclose(m_pTipFile);
}

// One character as the text mode of the platform gives it: a line break,
// LF or CRLF, arrives as one line feed.
int CTipDlg::ReadChar() {
  int c = fgetc(m_pTipFile);
  if (c == '\r') {
    int n = fgetc(m_pTipFile);
    if (n == '\n') return '\n';
    if (n != EOF) ungetc(n, m_pTipFile);
  }
  return c;
}

void CTipDlg::GetNextTipString(CString& tip) {
  tip.Empty();
  if (!m_pTipFile) return;
  long size = 0;
  struct stat st {};
  if (fstat(fileno(m_pTipFile), &st) == 0) size = (long)st.st_size;
  long read = 0;   // characters read by this call, to know when a whole pass found no tip
  bool inTip = false;
  auto skipLineFeeds = [&] {
    int n;
    while ((n = ReadChar()) == '\n') ++read;
    if (n != EOF) ungetc(n, m_pTipFile);
  };
  for (;;) {
    int c = ReadChar();
    if (c == EOF) {
      if (read >= size) {
        // Round the whole file without finding the end of a tip: empty, no
        // tip at all, or one that is never closed.
        ShowCorrupt();
        break;
      }
      clearerr(m_pTipFile);
      if (fseek(m_pTipFile, 0, SEEK_SET) != 0) {
        ShowCorrupt();
        break;
      }
      m_bLineStart = true;
      continue;
    }
    ++read;
    const bool lineStart = m_bLineStart;
    m_bLineStart = c == '\n';
    if (!inTip) {
      // A '>' in the running text of a comment is part of the comment.
      if (c == '>' && lineStart) {
        inTip = true;
        int n = ReadChar();
        if (n == '\n') ++read;
        else if (n != EOF) ungetc(n, m_pTipFile);
      }
      continue;
    }
    if (c == '<') {
      int n = ReadChar();
      if (n == '\n') {   // the end of the tip
        m_bLineStart = true;
        break;
      }
      if (n != EOF) ungetc(n, m_pTipFile);
      continue;   // a '<' elsewhere is dropped
    }
    if (c == '>') continue;
    if (c == '\n') {
      tip += ' ';
      continue;
    }
    if (c == '\\') {
      int n = ReadChar();
      if (n == 'n' || n == 'p') {
        ++read;
        tip += n == 'n' ? "\r\n" : "\r\n\r\n";
        skipLineFeeds();
        continue;
      }
      tip += '\\';
      if (n != EOF) ungetc(n, m_pTipFile);
      continue;
    }
    tip += (char)c;
  }
  TrimRight(tip);
}

BOOL CTipDlg::OnInitDialog() {
  CGenDialog::OnInitDialog();
  if (!m_pTipFile)
    if (CWnd* next = GetDlgItem(IDC_TIP_NEXT)) next->EnableWindow(FALSE);
  if (CWnd* close = GetDlgItem(IDOK)) close->SetFocus();
  return FALSE;
}

void CTipDlg::DoDataExchange(CDataExchange* dx) {
  CGenDialog::DoDataExchange(dx);
  DDX_Check(dx, IDC_TIP_STARTUP, m_bStartup);
  DDX_Text(dx, IDC_TIP_TEXT, m_strTip);
}

BOOL CTipDlg::OnCommand(WPARAM w, LPARAM l) {
  if (LOWORD(w) == IDC_TIP_NEXT && HIWORD(w) == BN_CLICKED) {
    GetNextTipString(m_strTip);
    UpdateData(FALSE);
    return TRUE;
  }
  return CGenDialog::OnCommand(w, l);
}

void CTipDlg::OnOK() {
  CGenDialog::OnOK();
  if (CWinApp* app = AfxGetApp()) app->WriteProfileInt(kSection, "StartUp", m_bStartup);
}

void CTipDlg::OnPaint() {
  CPaintDC dc(this);
  CWnd* frame = GetDlgItem(IDC_TIP_FRAME);
  if (!frame) return;
  CRect r;
  frame->GetWindowRect(&r);
  ScreenToClient(&r);
  dc.FillSolidRect(&r, RGB(255, 255, 255));
  CBitmap bulb;
  BITMAP bm{};
  if (bulb.LoadBitmap(IDB_TIP_BULB) && bulb.GetBitmap(&bm)) {
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    CBitmap* old = mem.SelectObject(&bulb);
    dc.BitBlt(r.left, r.top, bm.bmWidth, bm.bmHeight, &mem, 0, 0, SRCCOPY);
    mem.SelectObject(old);
  }
  CString title = Str(IDS_TIP_DID_YOU_KNOW);
  CSize ext = dc.GetTextExtent(title);
  dc.SetBkMode(TRANSPARENT);
  dc.TextOut(r.left + bm.bmWidth + 4, r.top + (bm.bmHeight - ext.cy) / 2, title);
}
