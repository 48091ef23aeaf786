// The song document's message map: every menu and tool-bar command that
// acts on one song, installed group by group into the document's command
// table. Views see a command first (the frame routes view, document,
// frame, application), so a view may take a command the document also has.
#pragma once

class CTarvelinDoc;

class CDocCommandMap {
 public:
  static void Install(CTarvelinDoc* pDoc);
};
