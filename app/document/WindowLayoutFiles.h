// Window-layout and panel files of the user's folders: the rule a layout or
// panel name keeps (it is a bare file name, its extension added by the
// program), and the loading of a layout file onto a song.
#pragma once

#include "Afx.h"

class CTarvelinDoc;

extern const char kLayoutExtension[];   // ".TarvelinWindowLayout"
extern const char kPanelExtension[];    // ".TarvelinDialvane"

// The characters a layout or panel name may not hold: the name is a file
// name inside its folder without an extension of its own.
BOOL IsValidLayoutName(LPCSTR name);
// A name listed from a folder or stored in a setting that stands for a file
// of that folder: not empty, no folder part ('/', '\'), no "..", no dot file.
BOOL IsBareFileName(LPCSTR name);

// Loads a layout (or panel) file onto the song's document with the main
// window's drawing held. The song's old views go when the option to close
// old windows is set and the file is no panel, but only once the file has
// opened views of its own, so a file that fails to load (or opens nothing)
// never leaves the song without a window. TRUE when the file loaded.
BOOL ApplyLayoutFile(CTarvelinDoc* pDoc, LPCSTR path, BOOL bPanel);
