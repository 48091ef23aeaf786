// A tablature preset applied to a track without showing the page: the 15
// values of the Tablature page's stored state (method, finger span, lowest
// fret, first channel one-based, skip channel 10, frets, strings, eight
// pitches), read from a preset's stream. What a stream holds is clamped to
// the ranges the page binds, so that a damaged or foreign preset cannot put
// impossible settings into a tuning.
#pragma once

#include <memory>

#include "Unknwn.h"

class CComboBox;
class CPlugInPresets;
class CTrack;
class CTrackTuning;

class CTabPreset : public IPersistStream {
 public:
  enum { ValueCount = 15 };
  CTabPreset();
  // Bound to a preset box: the stored tablature presets fill it with none
  // selected; choosing one (ApplySelected) applies it to the track.
  CTabPreset(CComboBox* pCombo, CTrack* pTrack);
  virtual ~CTabPreset();

  void SetTrack(CTrack* pTrack) { m_pTrack = pTrack; }
  // Empties the box and fills it again (after presets were saved or
  // deleted elsewhere), none selected.
  void RefreshList();
  // Reads the box's selected preset and stores it into the track's tuning;
  // FALSE when nothing is selected, the preset cannot be read or the track
  // has no tuning.
  BOOL ApplySelected();
  // Stores the values into the track's tuning (as the settings dialog's OK
  // does); FALSE for a track without one.
  BOOL ApplyToTrack() const;
  void StoreInto(CTrackTuning& t) const;

  STDMETHOD(QueryInterface)(REFIID iid, void** out) override;
  // Counted, never deleting: the owner deletes the preset.
  STDMETHOD_(ULONG, AddRef)() override { return (ULONG)++m_nRef; }
  STDMETHOD_(ULONG, Release)() override { return (ULONG)--m_nRef; }
  STDMETHOD(GetClassID)(CLSID*) override { return E_FAIL; }
  STDMETHOD(IsDirty)() override { return S_OK; }
  STDMETHOD(Load)(IStream* stream) override;
  // Presets are only read here.
  STDMETHOD(Save)(IStream*, BOOL) override { return S_OK; }
  STDMETHOD(GetSizeMax)(ULARGE_INTEGER* size) override;

  int m_nMethod = 2, m_nFingerSpan = 4, m_nLowestFret = 0, m_nFirstChannel = 10;
  BOOL m_bSkipChannel10 = FALSE;
  int m_nFrets = 21, m_nStrings = 6;
  int m_nPitch[8] = {64, 59, 55, 50, 45, 40, 40, 40};

 private:
  struct Advise;
  CTrack* m_pTrack = nullptr;
  CComboBox* m_pCombo = nullptr;
  LONG m_nRef = 0;
  std::unique_ptr<Advise> m_pAdvise;
  std::unique_ptr<CPlugInPresets> m_pManager;
  BOOL m_bApplied = FALSE;
};
