// "Patch Browser": every named patch of one instrument across its banks,
// filtered by a search text, to pick a bank and patch by name. Given a
// track, each row selected is applied to the track at once so that it can
// be heard, and Cancel gives the track back the bank and patch it had.
// The last ten search texts are kept under the key "Patch Browser".
#pragma once

#include <string>

#include "AfxCtrl.h"
#include "CGenDialog.h"
#include "CListCtrl.h"

class CInstrument;
class CNameList;
class CTrack;

class CPatchBrowserDlg : public CGenDialog {
 public:
  enum { kMaxRecent = 10 };
  enum Column { kColName = 0, kColBank = 1, kColPatch = 2 };

  // The instrument may be null: the default patch names are listed.
  CPatchBrowserDlg(CInstrument* pInstrument, CTrack* pTrack, CWnd* pParent = nullptr);

  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM w, LPARAM l) override;
  BOOL OnNotify(WPARAM w, LPARAM l, LRESULT* result) override;
  void OnOK() override;
  void OnCancel() override;

  // The row's bank and patch: the patch in the high half, the bank as a
  // signed 16-bit number in the low half.
  static LPARAM PackRow(int nBank, int nPatch) { return (LPARAM)(((DWORD)nPatch << 16) | ((DWORD)nBank & 0xFFFF)); }
  static int RowBank(LPARAM data) { return (int)(short)(data & 0xFFFF); }
  static int RowPatch(LPARAM data) { return (int)((data >> 16) & 0xFFFF); }

  // The choice after OK: -1 is no bank.
  int m_nBank = -1;
  int m_nPatch = 0;

  // The sort of the list, for its compare function.
  struct SortState {
    CInstrument* pInstrument;
    int nColumn;
    BOOL bAscending;
  };

 private:
  void Fill();
  void ListNames(const CNameList* list, int nBank, const std::string& search);
  void Sort();
  void SaveRecent();
  void OnRowChanged(const NMLISTVIEW* nm);

  CInstrument* m_pInstrument;
  CTrack* m_pTrack;
  int m_nTrackBank = -1;
  int m_nTrackPatch = -1;
  SortState m_sort;
  CListCtrl m_list;
  CComboBox m_search;
};

// The browser for a track (the instrument on its port and channel); on OK
// the track keeps the chosen bank and patch, also given in the optional
// out arguments. TRUE on OK. Null: FALSE.
BOOL RunPatchBrowserForTrack(CTrack* pTrack, CWnd* pParent = nullptr, int* pnBank = nullptr, int* pnPatch = nullptr);
