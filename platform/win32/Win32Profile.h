// Profile (INI) files in the shapes the system calls them.
//
// Rules, as the system expects them: section and key names are compared
// without regard to case; names and values are read with leading and
// trailing blanks trimmed, and a value wholly enclosed in a matching pair of
// double or single quotes loses them; the first occurrence of a key wins.
// Lines this layer cannot read (comments, lines without "=", a broken section
// header) are kept as they stand when the file is written.
//
// A file name without a folder names a file of the settings folder
// (TARVELIN.INI, VNXSEQ.INI, AUD.INI ...), and so does a name in the
// program's own folder or the install's library folder ("beside the
// program"). Such a file is read from the data folder while the user has no
// copy, and the first write starts the user's copy from the shipped one. Writes replace the file atomically under a lock,
// re-reading it first, so that two programs writing one file keep both
// changes.
//
// Texts are bytes (the ANSI code page); counts are in bytes.
#pragma once

#include <string>

#include "Win32Types.h"

// The value of key in section into buffer (size bytes, terminator
// included); the default ("" for null) when the key is missing. Returns the
// number of bytes copied without the terminator; a value that does not fit is
// cut to size - 1 and size - 1 returned.
// With a null key: the key names of the section; with a null section: the
// section names; each ended by a zero and the list by a second zero. A list
// that does not fit is cut, still ended by two zeros, and size - 2 returned.
DWORD GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, DWORD size,
                              LPCSTR fileName);

// The value read as a decimal number: optional blanks, an optional sign, then
// the leading digits (reading stops at the first non-digit). The default when
// the key is missing or the value has no leading digits.
UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName);

// Writes key=value into section, replacing the key's first occurrence in
// place or adding it at the end of the section (and the section at the end of
// the file). A null value deletes the key; a null key deletes the whole
// section. FALSE, with the reason in GetLastError, when the file cannot be
// written, or when a name or value holds a line break (or a key holds "=",
// or a section "]"), which would change the file's structure.
BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName);

// Every "key=value" entry of the section (value as stored, blanks trimmed),
// each ended by a zero, the list by a second zero; cut as the lists above.
DWORD GetPrivateProfileSection(LPCSTR section, LPSTR buffer, DWORD size, LPCSTR fileName);

// Replaces the entries of the section by the list of zero-ended strings
// (ended by a second zero); a null list deletes the section.
BOOL WritePrivateProfileSection(LPCSTR section, LPCSTR data, LPCSTR fileName);

// The section names, as GetPrivateProfileString with a null section.
DWORD GetPrivateProfileSectionNames(LPSTR buffer, DWORD size, LPCSTR fileName);

// The full path a profile file name stands for (see above: a bare name is a
// file of the settings folder). A name in the program's own folder or the
// install's library folder ("beside the program") is also a file of the
// settings folder: those folders belong to the install, not to the user.
std::string FmProfilePath(LPCSTR fileName);

// The same reads and the write of one key on a profile file's text in
// memory, for checks of the parser and writer without a file: as
// GetPrivateProfileString (a null section or key lists the names),
// GetPrivateProfileSection, and WritePrivateProfileString with a value
// (FALSE for what that refuses; text is changed in place).
DWORD FmProfileTextGetString(const std::string& text, LPCSTR section, LPCSTR key, LPCSTR defaultValue,
                             LPSTR buffer, DWORD size);
DWORD FmProfileTextGetSection(const std::string& text, LPCSTR section, LPSTR buffer, DWORD size);
BOOL FmProfileTextSetString(std::string& text, LPCSTR section, LPCSTR key, LPCSTR value);
