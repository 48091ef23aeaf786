/*
 * Works on copies of the group's members. OnInitDialog takes one record per member into
 * m_memberValues, which owns them; the list box rows carry pointers to these records, and
 * m_pCurrent is the record behind the selected row. Typed text goes through OnCommand and
 * OnEditChange into m_start and m_end, and TakeOverEdits moves it into the current record when the
 * selection changes, on Swap or on OK. m_bEditsChanged says that such a transfer is due. OnOK
 * writes the records back to the controls, or changes nothing but the group's type.
 */
#include "CBaseManageGroupsDlg.h"

#include <algorithm>
#include <climits>
#include <cstdio>

#include "CBaseConsoleControl.h"
#include "CDC.h"
#include "ConsoleKitRes.h"

CBaseManageGroupsDlg::CGroupMemberValues::CGroupMemberValues(CBaseConsoleControl* pControl) : m_pControl(pControl) {
  if (!pControl) return;
  m_fValue = pControl->GetValue();
  pControl->GetNormalRange(&m_fStart, &m_fEnd);
}

CBaseManageGroupsDlg::CBaseManageGroupsDlg(CTypedPtrArray<CPtrArray, CBaseConsoleGroupMgr*>* pGroups,
                                           int nGroupCount, CWnd* pParent, CBaseConsoleGroupMgr* pGroup)
    : CGenDialog(IDD_CONSOLE_GROUPS, pParent), m_nGroupCount(nGroupCount), m_pGroup(pGroup), m_pGroups(pGroups) {
  if (!m_pGroup && pGroups && pGroups->GetSize() > 0) m_pGroup = pGroups->GetAt(0);
  BindProperty(IDC_GROUP_ABSOLUTE, &m_type);
  BindProperty(IDC_GROUP_START, &m_start);
  BindProperty(IDC_GROUP_END, &m_end);
}

CBaseManageGroupsDlg::~CBaseManageGroupsDlg() { FreeMemberValues(); }

void CBaseManageGroupsDlg::FreeMemberValues() {
  while (!m_memberValues.IsEmpty()) delete m_memberValues.RemoveHead();
  // m_pCurrent points into the list just emptied, so it must go with the records.
  m_pCurrent = nullptr;
  m_nCurrent = -1;
}

CBaseManageGroupsDlg::CGroupMemberValues* CBaseManageGroupsDlg::GetMemberValues(int i) const {
  POSITION pos = m_memberValues.FindIndex(i);
  return pos ? m_memberValues.GetAt(pos) : nullptr;
}

void CBaseManageGroupsDlg::DoDataExchange(CDataExchange* dx) {
  CGenDialog::DoDataExchange(dx);
  DDX_Control(dx, IDC_GROUP_MEMBERS, m_list);
}

namespace {

// A value shown as an integer: truncated, and kept inside int's range.
int Whole(float v) {
  // NaN is the one value unequal to itself and shows as 0. The bounds come before the cast because
  // converting a float outside int's range is undefined; 2147483520 is the largest float below
  // 2^31.
  if (!(v == v)) return 0;
  return v >= 2147483520.0f ? INT_MAX : v <= -2147483648.0f ? INT_MIN : (int)v;
}

}  // namespace

CString CBaseManageGroupsDlg::LineOf(const CGroupMemberValues* v) {
  CString name;
  if (v->m_pControl) v->m_pControl->GetName(name);
  CString line;
  line.Format("%s\t%d\t%d", name.GetString(), Whole(v->m_fStart), Whole(v->m_fEnd));
  return line;
}

void CBaseManageGroupsDlg::EnableCustomFields(BOOL bOn) {
  for (int id : {IDC_GROUP_MEMBERS, IDC_GROUP_START, IDC_GROUP_END, IDC_GROUP_SWAP})
    if (CWnd* w = GetDlgItem(id)) w->EnableWindow(bOn);
  if (!bOn) {
    // SetDlgItemText sends EN_CHANGE before it returns; the raised counter makes OnEditChange
    // ignore it, so clearing the fields does not count as an edit.
    ++m_nSettingText;
    SetDlgItemText(IDC_GROUP_START, "");
    SetDlgItemText(IDC_GROUP_END, "");
    --m_nSettingText;
  }
}

BOOL CBaseManageGroupsDlg::OnInitDialog() {
  CGenDialog::OnInitDialog();
  CString format, caption;
  if (!format.LoadString(IDS_GROUP_CAPTION)) format = "Group %s Properties";
  caption.Format(format, m_pGroup ? m_pGroup->GetName().GetString() : "");
  SetWindowText(caption);
  const int type = m_pGroup ? (int)m_pGroup->GetType() : 0;
  m_type.Set(type);
  for (int id : {IDC_GROUP_ABSOLUTE, IDC_GROUP_RELATIVE, IDC_GROUP_CUSTOM}) CheckDlgButton(id, BST_UNCHECKED);
  CheckDlgButton(type == 1 ? IDC_GROUP_RELATIVE : type == 2 ? IDC_GROUP_CUSTOM : IDC_GROUP_ABSOLUTE, BST_CHECKED);
  if (type == 2) {
    EnableCustomFields(TRUE);
  } else {
    EnableCustomFields(FALSE);
    m_list.ResetContent();
  }
  // The start column at half the list's width, the end column at three
  // quarters, in dialog units of the dialog's font.
  if (m_list.m_hWnd) {
    CClientDC dc(this);
    CFont* old = dc.SelectObject(GetFont());
    const CSize ext = dc.GetTextExtent("AaBbCcDdEeFfGgHhIiJjKkLlMmNnOoPpQqRrSsTtUuVvWwXxYyZz");
    dc.SelectObject(old);
    // The average character width, from the 52 letters measured. A horizontal dialog unit is a
    // quarter of it, so a list 200 pixels wide with w = 6 gives 200 * 4 / 6 = 133 units and stops
    // at 66 and 99.
    const int w = std::max(1, (int)((ext.cx + 25) / 52));
    CRect rc;
    m_list.GetWindowRect(&rc);
    const int t1 = (rc.Width() * 4 / w) / 2;
    const int stops[2] = {t1, t1 + t1 / 2};
    m_list.SetTabStops(2, stops);
  }
  FreeMemberValues();
  if (m_pGroup)
    for (int i = 0; i < m_pGroup->GetMemberCount(); ++i)
      m_memberValues.AddTail(new CGroupMemberValues(m_pGroup->GetMember(i)));
  if (type == 2) {
    FillList();
    if (CWnd* w = GetDlgItem(IDC_GROUP_SWAP)) w->EnableWindow(TRUE);
  } else if (CWnd* w = GetDlgItem(IDC_GROUP_SWAP)) {
    w->EnableWindow(FALSE);
  }
  // The program has no help page for the dialog.
  if (CWnd* w = GetDlgItem(57670)) w->EnableWindow(FALSE);
  return TRUE;
}

BOOL CBaseManageGroupsDlg::FillList() {
  m_list.ResetContent();
  for (POSITION pos = m_memberValues.GetHeadPosition(); pos;) {
    CGroupMemberValues* v = m_memberValues.GetNext(pos);
    const int i = m_list.AddString(LineOf(v));
    if (i < 0) return FALSE;
    // The row only borrows the record. OnSelChange gets it back from here, so a row without item
    // data could not be edited.
    m_list.SetItemData(i, (DWORD_PTR)v);
  }
  m_list.SetCurSel(0);
  if (m_memberValues.IsEmpty()) {
    m_nCurrent = -1;
    m_pCurrent = nullptr;
  } else {
    // SetCurSel sends no LBN_SELCHANGE, so the first member's values are put into the edits by a
    // direct call.
    OnSelChange();
  }
  return TRUE;
}

void CBaseManageGroupsDlg::ShowEdits(int nStart, int nEnd) {
  // Set by hand because OnEditChange, which would read the texts into the properties, is held off
  // below. TakeOverEdits reads the properties, not the texts.
  m_start.m_nValue = nStart;
  m_end.m_nValue = nEnd;
  CString a, b;
  a.Format("%d", nStart);
  b.Format("%d", nEnd);
  ++m_nSettingText;
  SetDlgItemText(IDC_GROUP_START, a);
  SetDlgItemText(IDC_GROUP_END, b);
  --m_nSettingText;
}

void CBaseManageGroupsDlg::ReplaceLine(int nIndex, CGroupMemberValues* v) {
  if (nIndex < 0) return;
  const int sel = m_list.GetCurSel();
  // A list box cannot change a row's text, so the row is deleted and inserted anew; its item data
  // and, if it was selected, the selection are lost with it and must be put back.
  m_list.DeleteString((UINT)nIndex);
  const int at = m_list.InsertString(nIndex, LineOf(v));
  if (at >= 0) m_list.SetItemData(at, (DWORD_PTR)v);
  if (sel == nIndex) m_list.SetCurSel(nIndex);
}

void CBaseManageGroupsDlg::TakeOverEdits() {
  if (!m_pCurrent) return;
  m_pCurrent->m_fStart = (float)m_start.GetInt();
  m_pCurrent->m_fEnd = (float)m_end.GetInt();
  // Start may lie above end, as after a swap, while std::clamp needs its bounds in order. With
  // start 100, end 20 and value 110 the value becomes 100.
  const float lo = std::min(m_pCurrent->m_fStart, m_pCurrent->m_fEnd);
  const float hi = std::max(m_pCurrent->m_fStart, m_pCurrent->m_fEnd);
  m_pCurrent->m_fValue = std::clamp(m_pCurrent->m_fValue, lo, hi);
  if (m_nCurrent != -1) ReplaceLine(m_nCurrent, m_pCurrent);
}

void CBaseManageGroupsDlg::OnSelChange() {
  // Must run before m_nCurrent and m_pCurrent move on: the edits still belong to the member that
  // was selected until now.
  if (m_pCurrent && m_bEditsChanged) TakeOverEdits();
  m_nCurrent = m_list.GetCurSel();
  if (m_nCurrent == -1) return;
  m_pCurrent = reinterpret_cast<CGroupMemberValues*>(m_list.GetItemData(m_nCurrent));
  if (!m_pCurrent) return;
  ShowEdits(Whole(m_pCurrent->m_fStart), Whole(m_pCurrent->m_fEnd));
  m_bEditsChanged = FALSE;
}

void CBaseManageGroupsDlg::OnEditChange() {
  if (m_nSettingText) return;
  m_bEditsChanged = TRUE;
  // A field the user has just emptied is not a value yet.
  CString a, b;
  GetDlgItemText(IDC_GROUP_START, a);
  GetDlgItemText(IDC_GROUP_END, b);
  if (a.IsEmpty() || b.IsEmpty()) return;
  UpdateData(TRUE);
}

void CBaseManageGroupsDlg::OnSwap() {
  if (!m_pCurrent) return;
  if (m_bEditsChanged) TakeOverEdits();
  const float s = m_pCurrent->m_fStart, e = m_pCurrent->m_fEnd, v = m_pCurrent->m_fValue;
  m_pCurrent->m_fStart = e;
  m_pCurrent->m_fEnd = s;
  // Mirrors the value within the range, so it stays as far from the start as before: start 0, end
  // 127, value 100 become start 127, end 0, value 27.
  m_pCurrent->m_fValue = e - v + s;
  ShowEdits(Whole(m_pCurrent->m_fStart), Whole(m_pCurrent->m_fEnd));
  m_bEditsChanged = FALSE;
  ReplaceLine(m_nCurrent, m_pCurrent);
}

// Only the rows go; the records stay in m_memberValues, so a return to Custom lists them again
// with the values taken over so far.
void CBaseManageGroupsDlg::OnTypeAbsolute() {
  m_type.Set(0);
  m_list.ResetContent();
  EnableCustomFields(FALSE);
}

void CBaseManageGroupsDlg::OnTypeRelative() {
  m_type.Set(1);
  m_list.ResetContent();
  EnableCustomFields(FALSE);
}

void CBaseManageGroupsDlg::OnTypeCustom() {
  m_type.Set(2);
  // FillList ends in OnSelChange, which would take leftover edits over into the former member;
  // clearing the flag and m_pCurrent first prevents that.
  m_bEditsChanged = FALSE;
  EnableCustomFields(TRUE);
  m_pCurrent = nullptr;
  m_nCurrent = -1;
  FillList();
}

void CBaseManageGroupsDlg::OnOK() {
  // The bound values as the dialog shows them; a value out of range keeps
  // the dialog open with its message. Emptied edits (no member shown) hold
  // nothing to read.
  CString a, b;
  GetDlgItemText(IDC_GROUP_START, a);
  GetDlgItemText(IDC_GROUP_END, b);
  if (!a.IsEmpty() && !b.IsEmpty() && !UpdateData(TRUE)) return;
  if (m_pGroup) {
    const int oldType = (int)m_pGroup->GetType();
    const int newType = m_type.GetInt();
    // A change to type 0 or 1 drops the edited ranges and values and leaves the members in place.
    // An unchanged type, or a change to Custom, writes every record back.
    if (newType != oldType && newType != 2) {
      m_pGroup->SetType((CBaseConsoleGroupMgr::EGroupType)newType);
    } else {
      if (m_bEditsChanged) TakeOverEdits();
      for (POSITION pos = m_memberValues.GetHeadPosition(); pos;) {
        CGroupMemberValues* v = m_memberValues.GetNext(pos);
        if (!v->m_pControl) continue;
        // Each control leaves the group before its range and value are set, so it is not a member
        // while they change. Walking the records rather than the group keeps the loop independent
        // of the shrinking member list.
        m_pGroup->RemoveControl(v->m_pControl, TRUE);
        v->m_pControl->SetNormalRange(v->m_fStart, v->m_fEnd);
        v->m_pControl->SetValue(v->m_fValue, 0);
      }
      // The type is set between the two passes, once the recorded controls are out; they then join
      // again in their recorded order under the new type.
      m_pGroup->SetType((CBaseConsoleGroupMgr::EGroupType)newType);
      for (POSITION pos = m_memberValues.GetHeadPosition(); pos;) {
        CGroupMemberValues* v = m_memberValues.GetNext(pos);
        if (v->m_pControl) m_pGroup->AddControl(v->m_pControl);
      }
    }
  }
  FreeMemberValues();
  EndDialog(IDOK);
}

void CBaseManageGroupsDlg::OnCancel() {
  FreeMemberValues();
  CGenDialog::OnCancel();
}

BOOL CBaseManageGroupsDlg::OnCommand(WPARAM w, LPARAM l) {
  const UINT id = LOWORD(w), code = HIWORD(w);
  switch (id) {
    case IDC_GROUP_ABSOLUTE:
      if (code == BN_CLICKED) OnTypeAbsolute();
      break;
    case IDC_GROUP_RELATIVE:
      if (code == BN_CLICKED) OnTypeRelative();
      break;
    case IDC_GROUP_CUSTOM:
      if (code == BN_CLICKED) OnTypeCustom();
      break;
    case IDC_GROUP_MEMBERS:
      if (code == LBN_SELCHANGE) OnSelChange();
      break;
    case IDC_GROUP_START:
    case IDC_GROUP_END:
      if (code == EN_CHANGE) OnEditChange();
      break;
    case IDC_GROUP_SWAP:
      if (code == BN_CLICKED) OnSwap();
      // Swap ends here whatever the code; the other ids go on to the base class after their
      // handler.
      return TRUE;
    default: break;
  }
  return CGenDialog::OnCommand(w, l);
}
