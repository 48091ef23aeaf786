// The song document's File and Undo commands: File Info, Close and Send,
// Undo, Redo and History, the object-embedding entries of the Edit menu
// (always disabled: there are no embedded objects here) and the View >
// Video enabling handler.
#pragma once

#include <string>

#include "win32/Win32Types.h"

class CTarvelinDoc;

class CDocFileCommands {
 public:
  static void Install(CTarvelinDoc* pDoc);

  // File > Send: the desktop's mail opener, an absolute path; empty when
  // none is installed (the item is then disabled).
  static std::string FindMailOpener();
  // Writes the song to a new private folder under a name made from its
  // title; the file's path, empty when it could not be written.
  static std::string WriteMailCopy(CTarvelinDoc* pDoc);
  static void OnFileSend(CTarvelinDoc* pDoc);
  static void OnFileClose(CTarvelinDoc* pDoc);
};
