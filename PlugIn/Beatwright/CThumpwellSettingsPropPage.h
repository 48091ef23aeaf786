// The "Settings" dialog of Beatwright's editor (dialog 106): the drum map
// (changed in place with the keypad's plus and minus and the bracket keys,
// which stay even when the dialog is cancelled), the output port and
// channel, and the content folder.
#pragma once

#include <string>

#include "CThumpwell.h"
#include "afx/AfxCtrl.h"
#include "afx/CDialog.h"
#include "afx/CListCtrl.h"

class CThumpwellSettingsPropPage final : public CDialog {
 public:
  CThumpwellSettingsPropPage(CThumpwell* plugIn, CWnd* parent);

  // The drum-map row's new entry for a key (+1, -1, -10, +10), or -1 when
  // the key changes nothing there.
  static int StepDrumNote(int note, UINT vk);
  // Applies a key to the map row (what the list's keys do).
  BOOL StepDrumRow(int row, UINT vk);

  std::string m_strFolder;
  int m_nPort = 0;
  int m_nChannel = 0;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnCommand(WPARAM w, LPARAM l) override;
  BOOL OnNotify(WPARAM w, LPARAM l, LRESULT* result) override;

 private:
  void ShowRow(int row);

  CThumpwell* m_pPlugIn;
  CListCtrl m_map;
  CComboBox m_port, m_channel;
};
