#include "CCmdTempoChange.h"

CCmdTempoChange::CCmdTempoChange() : m_nMode(1) {}

GUID CCmdTempoChange::GetTempoChangeClassId() {
  GUID g;
  GuidFromString("{310F6640-A4BE-11D2-9A5E-006008C4F42D}", &g);
  return g;
}
