// The Copy dialog: which kinds of material to copy, whether audio events
// are split at the range's edges and whether whole clips are copied as
// linked clips. It edits the program's remembered Copy settings; a kind
// the selection does not hold is disabled.
#pragma once

#include "CGenDialog.h"

class CCmdCopyProps;
class CTrkEvtSelection;

class CEditCopyDlg : public CGenDialog {
 public:
  CEditCopyDlg(CCmdCopyProps* pProps, CTrkEvtSelection* pSel, CWnd* pParent = nullptr);
  BOOL OnInitDialog() override;

  CTrkEvtSelection* m_pSel;
};
