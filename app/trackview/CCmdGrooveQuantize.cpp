#include "CCmdGrooveQuantize.h"

CCmdGrooveQuantize::CCmdGrooveQuantize() {}

GUID CCmdGrooveQuantize::GetPresetClassId() {
  GUID g;
  GuidFromString("{1EAD77C0-FCEC-11CF-953F-00AA00A76449}", &g);
  return g;
}
