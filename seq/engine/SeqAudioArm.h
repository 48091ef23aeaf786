// Record arming of audio inputs: before a recording that includes audio,
// each audio input that feeds an armed track is armed in the audio engine
// for the lowest-numbered such track; disarming undoes exactly what arming
// did (the pairs are kept even when the audio engine refused one).
// User-interface thread only.
#pragma once

#include "win32/Win32Types.h"

class CSeq;

// The audio engine's inputs as arming sees them.
class ISeqAudioInputs {
 public:
  virtual BOOL ArmRecord(int nInput, int nTrack, BOOL bArm) = 0;
  virtual BOOL GetInputDescription(int nInput, LPSTR pszBuf, int cbBuf) = 0;

 protected:
  ~ISeqAudioInputs() = default;
};

// Null: the audio engine's own inputs (none until its inputs are linked).
void SeqSetAudioInputs(ISeqAudioInputs* pInputs);

// Does nothing while any input is armed.
void ArmAudioRecordInputs(CSeq* pSeq);
void DisarmAudioRecordInputs();
// The audio engine's description of an input; "" when it has none.
void SeqGetAudioInputName(int nInput, LPSTR pszBuf, int cbBuf);
// The input's track, or -1 when it is not armed (for checks).
int SeqGetArmedAudioInputTrack(int nInput);
