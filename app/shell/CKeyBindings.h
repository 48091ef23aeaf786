// The program's key bindings: 62 computer keys (Ctrl+A..Ctrl+Z, F1..F12 with
// Ctrl and Shift) and 128 MIDI keys, each bound to a menu command, a dialog
// button, a KSL program file, a window-layout file or a panel file. One
// object for the program, owned by the application; kept in the registry
// key "Bindings" below the settings root.
//
// A binding value is a 32-bit word. Low word 0..197: a row of the bindable
// command table (the row, not the command id, is what is stored, so rows
// keep their places). Low word 0xFFFF with a zero high word: unbound. Low
// word 0xFFFF, 0xFFFE or 0xFFFD with a global atom in the high word: a KSL
// file (its name with extension), a layout or a panel (names without
// extension). Atoms compare without regard to case; a binding keeps its
// atom reference for the life of the program.
#pragma once

#include <utility>
#include <vector>

#include "Afx.h"
#include "win32/Resources.h"

class CWnd;
class CComboBox;

class CKeyBindings {
 public:
  enum EKeyType { KEYTYPE_COMPUTER = 0, KEYTYPE_MIDI = 1 };
  enum EShiftType { SHIFT_KEY = 0, SHIFT_CONTROLLER = 1 };
  enum EResult { EXEC_UNBOUND = 0, EXEC_NOT_NOW = 1, EXEC_DONE = 2 };

  static constexpr int kMidiKeys = 128;
  static constexpr int kComputerKeys = 62;
  static constexpr int kCommandRows = 198;
  static constexpr DWORD kUnbound = 0x0000FFFF;
  static constexpr WORD kKindKsl = 0xFFFF, kKindLayout = 0xFFFE, kKindPanel = 0xFFFD;
  // The rows of the dialog buttons OK, Yes, No and Cancel.
  static constexpr int kRowOK = 114, kRowYes = 115, kRowNo = 116, kRowCancel = 117;

  // Loads the bindings from the registry.
  CKeyBindings();
  virtual ~CKeyBindings();
  CKeyBindings(const CKeyBindings&) = delete;
  CKeyBindings& operator=(const CKeyBindings&) = delete;

  BOOL Load();
  void Save();
  // Reads the [Bindings] section of an old profile file, then saves.
  void ImportIniBindings(LPCSTR path);

  static int CommandOfIndex(int row);
  // The first row of the command; 0 when it cannot be bound.
  static int IndexOfCommand(int command);
  // The computer-key slot of a key with the Control and Shift keys as they are now.
  static BOOL SlotOfKey(UINT vk, int* slot);
  // The name of a computer-key slot ("Ctrl+Q", "Shift+F5").
  static CString KeyName(int slot);

  // Binding values of files: the name's atom gains a reference; unbound when
  // the name is no bare file name.
  static DWORD MakeFileBinding(WORD kind, LPCSTR name);
  static BOOL IsFileBinding(DWORD value);
  // The name of a file binding; FALSE for other values or a lost atom.
  static BOOL GetBindingName(DWORD value, CString& name);

  BOOL TranslateKey(const MSG* msg);
  int Run(int note);
  int RunBinding(DWORD value);
  int Execute(DWORD value);
  static BOOL CanDoCommand(UINT command);
  void EnableRemoteControl(CWnd* wnd, BOOL enable);
  BOOL AccelOfCommand(UINT command, ACCEL* accel) const;
  BOOL IsAccelBound(const ACCEL& accel, UINT* command) const;
  // Runs the Key Bindings dialog on the object.
  void EditBindings();
  // The bindable commands of the main window's menu bar, depth first: the
  // enclosing submenus' texts joined by " | " and the item's text ("&"
  // removed, cut at the key part, at most 31 characters of each), with the
  // row as value. Undo and Redo are "Undo" and "Redo" unless the menus'
  // current texts are asked for.
  static void GetMenuCommands(std::vector<std::pair<CString, DWORD>>& out, BOOL bCurrentUndoText);
  // What the choosers list first: the dialog buttons and the menu commands,
  // each group under its header (an unbound entry).
  static void GetCommandTargets(std::vector<std::pair<CString, DWORD>>& out, BOOL bCurrentUndoText);

  int m_bBusy = 0;
  int m_bInDialog = 0;
  int m_nKeyType = KEYTYPE_COMPUTER;
  int m_bShiftIsController = 0;
  DWORD m_aMidiKeys[kMidiKeys];
  // 0..127 a trigger note; 128..255 a trigger controller + 128.
  int m_nShift = 0;
  int m_bRemoteControl = 0;
  DWORD m_aComputerKeys[kComputerKeys];

 private:
  void Unbind();
  static DWORD BindingOfText(LPCSTR text);
};

// The program's one object (null before the application made it).
CKeyBindings* GetKeyBindings();
