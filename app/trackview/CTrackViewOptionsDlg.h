// Track View Options: the clips pane's display and double-click options.
// The pane fills the values, and on OK takes them back and stores them; the
// dialog only binds them to its controls. The minimum clip width has no
// control, and the dialog turns its use off when it opens.
#pragma once

#include "CGenDialog.h"
#include "CPropPlain.h"

class CTrackViewOptionsDlg : public CGenDialog {
 public:
  // The items of both double-click lists, index 0 first.
  static constexpr int kViewerCount = 8;
  static LPCSTR GetViewerName(int nIndex);

  explicit CTrackViewOptionsDlg(CWnd* pParent = nullptr);
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;

  CPropBool m_bVerticalRules;
  CPropBool m_bDrawClipNames;
  CPropBool m_bDrawClipContents;
  CPropBool m_bSetNowOnRightClick;
  CPropBool m_bAudioAsDb;
  CPropBool m_bUseMinClipWidth;
  CPropInt m_nMinClipWidth{1, 1, 2000};
  int m_nAudioViewer = -1;
  int m_nMidiViewer = -1;
};
