// The player's own settings: six option flags under the key Options and the
// find command's switches under the key Search, all REG_DWORD values below
// the player's root key in HKEY_CURRENT_USER. A missing value reads as its
// default.
#pragma once

#include "win32/Win32Types.h"

extern const char kCarousetRegRoot[];

struct CCarousetSearchOptions {
  BOOL bIncludePath = FALSE;
  BOOL bCaseSensitive = FALSE;
  BOOL bBackwards = FALSE;
};

class CCarousetOptions {
public:
  BOOL m_bAlwaysOnTop = FALSE;
  BOOL m_bShowFullPath = FALSE;
  BOOL m_bPlayLoop = FALSE;
  BOOL m_bRandomizePlay = FALSE;
  BOOL m_bShowTarvFileInfo = TRUE;
  BOOL m_bHmsfTarvDisplay = TRUE;

  void ReadOptions();
  void SaveOptions() const;

  static CCarousetSearchOptions ReadSearch();
  static void SaveSearch(const CCarousetSearchOptions& s);
};

// A window's place under a key of the root: X, Y, CX and CY (left, top,
// width, height), each defaulting to the value given.
struct CCarousetPlacement {
  DWORD x, y, cx, cy;
};
CCarousetPlacement ReadCarousetPlacement(const char* key, const CCarousetPlacement& defaults);
void SaveCarousetPlacement(const char* key, const CCarousetPlacement& place);

// The program's one set of options (the application reads them at start and
// writes them on close).
CCarousetOptions& CarousetOptions();
