// Edit > Interpolate: every selected event that the search filter passes
// has each of its values mapped from the search filter's range onto the
// replace filter's range. Its dialog edits the search filter and then the
// replace filter on the event filter page; a script sets both filters with
// its own filter statements and runs it without a dialog.
#pragma once

#include "CCommand.h"
#include "IForEach.h"
#include "win32/Guid.h"

class CCmdInterpolate : public CCommand, public IForEachEvent {
 public:
  // An older version's preset block: one 20-byte record (control id, kind,
  // value, minimum, maximum; 32 bits each) per value of the filter page.
  enum { PresetRecords = 68, PresetRecordBytes = 20 };

  CCmdInterpolate();
  UINT GetCommandId() override { return 32867; }
  LPCSTR GetKslName() override { return "EditInterpolate"; }
  GUID GetPresetClassId() override;

  BOOL Execute(CTrkEvtSelection* pSel) override;
  KslValue* ExecuteFromScript(KslValue* pResult, CTrkEvtSelection* pSel, int nTokens, char** ppTokens,
                              KslContext* pCtx) override;
  // The block's values go to the filter page's values by control id, and
  // then every value of the page is written as the page persists it. FALSE
  // for a shorter block.
  BOOL ConvertOldPreset(const void* pBlock, int nBytes, IStream* pStream) override;
  BOOL Body(CTrkEvtSelection* pDupSel) override;
  int OnEvent(CTrkEvtSelection* pSel, CStream* pClip, int nIndex) override;

 private:
  // One step of the dialog: the filter page on filter 1 (search) or 2
  // (replace) in the preset sheet; on OK the filter is recorded as script
  // lines. FALSE on Cancel.
  BOOL RunFilterStep(CTrkEvtSelection* pSel, int nFilter);
};
