// The Advanced page of the driver's configuration sheet: the DMA figures of
// the playback device at the default format, buffers, chase mode, timing
// and sample packing, simultaneous record and playback, and the engine's
// folders, caching and disk buffers.
#pragma once

#include "CDXConfigPage.h"

class CAdvancedDialog : public CDXConfigPage {
public:
  explicit CAdvancedDialog(CDXConfig& cfg);
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  void OnCommand(int id, HWND ctl, UINT code) override;
  BOOL OnKillActive() override;

private:
  // The selected device becomes the playback timing master (its paired
  // input the record one); both profiles are read again and the playback
  // profile's group of the format is shown.
  void LoadDma();
  // The fields into the playback profile's group, copied into the record
  // profile's; both written. FALSE (the field marked) for a bad value.
  BOOL StoreDma();
  void Browse(int field, UINT title, char* setting);
};
