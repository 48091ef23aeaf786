// A console group: controls of different strips that move together. A fader
// group carries a move of one member over to the others through their normal
// ranges (the moved member's place in its range becomes every other member's
// place in its own); its type decides how the ranges are set as members join
// and leave: Absolute gives every member the same span around its value
// (equal steps), Relative a span in proportion to its value (equal ratios),
// Custom keeps the spans set in the group dialog. A button group toggles:
// pressing one member flips every other one.
//
// The members are not owned; a member's own group pointer is set and cleared
// by whoever joins or ungroups it (CBaseConsoleControl::SetGroup).
#pragma once

#include <vector>

#include "AfxColl.h"
#include "AfxGdi.h"
#include "CString.h"

class CBaseConsoleControl;
class CBaseConsoleView;

class CBaseConsoleGroupMgr {
public:
  enum EGroupType { Absolute = 0, Relative = 1, Custom = 2, Buttons = 3 };

  // The group's block in the song: a GUID, the index, the type, the member
  // count, then one 20-byte record per member.
  static constexpr UINT kBlockHeader = 28;
  static constexpr UINT kMemberRecord = 20;
  static const BYTE kBlockId[16];

  CBaseConsoleGroupMgr(EGroupType type, CString name, int index, CBaseConsoleView* pView, COLORREF color);
  // Frees the list; the members are not told.
  virtual ~CBaseConsoleGroupMgr();

  // ---- virtual operations, in slot order
  // After `moved` took `value`: every other member to the same place in its
  // normal range, with source 1. Re-entry (from the members' own change
  // notifications) is stopped by the busy flag. The trailing three are 0.
  virtual void ControlMoved(CBaseConsoleControl* moved, float value, float, float, float);
  // Appended (even when already a member), given the group's colour, and
  // the ranges computed by type.
  virtual BOOL AddControl(CBaseConsoleControl* pControl);
  // Takes out the first occurrence; member or not, the control gets its
  // normal colour back. With reset, a member's normal range becomes its
  // widget range. TRUE when it was a member.
  virtual BOOL RemoveControl(CBaseConsoleControl* pControl, BOOL bReset);
  // Out and in again, so that its range is computed around its value now.
  virtual BOOL RefreshControl(CBaseConsoleControl* pControl);
  virtual BOOL HasControl(CBaseConsoleControl* pControl);
  virtual void ExtendStarts();
  virtual void ExtendEnds();
  // When no member's range runs upwards, every range is turned round.
  virtual void AlignDirections();
  // FALSE for the current type; otherwise every member leaves (with reset)
  // and joins again, in order, under the new type.
  virtual BOOL SetType(EGroupType type);

  EGroupType GetType() const { return m_eType; }
  CString GetName() const { return m_strName; }
  int GetIndex() const { return m_nIndex; }
  COLORREF GetColor() const { return m_crColor; }
  CBaseConsoleView* GetView() const { return m_pView; }
  int GetMemberCount() const { return (int)m_members.GetCount(); }
  // The member at an index in joining order; null past the end.
  CBaseConsoleControl* GetMember(int i) const;

  UINT GetSaveSize() const;
  // Stores the size; with a buffer also writes the block (TRUE).
  BOOL SaveBlock(BYTE* pBuffer, UINT* pSize) const;
  // Reads a block from the nLeft bytes left of its blob; the bytes it takes.
  // The block must fit whole (28 + 20 n bytes): one that does not is
  // skipped whole (the rest of the blob is taken, nothing joins). A member
  // whose control no longer exists, or whose range is not a number, is
  // passed over.
  UINT LoadBlock(const BYTE* pBuffer, UINT nLeft);

  CTypedPtrList<CPtrList, CBaseConsoleControl*> m_members{10};
  BOOL m_bBusy = FALSE;
  CBaseConsoleView* m_pView;
  EGroupType m_eType;
  CString m_strName;
  int m_nIndex;
  COLORREF m_crColor;
  COLORREF m_crNormal;

protected:
  // The first member other than x; null when none.
  CBaseConsoleControl* FirstOther(CBaseConsoleControl* x) const;
  std::vector<CBaseConsoleControl*> Members() const;
};

class CBaseConsoleBtnGroupMgr : public CBaseConsoleGroupMgr {
public:
  CBaseConsoleBtnGroupMgr(CString name, int index, CBaseConsoleView* pView);

  BOOL AddControl(CBaseConsoleControl* pControl) override;
  BOOL RefreshControl(CBaseConsoleControl*) override { return FALSE; }
  void ExtendStarts() override {}
  void ExtendEnds() override {}
  void AlignDirections() override {}
  BOOL SetType(EGroupType) override { return FALSE; }
  // Every other member flips from its own state; the last three are unused.
  virtual void ButtonMoved(CBaseConsoleControl* pressed, int value, int normalMin, int normalMax);
  // Only the base library's button kind can be taken out this way.
  virtual BOOL RemoveButton(CBaseConsoleControl* pControl);
};
