// Regenerate Tablature: one of the candidate tracks and how its notes get
// their strings. The values shown first are the program's for the whole
// run (those of the dialog's last OK), then the chosen track's tuning's.
// Settings edited for a track are collected per track and handed to the
// command on OK, which stores them in the tunings within its undo step;
// Cancel leaves every tuning as it was.
#pragma once

#include <map>
#include <vector>

#include "CGenDialog.h"
#include "CPropPlain.h"
#include "CFretBoxCtl.h"

class CSeq;
class CTrackTuning;

// A tuning's generator settings; the first channel zero-based.
struct TabSettings {
  int nMethod = 2, nFingerSpan = 4, nLowestFret = 0, nFirstChannel = 10;
  BOOL bSkipChannel10 = FALSE;
  int nFrets = 21;

  static TabSettings FromTuning(const CTrackTuning& t);
  void ToTuning(CTrackTuning& t) const;
  bool operator==(const TabSettings&) const = default;
};

class CGenerateTabDlg : public CGenDialog {
 public:
  struct CValues {
    int nFingerSpan = 4, nLowestFret = 0, nFirstChannel = 11;  // one-based
    BOOL bSkipChannel10 = FALSE;
    int nMethod = 2, nTrack = 0;
  };
  static CValues& Values();

  // Candidates: track numbers of the song, in any order.
  CGenerateTabDlg(CSeq* pSeq, const std::vector<int>& candidates, CWnd* pParent = nullptr);

  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnCommand(WPARAM w, LPARAM l) override;

  // After OK: the chosen track and the settings of every track shown.
  int GetTrack() const { return m_nTrack; }
  const std::map<int, TabSettings>& GetSettings() const { return m_Settings; }
  CFretBoxCtl& GetFretBox() { return m_FretBox; }

 private:
  void LoadTrack(int nTrack);
  TabSettings Current() const;
  void Clamp();
  void EnableForMethod();
  int SelectedMethod() const;
  int SelectedTrack() const;

  CSeq* m_pSeq;
  std::vector<int> m_Candidates;
  std::map<int, TabSettings> m_Settings;
  int m_nTrack = -1;  // the track whose values the controls show
  int m_nFrets = 21;
  int m_nMethod = 2;
  CPropInt m_FingerSpan{4, 2, 24};
  CPropInt m_LowestFret{0, 0, 24};
  CPropInt m_FirstChannel{11, 1, 16};
  CPropBool m_SkipChannel10{FALSE};
  CFretBoxCtl m_FretBox{4, 0};
};
