// A registry key below the program's settings root,
// "Software\Tarvelin Music Software\Tarvelin Fretmora\2.0", in the hive of
// the code (REGHIVE_CURRENT_USER, REGHIVE_LOCAL_MACHINE, ...).
#pragma once

#include "CRegKeyBase.h"

LPCSTR GetAppRegistryRoot();

class CRegKey : public CRegKeyBase {
public:
  // The root joined with subKey ("" or null: the root itself).
  CRegKey(LPCSTR subKey, BOOL bCreate, int nHive, BOOL bExtra = FALSE);
  // A sub-key of an open key.
  CRegKey(LPCSTR subKey, BOOL bCreate, HKEY hParent) : CRegKeyBase(subKey, bCreate, hParent) {}
  ~CRegKey() override = default;
};

// On the first run: copies the settings of the newest earlier installation
// of a sibling product into the root, then removes what describes the
// earlier program's window layout and renames its recent-file list. TRUE
// when an earlier installation was found.
BOOL ImportSiblingSettings();
