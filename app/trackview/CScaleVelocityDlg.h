// The Scale Velocity dialog: begin and end values and whether they are
// percentages. Its values are the program's for the whole run, so the
// dialog shows those of its previous use.
#pragma once

#include "CGenDialog.h"
#include "CPropPlain.h"

class CScaleVelocityDlg : public CGenDialog {
 public:
  struct CValues {
    CPropInt m_begin{100, 0, 2147483647};
    CPropInt m_end{100, 0, 2147483647};
    CPropBool m_bPercent{FALSE};
  };
  static CValues& Values();

  explicit CScaleVelocityDlg(CWnd* pParent = nullptr);
};
