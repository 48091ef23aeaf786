// Track Sources: the record source of many tracks at once. For every track
// number the user picks no source, MIDI Omni, a set of MIDI channels or one
// audio input; on OK the sources are written into the tracks, a track is
// made where a source was given to an empty number, and each change is
// recorded for the macro recorder.
#pragma once

#include <set>

#include "AfxCtrl.h"
#include "CGenDialog.h"
#include "CListCtrl.h"

class CTarvelinDoc;

class CTrackSourcesPropPage : public CGenDialog {
 public:
  static constexpr DWORD kOmni = 0x80000000u;
  static constexpr int kTracks = 256;

  explicit CTrackSourcesPropPage(CWnd* pParent = nullptr);

  // Runs the page for the song of the document, with nTrack (-1: none)
  // selected, and writes what it chose. TRUE on OK.
  static BOOL ApplyChannelTable(CTarvelinDoc* pDoc, int nTrack);

  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM w, LPARAM l) override;
  BOOL OnNotify(WPARAM w, LPARAM l, LRESULT* result) override;

  // The text of the second column for a track's input and mask.
  static CString SourceText(int nInput, DWORD dwMask);

  int m_inputs[kTracks];
  DWORD m_masks[kTracks];
  std::set<int> m_selected;
  CString m_names[kTracks];  // the existing tracks' names
  bool m_exists[kTracks] = {};

 private:
  void RefreshControls();
  void UpdateRowText(int n);
  void ApplyKind(int nRadio);
  void ToggleChannel(int k);
  void EnableChannels(BOOL bOn);

  CListCtrl m_list;
  CComboBox m_input;
  BOOL m_bFilling = FALSE;
};

// The grid's and the Track menu's way in: the page with nTrack marked.
BOOL RunTrackSourcesPage(CTarvelinDoc* pDoc, int nTrack);
// Installs the Track menu's Sources command.
void InstallTrackSources();
