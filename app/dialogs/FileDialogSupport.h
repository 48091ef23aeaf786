// What the program's file dialogs share: their filters, string-table texts
// whose parts are ended by '^' (text, patterns, text, patterns ...), and
// their Help button's topic in the program's help.
#pragma once

#include <string>

#include "win32/Win32Types.h"

typedef struct HWND__* HWND;

// The filter of the string in the file box's form ('|' for every '^').
std::string FileFilterOfString(UINT nStringId);
// Opens the help topic of a file dialog.
void ShowFileDialogHelp(HWND hWnd, UINT nHelpId);
