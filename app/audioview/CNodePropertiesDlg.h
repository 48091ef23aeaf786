// Node Properties (dialog 566): one envelope node's time in samples and its
// magnitude in hundredths of a display unit (dB for volume, percent left
// to right for pan). The time keeps between the node's neighbours and
// within its clip; the first node's time cannot change.
#pragma once

#include <memory>

#include "CGenDialog.h"
#include "CPropPlain.h"

class CSeq;

class CNodePropertiesDlg : public CGenDialog {
 public:
  enum { IDD = 566, IdTime = 1675, IdMagnitude = 1676, IdUnits = 1776 };
  CNodePropertiesDlg(CSeq* pSong, int nTimeFormat, int nLowest, int nMagnitude, LONG nSample, DWORD dwParam,
                     BOOL bTimeMayChange, CWnd* pParent);
  ~CNodePropertiesDlg() override;

  // The samples the time may take (both ends included).
  void SetTimeRange(LONG nFirst, LONG nLast);

  // The magnitude's units: hundredths of dB for volume, of a percent from
  // full left (-100) to full right (100) for pan.
  static int LowerLimit(DWORD dwParam, int nBitDepth);
  static int ToDisplay(DWORD dwParam, float fValue, int nLowest);
  static float FromDisplay(DWORD dwParam, int nDisplay, int nLowest);

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void OnDestroy() override;

  std::unique_ptr<CPropInt> m_pTime;
  std::unique_ptr<CPropIntFix100> m_pMagnitude;
  DWORD m_dwParam;
  BOOL m_bTimeMayChange;
  int m_nTimeFormat = 2;  // always samples
  LONG m_nSample;
  int m_nMagnitude;
  // The time format the dialog last closed with, for the program.
  static int s_nTimeFormat;
};
