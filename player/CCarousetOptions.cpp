/*
 * Reads and writes the player's settings as DWORD values in the current user's registry, below one
 * root key. Options, search switches and window places each have a subkey, opened anew for every
 * read or save. The value names are spelled out once in the read and once in the save, so a name
 * changed in one must change in the other or the setting falls back to its default.
 */
#include "CCarousetOptions.h"

#include "CRegKeyBase.h"

const char kCarousetRegRoot[] = "Software\\Tarvelin Music Software\\Tarvelin Carouset\\7.0";

namespace {
// Any stored number but 0 counts as TRUE: a value of 2 reads as TRUE and is written back as 1.
BOOL Flag(CRegKeyBase& key, LPCSTR name, BOOL def) { return key.GetDword(name, def ? 1 : 0) != 0; }
}  // namespace

// The defaults here match the member initialisers in the class; change them together.
void CCarousetOptions::ReadOptions() {
  CRegKeyBase key(kCarousetRegRoot, "Options", FALSE, REGHIVE_CURRENT_USER);
  m_bAlwaysOnTop = Flag(key, "AlwaysOnTop", FALSE);
  m_bShowFullPath = Flag(key, "ShowFullPath", FALSE);
  m_bPlayLoop = Flag(key, "PlayLoop", FALSE);
  m_bRandomizePlay = Flag(key, "RandomizePlay", FALSE);
  m_bShowTarvFileInfo = Flag(key, "ShowTarvFileInfo", TRUE);
  m_bHmsfTarvDisplay = Flag(key, "HmsfTarvDisplay", TRUE);
}

void CCarousetOptions::SaveOptions() const {
  CRegKeyBase key(kCarousetRegRoot, "Options", TRUE, REGHIVE_CURRENT_USER);
  key.SetDword("AlwaysOnTop", m_bAlwaysOnTop ? 1 : 0);
  key.SetDword("ShowFullPath", m_bShowFullPath ? 1 : 0);
  key.SetDword("PlayLoop", m_bPlayLoop ? 1 : 0);
  key.SetDword("RandomizePlay", m_bRandomizePlay ? 1 : 0);
  key.SetDword("ShowTarvFileInfo", m_bShowTarvFileInfo ? 1 : 0);
  key.SetDword("HmsfTarvDisplay", m_bHmsfTarvDisplay ? 1 : 0);
}

CCarousetSearchOptions CCarousetOptions::ReadSearch() {
  CRegKeyBase key(kCarousetRegRoot, "Search", FALSE, REGHIVE_CURRENT_USER);
  CCarousetSearchOptions s;
  s.bIncludePath = Flag(key, "IncludePath", FALSE);
  s.bCaseSensitive = Flag(key, "CaseSensitive", FALSE);
  s.bBackwards = Flag(key, "Backwards", FALSE);
  return s;
}

void CCarousetOptions::SaveSearch(const CCarousetSearchOptions& s) {
  CRegKeyBase key(kCarousetRegRoot, "Search", TRUE, REGHIVE_CURRENT_USER);
  key.SetDword("IncludePath", s.bIncludePath ? 1 : 0);
  key.SetDword("CaseSensitive", s.bCaseSensitive ? 1 : 0);
  key.SetDword("Backwards", s.bBackwards ? 1 : 0);
}

// Built on the first call and shared from then on, so a flag changed through this reference is
// seen by every caller.
CCarousetOptions& CarousetOptions() {
  static CCarousetOptions options;
  return options;
}

CCarousetPlacement ReadCarousetPlacement(const char* name, const CCarousetPlacement& d) {
  CRegKeyBase key(kCarousetRegRoot, name, FALSE, REGHIVE_CURRENT_USER);
  // Values are unsigned, so a left edge of -10 is kept as 0xFFFFFFF6 and becomes -10 again when
  // the caller casts it to int.
  return {key.GetDword("X", d.x), key.GetDword("Y", d.y), key.GetDword("CX", d.cx), key.GetDword("CY", d.cy)};
}

void SaveCarousetPlacement(const char* name, const CCarousetPlacement& p) {
  CRegKeyBase key(kCarousetRegRoot, name, TRUE, REGHIVE_CURRENT_USER);
  key.SetDword("X", p.x);
  key.SetDword("Y", p.y);
  key.SetDword("CX", p.cx);
  key.SetDword("CY", p.cy);
}
