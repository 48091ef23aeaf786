// The named times of a song in one list: Now, the beginning and end, the
// selection's From and Thru, the punch and loop points, then every marker,
// each shown with its SMPTE time, a lock for markers locked to SMPTE, its
// measure:beat:tick time and its name. OK hands back the picked line's time.
#pragma once

#include <vector>

#include "CGenDialog.h"

class CBaseDocument;

class CMarkerPickDlg : public CGenDialog {
public:
  enum { IDD = 890 };
  CMarkerPickDlg(CBaseDocument* owner, CWnd* parent = nullptr);

  // The picked time in ticks; -1 unless the dialog ended with OK on a line.
  LONG GetPickedTime() const { return m_lPickedTime; }

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnDrawItem(int id, LPDRAWITEMSTRUCT dis) override;
  BOOL OnCommand(WPARAM w, LPARAM l) override;

  struct Line {
    DWORD bLocked;   // 1 for a marker locked to SMPTE time
    LONG lTime;      // ticks
  };
  CListBox m_list;
  CBaseDocument* m_pOwner;
  std::vector<Line> m_lines;
  LONG m_lPickedTime = -1;
};
