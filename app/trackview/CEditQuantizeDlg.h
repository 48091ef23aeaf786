// The Quantize page: the nine values of Quantize, the resolution in a box
// that offers the note values by name and takes a tick count typed in. The
// sheet's OK is enabled only while starts or durations are to change.
#pragma once

#include "AfxCtrl.h"
#include "CGenPropertyPage.h"

struct CQuantizeProps;

class CEditQuantizeDlg : public CGenPropertyPage {
 public:
  explicit CEditQuantizeDlg(CQuantizeProps* pProps);

  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  BOOL OnCommand(WPARAM w, LPARAM l) override;

 private:
  // The song's ticks per quarter note (the active song's; 120 without one).
  static int Timebase();
  void FillResolution();
  void ReadResolution();
  void UpdateOkButton();

  CQuantizeProps* m_pProps;
  CComboBox m_resolution;
};
