#include "CCmdInterpolate.h"

CCmdInterpolate::CCmdInterpolate() {}

GUID CCmdInterpolate::GetPresetClassId() {
  GUID g;
  GuidFromString("{FDEA90C0-FCFC-11CF-953F-00AA00A76449}", &g);
  return g;
}
