// A widget's properties: kind, label, alias, show flags, binding, place,
// range and its two actions, applied as one undoable step.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "AfxCtrl.h"
#include "AfxMsgBox.h"
#include "CAction.h"
#include "CInstrument.h"
#include "CNameList.h"
#include "CPanel.h"
#include "CPanelUndoRecords.h"
#include "CPanelWindow.h"
#include "CSeq.h"
#include "CTrack.h"
#include "CVariable.h"
#include "CWCluster.h"
#include "CWidget.h"
#include "CWidgetCtl.h"
#include "CWidgetCtlFactory.h"
#include "IDialvaneHostApp.h"
#include "PanelDialogsRes.h"
#include "PanelItemDialog.h"
#include "PanelParser.h"
#include "PanelWidgetLists.h"
#include "SeqEngine.h"
#include "WidgetPropsDialog.h"

namespace {

// Both sizes include the terminating zero in the character buffers, so at most 254 and 32766
// characters fit.
constexpr int kTextChars = 255, kDataChars = 32767;
// The order is the track parameter's number: the selected row is stored as trackParam without
// translation, so entries must not be moved.
const char* const kTrackParameterNames[] = {"Mute", "Archive", "Solo",  "Arm",   "Port", "Channel",
                                            "Volume", "Pan",   "Time+", "Key+", "Vel+"};

// What one action page holds while the dialog is open.
struct ActionPage {
  int base = 0;  // 0 for the primary page, IDC_WP_RETURN for the return page
  bool primary = true;
  DWORD kind = 0;
  char channel[kTextChars] = {0};
  // With the numeric flag set, the value beside the text is the parameter and the text only its
  // decimal form. Otherwise the text is an alias or an expression as typed.
  std::string first, second;
  int firstValue = 0, secondValue = 0;
  bool firstNumeric = false, secondNumeric = false;
  char data[kDataChars] = {0};
  DWORD binding = 0, trackParam = 0;
  // The number of leading rows that have no entry in the number vectors. Usually these are the
  // aliases, plus one row if the current text had to be added.
  int firstAliases = 0, secondAliases = 0;
  // The numbers of the name entries after the aliases.
  std::vector<int> firstNumbers, secondNumbers;
  CInstrument* instrument = nullptr;
  int bank = -1, patch = -1;
  bool hasTrackRecord = false;
  // The return page's controls have the same ids shifted by a fixed base, so one set of functions
  // serves both pages.
  int Id(int id) const { return id + base; }
};

struct PropsState {
  CPanel* panel = nullptr;
  CWidget* widget = nullptr;
  char label[kTextChars] = {0};
  char alias[kTextChars] = {0};
  std::string trackText, portText;
  // Tracks count from 1 here, and a trackNumber of 0 means that the track is not a plain number.
  // lookupTrack is the track whose instrument supplies the names.
  int trackNumber = 0, portNumber = 0, lookupTrack = 1;
  int trackAliases = 0, portAliases = 0;
  int style = 0;
  ActionPage pages[2];
  // Nine general entries, five for each of the two pages and eight for place, range and spring
  // make 27.
  PANELDLGITEM items[27];
};
// Set while RunItemDialog runs inside EditWidgetProperties. The helpers below use it without a
// check, so they may be called only from the dialog procedure.
PropsState* g_props = nullptr;

// The row of the kind table of a kind code: row 0 for codes it has not.
int RowOfKind(DWORD kind) {
  for (int i = 0; i < GetActionKindCount(); ++i)
    if (GetActionKindRow(i).nKind == kind) return i;
  return 0;
}

// Kinds that send something need somewhere to send it.
bool SendsSomething(DWORD kind) {
  return kind != CAction::kNoAction && kind != CAction::kMci && kind != CAction::kBinding && kind != CAction::kKsl &&
         kind != CAction::kNone;
}

CWnd* Item(HWND dlg, int id) {
  CWnd* d = CWnd::FromHandle(dlg);
  return d ? d->GetDlgItem(id) : nullptr;
}
CComboBox* Combo(HWND dlg, int id) { return static_cast<CComboBox*>(Item(dlg, id)); }

std::string TextOf(HWND dlg, int id) {
  CString s;
  if (CWnd* w = Item(dlg, id)) w->GetWindowText(s);
  return s.GetString();
}

void Show(HWND dlg, int id, bool on) {
  if (CWnd* w = Item(dlg, id)) {
    w->ShowWindow(on ? SW_SHOW : SW_HIDE);
    w->EnableWindow(on);
  }
}

std::string Cut(const std::string& s, size_t n) { return s.size() > n ? s.substr(0, n) : s; }

// Cuts to size - 1 characters and always terminates. The size must be at least 1.
void CopyText(char* to, size_t size, const std::string& s) {
  const std::string c = Cut(s, size - 1);
  std::memcpy(to, c.c_str(), c.size() + 1);
}

// The aliases at the head of a list; how many.
int AddAliases(CComboBox* list) {
  int n = 0;
  for (CVariable* v : g_props->panel->GetAliases()) {
    // Rows are later found by counting from the aliases, which holds only while AddString appends.
    // A list control with automatic sorting would break it.
    list->AddString(v->GetName());
    ++n;
  }
  return n;
}

// The numbers a name list names, in order: all of a list of 128, the named
// ones of the long RPN and NRPN lists.
std::vector<int> NamedNumbers(const CNameList* list) {
  std::vector<int> numbers;
  if (!list) return numbers;
  if (list->GetSize() <= 128) {
    for (int n = 0; n < list->GetSize(); ++n) numbers.push_back(n);
    return numbers;
  }
  // A long list is joined with the lists it is based on. The set drops numbers named in more than
  // one of them and puts the rest in ascending order.
  std::set<int> named;
  for (const CNameList* l = list; l; l = l->GetBasedOn()) {
    int pos = -1, n = 0;
    LPCSTR text = nullptr;
    while (l->Enumerate(&pos, &n, &text)) named.insert(n);
    if (named.size() > 16384) break;
  }
  numbers.assign(named.begin(), named.end());
  return numbers;
}

// Rebuilds the list as aliases, perhaps the current text, then the names the instrument has for
// the kind. Throughout, firstNumbers[i] must belong to row firstAliases + i, because ReadParam
// turns a row back into a number that way.
void FillFirst(HWND dlg, ActionPage& p) {
  CComboBox* list = Combo(dlg, p.Id(IDC_WP_PARAM1));
  if (!list) return;
  list->SendMessage(WM_SETREDRAW, FALSE, 0);
  list->ResetContent();
  p.firstAliases = AddAliases(list);
  p.firstNumbers.clear();
  const std::string text = Cut(p.first, kTextChars);
  int sel = -1;
  // Text that is no alias gets a row of its own, and firstAliases grows to cover it. With three
  // aliases the text lands in row 3 and firstAliases becomes 4. A number comes this way only if an
  // alias has the same text.
  if (!p.firstNumeric || list->SendMessage(CB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)text.c_str()) >= 0)
    sel = SelectOrAddText(list, text, p.firstAliases), p.firstAliases = std::max(p.firstAliases, sel + 1);
  else
    sel = -1;
  const CNameList* names = nullptr;
  bool numbered = false;
  switch (p.kind) {
    case CAction::kRpn:
    case CAction::kNrpn:
      if (p.instrument) names = p.kind == CAction::kRpn ? p.instrument->GetRpnNames() : p.instrument->GetNrpnNames();
      // RPN and NRPN names are shown with their number in front, as in 5-Name.
      numbered = true;
      break;
    case CAction::kNote:
    case CAction::kKeyAft:
      if (p.instrument) names = p.instrument->GetNoteNames(p.bank, p.patch);
      break;
    case CAction::kController:
      if (p.instrument) names = p.instrument->GetControllerNames();
      break;
    case CAction::kPatch:
      // The banks of the instrument are offered only when the track was found. Each row shows bank
      // and list name, while the bank alone is stored.
      if (p.instrument && p.hasTrackRecord)
        for (int i = 0; i < p.instrument->GetPatchEntryCount(); ++i) {
          int bank = 0;
          CNameList* l = nullptr;
          if (!p.instrument->GetPatchEntry(i, &bank, &l) || !l) continue;
          list->AddString((std::to_string((unsigned)bank) + "-" + l->GetListName()).c_str());
          p.firstNumbers.push_back(bank);
        }
      // With no named bank to offer, all numbers from 0 to 16383 are listed, so a bank can still
      // be chosen.
      if (p.firstNumbers.empty())
        for (int n = 0; n <= 16383; ++n) {
          list->AddString(std::to_string(n).c_str());
          p.firstNumbers.push_back(n);
        }
      break;
    default: break;
  }
  if (names)
    for (int n : NamedNumbers(names)) {
      const std::string name = names->GetName(n);
      list->AddString((numbered ? std::to_string((unsigned)n) + "-" + name : name).c_str());
      p.firstNumbers.push_back(n);
    }
  // A number is selected by value, since its row shows a name and not the number. With two leading
  // rows and the number at index 5, row 7 is selected.
  if (p.firstNumeric) {
    auto it = std::find(p.firstNumbers.begin(), p.firstNumbers.end(), p.firstValue);
    if (it != p.firstNumbers.end()) {
      sel = p.firstAliases + (int)(it - p.firstNumbers.begin());
    } else if (names) {
      // A number without a name gets its own row and its own entry in firstNumbers, so it reads
      // back as the same number.
      sel = list->AddString(std::to_string(p.firstValue).c_str());
      p.firstNumbers.push_back(p.firstValue);
    }
    if (sel >= 0) list->SetCurSel(sel);
  }
  // When no row fits, the value is shown as typed text in the edit part.
  if (list->GetCurSel() < 0) list->SetWindowText(text.c_str());
  list->SendMessage(WM_SETREDRAW, TRUE, 0);
}

// Uses the same row layout as FillFirst, but only a patch has names here.
void FillSecond(HWND dlg, ActionPage& p) {
  CComboBox* list = Combo(dlg, p.Id(IDC_WP_PARAM2));
  if (!list) return;
  list->SendMessage(WM_SETREDRAW, FALSE, 0);
  list->ResetContent();
  p.secondAliases = AddAliases(list);
  p.secondNumbers.clear();
  const std::string text = Cut(p.second, kTextChars);
  if (!p.secondNumeric) {
    const int i = SelectOrAddText(list, text, p.secondAliases);
    p.secondAliases = std::max(p.secondAliases, i + 1);
  }
  const CNameList* names = nullptr;
  // The patch names depend on the bank in the first parameter. If that is an alias or an
  // expression, the bank of the track stands in for it.
  if (p.kind == CAction::kPatch && p.instrument) names = p.instrument->GetPatchNames(p.firstNumeric ? p.firstValue : p.bank);
  if (names) {
    for (int n : NamedNumbers(names)) {
      list->AddString(names->GetName(n));
      p.secondNumbers.push_back(n);
    }
    auto it = std::find(p.secondNumbers.begin(), p.secondNumbers.end(), p.secondValue);
    if (p.secondNumeric && it != p.secondNumbers.end()) list->SetCurSel(p.secondAliases + (int)(it - p.secondNumbers.begin()));
  } else if (p.secondNumeric) {
    // This row gets no entry in secondNumbers, so ReadParam takes it back as text that spells the
    // number.
    list->SetCurSel(list->AddString(std::to_string(p.secondValue).c_str()));
  }
  if (list->GetCurSel() < 0) list->SetWindowText(text.c_str());
  list->SendMessage(WM_SETREDRAW, TRUE, 0);
}

void FillChoices(HWND dlg, ActionPage& p) {
  CComboBox* list = Combo(dlg, p.Id(IDC_WP_LIST));
  if (!list) return;
  list->ResetContent();
  if (p.kind == CAction::kBinding) {
    // The host fills and later reads the command list; the page keeps only the binding number.
    if (IDialvaneHostApp* host = g_props->panel->GetHost()) host->FillCommandList(list, p.binding);
  } else if (p.kind == CAction::kTrackParam) {
    for (const char* n : kTrackParameterNames) list->AddString(n);
    // A stored number beyond the eleven names selects the last one, so 15 shows row 10.
    list->SetCurSel((int)std::min<DWORD>(p.trackParam, 10));
  }
}

// The instrument whose names a page offers: that of the track the dialog
// opened with, when the panel was built for it.
void FindInstrument(ActionPage& p) {
  CPanel* panel = g_props->panel;
  CTrack* t = nullptr;
  // The panel and the sequence count tracks from 0 while lookupTrack counts from 1, so track 5 is
  // looked up as 4.
  for (int i = 0; i < panel->GetTrackCount(); ++i)
    if (panel->GetTrackNumber(i) == g_props->lookupTrack - 1 && panel->GetSeq())
      t = panel->GetSeq()->GetTrack(g_props->lookupTrack - 1);
  p.hasTrackRecord = t != nullptr;
  if (t) {
    p.instrument = SeqGetInstrument(t->m_nPort, t->m_nChannel);
    p.bank = t->m_nBank;
    p.patch = t->m_nPatch;
  } else {
    // Without a track there is no current bank or patch, which -1 marks.
    p.instrument = SeqGetDefaultInstrument();
    p.bank = p.patch = -1;
  }
}

// Fits a page to its kind: the kind's table row decides which controls show, a null label meaning
// that the control is not used. The lists are emptied and refilled, so edits have to be saved with
// ReadPage first.
void RefreshPage(HWND dlg, ActionPage& p) {
  const ActionKindRow& row = GetActionKindRow(RowOfKind(p.kind));
  Show(dlg, p.Id(IDC_WP_CHANNEL_LABEL), row.bChannel);
  Show(dlg, p.Id(IDC_WP_CHANNEL), row.bChannel);
  Show(dlg, p.Id(IDC_WP_PARAM1), row.pszFirst != nullptr);
  Show(dlg, p.Id(IDC_WP_PARAM2), row.pszSecond != nullptr);
  Show(dlg, p.Id(IDC_WP_DATA), row.pszText != nullptr);
  Show(dlg, p.Id(IDC_WP_LIST), row.pszChoice != nullptr);
  // The first parameter, the data text and the choice list share one label, and the first of them
  // that the kind has names it.
  const char* firstLabel = row.pszFirst ? row.pszFirst : row.pszText ? row.pszText : row.pszChoice;
  Show(dlg, p.Id(IDC_WP_PARAM1_LABEL), firstLabel != nullptr);
  if (firstLabel)
    if (CWnd* l = Item(dlg, p.Id(IDC_WP_PARAM1_LABEL))) l->SetWindowText(firstLabel);
  Show(dlg, p.Id(IDC_WP_PARAM2_LABEL), row.pszSecond != nullptr);
  if (row.pszSecond)
    if (CWnd* l = Item(dlg, p.Id(IDC_WP_PARAM2_LABEL))) l->SetWindowText(row.pszSecond);
  // Must come before the lists are filled, since they take their names from the instrument, bank
  // and patch found here.
  FindInstrument(p);
  if (row.bChannel)
    if (CComboBox* c = Combo(dlg, p.Id(IDC_WP_CHANNEL))) {
      // Read before ResetContent, which clears the edit part along with the list.
      const std::string text = TextOf(dlg, p.Id(IDC_WP_CHANNEL));
      c->ResetContent();
      const int aliases = AddAliases(c);
      SelectOrAddText(c, text, aliases);
    }
  if (row.pszFirst) FillFirst(dlg, p);
  if (row.pszSecond) FillSecond(dlg, p);
  if (row.pszChoice) FillChoices(dlg, p);
  ::UpdateWindow(dlg);
}

// What a parameter list names now: a chosen name gives its number.
void ReadParam(HWND dlg, ActionPage& p, bool first) {
  CComboBox* list = Combo(dlg, p.Id(first ? IDC_WP_PARAM1 : IDC_WP_PARAM2));
  if (!list) return;
  const std::string text = TextOf(dlg, p.Id(first ? IDC_WP_PARAM1 : IDC_WP_PARAM2));
  const int aliases = first ? p.firstAliases : p.secondAliases;
  const std::vector<int>& numbers = first ? p.firstNumbers : p.secondNumbers;
  // Rows before aliases, and text that matches no row, are kept as text. With three leading rows,
  // row 8 gives numbers[5].
  const int i = (int)list->SendMessage(CB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)text.c_str());
  std::string& out = first ? p.first : p.second;
  bool& numeric = first ? p.firstNumeric : p.secondNumeric;
  int& value = first ? p.firstValue : p.secondValue;
  if (i >= aliases && i - aliases < (int)numbers.size()) {
    value = numbers[(size_t)(i - aliases)];
    out = std::to_string(value);
    numeric = true;
  } else {
    out = text;
    numeric = false;
  }
}

// Copies every field, also those hidden for the present kind, so typed text survives a change of
// kind and back. It does not touch p.kind, which must still be the kind the lists were filled for.
void ReadPage(HWND dlg, ActionPage& p) {
  ReadParam(dlg, p, true);
  ReadParam(dlg, p, false);
  CopyText(p.data, sizeof p.data, TextOf(dlg, p.Id(IDC_WP_DATA)));
  CopyText(p.channel, sizeof p.channel, TextOf(dlg, p.Id(IDC_WP_CHANNEL)));
  if (CComboBox* list = Combo(dlg, p.Id(IDC_WP_LIST))) {
    if (p.kind == CAction::kBinding) {
      if (IDialvaneHostApp* host = g_props->panel->GetHost()) {
        // The old binding stays unless the host reports a selected command.
        DWORD v = p.binding;
        if (host->GetSelectedCommand(list, &v)) p.binding = v;
      }
    } else if (p.kind == CAction::kTrackParam && list->GetCurSel() >= 0) {
      p.trackParam = (DWORD)list->GetCurSel();
    }
  }
}

// Reports a failed text check on a field: the recorded error, its
// characters selected.
void ReportOn(HWND dlg, int id) {
  ShowExpressionError();
  CWnd* w = Item(dlg, id);
  if (!w) return;
  w->SetFocus();
  int start = -1, end = -1;
  GetExpressionError(&start, &end);
  // No recorded position means the whole text is selected: 0 to -1 is the edit control's way of
  // saying all.
  if (start < 0) start = 0, end = -1;
  char cls[32] = {0};
  ::GetClassName(w->m_hWnd, cls, sizeof cls);
  // EM_SETSEL is meant for edit controls. A combo box reports another class name and only gets the
  // focus.
  if (std::string(cls) == "Edit") w->SendMessage(EM_SETSEL, (WPARAM)start, (LPARAM)end);
}

void Error(HWND dlg, const char* text, int id) {
  MessageBox(dlg, text, "Error", MB_OK | MB_ICONSTOP);
  if (CWnd* w = Item(dlg, id)) w->SetFocus();
}

// Checks just the fields that ApplyPage will hand over for the kind. The checks are chained so
// that the first failure ends them and one message is shown. The channel may be empty, the
// parameters may not.
bool CheckPage(HWND dlg, ActionPage& p) {
  CPanel* panel = g_props->panel;
  auto check = [&](const std::string& text, bool required, int id) {
    if (CAction::CheckText(panel, text.c_str(), required)) return true;
    ReportOn(dlg, p.Id(id));
    return false;
  };
  switch (p.kind) {
    case CAction::kNote: case CAction::kKeyAft: case CAction::kController:
    case CAction::kPatch: case CAction::kRpn: case CAction::kNrpn:
      return check(p.channel, false, IDC_WP_CHANNEL) && check(p.first, true, IDC_WP_PARAM1) &&
             check(p.second, true, IDC_WP_PARAM2);
    case CAction::kChanAft: case CAction::kWheel:
      return check(p.channel, false, IDC_WP_CHANNEL) && check(p.first, true, IDC_WP_PARAM1);
    case CAction::kSysxBank: return check(p.first, true, IDC_WP_PARAM1);
    case CAction::kTrackParam: return check(p.second, true, IDC_WP_PARAM2);
    case CAction::kSysxData: {
      // The pattern is read now, so that its fault is shown on its field
      // rather than sending nothing later.
      CAction probe(panel, nullptr, CAction::kNoAction);
      // SetAction returns 0 when the pattern was accepted. The probe is a local object, so the
      // widget's own action is not changed by the check.
      if (probe.SetAction(CAction::kSysxData, "", p.data, "", 0, 0) == 0) return true;
      // A recorded expression error has a message and a position of its own; any other failure
      // gets the general message.
      if (GetExpressionErrorId()) {
        ReportOn(dlg, p.Id(IDC_WP_DATA));
      } else {
        Error(dlg, "Invalid value.", p.Id(IDC_WP_DATA));
      }
      return false;
    }
    default: return true;
  }
}

// Collects the dialog's state and then checks it in the numbered order, stopping at the first
// failure. The reading has to happen here: after the dialog has closed, EditWidgetProperties has
// only the state to work from.
bool CheckAtOk(HWND dlg) {
  PropsState& s = *g_props;
  CPanel* panel = s.panel;
  for (ActionPage& p : s.pages) ReadPage(dlg, p);
  CopyText(s.alias, sizeof s.alias, TextOf(dlg, IDC_WP_ALIAS));
  s.trackText = Cut(TextOf(dlg, IDC_WP_TRACK), kTextChars);
  s.portText = Cut(TextOf(dlg, IDC_WP_PORT), kTextChars);
  // A chosen track or port entry stands for its number.
  if (CComboBox* t = Combo(dlg, IDC_WP_TRACK)) {
    // With two aliases, row 4 is track entry 2. Rows of aliases and typed text keep their text.
    const int i = (int)t->SendMessage(CB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)s.trackText.c_str());
    if (i >= s.trackAliases && i - s.trackAliases < panel->GetTrackCount())
      s.trackText = std::to_string(TrackOfEntry(panel, i - s.trackAliases));
  }
  if (CComboBox* t = Combo(dlg, IDC_WP_PORT)) {
    const int i = (int)t->SendMessage(CB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)s.portText.c_str());
    const int outputs = SeqGetAudioOutputCount() + SeqGetMidiOutPortCount();
    // With two aliases and one audio output, row 2 becomes port -1 and row 3 becomes port 0.
    if (i >= s.portAliases && i - s.portAliases < outputs)
      s.portText = std::to_string(i - s.portAliases - SeqGetAudioOutputCount());
  }
  const bool portMode = Item(dlg, IDC_WP_PORTMODE) &&
                        Item(dlg, IDC_WP_PORTMODE)->SendMessage(BM_GETCHECK, 0, 0) == BST_CHECKED;
  // 1. The alias.
  if (s.alias[0] && !CAction::CheckText(panel, s.alias, FALSE)) {
    ReportOn(dlg, IDC_WP_ALIAS);
    return false;
  }
  // 2. A destination for what sends.
  const bool required = SendsSomething(s.pages[0].kind) || SendsSomething(s.pages[1].kind);
  if (!portMode) {
    if (!CAction::CheckText(panel, s.trackText.c_str(), required)) {
      ReportOn(dlg, IDC_WP_TRACK);
      return false;
    }
  } else if (s.pages[0].kind == CAction::kTrackParam || s.pages[1].kind == CAction::kTrackParam) {
    // A track parameter acts on the assigned track, so neither page can use it in port mode.
    Error(dlg, "The Kind of Action you have chosen requires a track assignment.", IDC_WP_TRACKMODE);
    return false;
  } else if (!CAction::CheckText(panel, s.portText.c_str(), required)) {
    ReportOn(dlg, IDC_WP_PORT);
    return false;
  }
  // 3. The initial value within the range (either way round).
  BOOL okMin = FALSE, okMax = FALSE, okInit = FALSE;
  // The comparison is made only when all three fields hold numbers. Min may be above Max: with 127
  // and 0, an initial value of 64 passes.
  const int lo = ReadTypedField(dlg, IDC_WP_MIN, kItemInt, INT_MIN, INT_MAX, &okMin);
  const int hi = ReadTypedField(dlg, IDC_WP_MAX, kItemInt, INT_MIN, INT_MAX, &okMax);
  const int init = ReadTypedField(dlg, IDC_WP_INITIAL, kItemInt, INT_MIN, INT_MAX, &okInit);
  if (okMin && okMax && okInit && (init < std::min(lo, hi) || init > std::max(lo, hi))) {
    Error(dlg, "Initial value must be between the Min and Max range values!", IDC_WP_INITIAL);
    return false;
  }
  // 4. Each page by its kind.
  return CheckPage(dlg, s.pages[0]) && CheckPage(dlg, s.pages[1]);
}

void InitDialog(HWND dlg) {
  PropsState& s = *g_props;
  CPanel* panel = s.panel;
  CWidget* w = s.widget;
  if (CComboBox* style = Combo(dlg, IDC_WP_STYLE)) {
    // The selected row is used directly as the kind number, so rows and kinds agree only while no
    // kind is missing from the registry.
    for (int k = 0; k < CWidgetCtlFactory::GetFactoryCount(); ++k)
      if (CWidgetCtlFactory* f = CWidgetCtlFactory::GetFactoryOfKind(k)) style->AddString(f->GetName().GetString());
    style->SetCurSel(s.style);
    // A change of kind replaces the widget by a new one without moving children over, so a cluster
    // with children keeps its kind. So does a cluster without a parent, which has no place for a
    // replacement.
    const bool fixed = s.style == kKindCluster && (w->GetChildCount() > 0 || !w->GetParent());
    style->EnableWindow(!fixed);
  }
  if (CComboBox* t = Combo(dlg, IDC_WP_TRACK)) {
    s.trackAliases = FillTrackList(panel, t, true);
    // A track that is an alias or an expression has trackNumber 0 and is shown by its text.
    if (s.trackNumber < 1) SelectOrAddText(t, s.trackText);
    else SelectTrackEntry(panel, t, s.trackAliases, s.trackNumber);
  }
  if (CComboBox* t = Combo(dlg, IDC_WP_PORT)) {
    s.portAliases = FillPortList(t, panel, true);
    if (s.portNumber < -SeqGetAudioOutputCount()) SelectOrAddText(t, s.portText);
    else SelectPortEntry(t, s.portAliases, s.portNumber);
  }
  for (ActionPage& p : s.pages)
    if (CComboBox* k = Combo(dlg, p.Id(IDC_WP_KIND))) {
      // The primary page leaves out row 0 of the kind table, so its list is one row behind: table
      // row 3 is list row 2. A primary action of unknown kind falls on row 0 and shows no
      // selection.
      for (int r = p.primary ? 1 : 0; r < GetActionKindCount(); ++r) k->AddString(GetActionKindRow(r).pszName);
      const int row = RowOfKind(p.kind);
      k->SetCurSel(p.primary ? (row >= 1 ? row - 1 : -1) : row);
    }
  if (CComboBox* a = Combo(dlg, IDC_WP_ALIAS)) {
    const int aliases = AddAliases(a);
    SelectOrAddText(a, s.alias, aliases);
  }
  const bool portMode = w->IsDirectToPort() != FALSE;
  // Just the destination that the widget uses now can be edited; the mode buttons switch this in
  // PropsProc.
  if (CWnd* t = Item(dlg, IDC_WP_TRACK)) t->EnableWindow(!portMode);
  if (CWnd* t = Item(dlg, IDC_WP_PORT)) t->EnableWindow(portMode);
  for (ActionPage& p : s.pages) RefreshPage(dlg, p);
}

INT_PTR PropsProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  if (!g_props) return ItemDialogDefaultProc(dlg, msg, wp, lp);
  PropsState& s = *g_props;
  if (msg == WM_INITDIALOG) {
    InitDialog(dlg);
    return TRUE;
  }
  if (msg == WM_COMMAND) {
    const int id = LOWORD(wp), code = HIWORD(wp);
    if (id == IDOK) {
      // Returning before the default procedure keeps the dialog open when a check fails.
      if (!CheckAtOk(dlg)) return TRUE;
    } else if (id == IDC_WP_STYLE && code == CBN_SELCHANGE) {
      // With nothing selected GetCurSel gives -1, which becomes kind 0.
      if (CComboBox* c = Combo(dlg, id)) s.style = std::max(0, c->GetCurSel());
    } else if ((id == IDC_WP_TRACKMODE || id == IDC_WP_PORTMODE) && code == BN_CLICKED) {
      if (CWnd* t = Item(dlg, IDC_WP_TRACK)) t->EnableWindow(id == IDC_WP_TRACKMODE);
      if (CWnd* t = Item(dlg, IDC_WP_PORT)) t->EnableWindow(id == IDC_WP_PORTMODE);
    } else if ((id == IDC_WP_TRACK || id == IDC_WP_PORT) && (code == CBN_SELCHANGE || code == CBN_EDITCHANGE)) {
      for (ActionPage& p : s.pages) {
        // Reading before refreshing carries the current edits over the refill of the lists.
        ReadPage(dlg, p);
        RefreshPage(dlg, p);
      }
    } else {
      for (ActionPage& p : s.pages)
        if (id == p.Id(IDC_WP_KIND) && code == CBN_SELCHANGE) {
          // Read under the old kind, which decides whether the choice list holds commands or track
          // parameters. Setting p.kind first would misread it.
          ReadPage(dlg, p);
          const int sel = Combo(dlg, id)->GetCurSel();
          // Undoes the one-row shift of the primary list: its row 0 is table row 1.
          const int row = p.primary ? sel + 1 : sel;
          // No selection gives kNone, which needs no destination and has no fields to check.
          p.kind = sel >= 0 ? GetActionKindRow(row).nKind : CAction::kNone;
          RefreshPage(dlg, p);
        }
    }
  }
  return ItemDialogDefaultProc(dlg, msg, wp, lp);
}

// Turns an action into the page's editable form; ApplyPage does the reverse.
void LoadPage(ActionPage& p, CAction& a, bool primary) {
  p.primary = primary;
  p.base = primary ? 0 : IDC_WP_RETURN;
  const int row = RowOfKind(a.GetActionKind());
  p.kind = GetActionKindRow(row).nKind;
  // Row 0 cannot be chosen on the primary page, so an action that falls there counts as having no
  // kind selected.
  if (primary && row == 0) p.kind = CAction::kNone;
  CopyText(p.channel, sizeof p.channel, a.GetText(0));
  auto load = [&](int slot, std::string& text, int& value, bool& numeric, size_t cut) {
    CDependent* d = a.GetParam(slot);
    // Only a constant gives a number that can be matched with names. An alias or an expression
    // keeps its text, so it is not replaced by its present value.
    if (d && d->IsConstant()) {
      value = d->GetValue();
      text = std::to_string(value);
      numeric = true;
    } else {
      text = Cut(a.GetText(slot), cut);
      numeric = false;
    }
  };
  load(1, p.first, p.firstValue, p.firstNumeric, kDataChars - 1);
  // The same action text fills both the first parameter and the data field, as the kind decides
  // which is used. The data keeps the long form, while the parameter is cut to fit its list.
  CopyText(p.data, sizeof p.data, a.GetText(1));
  p.first = Cut(p.first, kTextChars);
  load(2, p.second, p.secondValue, p.secondNumeric, kTextChars);
  p.binding = a.GetBinding();
  p.trackParam = a.GetTrackParameter();
}

// Each kind passes on only its own fields and leaves the others empty or zero, so leftovers from a
// kind chosen earlier never reach the action.
void ApplyPage(const ActionPage& p, CAction& a) {
  const char* ch = p.channel;
  switch (p.kind) {
    case CAction::kNote: case CAction::kKeyAft: case CAction::kController:
    case CAction::kRpn: case CAction::kNrpn: case CAction::kPatch:
      a.SetAction(p.kind, ch, p.first.c_str(), p.second.c_str(), 0, 0);
      break;
    case CAction::kChanAft: case CAction::kWheel: a.SetAction(p.kind, ch, p.first.c_str(), "", 0, 0); break;
    case CAction::kSysxBank: a.SetAction(p.kind, "", p.first.c_str(), "", 0, 0); break;
    case CAction::kSysxData: case CAction::kMci: case CAction::kKsl: a.SetAction(p.kind, "", p.data, "", 0, 0); break;
    case CAction::kBinding: a.SetAction(p.kind, "", "", "", p.binding, 0); break;
    case CAction::kTrackParam: a.SetAction(p.kind, "", "", p.second.c_str(), 0, p.trackParam); break;
    default: a.SetAction(p.kind, "", "", "", 0, 0); break;
  }
}

}  // namespace

// Gives the entries only while the dialog runs; afterwards the state they belong to is gone.
const PANELDLGITEM* WidgetPropsItems() { return g_props ? g_props->items : nullptr; }

// Loads the widget into a PropsState, runs the dialog on it and applies the result after OK. FALSE
// means that the widget was left as it was: no control, a cancelled dialog, or no replacement for
// a new kind.
BOOL CPanel::EditWidgetProperties(CPanelWindow* window, CWidget* w) {
  CWidgetCtl* ctl = w ? w->GetCtl() : nullptr;
  if (!ctl) return FALSE;
  // The state holds two data buffers of 32767 bytes each, so it is kept off the stack.
  auto state = std::make_unique<PropsState>();
  PropsState& s = *state;
  s.panel = this;
  s.widget = w;
  CopyText(s.label, sizeof s.label, ctl->GetLabel());
  CopyText(s.alias, sizeof s.alias, w->GetAlias());
  int mode = 0;
  if (!w->IsDirectToPort()) {
    s.lookupTrack = w->GetTrackNumber();
    CDependent* b = w->GetTrackBinding();
    // Zero for anything but a plain number makes InitDialog show the text instead.
    s.trackNumber = b && b->IsConstant() ? w->GetTrackNumber() : 0;
    s.trackText = w->GetTrack();
    bool known = false;
    // The sequence is asked for the track only if the panel lists it.
    for (int i = 0; i < GetTrackCount(); ++i) known = known || GetTrackNumber(i) == s.lookupTrack - 1;
    CTrack* t = known && m_pSeq ? m_pSeq->GetTrack(s.lookupTrack - 1) : nullptr;
    // In track mode the port field is preset with the track's own port, which is what the user
    // starts from after switching to port mode.
    if (t && t->m_nPort >= -SeqGetAudioOutputCount()) {
      s.portNumber = t->m_nPort;
      s.portText = std::to_string(t->m_nPort);
    }
  } else {
    mode = 1;
    s.lookupTrack = 1;
    CDependent* b = w->GetPortBinding();
    s.portNumber = b && b->IsConstant() ? w->GetPort() : 0;
    s.portText = w->GetPortText();
  }
  s.style = ctl->GetKind();
  LoadPage(s.pages[0], w->GetPrimaryAction(), true);
  LoadPage(s.pages[1], w->GetReturnAction(), false);
  const CRect f = ctl->m_rcFrame;
  int minW = 4, minH = 4;
  // A cluster cannot be made smaller than the box around its children's frames. Children from x 10
  // to 110 give a minimum width of 100. If no child has a control, the box stays inverted and the
  // minimum of 4 remains.
  if (CWCluster* c = w->AsCluster(); c && s.style == kKindCluster && c->GetChildCount() > 0) {
    LONG l = INT_MAX, t = INT_MAX, r = INT_MIN, b = INT_MIN;
    for (CWidget* child : c->GetChildren())
      if (CWidgetCtl* cc = child->GetCtl()) {
        l = std::min(l, cc->m_rcFrame.left), t = std::min(t, cc->m_rcFrame.top);
        r = std::max(r, cc->m_rcFrame.right), b = std::max(b, cc->m_rcFrame.bottom);
      }
    if (l < r && t < b) minW = (int)(r - l), minH = (int)(b - t);
  }
  ActionPage& p0 = s.pages[0];
  ActionPage& p1 = s.pages[1];
  // The order matters: the results are read below by position. The mode is entry 2, the flags 6 to
  // 8, the pages take 9 to 18, and place, range and spring 19 to 26. A new entry in between shifts
  // these numbers and needs a larger array.
  PANELDLGITEM* it = s.items;
  int n = 0;
  it[n++] = PANELDLGITEM::Text(IDC_WP_LABEL, s.label, kTextChars);
  it[n++] = PANELDLGITEM::Text(IDC_WP_ALIAS, s.alias, kTextChars);
  it[n++] = PANELDLGITEM::Radio(IDC_WP_TRACKMODE, IDC_WP_PORTMODE, mode);
  it[n++] = PANELDLGITEM::None(IDC_WP_TRACK);
  it[n++] = PANELDLGITEM::None(IDC_WP_PORT);
  it[n++] = PANELDLGITEM::None(IDC_WP_STYLE);
  it[n++] = PANELDLGITEM::Check(IDC_WP_BORDER, ctl->m_bRaised ? 1 : 0);
  // An empty label counts as not shown, even if its flag is set.
  it[n++] = PANELDLGITEM::Check(IDC_WP_SHOWLABEL, ctl->m_bShowLabel && *ctl->GetLabel() ? 1 : 0);
  it[n++] = PANELDLGITEM::Check(IDC_WP_SHOWVALUE, ctl->m_bShowValue ? 1 : 0);
  for (ActionPage* p : {&p0, &p1}) {
    it[n++] = PANELDLGITEM::None(p->Id(IDC_WP_KIND));
    it[n++] = PANELDLGITEM::Text(p->Id(IDC_WP_CHANNEL), p->channel, kTextChars);
    it[n++] = PANELDLGITEM::None(p->Id(IDC_WP_PARAM1));
    it[n++] = PANELDLGITEM::None(p->Id(IDC_WP_PARAM2));
    it[n++] = PANELDLGITEM::Text(p->Id(IDC_WP_DATA), p->data, kDataChars);
  }
  it[n++] = PANELDLGITEM::Int(IDC_WP_X, f.left, 0, 32767);
  it[n++] = PANELDLGITEM::Int(IDC_WP_Y, f.top, 0, 32767);
  it[n++] = PANELDLGITEM::Int(IDC_WP_WIDTH, f.Width(), minW, 32767);
  it[n++] = PANELDLGITEM::Int(IDC_WP_HEIGHT, f.Height(), minH, 32767);
  it[n++] = PANELDLGITEM::Int(IDC_WP_MIN, ctl->m_nMin, INT_MIN, INT_MAX);
  it[n++] = PANELDLGITEM::Int(IDC_WP_MAX, ctl->m_nMax, INT_MIN, INT_MAX);
  it[n++] = PANELDLGITEM::Int(IDC_WP_INITIAL, ctl->m_nValue, INT_MIN, INT_MAX);
  it[n++] = PANELDLGITEM::Check(IDC_WP_SPRING, ctl->m_nReleaseMode ? 1 : 0);

  // Saved and restored around the dialog. The state itself lives on until the function returns,
  // because applying still reads it.
  PropsState* outer = g_props;
  g_props = &s;
  // The host's active window is the first choice of owner, the panel's window the second.
  HWND owner = m_pHost ? m_pHost->GetActiveWindow() : nullptr;
  if (!owner && window) owner = window->GetHwnd();
  const int ok = RunItemDialog(owner, "WIDGETPROPS", s.items, n, PropsProc);
  g_props = outer;
  if (!ok) return FALSE;

  // Applying, as one step of the window's history.
  BeginUpdate();
  // Has to be made before the first change, and it is finished after the last one.
  auto* record = new CPanelUndoEditProperties(this, w);
  // The old frame is marked for repainting now, since the widget may move; the new place follows
  // at the end.
  RepaintPanelRect(ctl->m_rcFrame);
  // A control's kind is fixed, so another kind means another widget.
  if (s.style != ctl->GetKind()) {
    CWCluster* parent = w->GetParent();
    CWidget* made = CWidgetCtlFactory::CreateControl(s.style, this, parent);
    if (!made || !made->GetCtl()) {
      // Deleting a null pointer does nothing, so this covers both failures. The old widget is
      // still untouched, and the update must be closed before leaving.
      delete made;
      delete record;
      EndUpdate();
      return FALSE;
    }
    // The new widget takes the old one's place: id, place among its
    // siblings, groups and radio ring, foreground colour.
    if (parent) parent->MoveChildBefore(made, w);
    // The groups are joined through the old widget, so this must come before it is deleted.
    if (w->IsInGroup()) made->JoinGroup(w, FALSE);
    if (w->IsInRadioGroup()) made->JoinGroup(w, TRUE);
    const DWORD id = w->GetId();
    // The old widget gives up its id first, so that two widgets never hold the same one.
    w->SetId(0);
    made->SetId(id);
    made->GetCtl()->m_clrFore = ctl->m_clrFore;
    // The window drops its references to widgets before the old one is destroyed.
    if (window) window->ForgetWidgets();
    RepaintPanelRect(ctl->m_rcFrame);
    delete w;
    // Everything below works through w and ctl, so both must now refer to the new widget.
    w = made;
    ctl = made->GetCtl();
  }
  w->SetAlias(s.alias);
  ApplyPage(p0, w->GetPrimaryAction());
  ApplyPage(p1, w->GetReturnAction());
  // Entry 2 is the mode: 0 for a track, 1 for a port. The destination not chosen is cleared, so
  // the widget never has both.
  if (s.items[2].Int() == 0) {
    w->SetTrack(s.trackText.c_str());
    w->SetPort(nullptr);
  } else {
    w->SetTrack(nullptr);
    w->SetPort(s.portText.c_str());
  }
  ctl->SetLabelText(s.label);
  ctl->m_bRaised = s.items[6].Int() != 0;
  ctl->m_bShowLabel = s.items[7].Int() != 0;
  ctl->m_bShowValue = s.items[8].Int() != 0;
  w->MoveTo(s.items[19].Int(), s.items[20].Int(), s.items[21].Int(), s.items[22].Int());
  const int lo = s.items[23].Int(), hi = s.items[24].Int(), init = s.items[25].Int();
  ctl->m_nMin = lo;
  ctl->m_nMax = hi;
  ctl->m_nValue = init;
  ctl->m_nReleaseMode = s.items[26].Int() ? 1 : 0;
  // The widget's group range follows the control's range.
  w->m_nGroupLo = lo;
  w->m_nGroupHi = hi;
  // The range may run downwards, so its ends are ordered for the test. A value outside it is not
  // sent to the widget.
  if (init >= std::min(lo, hi) && init <= std::max(lo, hi)) w->SetValue(init, TRUE, nullptr, 0);
  // Comes after the move, so that the parent is fitted to the new frame.
  if (CWCluster* parent = w->GetParent()) parent->FitToChildren(FALSE);
  // Brings whatever value the widget holds now into the range: with Min 100 and Max 0, a value of
  // 120 becomes 100. The ends are ordered because std::clamp requires the lower bound first.
  const int v = w->GetValue(), clamped = std::clamp(v, std::min(lo, hi), std::max(lo, hi));
  if (clamped != v) w->SetValue(clamped, TRUE, nullptr, 0);
  MarkModified();
  record->Finish();
  // The window's history takes over the record; without a window it is deleted here.
  if (window) window->GetUndo().AddUndo(record);
  else delete record;
  EndUpdate();
  RepaintPanelRect(ctl->m_rcFrame);
  return TRUE;
}
