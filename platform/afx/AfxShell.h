// The desktop's opener and help: files and addresses open in the user's own
// programs (the desktop's file associations), and help files open the same
// way. Nothing is run by name.
#pragma once

#include <string>

#include "AfxGdi.h"
#include "win32/Win32Types.h"

// Opens a local file (absolute path) or an http/https address. Returns a
// value above 32 on success, else 2 when the file does not exist, 3 when the
// path is not absolute, 31 when nothing could open it (the platform's codes).
int AfxOpenWithDesktop(const std::string& pathOrUrl);

// The help of a file: opens it with the desktop when it exists. Help files
// are HTML pages: a topic (HELP_CONTEXT n) is the element "ctx<n>", a keyword
// (HELP_KEY, HELP_PARTIALKEY: data is the text) the element of that id. A
// name ending in ".HLP" opens the ".html" page of that name when there is one.
constexpr UINT HELP_CONTEXT = 0x0001, HELP_QUIT = 0x0002, HELP_INDEX = 0x0003, HELP_CONTENTS = 0x0003, HELP_FINDER = 0x000B,
               HELP_KEY = 0x0101, HELP_PARTIALKEY = 0x0105;
BOOL WinHelp(HWND h, LPCSTR helpFile, UINT command, DWORD_PTR data);

// What the desktop was last asked to open (the address as given to it), for
// the program's tests.
std::string AfxLastDesktopRequest();

