// Track Properties: where a track plays (source, port, channel, bank-select
// method, bank, patch) and its Key+, Vel+, pan and volume in one place.
// Every change goes to the track at once, so that it is heard while the
// dialog is open; Cancel gives the track back what it had at the start.
// The caller fills the exchanged values and the typed values from the track
// before running it and reads them after OK.
#pragma once

#include "AfxCtrl.h"
#include "CGenDialog.h"
#include "CPropPlain.h"
#include "CToolTipCtrl.h"
#include "TrackPortList.h"

class CTarvelinDoc;
class CTrack;

class CTrackPropsDlg : public CGenDialog {
 public:
  // The record input mask: bit n MIDI channel n + 1; this bit MIDI omni.
  static constexpr DWORD kOmni = 0x80000000u;
  // The grid's column ids that put their field in front (any other: the port).
  enum { kColSource = 3, kColKeyPlus = 4, kColVelPlus = 5, kColChannel = 8, kColBank = 9, kColPatch = 10,
         kColVolume = 11, kColPan = 12 };

  CTrackPropsDlg(CTarvelinDoc* pDoc, int nTrack, CWnd* pTrackView, int nFocusColumn, CWnd* pParent = nullptr);

  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  BOOL OnCommand(WPARAM w, LPARAM l) override;
  void OnDrawItem(int id, LPDRAWITEMSTRUCT dis) override;
  void OnMeasureItem(int id, LPMEASUREITEMSTRUCT mis) override;

  // Exchanged with the caller.
  DWORD m_dwRecInputMask = 0;
  int m_nRecInput = -1;  // audio input; -1 none
  int m_nPort = 0;
  int m_nChannel = -1;   // -1 none, else 0..15
  int m_nBankSelMethod = 0;
  int m_nBank = -1;      // -1 none, else 0..16383
  int m_nPatch = -1;     // -1 none, else 0..127
  CPropPitchOfs m_keyPlus{0, -127, 127};
  CPropInt m_velPlus{0, -127, 127};
  CPropInt m_pan{-1, -1, 127};
  CPropInt m_volume{-1, -1, 127};

  // The number a bank text stands for: its leading number clamped to
  // -1..16383 when it starts with a digit, else -1 (none).
  static int BankFromText(const char* psz);

 private:
  struct Kept {
    int port, channel, bank, patch, keyPlus, velPlus, pan, volume, method;
  };
  CTrack* Track() const;
  void Echo();
  int ReadBank();
  void FillBanks(int nBank);
  void FillPatches(int nIndex);
  void FillSources();
  void ShowMethod();
  int SelectedPort() const;
  int SelectedChannel() const;
  void OnPortSelected();
  void OnChannelSelected();
  void OnOutputChanged(CTrack* t);
  void OnBankSelected();
  void OnBankEdited();
  void OnBrowse();
  void EnableBrowse();
  void OnTypedValue(int id);
  void OnInstruments();

  CTarvelinDoc* m_pDoc;
  int m_nTrack;
  CWnd* m_pTrackView;
  int m_nFocusColumn;
  int m_nLastPortIndex = -1;
  Kept m_kept{};
  BOOL m_bLive = FALSE;      // the controls are filled: changes go to the track
  BOOL m_bSettingBank = FALSE;  // the bank text is being put back
  TrackPortMarks m_marks;
  CToolTipCtrl m_tip;
  CComboBox m_port, m_channel, m_method, m_bank, m_patch, m_source;
};

// The caller's part around the dialog for a track of a song document (the
// track must exist): fills the dialog from the track and, on OK, stores its
// values in the track (the record source only while the song does not play),
// records them and tells the views. TRUE on OK.
BOOL RunTrackPropsDlg(CTarvelinDoc* pDoc, int nTrack, CWnd* pTrackView, int nFocusColumn);
