/*
 * Connects dialog windows to C++ objects through one static dialog procedure. DoModal and Create
 * pass the object as the creation parameter; WM_INITDIALOG stores it in the window's user data,
 * and later messages find it there and go to the virtual operations. For help, a message hook
 * turns F1 into a command posted to the current dialog, which comes back through the same
 * procedure as OnHelpKey. The field helpers reach their controls through m_hWnd, so they have a
 * window to work on only from WM_INITDIALOG onwards.
 */
#include "CAudConfigDialog.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "afx/AfxCtrl.h"
#include "afx/AfxFrame.h"
#include "afx/AfxGdi.h"
#include "win32/Win32Beep.h"
#include "win32/Win32PostQueue.h"

namespace {

// The dialog that gets the help key, and the hook while a modal dialog with
// help runs. Dialogs run on the user-interface thread only.
HWND g_hwndCurrent = nullptr;
HHOOK g_hHook = nullptr;

CWnd* Wnd(HWND h) { return h ? CWnd::FromHandle(h) : nullptr; }

// Optional blanks, an optional sign, digits, nothing after; FALSE for
// anything else or a number outside LONG.
BOOL ParseLong(const char* s, LONG* out) {
  while (*s == ' ' || *s == '\t') s++;
  // This pointer only checks the form; strtol later converts from s, sign included. A trailing
  // blank is refused, so "12 " fails.
  const char* p = s;
  if (*p == '+' || *p == '-') p++;
  if (!std::isdigit((unsigned char)*p)) return FALSE;
  while (std::isdigit((unsigned char)*p)) p++;
  if (*p) return FALSE;
  // strtol sets errno on overflow but does not clear it on success, so an old ERANGE would reject
  // a good number.
  errno = 0;
  long v = std::strtol(s, nullptr, 10);
  if (errno == ERANGE || v < LONG_MIN || v > LONG_MAX) return FALSE;
  *out = (LONG)v;
  return TRUE;
}

void Fill(HWND hDlg, int id, LPCSTR text, bool combo) {
  CWnd* box = Wnd(hDlg) ? Wnd(hDlg)->GetDlgItem(id) : nullptr;
  if (!box) return;
  // The box is emptied before the text is looked at, so a null or empty text leaves it without
  // items.
  box->SendMessage(combo ? CB_RESETCONTENT : LB_RESETCONTENT, 0, 0);
  if (!text || !*text) return;
  // ",Low,,High" adds Low and High: the comma is taken as separator, and the empty stretch between
  // the two commas has length 0.
  char sep = text[0];
  const char* p = text + 1;
  while (*p) {
    const char* end = std::strchr(p, sep);
    size_t n = end ? (size_t)(end - p) : std::strlen(p);
    if (n) {
      std::string item(p, n);
      box->SendMessage(combo ? CB_ADDSTRING : LB_ADDSTRING, 0, (LPARAM)item.c_str());
    }
    if (!end) break;
    p = end + 1;
  }
}

}  // namespace

CAudConfigDialog::CAudConfigDialog(HINSTANCE hInst, UINT idTemplate, HWND hwndParent)
    : m_hInst(hInst), m_idTemplate(idTemplate), m_hWndParent(hwndParent) {}

CAudConfigDialog::~CAudConfigDialog() = default;

INT_PTR CAudConfigDialog::DoModal(BOOL bHelp) {
  // Kept so that a dialog opened from within another gives the help key back to the outer one when
  // it closes.
  HWND previous = g_hwndCurrent;
  HHOOK hook = nullptr;
  if (bHelp) hook = g_hHook = SetWindowsHookEx(WH_MSGFILTER, &HelpHookProc, nullptr, 0);
  INT_PTR result =
      DialogBoxParam(m_hInst, MAKEINTRESOURCE(m_idTemplate), m_hWndParent, &StaticDialogProc, (LPARAM)this);
  if (hook) {
    UnhookWindowsHookEx(hook);
    g_hHook = nullptr;
  }
  g_hwndCurrent = previous;
  // The window is gone by now; clearing the handle makes later helper calls find no window.
  m_hWnd = nullptr;
  return result;
}

HWND CAudConfigDialog::Create() {
  // The window keeps a plain pointer to this object, so the object must outlive it. No help hook
  // is set here.
  return CreateDialogParam(m_hInst, MAKEINTRESOURCE(m_idTemplate), m_hWndParent, &StaticDialogProc, (LPARAM)this);
}

// TRUE lets the system give the focus to the default control; an override that sets the focus
// itself returns FALSE.
BOOL CAudConfigDialog::OnInitDialog() { return TRUE; }
void CAudConfigDialog::OnCommand(int, HWND, UINT) {}
void CAudConfigDialog::OnHelpKey() {}
INT_PTR CAudConfigDialog::DialogProc(HWND, UINT, WPARAM, LPARAM) { return 0; }

void CAudConfigDialog::CenterOnWorkArea() {
  RECT work = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  RECT area;
  if (SystemParametersInfo(SPI_GETWORKAREA, 0, &area, 0)) work = area;
  RECT r;
  if (!GetWindowRect(m_hWnd, &r)) return;
  int w = r.right - r.left, h = r.bottom - r.top;
  MoveWindow(m_hWnd, (work.right - work.left - w) / 2, (work.bottom - work.top - h) / 2, w, h, FALSE);
}

INT_PTR CAudConfigDialog::StaticDialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_INITDIALOG) {
    auto* self = reinterpret_cast<CAudConfigDialog*>(lParam);
    SetDialogUserData(hwnd, lParam);
    // The handle must be set before the next calls: centring uses it, and so do the field helpers
    // that an OnInitDialog override calls.
    self->m_hWnd = hwnd;
    g_hwndCurrent = hwnd;
    self->CenterOnWorkArea();
    return self->OnInitDialog();
  }
  // Messages such as WM_SETFONT can arrive before WM_INITDIALOG, when no object is bound yet;
  // hence the null checks below.
  auto* self = reinterpret_cast<CAudConfigDialog*>(GetDialogUserData(hwnd));
  if (msg == WM_COMMAND) {
    if (!self) return 0;
    if (LOWORD(wParam) == ID_HELP_KEY) {
      self->OnHelpKey();
    } else {
      self->OnCommand(LOWORD(wParam), (HWND)lParam, HIWORD(wParam));
    }
    return 0;
  }
  if (msg == WM_ENTERIDLE) {
    // Posted, not sent, so the dialog's loop does not wait for the parent to handle it.
    if (self && self->m_hWndParent) PostMessage(self->m_hWndParent, msg, wParam, lParam);
    return 0;
  }
  return self ? self->DialogProc(hwnd, msg, wParam, lParam) : 0;
}

LRESULT CAudConfigDialog::HelpHookProc(int code, WPARAM wParam, LPARAM lParam) {
  auto* m = reinterpret_cast<MSG*>(lParam);
  // Negative codes must go on to the next hook untouched. The 0x8000 bit of GetKeyState means that
  // the key is down.
  if (code >= 0 && m && m->message == WM_KEYDOWN && m->wParam == VK_F1 && !(GetKeyState(VK_CONTROL) & 0x8000) &&
      !(GetKeyState(VK_SHIFT) & 0x8000) && g_hwndCurrent) {
    PostMessage(g_hwndCurrent, WM_COMMAND, ID_HELP_KEY, 0);
    // A non-zero result swallows the key, so the focused control does not see F1 as well.
    return 1;
  }
  return CallNextHookEx(g_hHook, code, wParam, lParam);
}

void CAudConfigDialog::SetEditLong(int id, LONG value) {
  char text[16];
  std::snprintf(text, sizeof text, "%ld", (long)value);
  SetEditText(id, text);
}

void CAudConfigDialog::SetEditInt(int id, int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", value);
  SetEditText(id, text);
}

BOOL CAudConfigDialog::GetEditLong(int id, LONG* pValue, LONG low, LONG high) {
  char text[33] = {0};
  GetEditText(id, text, sizeof text);
  LONG v = 0;
  if (!ParseLong(text, &v)) return OnBadData(id);
  if (pValue) *pValue = v;
  // The upper limit is exclusive: with low 0 and high 100, 99 passes and 100 fails, though *pValue
  // already holds 100.
  if (v < low || v >= high) return OnBadData(id);
  return TRUE;
}

BOOL CAudConfigDialog::GetEditInt(int id, int* pValue, int low, int high) {
  char text[33] = {0};
  GetEditText(id, text, sizeof text);
  LONG v = 0;
  if (!ParseLong(text, &v) || v < low || v >= high) return OnBadData(id);
  // The cast loses nothing, since the value lies between two int limits. On failure *pValue keeps
  // its old content.
  if (pValue) *pValue = (int)v;
  return TRUE;
}

BOOL CAudConfigDialog::OnBadData(int id) {
  MessageBeep((UINT)-1);
  HWND field = GetDlgItem(id);
  if (field && m_hWnd) {
    // TRUE marks wParam as a window handle, not a direction. Posting moves the focus after the
    // current handler has finished, and the dialog manager keeps its default button in step.
    PostMessage(m_hWnd, WM_NEXTDLGCTL, (WPARAM)field, TRUE);
    Wnd(field)->SendMessage(EM_SETSEL, 0, -1);
  }
  return FALSE;
}

void CAudConfigDialog::FillComboBox(int id, LPCSTR text) { Fill(m_hWnd, id, text, true); }
void CAudConfigDialog::FillListBox(int id, LPCSTR text) { Fill(m_hWnd, id, text, false); }

int CAudConfigDialog::GetRadioGroup(int first, int last) {
  // The buttons of a group must have consecutive identifiers, in the order of their offsets.
  for (int id = first; id <= last; id++)
    if (GetCheck(id) == BST_CHECKED) return id - first;
  return -1;
}

void CAudConfigDialog::SetRadioGroup(int first, int last, int offset) {
  if (CWnd* w = Wnd(m_hWnd)) w->CheckRadioButton(first, last, first + offset);
}

HWND CAudConfigDialog::GetDlgItem(int id) const {
  CWnd* w = Wnd(m_hWnd);
  CWnd* c = w ? w->GetDlgItem(id) : nullptr;
  return c ? c->m_hWnd : nullptr;
}

void CAudConfigDialog::SetEditText(int id, LPCSTR text) {
  if (CWnd* w = Wnd(m_hWnd)) w->SetDlgItemText(id, text ? text : "");
}

int CAudConfigDialog::GetEditText(int id, LPSTR buffer, int size) {
  if (!buffer || size <= 0) return 0;
  buffer[0] = 0;
  CWnd* w = Wnd(m_hWnd);
  if (!w) return 0;
  CString s;
  w->GetDlgItemText(id, s);
  // One byte is kept for the terminator: "hello" with size 4 gives "hel" and returns 3.
  int n = (int)s.GetLength() < size - 1 ? (int)s.GetLength() : size - 1;
  std::memcpy(buffer, (LPCSTR)s, (size_t)n);
  buffer[n] = 0;
  return n;
}

void CAudConfigDialog::SetCheck(int id, int check) {
  if (CWnd* w = Wnd(m_hWnd)) w->CheckDlgButton(id, (UINT)check);
}

int CAudConfigDialog::GetCheck(int id) const {
  CWnd* w = Wnd(m_hWnd);
  return w ? (int)w->IsDlgButtonChecked(id) : 0;
}

void CAudConfigDialog::EndDialog(INT_PTR result) {
  // The :: picks the system call over this method. The dialog closes once the running handler
  // returns, and DoModal then returns the result.
  if (m_hWnd) ::EndDialog(m_hWnd, result);
}
