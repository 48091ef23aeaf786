// The General page of the driver's configuration sheet: timing masters,
// default format, bit depths, aux busses and the engine's volume, pan and
// dither settings; the wave profiler's button.
#pragma once

#include "CDXConfigPage.h"

class CBasicDialog : public CDXConfigPage {
public:
  explicit CBasicDialog(CDXConfig& cfg);
  BOOL OnInitDialog() override;
  void OnCommand(int id, HWND ctl, UINT code) override;
  BOOL OnKillActive() override;

private:
  // Both timing master lists into "DriverID" and "WaveInID", both DMA
  // profiles read again; the record list only with a playback master.
  void ReadMasters();
};
