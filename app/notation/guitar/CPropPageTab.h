// The Tablature page: a track's generation method and hand window, its
// number of frets and its strings (count and open pitches), with the
// tuning presets. Its stored state (the 15 bound values, in binding order)
// is the form of a tablature preset.
#pragma once

#include "CFretBoxCtl.h"
#include "CGenPropertyPage.h"
#include "CPropPlain.h"

class CTrack;

class CPropPageTab : public CGenPropertyPage {
 public:
  enum { PresetCount = 16 };
  struct TuningPreset {
    UINT nName;
    int nStrings;
    int nPitch[8];  // string 1 first; past the count the last repeats
  };
  static const TuningPreset s_Presets[PresetCount];
  // The first preset with these strings, -1 for none.
  static int MatchPreset(int nStrings, const int* pPitches);

  explicit CPropPageTab(CTrack* pTrack);

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnCommand(WPARAM w, LPARAM l) override;

  // Clamps the window and the frets into one another's ranges.
  void Clamp();
  // The values into a tuning: options, string count, the strings' pitches.
  void StoreInto(class CTrackTuning& t) const;
  CFretBoxCtl& GetFretBox() { return m_FretBox; }

  CPropEnum m_Method{2, 0, 3};
  CPropInt m_FingerSpan{4, 2, 24};
  CPropInt m_LowestFret{0, 0, 20};
  CPropInt m_FirstChannel{11, 1, 16};
  CPropBool m_SkipChannel10{FALSE};
  CPropInt m_Frets{21, 19, 24};
  CPropInt m_Strings{6, 1, 8};
  CPropPitch m_Pitch[8];

 private:
  void EnableForMethod();
  void EnableStrings();
  void SelectMatchingPreset();

  CTrack* m_pTrack;
  CFretBoxCtl m_FretBox{4, 0};
};
