// The folder browser: Qt's own folder dialog (never the desktop's native
// one). Without a display it answers as cancelled; a test installs a hook
// that answers in its place.
#pragma once

#include <functional>
#include <string>

#include "win32/Win32Types.h"

typedef struct HWND__* HWND;

// TRUE with *path the chosen folder; FALSE when cancelled. *path is also
// where the browser starts.
BOOL AfxBrowseForFolder(HWND owner, LPCSTR title, std::string* path);

// The hook gets the title and the starting folder and answers as the browser.
typedef std::function<BOOL(const std::string& title, std::string* path)> AfxFolderBrowserHook;
AfxFolderBrowserHook AfxSetFolderBrowserHook(AfxFolderBrowserHook hook);
