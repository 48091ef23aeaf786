// The Fade/Envelope dialog: a list of stock curves over the envelope
// control. Choosing a curve, or Reset, loads it into the control and drops
// the edits; after OK the chosen stock type is m_nType and the control's
// nodes are the curve. For a crossfade the caption and the list are the
// crossfade's.
#pragma once

#include "CGenDialog.h"

class CEnvelopeCtl;

class CFadeEnvelopeDlg : public CGenDialog {
 public:
  CFadeEnvelopeDlg(CEnvelopeCtl* pEnvelope, int nType, BOOL bCrossfade, CWnd* pParent = nullptr);

  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM w, LPARAM l) override;

  // A curve of the list: its name's string and its stock type.
  struct CCurve {
    UINT nNameId;
    int nType;
  };
  // The list's curves in order (fades, or crossfades).
  static const CCurve* GetCurves(BOOL bCrossfade, int* pnCount);

  int m_nType;

 private:
  void TakeSelectedCurve();

  CEnvelopeCtl* m_pEnvelope;
  BOOL m_bCrossfade;
};
