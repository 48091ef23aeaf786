// Select Fretboard Track: one track out of a subset of the tracks of the
// song of the active project window, listed in the subset's order as
// "%3d: name" (the index + 1); indices without a track are left out. On OK
// the index becomes the selected row's, -1 when none is selected.
#pragma once

#include <vector>

#include "CGenDialog.h"

class CPickTrackSubsetDlg : public CGenDialog {
 public:
  CPickTrackSubsetDlg(const std::vector<int>& subset, int* pnTrack, CWnd* pParent = nullptr);

  BOOL OnInitDialog() override;
  void OnOK() override;

 private:
  std::vector<int> m_subset;
  int* m_pnTrack;
};
