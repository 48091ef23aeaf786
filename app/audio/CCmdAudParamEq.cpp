#include "CCmdAudParamEq.h"

CCmdAudParamEq::CCmdAudParamEq() {}

GUID CCmdAudParamEq::GetPresetClassId() {
  GUID g;
  GuidFromString("{93CDCBC1-FBF9-11CF-953F-00AA00A76449}", &g);
  return g;
}
