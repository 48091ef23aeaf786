/*
 * Holds a hardware mapping as a table of rows, each an index into one of the choice lists, and
 * moves those indexes between registry, combo boxes and callers. The constructor builds the lists,
 * sets the default rows and then lays the stored values over them, so the object can be queried
 * before a window exists. Once the dialog is up, a changed control is read back into the rows,
 * conflicts are cleared and the whole map is saved at once. Fader positions are a separate small
 * table, filled and read by surface code.
 */
#include "CFaderlyMap.h"

#include <algorithm>
#include <cstdio>

#include "AfxCtrl.h"
#include "AfxRes.h"
#include "AudLibrary.h"
#include "CAudChannels.h"
#include "CDialvaneHostApp.h"
#include "COurToolTipCtrl.h"
#include "CRegKey.h"
#include "FaderlyRes.h"
#include "IFxFactory.h"
#include "SeqEngine.h"
#include "SeqPorts.h"
#include "TarvelinRes.h"
#include "win32/Win32Profile.h"

namespace {
// The commands the five free buttons start at, each looked up in the
// command list: the bank moves, the Big Time view, Insert Marker and Reset.
constexpr DWORD kDefaultBindings[5] = {18010, 18011, 32886, 32895, 32822};
// The surface codes of the eight channel faders and the master fader.
constexpr int kFirstFaderCode = 3500, kMasterFaderCode = 4503;

// Turns a surface code into an index of m_faders: 3500..3507 give 0..7 (3502 gives 2) and 4503
// gives 8. Other codes give -1, which callers must test before indexing.
int FaderSlot(int code) {
  if (code >= kFirstFaderCode && code < kFirstFaderCode + 8) return code - kFirstFaderCode;
  return code == kMasterFaderCode ? 8 : -1;
}

// Appends sixteen entries numbered from 1, and the code passed in is one below the first one used:
// with 502, "Aux send 1" gets 503 and "Aux send 16" gets 518.
void AddNumbered(CFaderlyMap::ChoiceList& list, const char* name, int firstCode) {
  for (int n = 1; n <= 16; ++n) {
    char text[64];
    snprintf(text, sizeof text, "%s %d", name, n);
    list.push_back({text, firstCode + n});
  }
}

// A registry value, or -1 when the key lacks it.
int ReadValue(CRegKey& key, const char* name) {
  // Reading twice with different defaults tells absence from a stored number: a present value
  // comes back the same both times, a missing one as each default in turn. A stored 0xFFFFFFFF
  // still ends up as -1, so callers see it as missing.
  const DWORD a = key.GetDword(name, 0xFFFFFFFF), b = key.GetDword(name, 0xFFFFFFFE);
  return a == 0xFFFFFFFF && b == 0xFFFFFFFE ? -1 : (int)a;
}

struct ControlText {
  int id;
  const char* tip;
};
}  // namespace

// Reads only the leading digits, so the displayed form "9 - 16" parses back to 9. Null text counts
// as empty and is refused.
BOOL CPropFaderlyTrack::FromString(LPCSTR text, CSeq*) {
  const char* p = text ? text : "";
  while (*p == ' ' || *p == '\t') ++p;
  if (*p < '0' || *p > '9') return FALSE;
  long n = 0;
  // The bound stops the loop once n reaches 100000, so a long string of digits cannot overflow;
  // such a number then fails the range test below.
  for (; *p >= '0' && *p <= '9' && n < 100000; ++p) n = n * 10 + (*p - '0');
  if (n < m_nMin || n > m_nMax) return FALSE;
  m_nValue = (int)n;
  return TRUE;
}

// The steps depend on their order: the aux count is compared in ReadSettings, the lists must be
// filled before the default commands are looked up, and the defaults must be in place before
// stored values replace them.
CFaderlyMap::CFaderlyMap(CWnd* pParent) : CGenDialog(IDD_FADERLY, pParent) {
  IFxFactory* fx = nullptr;
  m_nAuxCount = AudGetFxFactory(&fx) && fx ? std::max(0, fx->GetFxLoopCount()) : 0;
  BuildLists();
  // The order is fixed: four rows per track kind (upper knob, lower knob, button, fader) for MIDI,
  // audio and master, then the rows the header's enum names. OnRowChanged finds kind and column by
  // arithmetic on the row number, and ReadSettings addresses rows 8 to 11 directly. Each row
  // points at a list member of this object, not at a copy.
  const Row rows[kRows] = {
      {"PV_MIDI_UPPER_KNOB", IDC_FADERLY_MIDI_UPPER, 500, 4, 4, &m_midiRotary},
      {"PV_MIDI_LOWER_KNOB", IDC_FADERLY_MIDI_LOWER, 1500, 2, 2, &m_midiRotary},
      {"PV_MIDI_BUTTON", IDC_FADERLY_MIDI_BUTTON, 2500, 1, 1, &m_midiButton},
      {"PV_MIDI_FADER", IDC_FADERLY_MIDI_FADER, 3500, 1, 1, &m_midiRotary},
      {"PV_AUDIO_UPPER_KNOB", IDC_FADERLY_AUDIO_UPPER, 500, 3, 3, &m_audioRotary},
      {"PV_AUDIO_LOWER_KNOB", IDC_FADERLY_AUDIO_LOWER, 1500, 2, 2, &m_audioRotary},
      {"PV_AUDIO_BUTTON", IDC_FADERLY_AUDIO_BUTTON, 2500, 1, 1, &m_audioButton},
      {"PV_AUDIO_FADER", IDC_FADERLY_AUDIO_FADER, 3500, 1, 1, &m_audioRotary},
      {"PV_MASTER_UPPER_KNOB", IDC_FADERLY_MASTER_UPPER, 4500, 3, 3, &m_mainRotary},
      {"PV_MASTER_LOWER_KNOB", IDC_FADERLY_MASTER_LOWER, 4501, 5, 5, &m_mainRotary},
      {"PV_MASTER_BUTTON", IDC_FADERLY_MASTER_BUTTON, 4502, 2, 2, &m_mainButton},
      {"PV_MASTER_FADER", IDC_FADERLY_MASTER_FADER, 4503, 1, 1, &m_mainRotary},
      {"PV_BINDING1", IDC_FADERLY_BINDING1, 5000, 0, 0, &m_commands},
      {"PV_BINDING2", IDC_FADERLY_BINDING1 + 1, 5001, 0, 0, &m_commands},
      {"PV_BINDING3", IDC_FADERLY_BINDING1 + 2, 5002, 0, 0, &m_commands},
      {"PV_BINDING4", IDC_FADERLY_BINDING1 + 3, 5003, 0, 0, &m_commands},
      {"PV_BINDING5", IDC_FADERLY_BINDING5, 5004, 0, 0, &m_commands},
      {"PV_ROTARY_RESOLUTION", IDC_FADERLY_ROTARY, 0, 0, 0, &m_rotaryRes},
      {"PV_JOG_RESOLUTION", IDC_FADERLY_JOG, 7000, 0, 0, &m_jogRes},
      {"PV_PORT", IDC_FADERLY_PORT, 0, 0, 0, &m_ports},
      {"PV_MAINS", IDC_FADERLY_MAINS, 0, 0, 0, &m_mains},
  };
  std::copy(std::begin(rows), std::end(rows), m_rows);
  // The free buttons start at built-in commands only.
  for (int b = 0; b < 5; ++b) {
    Row& r = m_rows[kFirstBinding + b];
    // Stores the position of the command in the list, not its number. A command that the catalogue
    // does not offer leaves the button at index 0, the first entry.
    for (size_t i = 0; i < m_commands.size(); ++i)
      if ((DWORD)m_commands[i].code == kDefaultBindings[b]) {
        r.selected = r.initial = (int)i;
        break;
      }
  }
  ReadSettings();
  m_nBounceWindow = (int)GetPrivateProfileInt("Faderly", "BounceWindow", 500, "TARVELIN.INI");
}

CFaderlyMap::~CFaderlyMap() = default;

// A new dialog is built for each command, so it starts from the registry as it stands at that
// moment. When the target is not a window, the cast gives null and the dialog gets no parent.
void InstallFaderlyMapCommand(CCmdTarget* pFrame) {
  if (!pFrame) return;
  pFrame->OnCommandId(ID_VIEW_FADERLY, [pFrame] {
    CFaderlyMap dlg(dynamic_cast<CWnd*>(pFrame));
    dlg.DoModal();
  });
  pFrame->OnUpdateCommandUI(ID_VIEW_FADERLY, [](CCmdUI* ui) { ui->Enable(TRUE); });
}

// Entry order matters as much as the codes, because the rows and the registry hold indexes:
// inserting an entry in the middle would change the meaning of maps already saved. New choices
// belong at the end.
void CFaderlyMap::BuildLists() {
  m_midiRotary = {{"None", 0}, {"Level", 541}, {"Pan", 543}, {"Chorus", 537}, {"Reverb", 538}};
  m_midiButton = {{"None", 0}, {"Mute", 539}, {"Solo", 540}, {"Arm", 1204}, {"Write Fader", 1221}};
  m_audioRotary = {{"None", 0}, {"Level", 541}, {"Pan", 543}};
  AddNumbered(m_audioRotary, "Aux send", 502);
  m_audioButton = {{"None", 0}, {"Mute", 539}, {"Solo", 540}, {"Arm", 1204}, {"Write Fader", 1221}};
  AddNumbered(m_audioButton, "Aux enable", 518);
  m_mainRotary = {{"None", 0}, {"Left(mono) Level", 541}, {"Right Level", 542}};
  AddNumbered(m_mainRotary, "Master aux send", 599);
  AddNumbered(m_mainRotary, "Master aux return", 699);
  AddNumbered(m_mainRotary, "Aux pan send", 799);
  AddNumbered(m_mainRotary, "Aux pan return", 899);
  m_mainButton = {{"None", 0}, {"Write Fader", 1221}};
  AddNumbered(m_mainButton, "Aux pre/post", 1099);
  m_rotaryRes = {{"Coarse", 0}, {"Medium", 1}, {"Fine", 2}};
  m_jogRes = {{"Coarse", 0}, {"Medium", 1}, {"Fine", 2}, {"Frame", 3}};
  for (UINT id : {18060u, (UINT)IDS_FADERLY_JOG_SCRUB}) {
    std::string s = AfxLoadResString(id);
    // The code is the list's size before the entry is added, so these two become 4 and 5, after
    // Frame at 3. A missing string shows its resource number instead of a blank line.
    m_jogRes.push_back({s.empty() ? std::to_string(id) : s, (int)m_jogRes.size()});
  }
  m_commands.clear();
  if (IPanelCommandCatalogue* c = CDialvaneHostApp::s_pCatalogue) {
    std::vector<std::pair<CString, DWORD>> targets;
    c->GetTargets(targets);
    for (auto& [name, value] : targets) m_commands.push_back({name.GetString(), (int)value});
  }
  // Commands and ports always get at least one entry, so their default index 0 stays valid without
  // a catalogue or a MIDI port. The list of main buses may stay empty, which ApplyLayout uses to
  // hide its controls.
  if (m_commands.empty()) m_commands.push_back({"None", 0});
  m_ports.clear();
  for (int i = 0; i < SeqGetMidiOutPortCount(); ++i) m_ports.push_back({SeqGetOutputPortName(i), i});
  if (m_ports.empty()) m_ports.push_back({"None", 0});
  m_mains.clear();
  for (int i = 0; i < CAudChannels::GetMainBusCount(); ++i) {
    LPCSTR d = CAudChannels::GetMainBusDescription(i);
    // Bus codes start at 1, leaving 0 for the result GetFunctionCode gives when there is no bus.
    m_mains.push_back({d ? d : "", i + 1});
  }
}

// Translates the row's index into its list's code, with 0 for an index outside the list. By
// default row 4 holds index 3 of the audio rotary list (None, Level, Pan, Aux send 1), which gives
// 503.
int CFaderlyMap::GetFunctionCode(int i) const {
  const Row& r = m_rows[i];
  return r.selected >= 0 && r.selected < (int)r.list->size() ? (*r.list)[(size_t)r.selected].code : 0;
}

int CFaderlyMap::RowOfControl(int control) const {
  for (int i = 0; i < kRows; ++i)
    if (m_rows[i].control == control) return i;
  return -1;
}

// ---------------------------------------------------------------------------
// The registry

BOOL CFaderlyMap::ReadSettings() {
  // Without the key everything set by the constructor stays, including the default aux choices;
  // the aux count check below is not reached.
  CRegKey key(kKey, FALSE, REGHIVE_CURRENT_USER);
  if (!key.IsOpen()) return FALSE;
  BOOL whole = TRUE;
  const int stored = ReadValue(key, "Num Aux Tracks");
  for (Row& r : m_rows) {
    const int v = ReadValue(key, r.value);
    if (v < 0) {
      whole = FALSE;
      continue;
    }
    // An index the list cannot hold (a damaged value) keeps the default.
    if (v < (int)r.list->size()) r.selected = v;
  }
  // A map made for another number of aux buses names buses that are not
  // there: the main strip's aux choices go.
  if ((stored < 0 ? 0 : stored) != m_nAuxCount) {
    m_rows[8].selected = m_rows[9].selected = m_rows[10].selected = 0;
    m_rows[11].selected = 1;
  }
  if (m_rows[kPortRow].selected >= (int)m_ports.size()) m_rows[kPortRow].selected = 0;
  const int reduced = ReadValue(key, "Reduced");
  m_bReduced = reduced > 0;
  const int track = ReadValue(key, "Track Selection");
  if (track >= 1 && track <= 249) m_track.m_nValue = track;
  // A missing position reads as -1, which ApplyLayout takes as not placed, leaving the window
  // where it is.
  m_nLastX = ReadValue(key, "LastX");
  m_nLastY = ReadValue(key, "LastY");
  // The constructor calls this before there is a window; OnInitDialog fills the field in that
  // case.
  if (m_hWnd) {
    CString text;
    m_track.ToString(text, nullptr);
    SetDlgItemText(IDC_FADERLY_TRACKS, text);
  }
  return whole;
}

void CFaderlyMap::SaveSettings(BOOL all) {
  CRegKey key(kKey, TRUE, REGHIVE_CURRENT_USER);
  if (!key.IsOpen()) return;
  if (all) {
    // Writes indexes, the same form ReadSettings expects, not function codes.
    for (const Row& r : m_rows) key.SetDword(r.value, (DWORD)r.selected);
    key.SetDword("Track Selection", (DWORD)m_track.m_nValue);
    key.SetDword("Num Aux Tracks", (DWORD)m_nAuxCount);
  }
  key.SetDword("Reduced", m_bReduced ? 1 : 0);
  // Before the dialog has been laid out its rectangle is not the user's choice, so the stored
  // position is left alone until then.
  if (m_bInitialised && m_hWnd) {
    CRect r;
    GetWindowRect(&r);
    m_nLastX = r.left;
    m_nLastY = r.top;
    key.SetDword("LastX", (DWORD)m_nLastX);
    key.SetDword("LastY", (DWORD)m_nLastY);
  }
}

// ---------------------------------------------------------------------------
// The dialog

BOOL CFaderlyMap::OnInitDialog() {
  CGenDialog::OnInitDialog();
  FillCombos();
  CString text;
  m_track.ToString(text, nullptr);
  SetDlgItemText(IDC_FADERLY_TRACKS, text);
  CRect r;
  GetWindowRect(&r);
  // Must be measured before ApplyLayout, which may shrink the window at once when the collapsed
  // flag was stored; expanding later relies on this size.
  m_fullSize = CSize(r.Width(), r.Height());
  ApplyLayout();
  static const ControlText tips[] = {
      {IDC_FADERLY_TRACKS, "The first of the eight tracks the surface controls"},
      {IDC_FADERLY_MAINS, "The main bus of the surface's main strip"},
      {IDC_FADERLY_COLLAPSE, "Show only the top row, or everything"},
      {IDC_FADERLY_PORT, "The MIDI output port the surface listens to"},
      {IDC_FADERLY_ROTARY, "How far a turn of a rotary moves its value"},
      {IDC_FADERLY_JOG, "How far a turn of the jog wheel moves Now"},
  };
  m_tip = std::make_unique<COurToolTipCtrl>();
  if (m_tip->Create(this))
    for (const ControlText& t : tips)
      if (CWnd* w = GetDlgItem(t.id)) m_tip->AddToolText(w, t.tip);
  // Until this is set, OnRowChanged ignores notifications and SaveSettings writes no position.
  m_bInitialised = TRUE;
  return TRUE;
}

void CFaderlyMap::FillCombos() {
  for (Row& r : m_rows) {
    auto* combo = static_cast<CComboBox*>(GetDlgItem(r.control));
    if (!combo) continue;
    combo->ResetContent();
    // The box's index is used directly as the list's index, so the combo boxes must keep insertion
    // order; a sorting style would pair names with the wrong codes.
    for (const Choice& c : *r.list) combo->AddString(c.name.c_str());
    combo->SetCurSel(r.selected);
  }
}

void CFaderlyMap::ReadCombos() {
  for (Row& r : m_rows)
    if (auto* combo = static_cast<CComboBox*>(GetDlgItem(r.control))) {
      const int sel = combo->GetCurSel();
      // A box with nothing selected reports a negative index, and the row then keeps its earlier
      // choice.
      if (sel >= 0) r.selected = sel;
    }
}

void CFaderlyMap::ReadTrackEdit() {
  CString text;
  GetDlgItemText(IDC_FADERLY_TRACKS, text);
  // Typing 9 ends up shown as "9 - 16", while 250 becomes 1 and shows "1 - 8". Unlike FromString,
  // which refuses a bad number, this replaces it.
  const long n = PropAtoi(text);
  // A number the surface cannot show goes back to the first eight tracks.
  m_track.m_nValue = n < 1 || n >= 250 ? 1 : (int)n;
  CString shown;
  m_track.ToString(shown, nullptr);
  if (shown != text) SetDlgItemText(IDC_FADERLY_TRACKS, shown);
}

// Also called for the track field, whose id belongs to no row: the conflict step is then skipped,
// and the track number is still read and the map saved.
void CFaderlyMap::OnRowChanged(int control) {
  if (!m_bInitialised) return;
  ReadCombos();
  const int changed = RowOfControl(control);
  if (changed >= 0 && changed < kFirstBinding) {
    // One function per column: within each track kind, whatever else holds
    // the function of that kind's control in the changed column goes back
    // to None.
    const int column = changed % 4;
    // Setting the MIDI upper knob (row 0) to Level, 541, finds the MIDI fader (row 3) with the
    // same code and sets it to None. The audio and master rows of column 0 are checked the same
    // way, each within its own four rows.
    for (int kind = 0; kind < 3; ++kind) {
      const int keep = kind * 4 + column;
      const int code = GetFunctionCode(keep);
      // None may be held by several controls at once, so it never counts as a conflict.
      if (code == 0) continue;
      for (int i = kind * 4; i < kind * 4 + 4; ++i) {
        if (i == keep || GetFunctionCode(i) != code) continue;
        m_rows[i].selected = 0;
        if (auto* combo = static_cast<CComboBox*>(GetDlgItem(m_rows[i].control))) {
          combo->SetCurSel(0);
          combo->Invalidate();
        }
      }
    }
    ReadCombos();
  }
  ReadTrackEdit();
  // The track console takes the first track and the main bus and tells its
  // surface link to apply the map; it keeps no surface link here.
  SaveSettings(TRUE);
}

// Can be run repeatedly: visibility, button places and window size are worked out again from the
// current flag, the bus list and where the controls stand now.
void CFaderlyMap::ApplyLayout() {
  if (!m_hWnd) return;
  CRect top;
  if (CWnd* b = GetDlgItem(IDC_FADERLY_COLLAPSE)) {
    b->GetWindowRect(&top);
    ScreenToClient(&top);
  }
  const int rowBottom = top.bottom + 4;
  // The main controls show only when the audio engine has main buses; the
  // buttons then stand right of them.
  const BOOL mains = !m_mains.empty();
  int shift = 0;
  CRect label, combo;
  if (CWnd* l = GetDlgItem(IDC_FADERLY_MAINS_LABEL)) {
    l->GetWindowRect(&label);
    ScreenToClient(&label);
  }
  if (CWnd* c = GetDlgItem(IDC_FADERLY_MAINS)) {
    c->GetWindowRect(&combo);
    ScreenToClient(&combo);
  }
  // The full width of the main bus label and box, which is the distance the buttons travel when
  // these are hidden.
  shift = combo.right - label.left;
  for (CWnd* c = GetTopWindow(); c; c = c->GetNextWindow()) {
    CRect r;
    c->GetWindowRect(&r);
    ScreenToClient(&r);
    const int id = c->GetDlgCtrlID();
    // Collapsed, a control stays visible only if its top edge lies above the bottom of the
    // Collapse button's row.
    BOOL show = m_bReduced ? r.top < rowBottom : TRUE;
    if (id == IDC_FADERLY_MAINS || id == IDC_FADERLY_MAINS_LABEL) show = mains;
    if (id == IDC_FADERLY_CLOSE_SMALL) show = m_bReduced;
    c->ShowWindow(show ? SW_SHOW : SW_HIDE);
  }
  // The top row's buttons move left over the hidden main controls, and back.
  static const int buttons[] = {IDC_FADERLY_COLLAPSE, IDC_FADERLY_CLOSE_SMALL};
  for (int id : buttons)
    if (CWnd* b = GetDlgItem(id)) {
      CRect r;
      b->GetWindowRect(&r);
      ScreenToClient(&r);
      // The button's own place tells whether it has moved already, so a second call does not shift
      // it again. With a label at 100 and a box ending at 260, a button at 270 goes to 110; next
      // time 110 is below 260 and it stays.
      const BOOL moved = r.left < combo.right;
      if (!mains && !moved) r.OffsetRect(-shift, 0);
      if (mains && moved) r.OffsetRect(shift, 0);
      b->MoveWindow(&r);
    }
  if (CWnd* b = GetDlgItem(IDC_FADERLY_COLLAPSE)) b->SetWindowText(m_bReduced ? "&Expand" : "Collaps&e");
  // Sized to fit: the collapsed dialog ends below the top row and right of
  // its Close button.
  CRect window, client;
  GetWindowRect(&window);
  GetClientRect(&client);
  // Control positions are in client coordinates but SetWindowPos takes the outer size, so border
  // and caption are added to the collapsed size.
  const int frameW = window.Width() - client.Width(), frameH = window.Height() - client.Height();
  int w = m_fullSize.cx, h = m_fullSize.cy;
  if (m_bReduced) {
    CRect close;
    if (CWnd* c = GetDlgItem(IDC_FADERLY_CLOSE_SMALL)) {
      c->GetWindowRect(&close);
      ScreenToClient(&close);
    }
    w = close.right + 7 + frameW;
    h = rowBottom + 3 + frameH;
    m_nCollapseWidth = m_fullSize.cx - w;
  }
  if (w <= 0 || h <= 0) return;
  const BOOL placed = m_nLastX >= 0 && m_nLastY >= 0;
  SetWindowPos(nullptr, placed ? m_nLastX : window.left, placed ? m_nLastY : window.top, w, h,
               SWP_NOACTIVATE | SWP_NOZORDER);
}

void CFaderlyMap::ToggleLayout() {
  // Saving first records where the window stands now. ApplyLayout places it by that stored
  // position, and without this step a dialog the user had dragged would jump back.
  SaveSettings(TRUE);
  m_bReduced = !m_bReduced;
  ApplyLayout();
}

BOOL CFaderlyMap::OnCommand(WPARAM w, LPARAM l) {
  const int id = LOWORD(w), code = HIWORD(w);
  // Notification numbers are shared between control classes, so the id must also belong to a
  // mapping row.
  if (code == CBN_SELCHANGE && RowOfControl(id) >= 0) {
    OnRowChanged(id);
    return TRUE;
  }
  // The number is taken when the field loses the focus, not at each key, so a half-typed value is
  // not rewritten.
  if (id == IDC_FADERLY_TRACKS && code == EN_KILLFOCUS) {
    OnRowChanged(id);
    return TRUE;
  }
  if (code == BN_CLICKED) {
    switch (id) {
      case IDC_FADERLY_COLLAPSE: ToggleLayout(); return TRUE;
      case IDC_FADERLY_CLOSE:
      case IDC_FADERLY_CLOSE_SMALL:
        OnCancel();
        return TRUE;
      default: break;
    }
  }
  return CGenDialog::OnCommand(w, l);
}

void CFaderlyMap::OnCancel() {
  // Closing keeps everything: a typed track number first.
  if (m_bInitialised) {
    ReadCombos();
    ReadTrackEdit();
  }
  // Must come before the base class closes the dialog, since the position is read from the live
  // window.
  SaveSettings(TRUE);
  CGenDialog::OnCancel();
}

HBRUSH CFaderlyMap::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
  HBRUSH b = CGenDialog::OnCtlColor(dc, wnd, ctlColor);
  // The data monitor: cyan on black.
  if (wnd && wnd->GetDlgCtrlID() == IDC_FADERLY_MONITOR && dc) {
    dc->SetTextColor(RGB(0, 255, 255));
    dc->SetBkColor(RGB(0, 0, 0));
    // A stock brush belongs to the system, so nobody has to delete it.
    return (HBRUSH)GetStockObject(BLACK_BRUSH);
  }
  return b;
}

// ---------------------------------------------------------------------------
// The surface link's side

BOOL CFaderlyMap::SetFaderPosition(int surfaceCode, int position) {
  const int slot = FaderSlot(surfaceCode);
  if (slot < 0) return FALSE;
  m_faders[slot] = position;
  return TRUE;
}

// On FALSE the caller's variable is untouched. A fader that has not reported yet reads as 0.
BOOL CFaderlyMap::GetFaderPosition(int surfaceCode, int* position) const {
  const int slot = FaderSlot(surfaceCode);
  if (slot < 0 || !position) return FALSE;
  *position = m_faders[slot];
  return TRUE;
}

// A notice that comes before the window exists is dropped, not kept for later. A null caption
// leaves the title as it is and still enables the two controls.
void CFaderlyMap::OnSurfaceConnected(LPCSTR caption) {
  if (!m_hWnd) return;
  if (caption) SetWindowText(caption);
  if (CWnd* w = GetDlgItem(IDC_FADERLY_TRACKS)) w->EnableWindow(TRUE);
  if (CWnd* w = GetDlgItem(IDC_FADERLY_MAINS)) w->EnableWindow(TRUE);
}
