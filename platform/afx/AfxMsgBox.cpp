/*
 * Each request for a message box becomes a record that is logged and then answered by the first of
 * three: the installed hook, the type's default button when nobody can answer, or a real
 * QMessageBox. MessageBox and both forms of AfxMessageBox end in ShowBox, which keeps that order.
 * The hook and the log are shared by the whole program, and CMessageBoxAnswer borrows the hook for
 * its lifetime.
 */
#include "AfxMsgBox.h"
#include "AfxWndImpl.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>

#include "AfxMsg.h"
#include "AfxRes.h"
#include "AfxText.h"
#include "CWinApp.h"
#include "CWnd.h"

namespace {
// A static inside a function is built on first use, so static objects in other files can use it
// before main.
AfxMessageBoxHook& Hook() {
  static AfxMessageBoxHook h;
  return h;
}
std::vector<AfxMessageBoxRecord>& Log() {
  static std::vector<AfxMessageBoxRecord> l;
  return l;
}

// The rows are the first, second and third button, the columns the box type. MB_YESNO |
// MB_DEFBUTTON2 is 0x104: kind 4, def 1, so IDNO. Where a type has no third button, its last one
// stands in.
int DefaultButton(UINT type) {
  static const int first[] = {IDOK, IDOK, IDABORT, IDYES, IDYES, IDRETRY};
  static const int second[] = {IDOK, IDCANCEL, IDRETRY, IDNO, IDNO, IDCANCEL};
  static const int third[] = {IDOK, IDCANCEL, IDIGNORE, IDCANCEL, IDNO, IDCANCEL};
  UINT kind = type & MB_TYPEMASK;
  // The tables have six columns; a higher type counts as MB_OK.
  if (kind > 5) kind = 0;
  UINT def = (type & MB_DEFMASK) >> 8;
  return def == 1 ? second[kind] : (def == 2 ? third[kind] : first[kind]);
}
}  // namespace

AfxMessageBoxHook AfxSetMessageBoxHook(AfxMessageBoxHook hook) {
  AfxMessageBoxHook old = Hook();
  Hook() = std::move(hook);
  return old;
}

int AfxMessageBoxDefaultButton(UINT type) { return DefaultButton(type); }

namespace {
int g_leftOpenGrace = 10000;
}

int AfxSetLeftOpenDialogGrace(int ms) {
  const int old = g_leftOpenGrace;
  g_leftOpenGrace = ms;
  return old;
}

int AfxLeftOpenDialogGrace() { return g_leftOpenGrace; }

bool AfxNobodyToAnswer() {
  if (!QApplication::instance()) return true;
  const QString platform = QGuiApplication::platformName();
  return platform == "offscreen" || platform == "minimal";
}

const std::vector<AfxMessageBoxRecord>& AfxMessageBoxLog() { return Log(); }
void AfxClearMessageBoxLog() { Log().clear(); }

namespace {
int ShowBox(LPCSTR text, LPCSTR caption, UINT type, UINT helpId);
}  // namespace

int MessageBox(HWND, LPCSTR text, LPCSTR caption, UINT type) { return ShowBox(text, caption, type, 0); }

namespace {
int ShowBox(LPCSTR text, LPCSTR caption, UINT type, UINT helpId) {
  // A null text or caption becomes an empty string, as std::string cannot be built from null.
  AfxMessageBoxRecord rec{text ? text : "", caption ? caption : "", type, helpId};
  if (rec.caption.empty()) {
    CWinApp* app = AfxGetApp();
    rec.caption = app && app->m_pszAppName ? app->m_pszAppName : "Error";
  }
  // Logged before it is answered, so boxes opened from within the hook follow this one.
  Log().push_back(rec);
  AfxCancelMode();
  // The hook gets the local record, not the log's entry, and may therefore clear the log.
  if (Hook()) return Hook()(rec);
  if (AfxNobodyToAnswer()) return DefaultButton(type);
  QMessageBox box;
  box.setText(AfxToQString(rec.text.c_str()));
  box.setWindowTitle(AfxToQString(rec.caption.c_str()));
  switch (type & MB_ICONMASK) {
    case MB_ICONHAND: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONEXCLAMATION: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONASTERISK: box.setIcon(QMessageBox::Information); break;
    default: break;
  }
  struct B { int id; const char* text; };
  std::vector<B> buttons;
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: buttons = {{IDOK, "OK"}, {IDCANCEL, "Cancel"}}; break;
    case MB_ABORTRETRYIGNORE: buttons = {{IDABORT, "&Abort"}, {IDRETRY, "&Retry"}, {IDIGNORE, "&Ignore"}}; break;
    case MB_YESNOCANCEL: buttons = {{IDYES, "&Yes"}, {IDNO, "&No"}, {IDCANCEL, "Cancel"}}; break;
    case MB_YESNO: buttons = {{IDYES, "&Yes"}, {IDNO, "&No"}}; break;
    case MB_RETRYCANCEL: buttons = {{IDRETRY, "&Retry"}, {IDCANCEL, "Cancel"}}; break;
    default: buttons = {{IDOK, "OK"}}; break;
  }
  // Runs parallel to buttons, so an index links a clicked button to its id.
  std::vector<QPushButton*> qb;
  for (auto& b : buttons) qb.push_back(box.addButton(b.text, QMessageBox::ActionRole));
  int def = DefaultButton(type);
  for (size_t i = 0; i < buttons.size(); ++i)
    if (buttons[i].id == def) box.setDefaultButton(qb[i]);
  box.exec();
  for (size_t i = 0; i < buttons.size(); ++i)
    if (box.clickedButton() == qb[i]) return buttons[i].id;
  // Reached when the box was closed without one of its buttons.
  return (type & MB_TYPEMASK) == MB_OK ? IDOK : IDCANCEL;
}
}  // namespace

// The box's owner is the main window; its help context goes with the record.
int AfxMessageBox(LPCSTR text, UINT type, UINT helpId) { return ShowBox(text, nullptr, type, helpId); }

// A helpId of (UINT)-1 means none was given, and the string's id takes its place.
int AfxMessageBox(UINT stringId, UINT type, UINT helpId) {
  std::string s = AfxLoadResString(stringId);
  return AfxMessageBox(s.c_str(), type, helpId == (UINT)-1 ? stringId : helpId);
}

// The hook holds this object's address and reads m_answer at each call, so a test can change the
// answer between boxes, but the object must stay where it is.
CMessageBoxAnswer::CMessageBoxAnswer(int answer) : m_answer(answer) {
  AfxClearMessageBoxLog();
  m_old = AfxSetMessageBoxHook([this](const AfxMessageBoxRecord&) { return m_answer; });
}

// Restoring the previous hook lets these objects nest, provided they end in reverse order.
CMessageBoxAnswer::~CMessageBoxAnswer() { AfxSetMessageBoxHook(m_old); }
