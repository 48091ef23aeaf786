#include "CCmdAudPitchDetect.h"

CCmdAudPitchDetect::CCmdAudPitchDetect() {}

GUID CCmdAudPitchDetect::GetPresetClassId() {
  GUID g;
  GuidFromString("{CA857980-791A-11D0-953F-00AA00A76449}", &g);
  return g;
}
