// Define Groove: shows the source groove (its size, length and timebase)
// and the groove folder, and asks for the library file and the pattern name
// it is saved under, in the own or the plain format; "&Delete" removes the
// named pattern from the file. OK stores the file and pattern names as the
// program's Groove Quantize choice; the caller saves the groove.
#pragma once

#include <string>

#include "AfxCtrl.h"
#include "CGenDialog.h"
#include "CPropPlain.h"

struct GrooveData;

class CGrooveDefineDlg : public CGenDialog {
 public:
  CGrooveDefineDlg(GrooveData* pGroove, LPCSTR pszSource, CWnd* pParent = nullptr);

  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM w, LPARAM l) override;
  void OnOK() override;

  // Brings the format box and the buttons up to the file and pattern named.
  void Update();
  void Delete();

  CPropBool m_bOwnFormat{TRUE};
  BOOL m_bLibraryChanged = FALSE;  // a groove was deleted

 private:
  std::string FilePath() const;
  CString FileText() const;
  CString PatternText() const;
  void RefillPatterns();

  GrooveData* m_pGroove;
  CString m_strSource;
  CComboBox m_file, m_pattern;
  BOOL m_bFileExists = FALSE, m_bGrooveExists = FALSE;
};
