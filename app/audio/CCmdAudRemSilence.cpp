#include "CCmdAudRemSilence.h"

CCmdAudRemSilence::CCmdAudRemSilence() {}

GUID CCmdAudRemSilence::GetPresetClassId() {
  GUID g;
  GuidFromString("{93CDCBC2-FBF9-11CF-953F-00AA00A76449}", &g);
  return g;
}
