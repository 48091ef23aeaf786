// The "Group Properties" dialog of a fader group: its linking type and, for
// a Custom group, each member's start and end value (the ends of its normal
// range), with Swap to turn a member round. The group changes only on OK.
#pragma once

#include "AfxColl.h"
#include "AfxCtrl.h"
#include "CBaseConsoleGroupMgr.h"
#include "CGenDialog.h"
#include "CPropEnumOf.h"

class CBaseConsoleControl;

class CBaseManageGroupsDlg : public CGenDialog {
public:
  // One member as the dialog shows and edits it.
  class CGroupMemberValues {
  public:
    explicit CGroupMemberValues(CBaseConsoleControl* pControl);
    float m_fValue = 0.0f;
    float m_fStart = 0.0f;
    float m_fEnd = 0.0f;
    CBaseConsoleControl* m_pControl;
  };

  // Null: the first group of the array.
  CBaseManageGroupsDlg(CTypedPtrArray<CPtrArray, CBaseConsoleGroupMgr*>* pGroups, int nGroupCount, CWnd* pParent,
                       CBaseConsoleGroupMgr* pGroup);
  ~CBaseManageGroupsDlg() override;

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;
  void OnCancel() override;
  BOOL OnCommand(WPARAM w, LPARAM l) override;

  void OnTypeAbsolute();
  void OnTypeRelative();
  void OnTypeCustom();
  void OnSelChange();
  void OnEditChange();
  void OnSwap();

  CBaseConsoleGroupMgr* GetGroup() const { return m_pGroup; }
  int GetMemberValueCount() const { return (int)m_memberValues.GetCount(); }
  CGroupMemberValues* GetMemberValues(int i) const;

  CListBox m_list;
  int m_nGroupCount;
  CBaseConsoleGroupMgr* m_pGroup;
  CGroupMemberValues* m_pCurrent = nullptr;
  int m_nCurrent = -1;
  BOOL m_bEditsChanged = FALSE;
  CTypedPtrArray<CPtrArray, CBaseConsoleGroupMgr*>* m_pGroups;
  CTypedPtrList<CPtrList, CGroupMemberValues*> m_memberValues{10};
  CPropInt m_start{0, 0, 127};
  CPropInt m_end{127, 0, 127};
  CPropEnumOf<CBaseConsoleGroupMgr::EGroupType> m_type{0, 0, 2};

private:
  void EnableCustomFields(BOOL bOn);
  BOOL FillList();
  void TakeOverEdits();
  void ShowEdits(int nStart, int nEnd);
  void ReplaceLine(int nIndex, CGroupMemberValues* pValues);
  static CString LineOf(const CGroupMemberValues* pValues);
  void FreeMemberValues();
  // The edits' own texts being put by the dialog: not the user's changes.
  int m_nSettingText = 0;
};
