#include "CCmdRetrograde.h"

#include "MacroRecord.h"

CCmdRetrograde::CCmdRetrograde() {}

BOOL CCmdRetrograde::Execute(CTrkEvtSelection* pSel) {
  MacroRecordf("(%s)", GetKslName());
  return Do(pSel);
}
