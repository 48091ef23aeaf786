// Note Names and Drum Mode (dialog 265): whether the piano roll names its
// keyboard's rows and draws its notes as the instrument assigned to the
// track's port and channel says (mode 0), or by a note-name list and drum
// switch chosen here (mode 1). The caller sets mode, list and switch before
// it shows the dialog and reads them after OK.
#pragma once

#include "CGenDialog.h"
#include "CPropPlain.h"

class CNameList;

class CNoteNameListDlg : public CGenDialog {
 public:
  enum EMode { UseInstrument = 0, UseThese = 1 };
  class CPropMode : public CPropEnum {
   public:
    CPropMode() : CPropEnum(UseInstrument, UseInstrument, UseThese) {}
    CProperty* Clone() const override { return new CPropMode(*this); }
  };

  CNoteNameListDlg(int nPort, int nChannel, CWnd* pParent = nullptr);

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnCommand(WPARAM w, LPARAM l) override;

  CPropMode m_mode;
  CNameList* m_pList = nullptr;  // not owned
  CPropBool m_drum;

 private:
  void EnableChoice(BOOL bThese);
  int m_nPort, m_nChannel;
};
