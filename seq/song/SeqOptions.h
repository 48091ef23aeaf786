// The sequencer's options: section "Options" of VNXSEQ.INI, shared by the
// song model (the local-on port) and the engine.
#pragma once

#include "win32/Win32Types.h"

int SeqGetOptionInt(LPCSTR pszKey, int nDefault);
void SeqSetOptionInt(LPCSTR pszKey, int nValue);
// The option's text, or pszDefault; cut to nSize - 1 characters.
void SeqGetOptionString(LPCSTR pszKey, LPCSTR pszDefault, char* pszOut, int nSize);
// VNXSEQ.INI as the profile functions take it.
LPCSTR SeqGetIniFile();

// WritePrivateProfileString of a number, in decimal.
BOOL WriteProfileInt(LPCSTR pszSection, LPCSTR pszKey, int nValue, LPCSTR pszFile);
