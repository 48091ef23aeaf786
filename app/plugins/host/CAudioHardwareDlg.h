// Options > Audio Hardware: the audio driver libraries of the install that
// the program knows, found in the library folder, and the user's choice of
// one stored in the profile (AudExtDLL). The engine opens the driver only
// when the program starts, so a new choice counts from the next start.
#pragma once

#include <string>
#include <vector>

#include "AfxCtrl.h"
#include "CGenDialog.h"

class CAudioHardwareDlg : public CGenDialog {
 public:
  // A driver library the program knows: its file in the library folder and
  // the description it is listed by.
  struct Driver {
    const char* pszFile;
    const char* pszDescription;
  };

  explicit CAudioHardwareDlg(CWnd* pParent = nullptr);
  ~CAudioHardwareDlg() override;
  BOOL OnInitDialog() override;
  void OnOK() override;

  // The text a description is listed by: the common ending of the drivers'
  // descriptions is cut from a longer one.
  static std::string ListedName(const char* pszDescription);
  // The table of known drivers (a test may give its own; null: the built-in one).
  static void SetDriverTable(const Driver* pTable, int nCount);

 private:
  CListBox m_list;
  std::vector<char*> m_paths;  // full paths, index = list position (owned copies)
  int m_nInitial;              // the item selected at the start, -1: none
};
