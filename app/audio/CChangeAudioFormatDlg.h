// Change Audio Format: the bit depth the song's audio is rewritten at, and
// whether it is dithered. The list holds the project depths other than the
// song's own; Dither is offered only while the chosen depth is lower.
#pragma once

#include "CGenDialog.h"
#include "CPropPlain.h"

class CChangeAudioFormatDlg : public CGenDialog {
 public:
  // The project depths, by list index.
  static constexpr int kDepths[] = {16, 24};
  static constexpr int kDepthCount = 2;

  // nCurrentBits: the song's depth now.
  explicit CChangeAudioFormatDlg(int nCurrentBits, CWnd* pParent = nullptr);
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM w, LPARAM l) override;
  void OnOK() override;

  // The depth of a list index (16 for any but 1).
  static int DepthOf(int nIndex) { return nIndex == 1 ? 24 : 16; }

  // In: the proposed entry and dither; out: the chosen ones.
  int m_nIndex;
  CPropBool m_dither{TRUE};

 private:
  void EnableDither();
  // The list index (into kDepths) of the selected entry, -1 for none.
  int SelectedIndex() const;
  int m_nCurrentBits;
};
