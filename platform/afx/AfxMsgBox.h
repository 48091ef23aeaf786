// Message boxes with the system's texts. A test installs a hook that answers
// them: the box is never shown, the hook gets text, caption and type and
// returns the button. Without a hook and without a display (the offscreen
// platform) a box answers its default button at once, so nothing blocks.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "CString.h"
#include "win32/Win32Types.h"

typedef struct HWND__* HWND;

int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
inline int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) { return MessageBox(owner, text, caption, type); }
int AfxMessageBox(LPCSTR text, UINT type = 0, UINT helpId = 0);
int AfxMessageBox(UINT stringId, UINT type = 0, UINT helpId = (UINT)-1);

// The button a box of the type answers when nobody can choose (offscreen).
int AfxMessageBoxDefaultButton(UINT type);
// True when no one can answer a box or a modal dialog: no application, or
// the offscreen or minimal platform (test programs, unattended runs).
bool AfxNobodyToAnswer();
// With no one to answer, a modal dialog that a test's hook left open (a
// failed assertion before its last press) is cancelled this many
// milliseconds later (10000 unless set); returns the previous value.
int AfxSetLeftOpenDialogGrace(int ms);

struct AfxMessageBoxRecord {
  std::string text, caption;
  UINT type;
  UINT helpId = 0;   // the help context AfxMessageBox was given
};
typedef std::function<int(const AfxMessageBoxRecord&)> AfxMessageBoxHook;
// Installs the hook (an empty function removes it); returns the previous one.
AfxMessageBoxHook AfxSetMessageBoxHook(AfxMessageBoxHook hook);
// Every box asked for since the last clear, in order.
const std::vector<AfxMessageBoxRecord>& AfxMessageBoxLog();
void AfxClearMessageBoxLog();

// A hook for tests that answers every box with one button and keeps the log.
class CMessageBoxAnswer {
public:
  explicit CMessageBoxAnswer(int answer);
  ~CMessageBoxAnswer();
  int m_answer;

private:
  AfxMessageBoxHook m_old;
};
