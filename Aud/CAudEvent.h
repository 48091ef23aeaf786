// One audio clip of the audio engine: the object that a wave event of a song
// holds. Made and destroyed only through the static functions; the song's
// event record owns the clip it points to.
#pragma once

#include "win32/Win32Types.h"

class CAudEvent {
 public:
  // A new empty clip (hot spot 0, anchor 0, volume 26575, material 1,
  // length 0), or null when memory runs out. The caller owns it.
  static CAudEvent* Create();
  // Frees a clip; null is ignored.
  static void Destroy(CAudEvent* pEvent);

  // A copy with the same audio, settings and envelopes, owned by the caller;
  // null when memory runs out.
  CAudEvent* CreateClone() const;

  LONG GetHotSpot() const { return m_lHotSpot; }
  void SetHotSpot(LONG l) { m_lHotSpot = l; }
  LONG GetAnchorPoint() const { return m_lAnchorPoint; }
  void SetAnchorPoint(LONG l) { m_lAnchorPoint = l; }
  int GetVolume() const { return m_nVolume; }
  void SetVolume(int n) { m_nVolume = n; }
  // Negative values read as 0.
  int GetMaterialType() const { return m_nMaterialType < 0 ? 0 : m_nMaterialType; }
  void SetMaterialType(int n) { m_nMaterialType = n; }

  // Length of the clip's audio in samples; 0 for an empty clip.
  LONG GetDuration() const { return m_lDuration; }

  // Inserts a stretch of silence of the given length (samples) at a position
  // within [0, duration]. FALSE for a position outside it or a negative length.
  BOOL InsertSilence(LONG lPosition, LONG lLength);

  // Samples from the start of the audio to its reference point: the part of
  // a start sample that the song's tick grid cannot express.
  LONG m_lHotSpot;
  // A second offset, subtracted like the hot spot when the clip is placed.
  LONG m_lAnchorPoint;
  // 0..32767; the song shows it as 0..127.
  int m_nVolume;
  // What kind of sound the clip holds, for the time-stretch component.
  int m_nMaterialType;

 private:
  CAudEvent();
  CAudEvent(const CAudEvent&) = default;
  CAudEvent& operator=(const CAudEvent&) = delete;
  virtual ~CAudEvent();

  // Total length of the clip's regions, in samples.
  LONG m_lDuration;
};
