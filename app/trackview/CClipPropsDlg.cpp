/*
 * Shows the gathered values and turns the user's input into values and apply flags, which Run
 * reads after DoModal. The constructor copies the values out of the gathering object, which is
 * afterwards only read. The colour is kept in m_nColor and the default box together, and
 * UpdateSwatch brings box and swatch in line with it.
 */
#include "CClipPropsDlg.h"

#include "CClipProperties.h"
#include "CColorDialog.h"
#include "ScreenColors.h"
#include "TrackViewRes.h"

CClipPropsDlg::CClipPropsDlg(CClipProperties* pGather, CWnd* pParent)
    : CGenDialog(IDD_CLIP_PROPERTIES, pParent), m_nColor(pGather->m_nColor), m_pGather(pGather) {
  m_bApplyName.m_bValue = pGather->m_bApplyName;
  m_name.m_strText = pGather->m_strName;
  m_bApplyStart.m_bValue = pGather->m_bApplyStart;
  m_start.m_nValue = pGather->m_nStart;
  m_length.m_nValue = pGather->m_nLength;
  m_bApplyColor.m_bValue = pGather->m_bApplyColor;
  BindProperty(IDC_CLIP_NAME, &m_name);
  BindProperty(IDC_CLIP_START, &m_start);
  BindProperty(IDC_CLIP_LENGTH, &m_length);
}

BOOL CClipPropsDlg::OnInitDialog() {
  CGenDialog::OnInitDialog();
  CString linked;
  linked.Format("%d", m_pGather->m_nLinked);
  SetDlgItemText(IDC_CLIP_LINKED, linked);
  if (CWnd* w = GetDlgItem(IDC_CLIP_LINKED)) w->EnableWindow(m_pGather->m_bSingle);
  if (!m_pGather->m_bSingle) {
    // An empty field stands for differing names; OnOK reads it the same way.
    if (!m_bApplyName.m_bValue) SetDlgItemText(IDC_CLIP_NAME, "");
    if (!m_pGather->m_bSameStart) {
      SetDlgItemText(IDC_CLIP_START, "");
      SetDlgItemText(IDC_CLIP_LENGTH, "");
    }
    if (CWnd* w = GetDlgItem(IDC_CLIP_START)) w->EnableWindow(m_pGather->m_bSameStart);
    // With several clips the box starts indeterminate even when their colours agree.
    CheckDlgButton(IDC_CLIP_DEFAULT_COLOR, BST_INDETERMINATE);
  }
  if (CWnd* w = GetDlgItem(IDC_CLIP_LENGTH)) w->EnableWindow(FALSE);
  m_swatch.SubclassDlgItem(IDC_CLIP_SWATCH, this);
  // Must come before UpdateSwatch, which does nothing until it is set.
  m_bInitialized = TRUE;
  UpdateSwatch();
  return TRUE;
}

void CClipPropsDlg::UpdateSwatch() {
  if (!m_bInitialized) return;
  if (IsDlgButtonChecked(IDC_CLIP_DEFAULT_COLOR) != BST_INDETERMINATE) {
    CheckDlgButton(IDC_CLIP_DEFAULT_COLOR, m_nColor == (COLORREF)-1 ? BST_CHECKED : BST_UNCHECKED);
    m_swatch.SetColor(CClipProperties::GetColorOrDefault(m_nColor, m_pGather->m_bAudio));
  } else {
    m_swatch.SetColor(GetSysColor(COLOR_BTNFACE));
  }
  if (m_swatch.m_hWnd) m_swatch.Invalidate();
}

void CClipPropsDlg::ChooseColor() {
  COLORREF custom[16] = {};
  LoadCustomColors(custom, 16);
  CColorDialog picker(CClipProperties::GetColorOrDefault(m_nColor, m_pGather->m_bAudio),
                      CC_RGBINIT | CC_FULLOPEN, this);
  picker.m_cc.lpCustColors = custom;
  const BOOL ok = picker.DoModal() == IDOK;
  // The custom colours are kept even if the picker is cancelled.
  SaveCustomColors(custom, 16);
  if (!ok) return;
  m_nColor = picker.GetColor();
  m_bApplyColor.m_bValue = TRUE;
  // The box must leave its indeterminate state first, or UpdateSwatch would show the button face
  // instead of the new colour.
  CheckDlgButton(IDC_CLIP_DEFAULT_COLOR, BST_UNCHECKED);
  UpdateSwatch();
}

void CClipPropsDlg::OnDefaultBox() {
  // The box has cycled on: unchecked, checked, indeterminate.
  switch (IsDlgButtonChecked(IDC_CLIP_DEFAULT_COLOR)) {
    case BST_UNCHECKED:
      // Unchecking fixes the present default as the clip's own colour, so it no longer follows the
      // screen colour.
      m_nColor = CClipProperties::GetDefaultColor(m_pGather->m_bAudio);
      m_bApplyColor.m_bValue = TRUE;
      break;
    case BST_CHECKED:
      m_nColor = (COLORREF)-1;
      m_bApplyColor.m_bValue = TRUE;
      break;
    default: m_bApplyColor.m_bValue = FALSE; break;
  }
  UpdateSwatch();
}

BOOL CClipPropsDlg::OnCommand(WPARAM w, LPARAM l) {
  if (HIWORD(w) == BN_CLICKED && LOWORD(w) == IDC_CLIP_CHOOSE_COLOR) {
    ChooseColor();
    return TRUE;
  }
  if (HIWORD(w) == BN_CLICKED && LOWORD(w) == IDC_CLIP_DEFAULT_COLOR) {
    // The base class handles the click first; OnDefaultBox then reads the box's new state.
    const BOOL r = CGenDialog::OnCommand(w, l);
    OnDefaultBox();
    return r;
  }
  return CGenDialog::OnCommand(w, l);
}

// A single clip takes name and start as they stand, even an empty name. For several clips an empty
// name means that each keeps its own, and the start applies only if its field was enabled because
// all starts agreed.
void CClipPropsDlg::OnOK() {
  if (m_pGather->m_bSingle) {
    m_bApplyName.m_bValue = TRUE;
    m_bApplyStart.m_bValue = TRUE;
  } else {
    CString name;
    GetDlgItemText(IDC_CLIP_NAME, name);
    m_bApplyName.m_bValue = !name.IsEmpty();
    CWnd* start = GetDlgItem(IDC_CLIP_START);
    m_bApplyStart.m_bValue = start && start->IsWindowEnabled();
  }
  if (IsDlgButtonChecked(IDC_CLIP_DEFAULT_COLOR) != BST_INDETERMINATE) m_bApplyColor.m_bValue = TRUE;
  CGenDialog::OnOK();
}

void CClipPropsDlg::OnCancel() {
  m_bApplyName.m_bValue = m_bApplyStart.m_bValue = m_bApplyColor.m_bValue = FALSE;
  CGenDialog::OnCancel();
}
