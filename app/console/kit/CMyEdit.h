// The in-place edit of a strip's name, put over the name label by the
// concrete strip. Tab first tells the strip (WM_COMMAND, id 500, code 1),
// then goes to the cell editor as every other key does.
#pragma once

#include "CCellPropEditCtrl.h"

class CMyEdit : public CCellPropEditCtrl {
public:
  CMyEdit(CBaseDocument* pDoc, CProperty* pProp) : CCellPropEditCtrl(pDoc, pProp) {}
  void OnKeyDown(UINT ch, UINT repeat, UINT flags) override;
};
