// A stereo mix of tracks as a source, in track time: [first, end) as given,
// mixed by a stereo mixer of its own with the tracks' volumes and pans.
// Reads outside the range give silence.
#pragma once

#include <memory>
#include <vector>

#include "CAudioSource.h"
#include "CDict.h"

class CAudMixer;
class CAudTrack;

class CAudioStereoSource : public CAudioSource {
 public:
  CAudioStereoSource(CAudTrack* left, CAudTrack* right, LONG first, LONG end, LONG bufferBytes);
  CAudioStereoSource(const CDict<int, CAudTrack*>& tracks, LONG first, LONG end, LONG bufferBytes);
  ~CAudioStereoSource() override;
  // FALSE when the mixer could not be made.
  BOOL IsValid() const;
  BOOL GetWaveData(LONG first, LONG end, char* buffer) override;
  BOOL GetWaveDataFloat(LONG first, LONG end, float* buffer) override;
  int GetNumChannels() override { return 2; }

 private:
  void MakeMixer();
  BOOL Read(LONG first, LONG end, void* buffer, bool wide);

  CDict<int, CAudTrack*> m_tracks;
  std::unique_ptr<CAudMixer> m_pMixer;
  LONG m_lBufferBytes;
};
