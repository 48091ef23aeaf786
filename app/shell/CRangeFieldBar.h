// A field bar over a range of song time: field 1200 its start, field 1201
// its end, both bold, "1:1:000" at first. A start typed after the end moves
// the end to it, an end typed before the start moves the start; Tab in the
// start field goes on to the end field.
#pragma once

#include "CFieldToolBar.h"

class CRangeFieldBar : public CFieldToolBar {
public:
  // The two fields in a separator of 22 average characters at nIndex.
  BOOL CreateRangeFields(int nIndex, UINT nTipFrom, UINT nTipThru, const FieldLook& look);
  // Edits one of the two fields and applies the new range.
  void EditRange(UINT nFieldId);

protected:
  // The range as the song holds it, and storing a new one.
  virtual void GetRange(CSeq* pSeq, LONG* pFrom, LONG* pThru) = 0;
  virtual void SetRange(CSeq* pSeq, LONG nFrom, LONG nThru) = 0;
  // Whether the fields can be edited now (a song exists).
  virtual BOOL CanEdit(CSeq* pSeq) { return pSeq != nullptr; }
  void UpdateFields(CSeq* pSeq) override;
  void OnControl(UINT nId, WORD nCode) override;
};
