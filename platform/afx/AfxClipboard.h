// The system clipboard over QClipboard. A registered clipboard format is a
// name with a number (from 0xC000, the same number for the same name); on
// the clipboard each is a MIME type: "Standard MIDI File" the shared
// audio/midi, so that other programs take it, any other name a private type
// of ours ("application/x-fretmora-" and the name). Data is bytes.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "win32/Win32Types.h"

UINT RegisterClipboardFormat(LPCSTR lpszFormat);
// The MIME type of a registered format; empty for an unknown number.
std::string AfxClipboardMimeType(UINT nFormat);
// Replaces the clipboard's contents with the data in every format given.
BOOL AfxSetClipboardData(const std::vector<std::pair<UINT, std::string>>& data);
BOOL IsClipboardFormatAvailable(UINT nFormat);
// The clipboard's data in the format; FALSE when it holds none.
BOOL AfxGetClipboardData(UINT nFormat, std::string& out);
BOOL EmptyClipboard();
