/*
 * Turns a string-table text into a file box filter, and opens a dialog's help topic in index.html
 * of the program's help folder.
 */
#include "FileDialogSupport.h"

#include <algorithm>

#include "AfxRes.h"
#include "AfxShell.h"
#include "CAppShell.h"

std::string FileFilterOfString(UINT nStringId) {
  std::string f = AfxLoadResString(nStringId);
  std::replace(f.begin(), f.end(), '^', '|');
  return f + "|";
}

void ShowFileDialogHelp(HWND hWnd, UINT nHelpId) {
  CAppShell* app = CAppShell::Get();
  const CString folder = app ? app->m_pathHelp.GetFolder() : CString();
  WinHelp(hWnd, (folder + "/index.html").GetString(), HELP_CONTEXT, nHelpId);
}
