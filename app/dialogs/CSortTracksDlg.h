// Sort Tracks: the key (a CSortTracks::ESortBy) and the order (EOrder) of
// the sort, each a radio group bound to a value the caller keeps.
#pragma once

#include "CGenDialog.h"
#include "CPropPlain.h"
#include "SettingsRes.h"

class CTarvelinDoc;

class CSortTracksDlg : public CGenDialog {
 public:
  CSortTracksDlg(CPropEnum& sortBy, CPropEnum& order, CWnd* pParent = nullptr);
};

// Track > Sort from the menu: asks and sorts; FALSE on Cancel.
BOOL RunSortTracks(CTarvelinDoc* pDoc);
void InstallSortTracks();
