/*
 * Edits the slot arrays of the bindings object in place: Bind, Unbind and Zap write to them at
 * once, while the kind shown and the trigger are gathered in result members by OnOK. A row of the
 * key list is a slot number, and a target row carries its binding value as item data, so finding a
 * key's target is a search for an equal number. OnKeySelChange brings both lists, the description
 * and the connecting line into step, whether the key was picked by mouse, keyboard or MIDI note.
 * The file entries hold atom references from FillTargets until OnDestroy.
 */
#include "CKeyBindingsDlg.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "AfxMsgBox.h"
#include "CBaseApp.h"
#include "CInstrument.h"
#include "CListBoxPairLine.h"
#include "CNameList.h"
#include "CTarvelinApp.h"
#include "CUserPath.h"
#include "KeyBindingsRes.h"
#include "ResString.h"
#include "SeqRecordSwitches.h"
#include "WindowLayoutFiles.h"
#include "win32/Win32Beep.h"

namespace {
constexpr UINT_PTR kLearnTimer = 1;
constexpr const char* kNone = "<no function assigned>";
constexpr const char* kNotAvailable = "n/a";

}  // namespace

CKeyBindingsDlg::RemoteNoteFn CKeyBindingsDlg::s_pfnGetLastRemoteNote = &SeqGetLastRemoteNote;

// Splits m_nShift into its two kinds and gives the unused one a default. A value of 60 means note
// 60, with the controller at 64; 192 means controller 192 - 128 = 64, with the note at 0.
CKeyBindingsDlg::CKeyBindingsDlg(CKeyBindings* pBindings, CWnd* pParent)
    : CGenDialog(IDD_KEY_BINDINGS, pParent),
      m_keyType(pBindings->m_nKeyType, 0, 1),
      m_bEnabled(pBindings->m_bRemoteControl),
      m_shiftType(pBindings->m_nShift >= 128 ? 1 : 0, 0, 1),
      m_shiftNote(pBindings->m_nShift < 128 ? pBindings->m_nShift : 0),
      m_bSave(TRUE),
      m_nResultKeyType(pBindings->m_nKeyType),
      m_nResultShiftType(pBindings->m_nShift >= 128 ? 1 : 0),
      m_nController(pBindings->m_nShift >= 128 ? pBindings->m_nShift - 128 : 64),
      m_pBindings(pBindings) {
  // m_shiftType is not bound to a control here: OnInitDialog sets its radio buttons from it and
  // OnOK reads them back.
  BindProperty(IDC_KB_COMPUTER, &m_keyType);
  BindProperty(IDC_KB_ENABLED, &m_bEnabled);
  BindProperty(IDC_KB_SHIFT_NOTE, &m_shiftNote);
  BindProperty(IDC_KB_SAVE, &m_bSave);
  // A computer key in the key list selects its slot.
  OnMessage(WM_VKEYTOITEM, [this](WPARAM w, LPARAM l) -> LRESULT {
    CListBox* keys = KeyList();
    // -1 leaves the key to the list box's default handling; -2 below says the key is dealt with,
    // so the list does not move its selection as well.
    if (!keys || (HWND)l != keys->m_hWnd || ShownType() != CKeyBindings::KEYTYPE_COMPUTER) return -1;
    int slot = 0;
    if (!CKeyBindings::SlotOfKey(LOWORD(w), &slot)) return -1;
    keys->SetCurSel(slot);
    // SetCurSel sends no LBN_SELCHANGE, so the handler has to be called directly.
    OnKeySelChange();
    return -2;
  });
}

CKeyBindingsDlg::~CKeyBindingsDlg() = default;

CListBox* CKeyBindingsDlg::KeyList() { return static_cast<CListBox*>(GetDlgItem(IDC_KB_KEYS)); }
CListBox* CKeyBindingsDlg::TargetList() { return static_cast<CListBox*>(GetDlgItem(IDC_KB_TARGETS)); }
CListBox* CKeyBindingsDlg::NoneList() { return static_cast<CListBox*>(GetDlgItem(IDC_KB_NONE)); }

// Asks the radio buttons, not m_keyType, so the answer follows a click before OK. With neither
// button checked it is the computer kind.
int CKeyBindingsDlg::ShownType() const {
  return IsDlgButtonChecked(IDC_KB_MIDI) ? CKeyBindings::KEYTYPE_MIDI : CKeyBindings::KEYTYPE_COMPUTER;
}

// Returns the live array of the bindings object, not a copy: a write through the pointer changes
// the binding itself.
DWORD* CKeyBindingsDlg::ShownSlots(int* count) {
  if (ShownType() == CKeyBindings::KEYTYPE_MIDI) {
    *count = CKeyBindings::kMidiKeys;
    return m_pBindings->m_aMidiKeys;
  }
  *count = CKeyBindings::kComputerKeys;
  return m_pBindings->m_aComputerKeys;
}

// The slot is not range-checked and must lie within the kind shown. The mark is read from the slot
// array, so a changed slot must be stored before its entry is built.
CString CKeyBindingsDlg::KeyEntry(int slot) {
  int count = 0;
  DWORD* keySlots = ShownSlots(&count);
  CString name;
  if (ShownType() == CKeyBindings::KEYTYPE_MIDI) {
    CPropPitch pitch(slot);
    pitch.ToString(name, GetActiveSeq());
  } else {
    name = CKeyBindings::KeyName(slot);
  }
  CString entry = keySlots[slot] != CKeyBindings::kUnbound ? "*\t" : " \t";
  return entry + name;
}

BOOL CKeyBindingsDlg::OnInitDialog() {
  CGenDialog::OnInitDialog();
  // Must come before FillKeyList, which learns from these buttons which kind to list.
  CheckRadioButton(IDC_KB_COMPUTER, IDC_KB_MIDI, m_keyType.GetInt() ? IDC_KB_MIDI : IDC_KB_COMPUTER);
  CheckRadioButton(IDC_KB_SHIFT_KEY, IDC_KB_SHIFT_CONTROLLER,
                   m_shiftType.GetInt() ? IDC_KB_SHIFT_CONTROLLER : IDC_KB_SHIFT_KEY);
  FillKeyList();
  if (CListBox* none = NoneList()) {
    none->AddString(kNone);
    none->SetCurSel(-1);
  }
  FillTargets();
  if (CWnd* desc = GetDlgItem(IDC_KB_DESCRIPTION)) desc->SetFont(&g_fontNormal);
  if (auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_KB_CONTROLLER))) {
    CInstrument* ins = SeqGetDefaultInstrument();
    CNameList* names = ins ? ins->GetControllerNames() : nullptr;
    // The row number doubles as the controller number, which OnOK relies on, so the rows must stay
    // in this order without gaps.
    for (int c = 0; c <= 120; ++c) {
      CString text;
      if (names) text = names->GetName(c);
      else text.Format("%d", c);
      combo->AddString(text);
    }
    // A stored controller above 120 has no row: 253 in m_nShift gives 125, and the combo box
    // starts without a selection.
    combo->SetCurSel(m_nController >= 0 && m_nController <= 120 ? m_nController : -1);
  }
  bool controller = m_shiftType.GetInt() == CKeyBindings::SHIFT_CONTROLLER;
  if (CWnd* note = GetDlgItem(IDC_KB_SHIFT_NOTE)) note->EnableWindow(!controller);
  if (CWnd* combo = GetDlgItem(IDC_KB_CONTROLLER)) combo->EnableWindow(controller);
  m_pLine = std::make_unique<CListBoxPairLine>(PS_SOLID, 2, GetSysColor(COLOR_BTNTEXT), GetSysColor(COLOR_BTNFACE));
  m_pLine->Attach(this, KeyList(), TargetList());
  // MIDI learning: every tick, a note played since the last one selects its key.
  SetTimer(kLearnTimer, 200);
  s_pfnGetLastRemoteNote(nullptr);
  return FALSE;
}

void CKeyBindingsDlg::FillKeyList() {
  CListBox* keys = KeyList();
  if (!keys) return;
  keys->SetTabStops(6);   // the name just after the bound mark
  keys->SetRedraw(FALSE);
  keys->ResetContent();
  int count = 0;
  ShownSlots(&count);
  for (int i = 0; i < count; ++i) keys->AddString(KeyEntry(i));
  if (ShownType() == CKeyBindings::KEYTYPE_MIDI) {
    // MIDI rows are note numbers: note 24 is selected, with note 23 visible above it.
    keys->SetCurSel(24);
    keys->SetTopIndex(23);
  } else {
    keys->SetCurSel(0);
  }
  keys->SetRedraw(TRUE);
  // Posted, not called: OnInitDialog fills the target list after this method, and OnKeySelChange
  // can find the key's target only once the entries are there.
  PostMessage(WM_COMMAND, MAKEWPARAM(IDC_KB_KEYS, LBN_SELCHANGE), (LPARAM)keys->m_hWnd);
}

void CKeyBindingsDlg::FillTargets() {
  CListBox* list = TargetList();
  if (!list) return;
  auto add = [&](const CString& text, DWORD value) {
    int i = list->AddString(text);
    if (i >= 0) list->SetItemData(i, value);
  };
  std::vector<std::pair<CString, DWORD>> targets;
  CKeyBindings::GetCommandTargets(targets, FALSE);
  for (auto& [text, value] : targets) add(text, value);
  CTarvelinApp* app = CTarvelinApp::Get();
  auto folderOf = [](const CUserPath& p) { return p.GetCurrent().IsEmpty() ? p.GetFolder() : p.GetCurrent(); };
  // Headers carry the unbound value, so Bind on a header row clears the key.
  add("--- KSL Program Files ---", CKeyBindings::kUnbound);
  if (app)
    for (const std::string& f : CUserPath::FilesOf(folderOf(app->m_pathKsl), ".ksl"))
      if (DWORD v = CKeyBindings::MakeFileBinding(CKeyBindings::kKindKsl, f.c_str()); v != CKeyBindings::kUnbound)
        add(f.c_str(), v);
  add("--- Global Layout Files ---", CKeyBindings::kUnbound);
  struct Kind {
    const CUserPath* path;
    const char* ext;
    WORD kind;
  };
  if (app) {
    for (const Kind& k : {Kind{&app->m_pathLayouts, kLayoutExtension, CKeyBindings::kKindLayout},
                          Kind{&app->m_pathPanels, kPanelExtension, CKeyBindings::kKindPanel}}) {
      if (k.kind == CKeyBindings::kKindPanel) add("--- Dialvane Files ---", CKeyBindings::kUnbound);
      for (const std::string& f : CUserPath::FilesOf(folderOf(*k.path), k.ext)) {
        // Layout and panel bindings store the bare name, while the KSL entries above keep their
        // extension. The kind in the low word keeps a layout and a panel of the same name apart.
        std::string name = f.substr(0, f.size() - std::strlen(k.ext));
        if (DWORD v = CKeyBindings::MakeFileBinding(k.kind, name.c_str()); v != CKeyBindings::kUnbound)
          add(name.c_str(), v);
      }
    }
  } else {
    add("--- Dialvane Files ---", CKeyBindings::kUnbound);
  }
}

void CKeyBindingsDlg::SetDescription(DWORD value) {
  CString text = kNotAvailable;
  if (!CKeyBindings::IsFileBinding(value)) {
    int command = CKeyBindings::CommandOfIndex(LOWORD(value));
    // The standard button ids (OK 1, Cancel 2, Yes 6, No 7) lie below this limit, so a command
    // with such an id shows "n/a", as a file binding does.
    if (command > 10) {
      LPCSTR s = GetCachedResString(nullptr, command);
      if (s && *s) text = s;
    }
  }
  SetDlgItemText(IDC_KB_DESCRIPTION, text);
}

void CKeyBindingsDlg::OnKeySelChange() {
  CListBox* keys = KeyList();
  CListBox* targets = TargetList();
  CListBox* none = NoneList();
  if (!keys || !targets || !none) return;
  int count = 0;
  DWORD* keySlots = ShownSlots(&count);
  int key = keys->GetCurSel();
  // Having no key selected is shown the same way as an unbound key.
  DWORD value = key >= 0 && key < count ? keySlots[key] : CKeyBindings::kUnbound;
  if (value == CKeyBindings::kUnbound) {
    targets->SetCurSel(-1);
    none->SetCurSel(0);
    SetDescription(CKeyBindings::kUnbound);
  } else {
    // Stays -1 when the bound target is not listed, for example when its file has gone from the
    // folder; then neither list shows a selection.
    int found = -1;
    for (int i = 0; i < targets->GetCount() && found < 0; ++i)
      if ((DWORD)targets->GetItemData(i) == value) found = i;
    targets->SetCurSel(found);
    none->SetCurSel(-1);
    SetDescription(value);
  }
  // Leads to OnPaint, which draws the line for the new pair.
  Invalidate(FALSE);
}

// Previews the pair without storing it; the slot changes when Bind is pressed.
void CKeyBindingsDlg::OnTargetSelChange() {
  CListBox* keys = KeyList();
  CListBox* targets = TargetList();
  int t = targets ? targets->GetCurSel() : -1;
  if (keys && keys->GetCurSel() >= 0 && t >= 0) {
    if (CListBox* none = NoneList()) none->SetCurSel(-1);
    SetDescription((DWORD)targets->GetItemData(t));
  } else {
    SetDescription(CKeyBindings::kUnbound);
  }
  Invalidate(FALSE);
}

void CKeyBindingsDlg::OnBind() {
  CListBox* keys = KeyList();
  CListBox* targets = TargetList();
  if (!keys || !targets) return;
  int key = keys->GetCurSel();
  if (key < 0) return;
  int count = 0;
  DWORD* keySlots = ShownSlots(&count);
  if (key >= count) return;
  int t = targets->GetCurSel();
  DWORD value = t >= 0 ? (DWORD)targets->GetItemData(t) : CKeyBindings::kUnbound;
  // A file binding keeps a reference of its own after the dialog's entries go.
  CString name;
  // Adding the same name again yields the same atom with one more reference, so the value itself
  // stays as it is.
  if (CKeyBindings::GetBindingName(value, name)) GlobalAddAtom(name);
  keySlots[key] = value;
  // A list box cannot change a row's text, so the row is replaced, and its selection must then be
  // set again.
  keys->DeleteString((UINT)key);
  keys->InsertString(key, KeyEntry(key));
  keys->SetCurSel(key);
  OnKeySelChange();
  keys->SetFocus();
}

void CKeyBindingsDlg::OnUnbind() {
  CListBox* keys = KeyList();
  CListBox* targets = TargetList();
  // OnKeySelChange leaves an unbound key without a selected target, so Unbind on it just beeps.
  if (!keys || !targets || keys->GetCurSel() < 0 || targets->GetCurSel() < 0) {
    MessageBeep(0);
    return;
  }
  int key = keys->GetCurSel();
  int count = 0;
  DWORD* keySlots = ShownSlots(&count);
  if (key >= count) return;
  // The old value's atom reference is not released: the caller may restore the slot on Cancel, and
  // the atom must still exist then.
  keySlots[key] = CKeyBindings::kUnbound;
  keys->DeleteString((UINT)key);
  keys->InsertString(key, KeyEntry(key));
  keys->SetCurSel(key);
  if (CListBox* none = NoneList()) none->SetCurSel(0);
  targets->SetCurSel(-1);
  SetDescription(CKeyBindings::kUnbound);
  Invalidate(FALSE);
  keys->SetFocus();
}

void CKeyBindingsDlg::OnZapAll() {
  if (AfxMessageBox("Clear all key function assignments?", MB_OKCANCEL | MB_ICONQUESTION) != IDOK) return;
  int count = 0;
  DWORD* keySlots = ShownSlots(&count);
  // Clears the kind shown: with the MIDI keys listed, 128 slots are emptied and the 62 computer
  // keys keep theirs.
  for (int i = 0; i < count; ++i) keySlots[i] = CKeyBindings::kUnbound;
  CListBox* keys = KeyList();
  if (!keys) return;
  keys->SetRedraw(FALSE);
  keys->ResetContent();
  for (int i = 0; i < count; ++i) keys->AddString(KeyEntry(i));
  keys->SetRedraw(TRUE);
  keys->SetCurSel(0);
  if (CListBox* none = NoneList()) none->SetCurSel(0);
  if (CListBox* targets = TargetList()) targets->SetCurSel(-1);
  SetDescription(CKeyBindings::kUnbound);
  Invalidate(FALSE);
  keys->SetFocus();
}

BOOL CKeyBindingsDlg::OnCommand(WPARAM w, LPARAM l) {
  UINT id = LOWORD(w), code = HIWORD(w);
  switch (id) {
    case IDC_KB_COMPUTER:
    case IDC_KB_MIDI:
      if (code == BN_CLICKED) {
        FillKeyList();
        s_pfnGetLastRemoteNote(nullptr);
        return TRUE;
      }
      break;
    case IDC_KB_SHIFT_KEY:
    case IDC_KB_SHIFT_CONTROLLER:
      if (code == BN_CLICKED) {
        bool controller = id == IDC_KB_SHIFT_CONTROLLER;
        if (CWnd* note = GetDlgItem(IDC_KB_SHIFT_NOTE)) note->EnableWindow(!controller);
        if (CWnd* combo = GetDlgItem(IDC_KB_CONTROLLER)) combo->EnableWindow(controller);
        return TRUE;
      }
      break;
    case IDC_KB_BIND:
      if (code == BN_CLICKED) OnBind();
      return TRUE;
    case IDC_KB_UNBIND:
      if (code == BN_CLICKED) OnUnbind();
      return TRUE;
    case IDC_KB_ZAP:
      if (code == BN_CLICKED) OnZapAll();
      return TRUE;
    case IDC_KB_KEYS:
      if (code == LBN_SELCHANGE) OnKeySelChange();
      if (code == LBN_DBLCLK) return TRUE;   // only the target list's double click closes
      return TRUE;
    case IDC_KB_TARGETS:
      if (code == LBN_SELCHANGE) OnTargetSelChange();
      // Posted so that the list box finishes handling the click before the dialog closes.
      if (code == LBN_DBLCLK) PostMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
      return TRUE;
    case IDC_KB_NONE:
      if (code == LBN_SELCHANGE) {
        // Only shows the state: Bind then unbinds.
        if (CListBox* targets = TargetList()) targets->SetCurSel(-1);
        SetDescription(CKeyBindings::kUnbound);
        Invalidate(FALSE);
      }
      return TRUE;
    default: break;
  }
  return CGenDialog::OnCommand(w, l);
}

void CKeyBindingsDlg::OnTimer(UINT_PTR id) {
  if (id != kLearnTimer) {
    CGenDialog::OnTimer(id);
    return;
  }
  if (ShownType() != CKeyBindings::KEYTYPE_MIDI) return;
  CWnd* focus = CWnd::GetFocus();
  CListBox* keys = KeyList();
  CListBox* targets = TargetList();
  // Learning works while one of the two lists has the focus, so playing a note does not move the
  // selection while another control is in use.
  if (!keys || !focus || (focus->m_hWnd != keys->m_hWnd && (!targets || focus->m_hWnd != targets->m_hWnd))) return;
  int note = -1;
  // A note is used directly as a slot and row number, so it must be within 0..127.
  if (!s_pfnGetLastRemoteNote(&note) || note < 0 || note >= CKeyBindings::kMidiKeys) return;
  keys->SetCurSel(note);
  OnKeySelChange();
}

void CKeyBindingsDlg::OnPaint() {
  CGenDialog::OnPaint();
  // The line exists from the end of OnInitDialog until OnDestroy. It is drawn after the base class
  // has painted, so that painting does not cover it.
  if (m_pLine) {
    CClientDC dc(this);
    m_pLine->Draw(&dc, KeyList(), TargetList());
  }
}

// Reads the controls before the base class ends the dialog.
void CKeyBindingsDlg::OnOK() {
  if (auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_KB_CONTROLLER))) {
    int sel = combo->GetCurSel();
    // Without a selection the controller from the constructor stays, so a stored 125 survives OK.
    if (sel >= 0) m_nController = sel;
  }
  m_nResultShiftType = IsDlgButtonChecked(IDC_KB_SHIFT_CONTROLLER) ? 1 : 0;
  m_nResultKeyType = ShownType();
  CGenDialog::OnOK();
}

void CKeyBindingsDlg::OnDestroy() {
  KillTimer(kLearnTimer);
  CGenDialog::OnDestroy();
  // The entries' own references to their names' atoms.
  if (CListBox* targets = TargetList()) {
    CString name;
    // Drops the one reference each file entry got in FillTargets. A slot set by OnBind has its
    // own, so its atom outlives the list.
    for (int i = 0; i < targets->GetCount(); ++i)
      if (CKeyBindings::GetBindingName((DWORD)targets->GetItemData(i), name)) GlobalDeleteAtom(HIWORD(targets->GetItemData(i)));
  }
  m_pLine.reset();
}
