// The song document's Edit menu, its Audio submenu, the two effect buttons
// and the plug-in menu ranges: each handler builds its command object from
// the command factory and runs it through the document; the plug-in ranges
// go to the plug-in managers with their id.
#pragma once

#include "win32/Win32Types.h"

class CTarvelinDoc;

class CDocEditCommands {
 public:
  static void Install(CTarvelinDoc* pDoc);
  // Builds the command of the id and runs it on the document's selection
  // (a command that cannot be made is a null command: nothing happens).
  static BOOL RunCommandObject(CTarvelinDoc* pDoc, UINT nId);
  // The internal clipboard holds a song (the system clipboard is not asked).
  static BOOL CanPaste();
};
