/*
 * Lets the user pick a stock curve and edit it in an envelope control that the caller supplies.
 * The caller loads the first curve into the control before the dialog runs, since OnInitDialog
 * only creates its window and selects m_nType in the list. Later choices go through
 * TakeSelectedCurve, which updates the type and the nodes together.
 */
#include "CFadeEnvelopeDlg.h"

#include "AfxCtrl.h"
#include "AfxMsg.h"
#include "AfxRes.h"
#include "AudioCmdRes.h"
#include "CEnvelopeCtl.h"

namespace {
const CFadeEnvelopeDlg::CCurve kFades[] = {
    {IDS_FADE_EXP_IN, 4},    {IDS_FADE_EXP_OUT, 5},   {IDS_FADE_INVEXP_IN, 6},
    {IDS_FADE_INVEXP_OUT, 7}, {IDS_FADE_LINEAR_IN, 2}, {IDS_FADE_LINEAR_OUT, 3},
};
// These are the same stock types that the fade list uses for its three OUT curves.
const CFadeEnvelopeDlg::CCurve kCrossfades[] = {
    {IDS_XFADE_EXP, 5},
    {IDS_XFADE_INVEXP, 7},
    {IDS_XFADE_LINEAR, 3},
};
}  // namespace

const CFadeEnvelopeDlg::CCurve* CFadeEnvelopeDlg::GetCurves(BOOL bCrossfade, int* pnCount) {
  if (bCrossfade) {
    *pnCount = (int)(sizeof kCrossfades / sizeof kCrossfades[0]);
    return kCrossfades;
  }
  *pnCount = (int)(sizeof kFades / sizeof kFades[0]);
  return kFades;
}

CFadeEnvelopeDlg::CFadeEnvelopeDlg(CEnvelopeCtl* pEnvelope, int nType, BOOL bCrossfade, CWnd* pParent)
    : CGenDialog(IDD_FADE_ENVELOPE, pParent), m_nType(nType), m_pEnvelope(pEnvelope), m_bCrossfade(bCrossfade) {}

BOOL CFadeEnvelopeDlg::OnInitDialog() {
  CGenDialog::OnInitDialog();
  if (m_bCrossfade) SetWindowText(AfxLoadResString(IDS_XFADE_CAPTION).c_str());
  auto* list = static_cast<CComboBox*>(GetDlgItem(IDC_FADE_NAME));
  int n = 0;
  const CCurve* curves = GetCurves(m_bCrossfade, &n);
  if (list) {
    for (int i = 0; i < n; i++) {
      const int at = list->AddString(AfxLoadResString(curves[i].nNameId).c_str());
      if (at < 0) continue;
      // The type travels with the entry, so TakeSelectedCurve needs no lookup in the table.
      list->SetItemData(at, (DWORD_PTR)curves[i].nType);
      if (curves[i].nType == m_nType) list->SetCurSel(at);
    }
  }
  // Create refuses a control without a usable curve; the dialog then ends as cancelled.
  if (m_pEnvelope && !m_pEnvelope->Create(this, IDC_FADE_ENVELOPE)) {
    EndDialog(IDCANCEL);
    return TRUE;
  }
  return TRUE;
}

// Reset uses this too: loading the selected type again replaces the edited nodes. m_nType changes
// at once, even if the dialog is cancelled later.
void CFadeEnvelopeDlg::TakeSelectedCurve() {
  auto* list = static_cast<CComboBox*>(GetDlgItem(IDC_FADE_NAME));
  const int sel = list ? list->GetCurSel() : -1;
  // With nothing selected, type and curve stay as they are.
  if (sel < 0) return;
  m_nType = (int)list->GetItemData(sel);
  if (m_pEnvelope) m_pEnvelope->LoadStockFade(m_nType);
}

BOOL CFadeEnvelopeDlg::OnCommand(WPARAM w, LPARAM l) {
  const UINT id = LOWORD(w), code = HIWORD(w);
  if ((id == IDC_FADE_NAME && code == CBN_SELCHANGE) || (id == IDC_FADE_RESET && code == BN_CLICKED)) {
    TakeSelectedCurve();
    return TRUE;
  }
  return CGenDialog::OnCommand(w, l);
}
