// The Drivers page of the driver's configuration sheet: which of the
// system's wave-in and wave-out devices become ports ("UseWaveIn%d",
// "UseWaveOut%d"; they take effect at the next start).
#pragma once

#include "CDXConfigPage.h"

class CDriversDialog : public CDXConfigPage {
public:
  explicit CDriversDialog(CDXConfig& cfg);
  BOOL OnInitDialog() override;
  BOOL OnKillActive() override;
};
