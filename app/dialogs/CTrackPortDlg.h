// Track Port: the output port of the Track Port command. The port value is
// the caller's: read at the start, written on OK (audio outputs below 0).
#pragma once

#include "CGenDialog.h"
#include "TrackPortList.h"

class CTrackPortDlg : public CGenDialog {
 public:
  CTrackPortDlg(int* pnPort, CWnd* pParent = nullptr);
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnDrawItem(int id, LPDRAWITEMSTRUCT dis) override;
  void OnMeasureItem(int id, LPMEASUREITEMSTRUCT mis) override;

  CComboBox m_port;
  int* m_pnPort;

 private:
  TrackPortMarks m_marks;
};

class CTrkEvtSelection;

// The Track Port command's question: starts at the port of the track the
// command works on (0 when it has none); FALSE on Cancel.
BOOL AskTrackPort(CTrkEvtSelection* pSel, int nTrack, int* pnPort);
