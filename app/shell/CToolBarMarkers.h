// The Markers bar: a drop-down list of the song's markers, by name, whose
// current item follows the marker at or before Now (left alone while the
// list is open); choosing one moves Now to it.
#pragma once

#include "CFieldToolBar.h"

// The list: one line per marker, drawn by the bar as the marker's name.
class CMarkerCombo : public CComboBox {
public:
  CMarkerCombo();
  void DrawItem(LPDRAWITEMSTRUCT dis) override;
  BOOL m_bDropped = FALSE;
};

class CToolBarMarkers : public CFieldToolBar {
public:
  BOOL CreateControls() override;
  CMarkerCombo m_list;

protected:
  void UpdateFields(CSeq* pSeq) override;
  void OnControl(UINT nId, WORD nCode) override;
};
