// The audio plug-ins: the DirectShow filters with audio input and output
// that the filter mapper finds registered (the effects of the program's own
// libraries and the ones registered beside them), and the real-time effects
// the wave-device driver offers for the effects bins.
#pragma once

#include "CPlugInManager.h"

class CAudioPlugInManager : public CPlugInManager {
 public:
  // The one manager of the run, made with the list empty on first use.
  static CAudioPlugInManager* GetInstance();
  BOOL Enumerate() override;
  void Terminate() override;
  UINT GetFirstCommandId() override { return 0xDF00; }
  UINT GetLastCommandId() override { return 0xDFFF; }
  UINT GetAnchorStringId() override;
  UINT GetTitleStringId() override;

  // A registered name as the menu shows it: a name beginning "Tarvelin"
  // with " Stereo " has the first one taken out and " (Stereo)" appended.
  static CString StereoName(const CString& strName);

 private:
  CAudioPlugInManager() = default;
  // The filters the mapper finds; FALSE when the mapper failed (the list
  // stays empty, and the driver's effects are not listed either).
  BOOL EnumerateFilters();
  void EnumerateDriverEffects();
};
