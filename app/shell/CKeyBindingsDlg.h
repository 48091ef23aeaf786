// The Key Bindings dialog: the keys of one kind on the left, the things a
// key can run on the right, a line between a key and its target. Slot edits
// act on the bindings at once (the caller restores them on Cancel); the
// kind shown, the MIDI switch and the trigger take effect on OK.
#pragma once

#include <memory>

#include "CGenDialog.h"
#include "CKeyBindings.h"
#include "CPropPlain.h"

class CListBox;
class CListBoxPairLine;

class CKeyBindingsDlg : public CGenDialog {
 public:
  CKeyBindingsDlg(CKeyBindings* pBindings, CWnd* pParent = nullptr);
  ~CKeyBindingsDlg() override;

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnDestroy() override;
  void OnPaint() override;
  void OnTimer(UINT_PTR id) override;
  BOOL OnCommand(WPARAM w, LPARAM l) override;

  // The bindings shown now (computer or MIDI) and their count.
  DWORD* ShownSlots(int* count);
  void FillKeyList();
  void FillTargets();
  void OnKeySelChange();
  void OnTargetSelChange();
  void OnBind();
  void OnUnbind();
  void OnZapAll();
  void SetDescription(DWORD value);
  CString KeyEntry(int slot);
  int ShownType() const;
  void StartLearning(BOOL targets);
  void StopLearning();

  CListBox* KeyList();
  CListBox* TargetList();
  CListBox* NoneList();

  CPropEnum m_keyType;
  CPropBool m_bEnabled;
  CPropEnum m_shiftType;
  CPropPitch m_shiftNote;
  CPropBool m_bSave;
  // What OK took from the radio groups.
  int m_nResultKeyType;
  int m_nResultShiftType;
  int m_nController = 64;
  CKeyBindings* m_pBindings;
  std::unique_ptr<CListBoxPairLine> m_pLine;
  // The engine's last MIDI note played with the trigger off (tests put in their own).
  typedef BOOL (*RemoteNoteFn)(int* pnKey);
  static RemoteNoteFn s_pfnGetLastRemoteNote;
};
