/*
 * Runs the dialog that chooses a track and the settings by which its notes get strings. The
 * constructor takes the values of the last OK, OnInitDialog fills the boxes, and LoadTrack puts
 * the chosen track's settings into members and controls. OnCommand then keeps controls, members
 * and fret box in step, and files the values of a track in m_Settings before another one loads.
 * The method is not a bound property, so SelectedMethod has to follow UpdateData wherever the
 * values are collected.
 */
#include "CGenerateTabDlg.h"

#include <algorithm>
#include <cstdlib>

#include "AfxCtrl.h"
#include "CSeq.h"
#include "CTabLayout.h"
#include "CTrack.h"
#include "CTrackTuning.h"
#include "GuitarRes.h"
#include "TabControls.h"

// The braces fill the fields by position, so their order must stay that of the declaration; two
// swapped ints would still compile.
TabSettings TabSettings::FromTuning(const CTrackTuning& t) {
  return {t.m_nMethod, t.m_nFingerSpan, t.m_nLowestFret, t.m_nFirstChannel, t.m_bSkipChannel10, t.m_nFrets};
}

void TabSettings::ToTuning(CTrackTuning& t) const {
  t.SetTabOptions(nMethod, nFingerSpan, nLowestFret, nFirstChannel, bSkipChannel10, nFrets);
}

CGenerateTabDlg::CValues& CGenerateTabDlg::Values() {
  // Made on the first call and handed out by reference, so what OnOK writes here is what the next
  // dialog's constructor reads.
  static CValues values;
  return values;
}

CGenerateTabDlg::CGenerateTabDlg(CSeq* pSeq, const std::vector<int>& candidates, CWnd* pParent)
    : CGenDialog(IDD_GENERATE_TAB, pParent), m_pSeq(pSeq), m_Candidates(candidates) {
  std::sort(m_Candidates.begin(), m_Candidates.end());
  // unique drops only neighbours, hence the sort before it: {3, 1, 3} becomes {1, 3}, and no track
  // gets two rows.
  m_Candidates.erase(std::unique(m_Candidates.begin(), m_Candidates.end()), m_Candidates.end());
  const CValues& v = Values();
  m_FingerSpan.m_nValue = v.nFingerSpan;
  m_LowestFret.m_nValue = v.nLowestFret;
  m_FirstChannel.m_nValue = v.nFirstChannel;
  m_SkipChannel10.m_bValue = v.bSkipChannel10;
  m_nMethod = v.nMethod;
  m_pSong = pSeq;
  BindProperty(IDC_TAB_FINGER_SPAN, &m_FingerSpan);
  BindProperty(IDC_TAB_LOWEST_FRET, &m_LowestFret);
  BindProperty(IDC_TAB_FIRST_CHANNEL, &m_FirstChannel);
  BindProperty(IDC_TAB_SKIP_CHANNEL10, &m_SkipChannel10);
}

BOOL CGenerateTabDlg::OnInitDialog() {
  CGenDialog::OnInitDialog();
  auto* list = static_cast<CListBox*>(GetDlgItem(IDC_TAB_TRACK_LIST));
  auto* methods = static_cast<CComboBox*>(GetDlgItem(IDC_TAB_METHOD));
  if (!list || !methods) return TRUE;
  int nSelect = 0;
  for (int n : m_Candidates) {
    CTrack* t = m_pSeq ? m_pSeq->GetTrack(n) : nullptr;
    CString name;
    if (t && !t->m_strName.empty()) {
      name = t->m_strName.c_str();
    } else {
      CString fmt;
      fmt.LoadString(IDS_TAB_UNTITLED_TRACK);
      name.Format(fmt, n + 1);
    }
    const int at = list->AddString(name);
    // The row carries the track number, since rows and track numbers differ as soon as a track is
    // not a candidate.
    list->SetItemData(at, (DWORD_PTR)n);
    if (n == Values().nTrack) nSelect = at;
  }
  list->SetCurSel(nSelect);
  // The methods must be in their box before LoadTrack, which selects one of them. The fret box is
  // created after it, so LoadTrack tests for its window.
  FillTabMethods(methods);
  LoadTrack(SelectedTrack());
  m_FretBox.SetWindow(m_FingerSpan.m_nValue, m_LowestFret.m_nValue);
  m_FretBox.Create(this, IDC_TAB_FRET_BOX);
  EnableForMethod();
  return TRUE;
}

int CGenerateTabDlg::SelectedTrack() const {
  auto* list = static_cast<CListBox*>(GetDlgItem(IDC_TAB_TRACK_LIST));
  const int row = list ? list->GetCurSel() : -1;
  return row < 0 ? -1 : (int)list->GetItemData(row);
}

int CGenerateTabDlg::SelectedMethod() const {
  auto* methods = static_cast<CComboBox*>(GetDlgItem(IDC_TAB_METHOD));
  const int row = methods ? methods->GetCurSel() : -1;
  return row < 0 ? m_nMethod : (int)methods->GetItemData(row);
}

// The edit field counts channels from 1 and TabSettings from 0: a shown 11 is stored as 10.
// LoadTrack adds the 1 back.
TabSettings CGenerateTabDlg::Current() const {
  return {m_nMethod, m_FingerSpan.m_nValue, m_LowestFret.m_nValue, m_FirstChannel.m_nValue - 1,
          m_SkipChannel10.m_bValue, m_nFrets};
}

void CGenerateTabDlg::LoadTrack(int nTrack) {
  m_nTrack = nTrack;
  CTrack* t = m_pSeq && nTrack >= 0 ? m_pSeq->GetTrack(nTrack) : nullptr;
  // A track shown before shows what was edited for it; a track without a
  // tuning keeps the values as they are.
  TabSettings s;
  auto it = m_Settings.find(nTrack);
  if (it != m_Settings.end()) s = it->second;
  else if (t && t->m_pTuning) s = TabSettings::FromTuning(*t->m_pTuning);
  else s = Current();
  m_nMethod = s.nMethod;
  m_nFrets = s.nFrets;
  m_FingerSpan.m_nValue = s.nFingerSpan;
  m_LowestFret.m_nValue = s.nLowestFret;
  m_FirstChannel.m_nValue = s.nFirstChannel + 1;
  m_SkipChannel10.m_bValue = s.bSkipChannel10;
  SelectTabMethod(static_cast<CComboBox*>(GetDlgItem(IDC_TAB_METHOD)), m_nMethod);
  CString frets;
  frets.Format("%d", m_nFrets);
  SetDlgItemText(IDC_TAB_FRETS, frets);
  // Clamped before the values go to the controls, because the number of frets may differ from that
  // of the track shown before.
  Clamp();
  UpdateData(FALSE);
  if (m_FretBox.m_hWnd) m_FretBox.SetWindow(m_FingerSpan.m_nValue, m_LowestFret.m_nValue);
}

// Fits the hand window onto the neck: the span gives way first, then the lowest fret moves down.
// With 21 frets, span 4 and lowest fret 19, the lowest fret ends at 17. The ranges follow from the
// result: span 2 to 4, lowest fret 0 to 17.
void CGenerateTabDlg::Clamp() {
  int& span = m_FingerSpan.m_nValue;
  int& lowest = m_LowestFret.m_nValue;
  span = std::min(span, m_nFrets);
  while (lowest > 0 && lowest + span > m_nFrets) lowest--;
  m_FingerSpan.SetRange(2, std::max(2, m_nFrets - lowest));
  m_LowestFret.SetRange(0, std::max(0, m_nFrets - span));
}

void CGenerateTabDlg::EnableForMethod() { EnableTabControls(this, m_nMethod, m_FretBox); }

BOOL CGenerateTabDlg::OnCommand(WPARAM w, LPARAM l) {
  const int id = LOWORD(w), code = HIWORD(w);
  if (id == IDC_TAB_TRACK_LIST && code == LBN_SELCHANGE) {
    const int next = SelectedTrack();
    if (next != m_nTrack) {
      if (!UpdateData(TRUE)) return TRUE;
      // The members still belong to the track being left. They are completed and filed under its
      // number before LoadTrack overwrites them.
      m_nMethod = SelectedMethod();
      if (m_nTrack >= 0) m_Settings[m_nTrack] = Current();
      LoadTrack(next);
      EnableForMethod();
    }
    return TRUE;
  }
  if (id == IDC_TAB_METHOD && code == CBN_SELCHANGE) {
    UpdateData(TRUE);
    m_nMethod = SelectedMethod();
    EnableForMethod();
    return TRUE;
  }
  if ((id == IDC_TAB_FINGER_SPAN || id == IDC_TAB_LOWEST_FRET) && code == EN_CHANGE) {
    BOOL ok = FALSE;
    // While a number is being typed only the fret box follows, with -1 in place of the value not
    // edited. Clamping waits until the field loses the focus.
    const int v = TabEditNumber(this, id, &ok);
    if (ok && m_FretBox.m_hWnd)
      m_FretBox.SetWindow(id == IDC_TAB_FINGER_SPAN ? v : -1, id == IDC_TAB_LOWEST_FRET ? v : -1);
    return TRUE;
  }
  if ((id == IDC_TAB_FINGER_SPAN || id == IDC_TAB_LOWEST_FRET) && code == EN_KILLFOCUS) {
    if (UpdateData(TRUE)) {
      Clamp();
      UpdateData(FALSE);
      m_FretBox.SetWindow(m_FingerSpan.m_nValue, m_LowestFret.m_nValue);
    } else if (CWnd* e = GetDlgItem(id)) {
      e->SendMessage(EM_UNDO);
    }
    return TRUE;
  }
  if (id == IDC_TAB_FIRST_CHANNEL && code == EN_KILLFOCUS) {
    BOOL ok = FALSE;
    const int v = TabEditNumber(this, id, &ok);
    if (!ok || v < 1 || v > 16) return TRUE;  // the binder reports it on OK
    int nChannel = v;
    // The member still holds the last value stored, which tells the direction: going from 11 to 10
    // gives 9, and from 9 to 10 gives 11.
    if (v == 10 && IsDlgButtonChecked(IDC_TAB_SKIP_CHANNEL10)) {
      // Channel 10 is stepped over in the direction the value came from.
      nChannel = m_FirstChannel.m_nValue == 11 ? 9 : 11;
      SetDlgItemInt(IDC_TAB_FIRST_CHANNEL, (UINT)nChannel);
    }
    m_FirstChannel.m_nValue = nChannel;
    return TRUE;
  }
  if (id == IDC_TAB_SKIP_CHANNEL10 && code == BN_CLICKED) {
    BOOL ok = FALSE;
    // The call to TabEditNumber sets ok, so ok must be tested after it in the condition.
    if (IsDlgButtonChecked(IDC_TAB_SKIP_CHANNEL10) && TabEditNumber(this, IDC_TAB_FIRST_CHANNEL, &ok) == 10 && ok)
      SetDlgItemInt(IDC_TAB_FIRST_CHANNEL, 11);
    return CGenDialog::OnCommand(w, l);
  }
  return CGenDialog::OnCommand(w, l);
}

void CGenerateTabDlg::OnOK() {
  // A field that cannot be read keeps the dialog open, with neither the shared values nor
  // m_Settings changed.
  if (!UpdateData(TRUE)) return;
  m_nMethod = SelectedMethod();
  Clamp();
  CValues& v = Values();
  v.nFingerSpan = m_FingerSpan.m_nValue;
  v.nLowestFret = m_LowestFret.m_nValue;
  v.nMethod = m_nMethod;
  v.nFirstChannel = m_FirstChannel.m_nValue;
  v.bSkipChannel10 = m_SkipChannel10.m_bValue;
  v.nTrack = m_nTrack;
  if (m_nTrack >= 0) m_Settings[m_nTrack] = Current();
  EndDialog(IDOK);
}
