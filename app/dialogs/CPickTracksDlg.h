// Pick Tracks: several tracks out of all 256 track numbers of the song of
// the active project window, rows as in Pick Track. The set given is
// selected at the start; on OK it holds exactly the selected rows' indices.
// Cancel leaves it alone.
#pragma once

#include "CGenDialog.h"
#include "CSet.h"

class CPickTracksDlg : public CGenDialog {
 public:
  explicit CPickTracksDlg(CSet<int>& tracks, CWnd* pParent = nullptr);

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnMeasureItem(int id, LPMEASUREITEMSTRUCT mis) override;
  void OnDrawItem(int id, LPDRAWITEMSTRUCT dis) override;

 private:
  CSet<int>& m_tracks;
};
