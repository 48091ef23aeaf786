// Clone: what of a track to clone (its events, its properties) and to which
// track number (one-based). The three values belong to the caller, which
// keeps them between uses and reads them after OK.
#pragma once

#include "CGenDialog.h"
#include "CPropPlain.h"
#include "SettingsRes.h"

class CCloneDlg : public CGenDialog {
public:
  CCloneDlg(CPropBool& events, CPropBool& properties, CPropInt& toTrack, CWnd* pParent = nullptr);
};

class CTarvelinDoc;

// Track > Clone from the menu: proposes the values, asks, records the line
// and clones. FALSE on Cancel or when the current track is missing.
BOOL RunTrackClone(CTarvelinDoc* pDoc);
void InstallTrackClone();
