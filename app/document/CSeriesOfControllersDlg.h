// Insert Series of Controllers: the kind (pitch wheel, controller, RPN,
// NRPN), the number (picked by name from the instrument of the first
// selected track, or typed), the MIDI channel, the begin and end values and
// the time range. The values are the caller's; a kind's switch resets the
// two values to 0 in that kind's range.
#pragma once

#include "AfxCtrl.h"
#include "CGenDialog.h"
#include "CPropPlain.h"
#include "CPropTime.h"

class CNameList;
class CInstrument;
class CTrkEvtSelection;

class CSeriesOfControllersDlg : public CGenDialog {
 public:
  enum { IDD = 237 };
  CSeriesOfControllersDlg(CPropTime* pFrom, CPropTime* pThru, CPropInt* pNumber, CPropInt* pChannel, CPropInt* pBegin,
                          CPropInt* pEnd, CPropEnum* pKind, CTrkEvtSelection* pSel, CWnd* pParent = nullptr);
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM w, LPARAM l) override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;
  // The number list of a kind (0 wheel .. 3 NRPN): null for the wheel.
  CNameList* ListOf(int nKind) const;
  void Refresh();
  int CheckedKind() const;

  CComboBox m_numbers;
  CPropInt* m_pNumber;
  CPropInt* m_pBegin;
  CPropInt* m_pEnd;
  CPropEnum* m_pKind;
  CTrkEvtSelection* m_pSel;
  CInstrument* m_pInstrument = nullptr;
};
