// The song document's Track menu: the property commands and Kill and Wipe
// through command objects, the Mute, Archive, Solo and Arm toggles with
// their check marks, and Clone, Sort and Sources through their dialogs.
#pragma once

class CTarvelinDoc;

class CDocTrackCommands {
 public:
  static void Install(CTarvelinDoc* pDoc);
};
