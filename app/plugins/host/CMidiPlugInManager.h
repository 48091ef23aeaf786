// The MIDI plug-ins: the MFX plug-ins the engine lists.
#pragma once

#include "CPlugInManager.h"

class CMidiPlugInManager : public CPlugInManager {
 public:
  // The one manager of the run, made with the list empty on first use.
  static CMidiPlugInManager* GetInstance();
  BOOL Enumerate() override;
  void Terminate() override;
  UINT GetFirstCommandId() override { return 0xDE00; }
  UINT GetLastCommandId() override { return 0xDEFF; }
  UINT GetAnchorStringId() override;
  UINT GetTitleStringId() override;

 private:
  CMidiPlugInManager() = default;
};
