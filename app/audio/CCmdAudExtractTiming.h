// Edit > Audio > Extract Timing: finds beats in audio; the points it finds
// are kept (not owned) and its processing makes no audio.
#pragma once

#include <vector>
#include "CCmdAud.h"
#include "win32/Guid.h"

class CCmdAudExtractTiming : public CCmdAud {
 public:
  CCmdAudExtractTiming();
  UINT GetCommandId() override { return 32855; }
  GUID GetPresetClassId() override;

  BOOL ApplyToTrack(CTrkEvtSelection*) override { return FALSE; }
  std::vector<void*> m_points;
  int m_nSensitivity;
  int m_nResolution;
};
