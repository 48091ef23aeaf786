// The Loop bar: the song's loop start and end, edited in place (not while
// recording) and written through the transport's loop settings.
#pragma once

#include "CRangeFieldBar.h"

class CToolBarLoop : public CRangeFieldBar {
public:
  BOOL CreateControls() override;

protected:
  void GetRange(CSeq* pSeq, LONG* pFrom, LONG* pThru) override;
  void SetRange(CSeq* pSeq, LONG nFrom, LONG nThru) override;
  BOOL CanEdit(CSeq* pSeq) override { return pSeq && !IsRecording(); }
};
