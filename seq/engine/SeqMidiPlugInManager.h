// The installed MIDI plug-ins, as the registry lists them: every subkey of
// HKEY_LOCAL_MACHINE\Software\Tarvelin Music Software\MIDI Filters is one
// plug-in's class id in its braced text form (its values are not read). A
// plug-in's display name is the user-type name of its class. Every call
// opens and closes the key itself.
#pragma once

#include "win32/Guid.h"
#include "win32/Win32Types.h"

// The key a plug-in's register entry creates its class-id subkey under.
#define MIDI_FILTERS_KEY "Software\\Tarvelin Music Software\\MIDI Filters"

// In the engine's namespace: the program's plug-in host has a manager of
// the same name.
namespace seq {

class CMidiPlugInManager {
 public:
  // Subkeys of the key; 0 when it cannot be opened.
  static int GetCount();
  // FALSE when the key cannot be opened, the index is past the end or the
  // subkey's name is no class id.
  static BOOL GetClsid(int nIndex, CLSID* pClsid);
  // The full user-type name in the ANSI code page, at most nSize bytes with
  // the NUL; FALSE (buffer empty) when none is registered.
  static BOOL GetName(REFCLSID clsid, char* pszName, int nSize);
  // TRUE when the class is in the list: only such classes are created for
  // a chain, whatever a song file names.
  static BOOL IsListed(REFCLSID clsid);
};

}  // namespace seq
