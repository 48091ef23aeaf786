// Edit > Paste: pastes the clipboard song. Its twenty construction values are
// the paste parameters in their fixed order; the nineteenth makes the
// interactive execution show the Paste dialog, which fills the others.
#pragma once

#include "CCommand.h"

class CCmdPaste : public CCommand {
 public:
  enum { kValueCount = 20, kShowDialog = 18 };

  explicit CCmdPaste(const int (&anValues)[kValueCount]);
  UINT GetCommandId() override { return 57637; }
  LPCSTR GetKslName() override { return "EditPaste40"; }

  // The values the menu handler passes, in constructor order.
  static const int kMenuDefaults[kValueCount];

  BOOL ShowsDialog() const { return m_anValues[kShowDialog] != 0; }
  int m_anValues[kValueCount];
};
