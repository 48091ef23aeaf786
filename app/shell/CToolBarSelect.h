// The Select bar: the document selection's From and Thru, edited in place.
#pragma once

#include "CRangeFieldBar.h"

class CToolBarSelect : public CRangeFieldBar {
public:
  BOOL CreateControls() override;

protected:
  void GetRange(CSeq* pSeq, LONG* pFrom, LONG* pThru) override;
  // The selection first selects the events of its selected tracks; the
  // holder announces the new range (hint 12).
  void SetRange(CSeq* pSeq, LONG nFrom, LONG nThru) override;
};
