#include "CCmdQuantize.h"

CCmdQuantize::CCmdQuantize() {}

GUID CCmdQuantize::GetPresetClassId() {
  GUID g;
  GuidFromString("{23E18F60-FCEC-11CF-953F-00AA00A76449}", &g);
  return g;
}
