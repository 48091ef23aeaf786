// Accelerator tables and the translation of key messages before they are
// dispatched: every key press on a window of this layer first becomes a
// message (WM_KEYDOWN, or WM_SYSKEYDOWN with Alt) that the application's
// PreTranslateMessage and then each window from the target up to its
// top-level window may take, as the platform's message loop lets them.
#pragma once

#include "AfxGdi.h"
#include "AfxMsg.h"
#include "win32/Resources.h"

typedef struct HACCEL__* HACCEL;

// A table of the resource modules (tables live as long as their module).
HACCEL LoadAccelerators(HINSTANCE module, LPCSTR name);
BOOL DestroyAcceleratorTable(HACCEL table);
// The entries of a table into out (null: how many there are); the count copied.
int CopyAcceleratorTable(HACCEL table, LPACCEL out, int count);
// A key message that matches an entry becomes WM_COMMAND (high word 1) sent
// to the window; TRUE when it did.
int TranslateAccelerator(HWND h, HACCEL table, MSG* msg);
// The entry a key with the given modifier state matches, else null.
const ACCEL* AfxFindAccelerator(HACCEL table, UINT vk, bool ctrl, bool shift, bool alt);

// Offers a message to the application and the windows (the loop's filter);
// TRUE when one of them took it.
BOOL AfxPreTranslateMessage(MSG* msg);
// Installs the filter that turns Qt's key presses and window closes into
// messages for AfxPreTranslateMessage (once; frames call it).
void AfxInstallMessageFilter();
// A top-level window is asked to close (its close box, Alt+F4): the message
// WM_SYSCOMMAND SC_CLOSE, which the filter may swallow, then the window's own.
class CWnd;
void AfxRequestClose(CWnd* top);
// Wakes the event loop after ms, so that idle work (WM_ENTERIDLE under a
// modal loop) comes round again.
void AfxRequestIdleSoon(UINT ms);
