#include "CCmdAudExtractTiming.h"

CCmdAudExtractTiming::CCmdAudExtractTiming() : m_nSensitivity(0), m_nResolution(0) {}

GUID CCmdAudExtractTiming::GetPresetClassId() {
  GUID g;
  GuidFromString("{93CDCBC3-FBF9-11CF-953F-00AA00A76449}", &g);
  return g;
}
