#include "CCmdAudGraphEq.h"

CCmdAudGraphEq::CCmdAudGraphEq() {}

GUID CCmdAudGraphEq::GetPresetClassId() {
  GUID g;
  GuidFromString("{93CDCBC0-FBF9-11CF-953F-00AA00A76449}", &g);
  return g;
}
