/*
 * The page edits one CGrooveQuantizeProps in place. Plain fields travel through their bound
 * controls, while DoDataExchange itself moves the lists, the resolution and the sliders. Choosing
 * a file or pattern first pulls that pattern's saved settings into the controls, then stores the
 * names in the program's two groove name strings and reloads the current groove. Browse and Define
 * also work through those names, and RefillLists rebuilds both lists from them. While
 * m_bExchanging is set, OnCommand ignores the notifications that the page's own writes to its
 * controls cause.
 */
#include "CEditGrooveQuantizeDlg.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "AfxMsg.h"
#include "AfxMsgBox.h"
#include "AfxRes.h"
#include "CAppShell.h"
#include "CCmdGrooveQuantize.h"
#include "CGrooveBrowseDlg.h"
#include "CGrooveDefineDlg.h"
#include "CSeq.h"
#include "EditCmdRes.h"
#include "GrooveLibrary.h"
#include "GrooveRes.h"
#include "NoteValues.h"
#include "ResolutionBox.h"

namespace {
// The three strengths: slider, number box, the value.
struct Strength {
  int nSlider, nBox;
  CPropInt CGrooveQuantizeProps::*pValue;
};
// Time, duration, velocity: Define fills its own array of three in this order, so a change here
// needs the same change there.
const Strength kStrengths[] = {{IDC_GQ_TIME_SLIDER, IDC_GQ_TIME, &CGrooveQuantizeProps::m_timeStrength},
                               {IDC_GQ_DUR_SLIDER, IDC_GQ_DUR, &CGrooveQuantizeProps::m_durStrength},
                               {IDC_GQ_VEL_SLIDER, IDC_GQ_VEL, &CGrooveQuantizeProps::m_velStrength}};

// Selects the entry that is the text exactly (the first when none is).
void SelectExact(CComboBox& box, const CString& text) {
  for (int i = 0; i < box.GetCount(); i++) {
    CString at;
    box.GetLBText(i, at);
    if (at == text) {
      box.SetCurSel(i);
      return;
    }
  }
  if (box.GetCount() > 0) box.SetCurSel(0);
}

// Reads the list entry before the window text, because during CBN_SELCHANGE the edit part still
// shows the previous choice. Without a selection, as after typing, the window text counts.
CString BoxText(const CComboBox& box) {
  CString text;
  const int i = box.GetCurSel();
  if (i >= 0)
    box.GetLBText(i, text);
  else
    box.GetWindowText(text);
  return text;
}
}  // namespace

// The page keeps the pointer and writes through it while it runs, so the properties have to
// outlive the page.
CEditGrooveQuantizeDlg::CEditGrooveQuantizeDlg(CGrooveQuantizeProps* pProps, BOOL bCanAudition)
    : CGenPropertyPage(IDD_GROOVE_QUANTIZE), m_pProps(pProps), m_bCanAudition(bCanAudition) {
  // The resolution, the choices and the names are persisted with the
  // others but exchanged by the page.
  BindProperty(-1, &pProps->m_resolution);
  BindProperty(IDC_GQ_SENSITIVITY, &pProps->m_sensitivity);
  BindProperty(IDC_GQ_TIME, &pProps->m_timeStrength);
  BindProperty(IDC_GQ_DUR, &pProps->m_durStrength);
  BindProperty(IDC_GQ_VEL, &pProps->m_velStrength);
  BindProperty(-1, &pProps->m_outside);
  BindProperty(-1, &pProps->m_fileIndex);
  BindProperty(-1, &pProps->m_patternIndex);
  BindProperty(IDC_GQ_ONLY_NOTES, &pProps->m_bOnlyNotes);
  BindProperty(IDC_GQ_STRETCH_AUDIO, &pProps->m_bStretchAudio);
  BindProperty(-1, &pProps->m_fileName);
  BindProperty(-1, &pProps->m_patternName);
}

// Falls back to 120 without a song or with a timebase that is not positive, so the note value
// conversions always get a positive number.
int CEditGrooveQuantizeDlg::Timebase() {
  CSeq* s = GetActiveSeq();
  return s && s->m_nTimebase > 0 ? s->m_nTimebase : 120;
}

BOOL CEditGrooveQuantizeDlg::IsClipboardChosen() const {
  return strcasecmp(BoxText(m_file).GetString(), AfxLoadResString(IDS_GROOVE_CLIPBOARD).c_str()) == 0;
}

CString CEditGrooveQuantizeDlg::ChosenFile() const { return BoxText(m_file); }
CString CEditGrooveQuantizeDlg::ChosenPattern() const { return BoxText(m_pattern); }

// The base goes first because the combo boxes filled below are attached in DoDataExchange.
BOOL CEditGrooveQuantizeDlg::OnInitDialog() {
  CGenPropertyPage::OnInitDialog();
  // The string ids have to be consecutive, and the order of the entries matters: an entry's index
  // is the number stored in m_outside.
  for (UINT id = IDS_GROOVE_OUTSIDE_KEEP; id <= IDS_GROOVE_OUTSIDE_SCALE; id++)
    m_outside.AddString(AfxLoadResString(id).c_str());
  // Selected again here, since an exchange that ran before the strings were added had nothing to
  // select.
  m_outside.SetCurSel(m_pProps->m_outside.m_nValue);
  m_file.SendMessage(CB_LIMITTEXT, kGroovePatternNameMax);
  FillGrooveFileList(&m_file, TRUE);
  if (!IsClipboardChosen()) FillGroovePatternList(&m_pattern, GrooveFilePath(ChosenFile().GetString()));
  // The value is cleared along with the box, so a remembered TRUE neither stays in force behind
  // the hidden control nor comes back with the next save.
  m_pProps->m_bStretchAudio.m_bValue = FALSE;
  CheckDlgButton(IDC_GQ_STRETCH_AUDIO, BST_UNCHECKED);
  if (CWnd* w = GetDlgItem(IDC_GQ_STRETCH_AUDIO)) w->ShowWindow(SW_HIDE);
  UpdateButtons();
  return TRUE;
}

void CEditGrooveQuantizeDlg::DoDataExchange(CDataExchange* dx) {
  // A control can be attached only once, and this function runs many times, hence the test of each
  // handle.
  if (!m_file.m_hWnd) DDX_Control(dx, IDC_GQ_FILE, m_file);
  if (!m_pattern.m_hWnd) DDX_Control(dx, IDC_GQ_PATTERN, m_pattern);
  if (!m_resolution.m_hWnd) DDX_Control(dx, IDC_GQ_RESOLUTION, m_resolution);
  if (!m_outside.m_hWnd) DDX_Control(dx, IDC_GQ_OUTSIDE, m_outside);
  // The former state is put back at the end instead of FALSE, so a call made while the guard is
  // already up does not lower it for its caller.
  const BOOL bWas = m_bExchanging;
  m_bExchanging = TRUE;
  CGenPropertyPage::DoDataExchange(dx);
  CGrooveQuantizeProps& p = *m_pProps;
  if (dx->m_bSaveAndValidate) {
    StoreChoice();
    LONG r;
    if (ReadResolutionText(&r, TRUE)) p.m_resolution.m_nValue = r;
    p.m_outside.m_nValue = m_outside.GetCurSel();
    // The index is -1 for an empty list; loading clamps that to the first entry.
    p.m_patternIndex.m_nValue = m_pattern.GetCurSel();
    p.m_fileIndex.m_nValue = m_file.GetCurSel();
    p.m_patternName.m_strText = ChosenPattern();
    p.m_fileName.m_strText = ChosenFile();
  } else {
    for (const Strength& s : kStrengths) {
      auto* slider = static_cast<CSliderCtrl*>(GetDlgItem(s.nSlider));
      if (!slider) continue;
      slider->SetRange(0, 100);
      slider->SetTicFreq(10);
      // A vertical slider has its minimum at the top, so position and strength run in opposite
      // directions: strength 80 sits at position 20.
      slider->SetPos(100 - (p.*s.pValue).m_nValue);
    }
    // The list may have shrunk since the index was stored: index 7 in a list of five entries
    // selects 4, the last.
    if (m_file.GetCount() > 0) m_file.SetCurSel(std::clamp(p.m_fileIndex.m_nValue, 0, m_file.GetCount() - 1));
    m_outside.SetCurSel(p.m_outside.m_nValue);
    if (m_pattern.GetCount() > 0)
      m_pattern.SetCurSel(std::clamp(p.m_patternIndex.m_nValue, 0, m_pattern.GetCount() - 1));
    FillResolution();
  }
  m_bExchanging = bWas;
  // Done for loads and saves alike. On a save, StoreChoice has already renewed the names above.
  LoadCurrentGroove();
}

void CEditGrooveQuantizeDlg::FillResolution() {
  FillResolutionBox(m_resolution, Timebase(), &m_pProps->m_resolution.m_nValue);
}

BOOL CEditGrooveQuantizeDlg::ReadResolutionText(LONG* pnTicks, BOOL bWarn) {
  return ReadResolutionBox(m_resolution, Timebase(), pnTicks, bWarn);
}

void CEditGrooveQuantizeDlg::StoreChoice() {
  // Empty names stand for the clipboard, and RefillLists reads them back that way.
  if (IsClipboardChosen()) {
    g_strGrooveFileName.Empty();
    g_strGroovePatternName.Empty();
  } else {
    g_strGrooveFileName = ChosenFile().Left(kGrooveFileNameMax);
    g_strGroovePatternName = ChosenPattern().Left(kGroovePatternNameMax);
  }
}

// Without a song the loader is given 0, not the 120 that Timebase would supply.
void CEditGrooveQuantizeDlg::LoadCurrentGroove() {
  CSeq* s = GetActiveSeq();
  CCmdGrooveQuantize::LoadCurrentGroove(s ? s->m_nTimebase : 0);
}

// Reads the choice from the boxes, not from the stored names, so it may run before StoreChoice. A
// pattern without GROOVE_SETTINGS leaves the controls alone. The groove looked up belongs to this
// function, so every path after a successful lookup has to reach FreeGroove.
void CEditGrooveQuantizeDlg::ApplySavedSettings() {
  if (m_file.GetCount() == 0 || IsClipboardChosen()) return;
  GrooveData* g = LookUpGroove(GrooveFilePath(ChosenFile().GetString()), ChosenPattern().GetString(), Timebase());
  if (!g) return;
  if (g->dwFlags & GROOVE_SETTINGS) {
    CGrooveQuantizeProps& p = *m_pProps;
    const int tb = Timebase();
    // Only an exact match in ticks is taken over; otherwise value and box stay as they were. The
    // index doubles as the box's selection, so the box has to list the note values in this same
    // order.
    for (int i = 0; i < GetNoteValueCount(); i++)
      if (NoteValueTicks(tb, GetNoteValueDivisor(i)) == g->nResolution) {
        p.m_resolution.m_nValue = g->nResolution;
        m_resolution.SetCurSel(i);
        break;
      }
    // Numbers from a file are forced into range: a sensitivity of 0 becomes 1 and a strength of
    // 130 becomes 100. An outside choice beyond 0 to 3 is ignored instead.
    p.m_sensitivity.m_nValue = std::clamp<LONG>(g->nSensitivity, 1, 100);
    SetDlgItemInt(IDC_GQ_SENSITIVITY, (UINT)p.m_sensitivity.m_nValue, FALSE);
    if (g->nOutside >= 0 && g->nOutside <= 3) {
      p.m_outside.m_nValue = g->nOutside;
      m_outside.SetCurSel(g->nOutside);
    }
    p.m_timeStrength.m_nValue = std::clamp<LONG>(g->nTimeStrength, 0, 100);
    p.m_durStrength.m_nValue = std::clamp<LONG>(g->nDurStrength, 0, 100);
    p.m_velStrength.m_nValue = std::clamp<LONG>(g->nVelStrength, 0, 100);
    RefreshStrengths();
  }
  FreeGroove(g);
}

void CEditGrooveQuantizeDlg::RefreshStrengths() {
  const BOOL bWas = m_bExchanging;
  // Setting a number box sends EN_CHANGE, which OnCommand would otherwise treat as typing.
  m_bExchanging = TRUE;
  for (const Strength& s : kStrengths) {
    const int v = (m_pProps->*s.pValue).m_nValue;
    if (auto* slider = static_cast<CSliderCtrl*>(GetDlgItem(s.nSlider))) slider->SetPos(100 - v);
    SetDlgItemInt(s.nBox, (UINT)v, FALSE);
  }
  m_bExchanging = bWas;
}

void CEditGrooveQuantizeDlg::RefillLists() {
  FillGrooveFileList(&m_file, TRUE);
  // Selection goes by name, since entries may have moved. The file has to be selected before the
  // patterns are listed, because they are read from it.
  SelectExact(m_file, g_strGrooveFileName.IsEmpty() ? CString(AfxLoadResString(IDS_GROOVE_CLIPBOARD).c_str())
                                                     : g_strGrooveFileName);
  m_pattern.ResetContent();
  if (!IsClipboardChosen()) {
    FillGroovePatternList(&m_pattern, GrooveFilePath(ChosenFile().GetString()));
    SelectExact(m_pattern, g_strGroovePatternName);
  }
  ApplySavedSettings();
  UpdateButtons();
}

void CEditGrooveQuantizeDlg::UpdateButtons() {
  const BOOL bAny = m_file.m_hWnd && m_file.GetCount() > 0;
  // OK and Audition belong to the sheet, not the page; the parent window serves when no sheet is
  // set.
  CWnd* sheet = m_pSheet ? static_cast<CWnd*>(m_pSheet) : GetParent();
  if (sheet) {
    if (CWnd* ok = sheet->GetDlgItem(IDOK)) ok->EnableWindow(bAny);
    if (CWnd* a = sheet->GetDlgItem(IDC_AUDITION)) a->EnableWindow(bAny && m_bCanAudition);
  }
  if (CWnd* d = GetDlgItem(IDC_GQ_DEFINE)) d->EnableWindow(bAny);
}

void CEditGrooveQuantizeDlg::OnPaint() {
  // Runs with each paint, so UpdateButtons must not invalidate the page itself, or painting would
  // never end.
  UpdateButtons();
  CGenPropertyPage::OnPaint();
}

BOOL CEditGrooveQuantizeDlg::OnCommand(WPARAM w, LPARAM l) {
  const UINT id = LOWORD(w), code = HIWORD(w);
  const BOOL bResult = CGenPropertyPage::OnCommand(w, l);
  if (m_bExchanging) return bResult;
  if (id == IDC_GQ_FILE && (code == CBN_SELCHANGE || code == CBN_EDITCHANGE)) {
    if (IsClipboardChosen())
      m_pattern.ResetContent();
    else
      FillGroovePatternList(&m_pattern, GrooveFilePath(ChosenFile().GetString()));
    // LoadCurrentGroove is passed no names, so it comes after StoreChoice. RefreshStrengths comes
    // last and shows the values that result.
    ApplySavedSettings();
    StoreChoice();
    LoadCurrentGroove();
    RefreshStrengths();
    UpdateButtons();
  } else if (id == IDC_GQ_PATTERN && code == CBN_SELCHANGE) {
    ApplySavedSettings();
    StoreChoice();
    LoadCurrentGroove();
    RefreshStrengths();
  } else if ((id == IDC_GQ_TIME || id == IDC_GQ_DUR || id == IDC_GQ_VEL) && code == EN_CHANGE) {
    // A strength typed in moves its slider; a text that is no strength
    // (yet) waits for the next key, without a message in the middle of typing.
    for (const Strength& st : kStrengths) {
      if (st.nBox != (int)id) continue;
      CString text;
      GetDlgItemText(st.nBox, text);
      char* end = nullptr;
      const long v = std::strtol(text.GetString(), &end, 10);
      // The whole text has to be a number from 0 to 100: "85" moves the slider to position 15,
      // while an empty text, "8x" and "120" change nothing.
      if (text.IsEmpty() || *end || v < 0 || v > 100) break;
      (m_pProps->*st.pValue).m_nValue = (int)v;
      if (auto* slider = static_cast<CSliderCtrl*>(GetDlgItem(st.nSlider))) slider->SetPos(100 - (int)v);
    }
  } else if (id == IDC_GQ_BROWSE && code == BN_CLICKED) {
    Browse();
  } else if (id == IDC_GQ_DEFINE && code == BN_CLICKED) {
    Define();
  }
  return bResult;
}

void CEditGrooveQuantizeDlg::OnVScroll(UINT code, UINT pos, CScrollBar* bar) {
  const int id = bar ? bar->GetDlgCtrlID() : 0;
  for (const Strength& s : kStrengths) {
    if (s.nSlider != id) continue;
    // A reference into the properties, so the switch changes the stored strength directly.
    int& v = (m_pProps->*s.pValue).m_nValue;
    switch (code) {
      // Up means stronger, although the slider's own position falls.
      case TB_LINEUP: v += 1; break;
      case TB_LINEDOWN: v -= 1; break;
      case TB_PAGEUP: v += 10; break;
      case TB_PAGEDOWN: v -= 10; break;
      case TB_THUMBTRACK:
      case TB_THUMBPOSITION: v = 100 - (int)pos; break;
      case TB_TOP: v = 100; break;
      case TB_BOTTOM: v = 0; break;
      default: return;  // the end of a scroll changes nothing
    }
    // A page up from 95 gives 105, which is cut to 100.
    v = std::clamp(v, 0, 100);
    const BOOL bWas = m_bExchanging;
    m_bExchanging = TRUE;
    // The box has to hold the new number before UpdateData, which reads the bound box back into
    // the property and would otherwise restore the old strength.
    SetDlgItemInt(s.nBox, (UINT)v, FALSE);
    m_bExchanging = bWas;
    UpdateData(TRUE);
    RefreshStrengths();
    return;
  }
  CGenPropertyPage::OnVScroll(code, pos, bar);
}

void CEditGrooveQuantizeDlg::Browse() {
  CAppShell* app = CAppShell::Get();
  CGrooveBrowseDlg dlg(this);
  if (dlg.DoModal() != IDOK) return;
  // No file was picked in this case; with the name empty, RefillLists looks for the clipboard
  // entry and takes the first one if it is not listed.
  if (dlg.EndedByGoToDefault()) {
    if (app) app->m_pathGrooves.SetCurrent(app->m_pathGrooves.GetFolder().GetString());
    g_strGrooveFileName.Empty();
  } else {
    const std::string path = dlg.GetPathName();
    // The part before the last slash becomes the groove folder, set before RefillLists builds its
    // lists. A path without a slash leaves the folder alone.
    const size_t slash = path.find_last_of('/');
    if (app && slash != std::string::npos) app->m_pathGrooves.SetCurrent(path.substr(0, slash).c_str());
    g_strGrooveFileName = dlg.GetFileName().c_str();
  }
  RefillLists();
  m_file.SetFocus();
}

void CEditGrooveQuantizeDlg::Define() {
  CWnd* focus = GetFocus();
  // Brings the program's names up to date, as the lookup and the save below use them instead of
  // the boxes.
  StoreChoice();
  const BOOL bClipboard = IsClipboardChosen();
  const CString source = ChosenFile();
  LONG r = 0;
  // An unreadable resolution gives no message here: a clipboard groove then uses the stored
  // resolution, and a pattern from a file keeps its own.
  const BOOL bResolution = ReadResolutionText(&r, FALSE);
  GrooveData* g = bClipboard ? MakeClipboardGroove(bResolution ? r : m_pProps->m_resolution.m_nValue, nullptr)
                             : LookUpGroove(GrooveFilePath(g_strGrooveFileName.GetString()),
                                            g_strGroovePatternName.GetString(), Timebase());
  if (!g) return;
  // Marks the settings as present, which ApplySavedSettings checks before it uses them.
  g->dwFlags |= GROOVE_SETTINGS;
  if (bResolution) g->nResolution = r;
  g->nSensitivity = (LONG)GetDlgItemInt(IDC_GQ_SENSITIVITY, nullptr, FALSE);
  g->nOutside = std::max(0, m_outside.GetCurSel());
  // Same order as kStrengths, whose index picks the slider; a position of 25 is saved as 75.
  LONG* strengths[3] = {&g->nTimeStrength, &g->nDurStrength, &g->nVelStrength};
  for (int i = 0; i < 3; i++) {
    auto* slider = static_cast<CSliderCtrl*>(GetDlgItem(kStrengths[i].nSlider));
    *strengths[i] = slider ? 100 - slider->GetPos() : (m_pProps->*kStrengths[i].pValue).m_nValue;
  }
  CGrooveDefineDlg dlg(g, bClipboard ? AfxLoadResString(IDS_GROOVE_CLIPBOARD).c_str() : source.GetString(), this);
  BOOL bChanged = FALSE;
  if (dlg.DoModal() == IDOK) {
    // The names are read only now, after the dialog has closed. For the clipboard StoreChoice had
    // emptied them, so the target is what they hold at this point.
    g->strName = g_strGroovePatternName.GetString();
    SaveGrooveToFile(GrooveFilePath(g_strGrooveFileName.GetString()), *g, dlg.m_bOwnFormat.m_bValue);
    bChanged = TRUE;
  }
  // Changes to the library count even when the dialog was cancelled, so the lists are rebuilt then
  // too.
  if (dlg.m_bLibraryChanged) bChanged = TRUE;
  FreeGroove(g);
  if (bChanged) {
    CWnd* sheet = m_pSheet ? static_cast<CWnd*>(m_pSheet) : GetParent();
    // Cancelling the sheet no longer takes everything back once the library has changed, so its
    // button gets the closing text.
    if (CWnd* cancel = sheet ? sheet->GetDlgItem(IDCANCEL) : nullptr)
      cancel->SetWindowText(AfxLoadResString(IDS_GROOVE_CLOSE).c_str());
    RefillLists();
  }
  if (focus) focus->SetFocus();
}
