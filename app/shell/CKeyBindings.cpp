#include "CKeyBindings.h"

#include "CFrameWnd.h"
#include "CKeyBindingsDlg.h"
#include "CMenu.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "CBaseApp.h"
#include "CCanDoCmdUI.h"
#include "CDocument.h"
#include "CMainFrame.h"
#include "CRegKey.h"
#include "CTarvelinApp.h"
#include "CTarvelinDoc.h"
#include "CWinApp.h"
#include "Ksl.h"
#include "SeqRecordSwitches.h"
#include "SongCmdRes.h"
#include "TarvelinRes.h"
#include "WindowLayoutFiles.h"
#include "win32/Win32Beep.h"
#include "win32/Win32Profile.h"

namespace {
// The bindable commands by row; -1 marks an unused row. Rows are stored in
// the registry: never move or reuse one.
const int kCommandTable[CKeyBindings::kCommandRows] = {
    -1,    // 0
    32947, // 1 File > New
    57601, // 2 File > Open
    57603, // 3 File > Save
    57604, // 4 File > Save As
    -1,    // 5
    -1,    // 6
    57609, // 7 File > Print Preview
    57607, // 8 File > Print
    57606, // 9 File > Print Setup
    57665, // 10 File > Exit
    57664, // 11 Help > About Tarvelin
    57616, // 12 Last file 1
    57617, // 13 Last file 2
    57618, // 14 Last file 3
    57619, // 15 Last file 4
    32797, // 16 Realtime > Play
    32796, // 17 Realtime > Record
    32798, // 18 Realtime > Rewind
    32899, // 19 Realtime > Step Record
    32901, // 20 Realtime > Record Options
    32902, // 21 Realtime > Reject Loop Take
    32900, // 22 Realtime > Loop and Auto Shuttle
    -1,    // 23
    -1,    // 24
    -1,    // 25
    32848, // 26 Edit > Select > From = Now
    32849, // 27 Edit > Select > Thru = Now
    32850, // 28 Edit > Select > From = Start
    32851, // 29 Edit > Select > Thru = End
    32844, // 30 Edit > Select > All
    32845, // 31 Edit > Select > None
    32905, // 32 Go > Time
    32906, // 33 Go > From
    32907, // 34 Go > Thru
    32908, // 35 Go > Beginning
    32909, // 36 Go > End
    32910, // 37 Go > Previous Measure
    32911, // 38 Go > Next Measure
    32912, // 39 Go > Search
    32913, // 40 Go > Search Next
    57643, // 41 Edit > Undo
    57634, // 42 Edit > Copy
    57635, // 43 Edit > Cut
    57637, // 44 Edit > Paste
    -1,    // 45
    32865, // 46 Edit > Quantize
    32867, // 47 Edit > Interpolate
    32868, // 48 Edit > Length
    32835, // 49 Edit > Slide
    32869, // 50 Edit > Retrograde
    32870, // 51 Edit > Transpose
    32872, // 52 Edit > Fit to Time
    32873, // 53 Edit > Fit Improvisation
    32874, // 54 Tools > Run KSL
    32897, // 55 Insert > Series of Controllers
    32915, // 56 Track > Property > Name
    32993, // 57 Track > Mute
    32917, // 58 Track > Archive
    -1,    // 59
    32922, // 60 Track > Property > Time+
    32920, // 61 Track > Property > Key+
    32921, // 62 Track > Property > Vel+
    32918, // 63 Track > Property > Port
    32919, // 64 Track > Property > Channel
    32924, // 65 Track > Property > Patch
    32925, // 66 Track > Property > Volume
    32926, // 67 Track > Property > Pan
    32929, // 68 Track > Clone
    32930, // 69 Track > Kill
    32931, // 70 Track > Wipe
    32932, // 71 Track > Sort
    32927, // 72 Track > Solo
    32928, // 73 Track > Un-Solo
    32801, // 74 View > Event List
    32803, // 75 View > Piano Roll
    32875, // 76 View > Staff
    -1,    // 77
    -1,    // 78
    -1,    // 79
    -1,    // 80
    -1,    // 81
    -1,    // 82
    -1,    // 83
    57651, // 84 Window > Tile in Rows
    57652, // 85 Window > Tile in Columns
    57650, // 86 Window > Cascade
    -1,    // 87
    57649, // 88 Window > Arrange Icons
    32914, // 89 Tools > Project Options
    32914, // 90 Tools > Project Options
    32914, // 91 Tools > Project Options
    32914, // 92 Tools > Project Options
    32914, // 93 Tools > Project Options
    33015, // 94 Tools > Global Options
    32914, // 95 Tools > Project Options
    32914, // 96 Tools > Project Options
    33015, // 97 Tools > Global Options
    32933, // 98 Tools > MIDI Devices
    -1,    // 99
    32966, // 100 Tools > Key Bindings
    32967, // 101 Tools > Initialization File
    32881, // 102 Tools > Colors
    32882, // 103 View > Tempo
    32883, // 104 View > Meter/Key
    32826, // 105 View > Markers
    32809, // 106 View > Console
    32884, // 107 Play List view
    32885, // 108 View > Sysx
    32888, // 109 KSL view
    32903, // 110 Realtime > Update Patch Cache
    32871, // 111 Edit > Scale Velocity
    -1,    // 112
    32822, // 113 Realtime > Reset
    1,     // 114 OK
    6,     // 115 Yes
    7,     // 116 No
    2,     // 117 Cancel
    32891, // 118 Insert > Bank/Patch Change
    32892, // 119 Insert > Wave File
    32893, // 120 Insert > Tempo Change
    32894, // 121 Insert > Meter/Key Change
    -1,    // 122
    32898, // 123 Insert > Series of Tempos
    32866, // 124 Edit > Groove Quantize
    32842, // 125 File > Info
    32923, // 126 Track > Property > Bank
    32876, // 127 View > Lyrics
    32886, // 128 View > Big Time
    -1,    // 129
    32864, // 130 Edit > Audio > Reverse
    32854, // 131 Edit > Audio > Remove Silence
    32855, // 132 Edit > Audio > Extract Timing
    32859, // 133 Edit > Audio > 3dB Louder
    32860, // 134 Edit > Audio > 3dB Quieter
    32861, // 135 Edit > Audio > Normalize
    32862, // 136 Edit > Audio > Fade/Envelope
    32863, // 137 Edit > Audio > Crossfade
    32857, // 138 Edit > Audio > Graphic EQ
    32858, // 139 Edit > Audio > Parametric EQ
    32955, // 140 Split (audio events)
    32853, // 141 Edit > Audio > Combine
    32846, // 142 Edit > Select > By Filter
    32847, // 143 Edit > Select > By Time
    32837, // 144 Tools > Compact Audio Data
    32838, // 145 Tools > Clean Audio Disk
    32839, // 146 Tools > Export Audio
    32802, // 147 View > Audio
    32809, // 148 View > Console
    32935, // 149 Tools > Audio Options
    32777, // 150 View > Layouts
    32895, // 151 Insert > Marker
    57644, // 152 Edit > Redo
    33015, // 153 Tools > Global Options
    32877, // 154 View > Dialvane
    32774, // 155 Realtime > Tempo Ratio 1
    32775, // 156 Realtime > Tempo Ratio 2
    32776, // 157 Realtime > Tempo Ratio 3
    32890, // 158 Effects view
    32938, // 159 Tools > Mixdown Audio
    33015, // 160 Tools > Global Options
    32972, // 161 Tools > Clavora (the on-screen keyboard program)
    32843, // 162 Tools > SoundFonts
    32982, // 163 File > Send
    32800, // 164 Edit > Delete
    32852, // 165 Edit > Create Clips
    32934, // 166 Tools > Audio Hardware
    32856, // 167 Edit > Audio > Pitch Detection
    32823, // 168 Go > Previous Marker
    32824, // 169 Go > Next Marker
    32799, // 170 Realtime > Stop
    33028, // 171 Track > Property > Sources
    32994, // 172 Track > Arm
    57602, // 173 File > Close
    32836, // 174 Edit > History
    33055, // 175 Insert > Time/Measures
    32936, // 176 Tools > Instruments
    32946, // 177 View > Toolbars > Standard
    33023, // 178 View > Toolbars > Loop
    32973, // 179 View > Toolbars > Markers
    33025, // 180 View > Toolbars > Position
    32974, // 181 View > Toolbars > Record
    33024, // 182 View > Toolbars > Select
    33011, // 183 View > Toolbars > Sync
    32975, // 184 View > Toolbars > Tempo
    32944, // 185 View > Toolbars > Transport
    32968, // 186 View > Toolbars > Transport (Large)
    32945, // 187 View > Toolbars > Views
    57667, // 188 Help > Help Topics
    32983, // 189 Help > View README.RTF
    33016, // 190 Help > Quick Start
    32939, // 191 Help > Tip of the Day
    32984, // 192 Help > Tarvelin Web Site
    32904, // 193 View > Video
    33134, // 194 Insert > Video File
    33135, // 195 Tools > Export Video to AVI
    33261, // 196 Edit > Deglitch
    33140, // 197 Tools > Tuner
};

constexpr char kKslExtension[] = ".ksl";
constexpr int kNameMax = 256;

// The ending of a name from its last '.', compared without regard to case.
bool EndsWith(const char* text, const char* ext) {
  const char* dot = std::strrchr(text, '.');
  return dot && strcasecmp(dot, ext) == 0;
}

// Control and Shift as the key came with them.
bool ControlDown() { return GetKeyState(VK_CONTROL) < 0; }
bool ShiftDown() { return GetKeyState(VK_SHIFT) < 0; }

// Whether a window is owned by the main window (it, or one of its owners, is).
bool OwnedByMain(CWnd* w, CWnd* main) {
  for (CWnd* p = w ? w->GetParent() : nullptr; p; p = p->GetParent())
    if (p == main) return true;
  return false;
}
}  // namespace

CKeyBindings* GetKeyBindings() {
  CTarvelinApp* app = CTarvelinApp::Get();
  return app ? app->GetKeyBindings() : nullptr;
}

CKeyBindings::CKeyBindings() {
  // On until the stored setting says otherwise.
  m_bRemoteControl = 1;
  Unbind();
  Load();
}

CKeyBindings::~CKeyBindings() = default;

void CKeyBindings::Unbind() {
  for (DWORD& v : m_aMidiKeys) v = kUnbound;
  for (DWORD& v : m_aComputerKeys) v = kUnbound;
}

int CKeyBindings::CommandOfIndex(int row) { return row >= 0 && row < kCommandRows ? kCommandTable[row] : -1; }

int CKeyBindings::IndexOfCommand(int command) {
  for (int row = 0; row < kCommandRows; ++row)
    if (kCommandTable[row] == command) return row;
  return 0;
}

DWORD CKeyBindings::MakeFileBinding(WORD kind, LPCSTR name) {
  if (!IsBareFileName(name) || std::strlen(name) > (size_t)kNameMax) return kUnbound;
  if (kind != kKindKsl && !IsValidLayoutName(name)) return kUnbound;
  if (kind != kKindKsl && kind != kKindLayout && kind != kKindPanel) return kUnbound;
  ATOM atom = GlobalAddAtom(name);
  return atom ? ((DWORD)atom << 16) | kind : kUnbound;
}

BOOL CKeyBindings::IsFileBinding(DWORD value) {
  WORD kind = LOWORD(value);
  return HIWORD(value) != 0 && (kind == kKindKsl || kind == kKindLayout || kind == kKindPanel);
}

BOOL CKeyBindings::GetBindingName(DWORD value, CString& name) {
  if (!IsFileBinding(value)) return FALSE;
  char buf[kNameMax + 1];
  if (!GlobalGetAtomName(HIWORD(value), buf, sizeof buf)) return FALSE;
  name = buf;
  return TRUE;
}

DWORD CKeyBindings::BindingOfText(LPCSTR text) {
  if (!text || !*text) return kUnbound;
  std::string s = text;
  if (EndsWith(text, kKslExtension)) return MakeFileBinding(kKindKsl, text);
  if (EndsWith(text, kLayoutExtension))
    return MakeFileBinding(kKindLayout, s.substr(0, s.size() - std::strlen(kLayoutExtension)).c_str());
  if (EndsWith(text, kPanelExtension))
    return MakeFileBinding(kKindPanel, s.substr(0, s.size() - std::strlen(kPanelExtension)).c_str());
  return kUnbound;
}

// ---- the registry

BOOL CKeyBindings::Load() {
  CRegKey root("", FALSE, REGHIVE_CURRENT_USER);
  m_bRemoteControl = root.GetDword("RemoteControl", 0) != 0 ? 1 : 0;
  m_nKeyType = m_bRemoteControl ? KEYTYPE_MIDI : KEYTYPE_COMPUTER;
  m_nShift = 0;
  Unbind();
  CRegKey key("Bindings", FALSE, REGHIVE_CURRENT_USER);
  if (!key.IsOpen() || key.GetDword("Version", 999) >= 200) return TRUE;
  m_nShift = (int)key.GetDword("Shift", 0);
  m_bShiftIsController = m_nShift >= 128;
  for (DWORD i = 0;; ++i) {
    char name[kNameMax + 1];
    DWORD cchName = sizeof name, type = 0, cb = 0;
    LONG rc = RegEnumValue(key.GetHKey(), i, name, &cchName, nullptr, &type, nullptr, &cb);
    if (rc == ERROR_NO_MORE_ITEMS) break;
    if (rc != ERROR_SUCCESS && rc != ERROR_MORE_DATA) continue;
    if (name[0] != 'M' && name[0] != 'K') continue;
    char* end = nullptr;
    long n = std::strtol(name + 1, &end, 10);
    if (end == name + 1 || *end) continue;
    DWORD* slot = nullptr;
    if (name[0] == 'M' && n >= 0 && n < kMidiKeys) slot = &m_aMidiKeys[n];
    if (name[0] == 'K' && n >= 0 && n < kComputerKeys) slot = &m_aComputerKeys[n];
    if (!slot) continue;
    DWORD row = key.GetDword(name, 0);
    if (row != 0) {
      // Only rows of the table bind; anything else stays unbound.
      if (CommandOfIndex(LOWORD(row)) >= 1) *slot = LOWORD(row);
      continue;
    }
    char text[kNameMax + 1];
    key.GetString(name, "", text, sizeof text);
    *slot = BindingOfText(text);
  }
  return TRUE;
}

void CKeyBindings::Save() {
  CRegKey root("", TRUE, REGHIVE_CURRENT_USER);
  root.SetDword("RemoteControl", m_bRemoteControl ? 1 : 0);
  root.DeleteSubKeyTree("Bindings");
  CRegKey key("Bindings", TRUE, REGHIVE_CURRENT_USER);
  key.SetDword("Version", 100);
  key.SetDword("Shift", (DWORD)m_nShift);
  auto write = [&](char letter, int n, DWORD value) {
    if (value == kUnbound) return;
    char name[16];
    std::snprintf(name, sizeof name, "%c%d", letter, n);
    CString file;
    if (GetBindingName(value, file)) {
      if (LOWORD(value) == kKindLayout) file += kLayoutExtension;
      else if (LOWORD(value) == kKindPanel) file += kPanelExtension;
      key.SetString(name, file);
    } else if (CommandOfIndex(LOWORD(value)) >= 1) {
      key.SetDword(name, LOWORD(value));
    }
  };
  for (int n = 0; n < kMidiKeys; ++n) write('M', n, m_aMidiKeys[n]);
  for (int n = 0; n < kComputerKeys; ++n) write('K', n, m_aComputerKeys[n]);
}

void CKeyBindings::ImportIniBindings(LPCSTR path) {
  const char* section = "Bindings";
  char text[kNameMax + 1];
  // A key that is absent reads as -1; a number as written, and a text with
  // no number in front as 0 (then read as a KSL file name).
  auto readInt = [&](LPCSTR name, long absent) -> long {
    if (GetPrivateProfileString(section, name, "\x01", text, sizeof text, path) == 1 && text[0] == '\x01')
      return absent;
    return std::strtol(text, nullptr, 10);
  };
  if (readInt("Version", 999) < 200) {
    m_nShift = (int)readInt("Shift", 0);
    m_bShiftIsController = m_nShift >= 128;
    auto readSlot = [&](char letter, int n, DWORD* slot) {
      char name[16];
      std::snprintf(name, sizeof name, "%c%d", letter, n);
      *slot = kUnbound;
      long row = readInt(name, -1);
      // A plain 0 is the unused row, not a file called "0".
      bool number = text[0] && std::strspn(text, "0123456789") == std::strlen(text);
      if (row > 0) {
        if (CommandOfIndex((int)row) >= 1) *slot = (DWORD)row;
      } else if (row == 0 && text[0] && !number) {
        *slot = MakeFileBinding(kKindKsl, text);
      }
    };
    for (int n = 0; n < kMidiKeys; ++n) readSlot('M', n, &m_aMidiKeys[n]);
    for (int n = 0; n < kComputerKeys; ++n) readSlot('K', n, &m_aComputerKeys[n]);
  }
  Save();
}

// ---- keys

BOOL CKeyBindings::SlotOfKey(UINT vk, int* slot) {
  if (vk >= 'A' && vk <= 'Z') {
    if (!ControlDown()) return FALSE;
    *slot = (int)(vk - 'A');
    return TRUE;
  }
  if (vk >= VK_F1 && vk <= VK_F12) {
    int s = 26 + 3 * (int)(vk - VK_F1);
    if (ControlDown()) s += 1;
    else if (ShiftDown()) s += 2;
    *slot = s;
    return TRUE;
  }
  return FALSE;
}

CString CKeyBindings::KeyName(int slot) {
  char buf[32] = "";
  if (slot >= 0 && slot < 26) std::snprintf(buf, sizeof buf, "Ctrl+%c", 'A' + slot);
  else if (slot >= 26 && slot < kComputerKeys) {
    int k = (slot - 26) / 3 + 1;
    static const char* const kMods[] = {"", "Ctrl+", "Shift+"};
    std::snprintf(buf, sizeof buf, "%sF%d", kMods[(slot - 26) % 3], k);
  }
  return buf;
}

BOOL CKeyBindings::TranslateKey(const MSG* msg) {
  if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
  int slot = 0;
  if (!SlotOfKey((UINT)msg->wParam, &slot)) return FALSE;
  switch (Execute(m_aComputerKeys[slot])) {
    case EXEC_UNBOUND: return FALSE;
    case EXEC_NOT_NOW:
      // The Key Bindings dialog sees the key itself (its key list selects it).
      if (m_bInDialog) return FALSE;
      MessageBeep(0);
      return TRUE;
    default: return TRUE;
  }
}

int CKeyBindings::Run(int note) {
  if (note < 0 || note >= kMidiKeys) return EXEC_UNBOUND;
  return RunBinding(m_aMidiKeys[note]);
}

int CKeyBindings::RunBinding(DWORD value) {
  if (m_bBusy) {
    MessageBeep(0);
    return EXEC_UNBOUND;
  }
  m_bBusy = 1;
  int result = Execute(value);
  m_bBusy = 0;
  return result;
}

BOOL CKeyBindings::CanDoCommand(UINT command) {
  if (command == ID_TOOLS_CLAVORA) return TRUE;
  CWinApp* app = AfxGetApp();
  CWnd* main = app ? app->m_pMainWnd : nullptr;
  if (!main || !main->m_hWnd || !main->IsWindowEnabled()) return FALSE;
  CCanDoCmdUI ui;
  return ui.CanDo(command, main);
}

int CKeyBindings::Execute(DWORD value) {
  CWinApp* app = AfxGetApp();
  CWnd* main = app ? app->m_pMainWnd : nullptr;
  int command = IsFileBinding(value) ? -1 : CommandOfIndex(LOWORD(value));
  if (command >= 1) {
    if (command == IDOK || command == IDCANCEL || command == IDYES || command == IDNO) {
      if (m_bInDialog) return EXEC_NOT_NOW;
      CWnd* active = CWnd::FromHandle(GetActiveWindow());
      if (!active || !main || !OwnedByMain(active, main)) return EXEC_NOT_NOW;
      CWnd* button = active->GetDlgItem(command);
      if (!button) return EXEC_NOT_NOW;
      active->PostMessage(WM_COMMAND, (WPARAM)command, (LPARAM)button->m_hWnd);
      return EXEC_DONE;
    }
    if (!CanDoCommand((UINT)command) || !main) return EXEC_NOT_NOW;
    main->PostMessage(WM_COMMAND, (WPARAM)command | 0x10000, 0);
    return EXEC_DONE;
  }
  CString name;
  switch (LOWORD(value)) {
    case kKindKsl: {
      if (!GetBindingName(value, name)) return value == kUnbound ? EXEC_UNBOUND : EXEC_NOT_NOW;
      if (!CanDoCommand(ID_TOOLS_RUNKSL)) return EXEC_NOT_NOW;
      std::string file(name.GetString(), std::min(name.GetLength(), 128));
      auto* doc = CTarvelinDoc::FromSeq(GetActiveSeq());
      if (!doc) return EXEC_NOT_NOW;
      KslRunFile(doc, file.c_str());
      return EXEC_DONE;
    }
    case kKindLayout:
    case kKindPanel: {
      // Layouts and panels run under a modal dialog too: no command check.
      CTarvelinApp* tapp = CTarvelinApp::Get();
      auto* doc = CTarvelinDoc::FromSeq(GetActiveSeq());
      if (!GetBindingName(value, name) || !tapp || !doc) return EXEC_NOT_NOW;
      bool panel = LOWORD(value) == kKindPanel;
      char path[MAX_PATH];
      const CUserPath& folder = panel ? tapp->m_pathPanels : tapp->m_pathLayouts;
      if (!folder.MakePath(path, name, panel ? kPanelExtension : kLayoutExtension)) return EXEC_NOT_NOW;
      return ApplyLayoutFile(doc, path, panel) ? EXEC_DONE : EXEC_NOT_NOW;
    }
    default: return EXEC_UNBOUND;
  }
}

void CKeyBindings::EnableRemoteControl(CWnd* wnd, BOOL enable) {
  if (m_bRemoteControl && enable && wnd && wnd->m_hWnd) SeqSetRemoteControl(wnd->m_hWnd, m_nShift);
  else SeqClearRemoteControl();
}

BOOL CKeyBindings::AccelOfCommand(UINT command, ACCEL* accel) const {
  for (int slot = 0; slot < kComputerKeys; ++slot) {
    DWORD v = m_aComputerKeys[slot];
    if (IsFileBinding(v) || CommandOfIndex(LOWORD(v)) != (int)command || (int)command < 1) continue;
    ACCEL a{};
    a.cmd = (WORD)command;
    if (slot < 26) {
      a.fVirt = FCONTROL;
      a.key = (WORD)('A' + slot);
    } else {
      int k = (slot - 26) / 3, mod = (slot - 26) % 3;
      a.fVirt = (BYTE)(FVIRTKEY | (mod == 1 ? FCONTROL : mod == 2 ? FSHIFT : 0));
      a.key = (WORD)(VK_F1 + k);
    }
    if (accel) *accel = a;
    return TRUE;
  }
  return FALSE;
}

BOOL CKeyBindings::IsAccelBound(const ACCEL& accel, UINT* command) const {
  int slot = -1;
  bool ctrl = accel.fVirt & FCONTROL, shift = accel.fVirt & FSHIFT;
  UINT key = accel.key;
  if (!(accel.fVirt & FVIRTKEY) && key >= 1 && key <= 26) {
    // "^A" written as a control character.
    key = 'A' + key - 1;
    ctrl = true;
  }
  bool virt = accel.fVirt & FVIRTKEY;
  if (!virt && key >= 'a' && key <= 'z') key = key - 'a' + 'A';
  if (key >= 'A' && key <= 'Z') {
    if (ctrl) slot = (int)(key - 'A');
  } else if (virt && key >= VK_F1 && key <= VK_F12) {
    slot = 26 + 3 * (int)(key - VK_F1) + (ctrl ? 1 : shift ? 2 : 0);
  }
  if (slot < 0) return FALSE;
  DWORD v = m_aComputerKeys[slot];
  if (IsFileBinding(v)) return FALSE;
  int cmd = CommandOfIndex(LOWORD(v));
  if (cmd < 1) return FALSE;
  if (command) *command = (UINT)cmd;
  return TRUE;
}

void CKeyBindings::EditBindings() {
  CWinApp* app = AfxGetApp();
  CWnd* main = app ? app->m_pMainWnd : nullptr;
  DWORD midi[kMidiKeys], computer[kComputerKeys];
  std::memcpy(midi, m_aMidiKeys, sizeof midi);
  std::memcpy(computer, m_aComputerKeys, sizeof computer);
  EnableRemoteControl(main, FALSE);
  m_bInDialog = 1;
  {
    CKeyBindingsDlg dlg(this, main);
    if (dlg.DoModal() == IDOK) {
      m_nKeyType = dlg.m_nResultKeyType;
      // MIDI keys stay on only when the dialog closed showing them.
      m_bRemoteControl = m_nKeyType == KEYTYPE_MIDI && dlg.m_bEnabled.m_bValue ? 1 : 0;
      m_bShiftIsController = dlg.m_nResultShiftType;
      m_nShift = m_bShiftIsController ? dlg.m_nController + 128 : (dlg.m_shiftNote.m_nValue & 0x7F);
      if (dlg.m_bSave.m_bValue) Save();
    } else {
      std::memcpy(m_aMidiKeys, midi, sizeof midi);
      std::memcpy(m_aComputerKeys, computer, sizeof computer);
    }
  }
  m_bInDialog = 0;
  EnableRemoteControl(main, TRUE);
}

namespace {
// A menu text as the lists show it: no "&", no key part, at most 31 characters.
CString ListText(const CString& text) {
  CString out;
  for (int i = 0; i < text.GetLength(); ++i) {
    char c = text[i];
    if (c == '\t' || c == '\b') break;
    if (c == '&') continue;
    out += c;
  }
  return out.Left(31);
}

void WalkMenu(CMenu* menu, const CString& path, BOOL bCurrentUndoText,
              std::vector<std::pair<CString, DWORD>>& out) {
  for (int i = 0; menu && i < menu->GetMenuItemCount(); ++i) {
    CString text;
    menu->GetMenuString((UINT)i, text, MF_BYPOSITION);
    if (CMenu* sub = menu->GetSubMenu(i)) {
      WalkMenu(sub, path + ListText(text) + " | ", bCurrentUndoText, out);
      continue;
    }
    UINT id = menu->GetMenuItemID(i);
    if (id == 0 || id == (UINT)-1) continue;
    int row = CKeyBindings::IndexOfCommand((int)id);
    if (row < 1) continue;
    if (id >= 57616 && id <= 57619) {
      CString last;
      last.Format("Last file %u", id - 57615);
      out.emplace_back(last, (DWORD)row);
    } else if (!bCurrentUndoText && (id == 57643 || id == 57644)) {
      out.emplace_back(path + (id == 57643 ? "Undo" : "Redo"), (DWORD)row);
    } else {
      out.emplace_back(path + ListText(text), (DWORD)row);
    }
  }
}
}  // namespace

void CKeyBindings::GetMenuCommands(std::vector<std::pair<CString, DWORD>>& out, BOOL bCurrentUndoText) {
  CWinApp* app = AfxGetApp();
  auto* frame = app ? dynamic_cast<CFrameWnd*>(app->m_pMainWnd) : nullptr;
  if (frame) WalkMenu(frame->GetMenu(), "", bCurrentUndoText, out);
}

void CKeyBindings::GetCommandTargets(std::vector<std::pair<CString, DWORD>>& out, BOOL bCurrentUndoText) {
  out.emplace_back("--- Standard Buttons ---", kUnbound);
  out.emplace_back("OK", kRowOK);
  out.emplace_back("Yes", kRowYes);
  out.emplace_back("No", kRowNo);
  out.emplace_back("Cancel", kRowCancel);
  out.emplace_back("--- Menu Commands ----", kUnbound);
  GetMenuCommands(out, bCurrentUndoText);
}
