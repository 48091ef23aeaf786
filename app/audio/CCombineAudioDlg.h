// Combine Audio Events: how overlapping parts of the combined events mix,
// "&Polyphonic" (value 0, all parts heard at once) or "&Monophonic" (value
// 1, one part at a time).
#pragma once

#include "CGenDialog.h"
#include "CPropPlain.h"

class CCombineAudioDlg : public CGenDialog {
 public:
  enum { Polyphonic = 0, Monophonic = 1 };
  explicit CCombineAudioDlg(CWnd* pParent = nullptr);

  CPropEnum m_mode{Polyphonic, Polyphonic, Monophonic};
};
