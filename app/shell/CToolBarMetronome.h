// The Metronome bar: the song's count-in number (0 to 99), edited in place
// while the song does not play.
#pragma once

#include "CFieldToolBar.h"

class CToolBarMetronome : public CFieldToolBar {
public:
  BOOL CreateControls() override;
  void EditCountIn();

protected:
  void UpdateFields(CSeq* pSeq) override;
  void OnControl(UINT nId, WORD nCode) override;
};
