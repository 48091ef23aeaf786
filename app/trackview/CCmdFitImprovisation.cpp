#include "CCmdFitImprovisation.h"

#include "MacroRecord.h"

CCmdFitImprovisation::CCmdFitImprovisation() {}

BOOL CCmdFitImprovisation::Execute(CTrkEvtSelection* pSel) {
  MacroRecordf("(%s)", GetKslName());
  return Do(pSel);
}
