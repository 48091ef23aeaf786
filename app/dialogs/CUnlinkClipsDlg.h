// Unlink Clips: linked clips among the selected become a new linked group
// of their own, or each independent. One dialog serves the program's run,
// so it shows the choice of its previous use.
#pragma once

#include "CGenDialog.h"
#include "CPropPlain.h"

class CUnlinkClipsDlg : public CGenDialog {
 public:
  enum { NewLinkedGroup = 0, Independent = 1 };
  // The program's one dialog, made on first use.
  static CUnlinkClipsDlg& Get();

  explicit CUnlinkClipsDlg(CWnd* pParent = nullptr);
  CPropEnum m_method{NewLinkedGroup, NewLinkedGroup, Independent};
};
