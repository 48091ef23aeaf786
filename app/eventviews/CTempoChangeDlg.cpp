/*
 * Connects the controls of a property page to the members of a CCmdTempoChangeProps and keeps
 * their enabled state in step with the chosen method. Values travel through DoDataExchange in both
 * directions; the curve box is carried by hand there, the rest by the base class. Clicks go
 * through OnCommand, which stores the lock ticks and enables the controls anew. The page holds
 * only a pointer to the properties, so they have to outlive it.
 */
#include "CTempoChangeDlg.h"

#include <memory>

#include "AfxMsg.h"
#include "CBaseApp.h"
#include "CCmdTempoChangeProps.h"
#include "CDocCommandHooks.h"
#include "CUntypedTime.h"
#include "CWnd.h"
#include "EditCmdsRes.h"

namespace {
// The method buttons in value order.
constexpr int kMethodIds[] = {IDC_TCHG_RANGE,    IDC_TCHG_SET,       IDC_TCHG_GRADUAL,
                              IDC_TCHG_SCALE_TO, IDC_TCHG_CHANGE_BY, IDC_TCHG_SCALE_BY};
// Every control that belongs to one method or to the random variation.
constexpr int kMethodControls[] = {
    IDC_TCHG_START,     IDC_TCHG_END,          IDC_TCHG_LOCK_START,     IDC_TCHG_LOCK_END,
    IDC_TCHG_STEP,      IDC_TCHG_DENSITY,      IDC_TCHG_SET_VALUE,      IDC_TCHG_GRADUAL_FROM,
    IDC_TCHG_GRADUAL_TO, IDC_TCHG_LOCK_GRADUAL_FROM, IDC_TCHG_LOCK_GRADUAL_TO, IDC_TCHG_CURVE,
    IDC_TCHG_ENDS_AT,   IDC_TCHG_FITS_TO,      IDC_TCHG_ENDS_AT_VALUE,  IDC_TCHG_FITS_TO_VALUE,
    IDC_TCHG_CHANGE_BY_VALUE, IDC_TCHG_SCALE_BY_VALUE, IDC_TCHG_RANDOMIZE, IDC_TCHG_RANDOM_RANGE,
    IDC_TCHG_TENDENCY};
}  // namespace

CTempoChangeDlg::CTempoChangeDlg(CCmdTempoChangeProps* pProps)
    : CGenPropertyPage(IDD_TEMPO_CHANGE), m_pProps(pProps) {
  CCmdTempoChangeProps& p = *pProps;
  BindProperty(IDC_TCHG_START, &p.m_startTempo);
  BindProperty(IDC_TCHG_END, &p.m_endTempo);
  BindProperty(IDC_TCHG_STEP, &p.m_step);
  BindProperty(IDC_TCHG_DENSITY, &p.m_density);
  BindProperty(IDC_TCHG_SET_VALUE, &p.m_setTempo);
  BindProperty(IDC_TCHG_LOCK_START, &p.m_bLockStart);
  BindProperty(IDC_TCHG_LOCK_END, &p.m_bLockEnd);
  // The six method buttons share this one binding, made on the first of them.
  BindProperty(IDC_TCHG_RANGE, &p.m_method);
  BindProperty(IDC_TCHG_GRADUAL_FROM, &p.m_gradualFrom);
  BindProperty(IDC_TCHG_GRADUAL_TO, &p.m_gradualTo);
  BindProperty(IDC_TCHG_LOCK_GRADUAL_FROM, &p.m_bLockGradualFrom);
  BindProperty(IDC_TCHG_LOCK_GRADUAL_TO, &p.m_bLockGradualTo);
  // The curve is persisted with the others and exchanged by the page's list.
  BindProperty(-1, &p.m_curve);
  BindProperty(IDC_TCHG_ENDS_AT, &p.m_scaleMethod);
  BindProperty(IDC_TCHG_ENDS_AT_VALUE, &p.m_endsAt);
  BindProperty(IDC_TCHG_FITS_TO_VALUE, &p.m_fitsTo);
  BindProperty(IDC_TCHG_CHANGE_BY_VALUE, &p.m_changeBy);
  BindProperty(IDC_TCHG_SCALE_BY_VALUE, &p.m_scaleBy);
  BindProperty(IDC_TCHG_RANDOMIZE, &p.m_bRandomize);
  BindProperty(IDC_TCHG_RANDOM_RANGE, &p.m_randomRange);
  BindProperty(IDC_TCHG_TENDENCY, &p.m_tendency);
  BindProperty(IDC_TCHG_DELETE_REDUNDANT, &p.m_bDeleteRedundant);
}

BOOL CTempoChangeDlg::OnInitDialog() {
  CGenPropertyPage::OnInitDialog();
  // Audio follows no tempo change in this program; the randomize method and
  // its second number decide nothing: none is offered.
  for (int id : {IDC_TCHG_STRETCH, IDC_TCHG_RANDOM_BY, IDC_TCHG_RANDOM_WITHIN, IDC_TCHG_RANDOM_SPARE})
    if (CWnd* w = GetDlgItem(id)) {
      w->EnableWindow(FALSE);
      if (id == IDC_TCHG_STRETCH) w->ShowWindow(SW_HIDE);
    }
  // Runs after the base class has initialised the page, because the enabling is decided by which
  // buttons are checked at that moment.
  ApplyEnabling();
  return TRUE;
}

void CTempoChangeDlg::DoDataExchange(CDataExchange* dx) {
  // The combo box is attached on the first exchange only. Its content is cleared and refilled so
  // that the positions are known: 0 for steps, 1 for the curve. These positions are the numbers
  // stored in m_curve, so the order of the two strings must not change.
  if (!m_curve.m_hWnd) {
    DDX_Control(dx, IDC_TCHG_CURVE, m_curve);
    m_curve.ResetContent();
    m_curve.AddString("in steps of 1.00 BPM");
    m_curve.AddString("along a curve");
  }
  {
    // Both objects exist only while the boxes are being read, and the braces end their life right
    // after the base exchange. Moving them out of this block would keep them alive through the
    // curve exchange as well.
    std::unique_ptr<CUntypedTime> keepEnd, keepLength;
    if (dx->m_bSaveAndValidate) {
      keepEnd = std::make_unique<CUntypedTime>(this, IDC_TCHG_ENDS_AT_VALUE, m_pProps->m_endsAt, GetActiveSeq());
      keepLength = std::make_unique<CUntypedTime>(this, IDC_TCHG_FITS_TO_VALUE, m_pProps->m_fitsTo, GetActiveSeq());
    }
    CGenPropertyPage::DoDataExchange(dx);
  }
  int curve = m_pProps->m_curve.m_nValue;
  DDX_CBIndex(dx, IDC_TCHG_CURVE, curve);
  if (dx->m_bSaveAndValidate) {
    // Everything but 1 is stored as 0, including the -1 that a combo box without a selection
    // gives.
    m_pProps->m_curve.m_nValue = curve == 1 ? 1 : 0;
  } else {
    ApplyEnabling();
  }
}

// Reads the buttons themselves, since m_method may still hold the earlier choice while a click is
// being handled. The position in kMethodIds is the result: with IDC_TCHG_GRADUAL checked the loop
// returns 2.
int CTempoChangeDlg::CheckedMethod() {
  for (int i = 0; i < (int)(sizeof kMethodIds / sizeof kMethodIds[0]); i++)
    if (IsDlgButtonChecked(kMethodIds[i]) == BST_CHECKED) return i;
  return m_pProps->m_method.GetInt();
}

void CTempoChangeDlg::Enable(int nId, BOOL bOn) {
  if (CWnd* w = GetDlgItem(nId)) w->EnableWindow(bOn);
}

// Switches off every control in kMethodControls, then switches on those the method needs, so
// nothing stays enabled from the previous method. A control that belongs to a method must be in
// that table, or it will not be switched off. With SetTempo chosen, the value box and the
// randomize box come on, and the random range and tendency only if randomize is ticked.
void CTempoChangeDlg::ApplyEnabling() {
  if (!m_hWnd) return;
  for (int id : kMethodControls) Enable(id, FALSE);
  auto checked = [&](int id) { return IsDlgButtonChecked(id) == BST_CHECKED; };
  const int method = CheckedMethod();
  switch (method) {
    case CCmdTempoChangeProps::TempoRange:
      Enable(IDC_TCHG_START, !checked(IDC_TCHG_LOCK_START));
      Enable(IDC_TCHG_END, !checked(IDC_TCHG_LOCK_END));
      for (int id : {IDC_TCHG_LOCK_START, IDC_TCHG_LOCK_END, IDC_TCHG_STEP, IDC_TCHG_DENSITY}) Enable(id, TRUE);
      break;
    case CCmdTempoChangeProps::SetTempo: Enable(IDC_TCHG_SET_VALUE, TRUE); break;
    case CCmdTempoChangeProps::ChangeGradually:
      Enable(IDC_TCHG_GRADUAL_FROM, !checked(IDC_TCHG_LOCK_GRADUAL_FROM));
      Enable(IDC_TCHG_GRADUAL_TO, !checked(IDC_TCHG_LOCK_GRADUAL_TO));
      for (int id : {IDC_TCHG_LOCK_GRADUAL_FROM, IDC_TCHG_LOCK_GRADUAL_TO, IDC_TCHG_CURVE}) Enable(id, TRUE);
      break;
    case CCmdTempoChangeProps::ScaleToSelection:
      Enable(IDC_TCHG_ENDS_AT, TRUE);
      Enable(IDC_TCHG_FITS_TO, TRUE);
      // One of the two value boxes is enabled, never both; with neither button checked it is the
      // "ends at" box.
      Enable(IDC_TCHG_ENDS_AT_VALUE, !checked(IDC_TCHG_FITS_TO));
      Enable(IDC_TCHG_FITS_TO_VALUE, checked(IDC_TCHG_FITS_TO));
      break;
    case CCmdTempoChangeProps::ChangeBy: Enable(IDC_TCHG_CHANGE_BY_VALUE, TRUE); break;
    case CCmdTempoChangeProps::ScaleBy: Enable(IDC_TCHG_SCALE_BY_VALUE, TRUE); break;
    default: break;
  }
  // Every method but the scaling to a new end writes tempos that may vary.
  if (method != CCmdTempoChangeProps::ScaleToSelection) {
    Enable(IDC_TCHG_RANDOMIZE, TRUE);
    Enable(IDC_TCHG_RANDOM_RANGE, checked(IDC_TCHG_RANDOMIZE));
    Enable(IDC_TCHG_TENDENCY, checked(IDC_TCHG_RANDOMIZE));
  }
}

BOOL CTempoChangeDlg::OnCommand(WPARAM w, LPARAM l) {
  const BOOL bResult = CGenPropertyPage::OnCommand(w, l);
  if (HIWORD(w) != BN_CLICKED) return bResult;
  const int id = LOWORD(w);
  // A lock tick is stored at once and on its own, without a full exchange that would also read
  // boxes the user is still typing in.
  if (id == IDC_TCHG_LOCK_START) m_pProps->m_bLockStart.m_bValue = IsDlgButtonChecked(id) == BST_CHECKED;
  if (id == IDC_TCHG_LOCK_END) m_pProps->m_bLockEnd.m_bValue = IsDlgButtonChecked(id) == BST_CHECKED;
  if (id == IDC_TCHG_LOCK_GRADUAL_FROM) m_pProps->m_bLockGradualFrom.m_bValue = IsDlgButtonChecked(id) == BST_CHECKED;
  if (id == IDC_TCHG_LOCK_GRADUAL_TO) m_pProps->m_bLockGradualTo.m_bValue = IsDlgButtonChecked(id) == BST_CHECKED;
  ApplyEnabling();
  return bResult;
}

void InstallTempoChangePage() {
  CDocCommandHooks::Get().makeTempoChangePage = [](CCmdTempoChangeProps* pProps) -> CPropertyPage* {
    // Each call makes a new page and keeps no pointer to it, so the receiver of the page is
    // responsible for its lifetime.
    return new CTempoChangeDlg(pProps);
  };
}
