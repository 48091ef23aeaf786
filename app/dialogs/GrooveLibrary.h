// The groove library: the ".grv" files of the groove folder ("GrooveFolder"),
// the grooves looked up, saved and deleted in them, the lists of files and
// patterns of the Groove Quantize page and the Define Groove dialog, and the
// groove made from the notes on the clipboard. A library file is rewritten
// whole into a temporary file beside it, flushed and renamed over it, so
// that the old file stays as it was until the new one is complete.
#pragma once

#include <string>
#include <vector>

#include "CString.h"
#include "GrooveData.h"

class CComboBox;

// The Groove Quantize choice of the program: the groove file's name
// relative to the groove folder (empty for the clipboard) and the pattern's
// name. They keep their values until the program ends.
enum { kGrooveFileNameMax = 260, kGroovePatternNameMax = 128 };
extern CString g_strGrooveFileName;
extern CString g_strGroovePatternName;

// The groove folder's current folder ("" without the application).
CString GetGrooveFolder();
// The name with the extension of its file name replaced by ".grv" (added
// when it has none).
std::string SetGrooveExtension(const std::string& name);
// The current folder, a '/' and the name given the ".grv" extension.
std::string GrooveFilePath(LPCSTR pszName);

// The groove of that name (exact, with case) in the file, converted to the
// timebase; null when the file or the name is not there. The error state
// is reported.
GrooveData* LookUpGroove(const std::string& path, const std::string& name, LONG nTimebase);
// "The file '%s' was created by a newer version ..."; TRUE on OK.
BOOL ConfirmOlderFormat(const std::string& path);
// Saves the groove into the file in the format: a groove of its name is
// replaced in place, else it is added at the end; a new file is made when
// there is none. The error state is reported.
BOOL SaveGrooveToFile(const std::string& path, GrooveData& g, BOOL bOwnFormat);
// Removes every groove of the name (and those without a name); the file
// goes when none is left. FALSE when nothing was removed.
BOOL DeleteGrooveFromFile(const std::string& path, const std::string& name);
// Whether the file can be read, is in the own format, and holds a groove
// of the name (any groove for an empty name). The error state is cleared.
void GrooveExists(const std::string& path, LPCSTR pszName, BOOL* pbFileExists, BOOL* pbOwnFormat, BOOL* pbGrooveExists);

// TRUE when the clipboard song holds a clip with a note.
BOOL ClipboardHasNote();
// A groove from the first clip of the clipboard song that holds a note:
// one step per distinct event time, lengths rounded to the resolution, at
// the active song's timebase. Null when there is no such clip or the
// groove would have fewer than two steps.
GrooveData* MakeClipboardGroove(LONG nResolution, LPCSTR pszName);

// The ".grv" files (any case) under a folder, as paths relative to it, in
// name order, a folder's files before its subfolders' files; directory
// links are not followed and at most 16 folders deep are searched.
std::vector<std::string> ListGrooveFiles(const std::string& folder);
// Fills the box with the groove folder's files ("< Clipboard >" first when
// asked and the clipboard holds a note), selecting the entry of the text
// it showed, else the first; the number of entries.
int FillGrooveFileList(CComboBox* pBox, BOOL bOfferClipboard);
// Fills the box with the names of the grooves in the file, selecting the
// entry of the text it showed, else the first. The error state is cleared.
void FillGroovePatternList(CComboBox* pBox, const std::string& path);
// The names of the grooves of a file, in order (unnamed ones left out).
std::vector<std::string> GroovePatternNames(const std::string& path);
