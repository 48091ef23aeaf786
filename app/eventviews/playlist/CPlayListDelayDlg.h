// The Delay dialog of a play list entry: no delay, a key press, or a wait
// of the given seconds.
#pragma once

#include "CGenDialog.h"
#include "CPlayListDoc.h"
#include "CPropPlain.h"

class CPlayListDelayDlg : public CGenDialog {
 public:
  explicit CPlayListDelayDlg(CWnd* pParent = nullptr);
  // The entry's delay into the dialog, and back from it after OK.
  void FromSong(const CPlayListDoc::CSong& song);
  void ToSong(CPlayListDoc::CSong* pSong) const;

  CPropEnum m_mode;  // CPlayListDoc::CSong::EDelayMode
  CPropInt m_seconds;
};
