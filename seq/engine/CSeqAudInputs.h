// The engine's audio inputs (ISeqAudioInputs) over the audio library's
// channels: arming an input arms the wave-device driver's record channel.
// Installed by SeqOpen with the audio transport, removed by SeqClose.
#pragma once

#include "SeqAudioArm.h"

class CSeqAudInputs final : public ISeqAudioInputs {
 public:
  static void Install();
  static void Uninstall();

  BOOL ArmRecord(int nInput, int nTrack, BOOL bArm) override;
  BOOL GetInputDescription(int nInput, LPSTR pszBuf, int cbBuf) override;
};
