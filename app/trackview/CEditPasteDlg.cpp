/*
 * One static dialog object keeps the paste settings as bound properties, and CopyTo hands them to
 * a paste command. While the dialog is open, UpdateEnabling looks at the controls themselves and
 * at the clipboard to decide what can be chosen, and OnCommand calls it after each click or edit
 * that matters. LayOut switches between the two forms by hiding controls and resizing the window.
 * The song and m_lNaturalInterval have to be set before the Align box is used, as the interval is
 * worked out from them.
 */
#include "CEditPasteDlg.h"

#include <algorithm>
#include <climits>
#include <string>

#include "AfxGdi.h"
#include "CAppShell.h"
#include "CBaseApp.h"
#include "CClipboardSeq.h"
#include "CCmdPaste.h"
#include "CMarkerList.h"
#include "CMDIFrameWnd.h"
#include "CSeq.h"
#include "CString.h"
#include "CTarvelinDocTemplate.h"
#include "CTrack.h"
#include "EditCmdsRes.h"
#include "MeasureRounding.h"
#include "win32/Win32Registry.h"

// LayOut shows or hides exactly these, so a new control of the advanced form has to be added here
// and the count raised in the header too.
const int CEditPasteDlg::kAdvancedIds[17] = {
    IDC_PASTE_LINE,     IDC_EDIT_ALIGN,     IDC_EDIT_LINKED,       IDC_PASTE_INTERVAL_LABEL, IDC_PASTE_INTERVAL,
    IDC_PASTE_EXISTING_LABEL, IDC_PASTE_BLEND, IDC_PASTE_REPLACE, IDC_PASTE_SLIDE,  IDC_EDIT_SPLITAUDIO,
    IDC_PASTE_LINE2,    IDC_PASTE_NEWCLIPS, IDC_PASTE_INTOCLIPS,   IDC_EDIT_EVENTS,          IDC_EDIT_TEMPOS,
    IDC_EDIT_METERKEYS, IDC_EDIT_MARKERS};

namespace {
const char kAdvancedValue[] = "PasteAdvanced";

// A missing key or value, another type, or data larger than a DWORD all mean the compact form; any
// number but 0 becomes 1.
int ReadAdvanced() {
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_CURRENT_USER, kTarvelinRootKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return 0;
  DWORD value = 0, type = 0, cb = sizeof value;
  if (RegQueryValueEx(key, kAdvancedValue, nullptr, &type, (LPBYTE)&value, &cb) != ERROR_SUCCESS || type != REG_DWORD)
    value = 0;
  RegCloseKey(key);
  return value != 0;
}

// Creates the key when it does not exist. If that fails, the choice still holds for this run
// through m_nAdvanced.
void WriteAdvanced(int n) {
  HKEY key = nullptr;
  if (RegCreateKeyEx(HKEY_CURRENT_USER, kTarvelinRootKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
      ERROR_SUCCESS)
    return;
  DWORD value = (DWORD)n;
  RegSetValueEx(key, kAdvancedValue, 0, REG_DWORD, (const BYTE*)&value, sizeof value);
  RegCloseKey(key);
}
}  // namespace

CEditPasteDlg::CEditPasteDlg()
    : CGenDialog(IDD_EDIT_PASTE, nullptr),
      m_time(0, 0, INT_MAX),
      m_repetitions(1, 1, INT_MAX),
      m_track(1, 1, 256),
      m_bOneTrack(FALSE),
      m_bAlign(FALSE),
      m_interval(0, 0, INT_MAX),
      m_bLink(FALSE),
      m_existing(CCmdPaste::Blend, 0, 2),
      m_bSplit(FALSE),
      m_bEvents(TRUE),
      m_method(CCmdPaste::NewClips, 0, 1),
      m_bTempos(TRUE),
      m_bMeterKeys(TRUE),
      m_bMarkers(TRUE) {
  BindProperty(IDC_PASTE_TIME, &m_time);
  BindProperty(IDC_PASTE_REPETITIONS, &m_repetitions);
  BindProperty(IDC_PASTE_TRACK, &m_track);
  BindProperty(IDC_PASTE_ONETRACK, &m_bOneTrack);
  BindProperty(IDC_EDIT_ALIGN, &m_bAlign);
  BindProperty(IDC_PASTE_INTERVAL, &m_interval);
  BindProperty(IDC_EDIT_LINKED, &m_bLink);
  // One binding covers Blend, Replace and Slide: the value, 0 to 2, tells which of the three is
  // on.
  BindProperty(IDC_PASTE_BLEND, &m_existing);
  BindProperty(IDC_EDIT_SPLITAUDIO, &m_bSplit);
  BindProperty(IDC_EDIT_EVENTS, &m_bEvents);
  BindProperty(IDC_PASTE_NEWCLIPS, &m_method);
  BindProperty(IDC_EDIT_TEMPOS, &m_bTempos);
  BindProperty(IDC_EDIT_METERKEYS, &m_bMeterKeys);
  BindProperty(IDC_EDIT_MARKERS, &m_bMarkers);
}

// Built on the first call and kept until the program ends. The same object is shown again and
// again, so OnInitDialog has to set up the control states each time.
CEditPasteDlg& CEditPasteDlg::Remembered() {
  static CEditPasteDlg s_dlg;
  return s_dlg;
}

// Takes the property values, not the controls, so edits not yet exchanged are not included.
void CEditPasteDlg::CopyTo(CCmdPaste& c) const {
  c.m_Time = m_time.m_nValue;
  c.m_nRepetitions = m_repetitions.m_nValue;
  // Track 1 in the box is index 0 in the command, and 256 is 255.
  c.m_nTrack = m_track.m_nValue - 1;
  c.m_bOneTrack = m_bOneTrack.m_bValue;
  c.m_bAlignToMeasures = m_bAlign.m_bValue;
  c.m_Interval = m_interval.m_nValue;
  c.m_bLinkRepetitions = m_bLink.m_bValue;
  c.m_Existing = m_existing.GetInt();
  c.m_bSplitAudio = m_bSplit.m_bValue;
  c.m_bEvents = m_bEvents.m_bValue;
  c.m_Method = m_method.GetInt();
  c.m_bTempos = m_bTempos.m_bValue;
  c.m_bMeterKeys = m_bMeterKeys.m_bValue;
  c.m_bMarkers = m_bMarkers.m_bValue;
}

BOOL CEditPasteDlg::Checked(int id) const { return IsDlgButtonChecked(id) == BST_CHECKED; }

void CEditPasteDlg::Enable(int id, BOOL b) {
  if (CWnd* w = GetDlgItem(id)) w->EnableWindow(b);
}

BOOL CEditPasteDlg::OnInitDialog() {
  CGenDialog::OnInitDialog();
  // The registry is read only the first time; later showings use the member, which the Advanced
  // button keeps current.
  if (m_nAdvanced < 0) m_nAdvanced = ReadAdvanced();
  const CSeq* clip = g_ClipboardSeq.m_pSeq;
  const int nTracks = clip ? clip->m_Tracks.GetCount() : 0;
  Enable(IDC_EDIT_EVENTS, nTracks > 0);
  // With a single track the box is shown checked, and UpdateEnabling greys it because there is
  // nothing to choose.
  if (nTracks == 1) CheckDlgButton(IDC_PASTE_ONETRACK, BST_CHECKED);
  // Blend and split audio exclude each other, so a remembered split is not shown under Blend.
  CheckDlgButton(IDC_EDIT_SPLITAUDIO, m_bSplit.m_bValue && m_existing.GetInt() != CCmdPaste::Blend);
  // Comes after the checks above, because it reads the state of the controls.
  UpdateEnabling();
  LayOut();
  if (CWnd* w = GetDlgItem(IDC_PASTE_TIME)) w->SetFocus();
  // FALSE tells the dialog manager to leave the focus where it was just set.
  return FALSE;
}

void CEditPasteDlg::UpdateEnabling() {
  const CSeq* clip = g_ClipboardSeq.m_pSeq;
  const int nTracks = clip ? clip->m_Tracks.GetCount() : 0;
  const BOOL bEvents = Checked(IDC_EDIT_EVENTS);
  Enable(IDC_PASTE_TRACK, bEvents);
  Enable(IDC_PASTE_NEWCLIPS, bEvents);
  Enable(IDC_PASTE_INTOCLIPS, bEvents);
  Enable(IDC_PASTE_ONETRACK, bEvents && nTracks >= 2);
  const BOOL bBlend = Checked(IDC_PASTE_BLEND);
  const BOOL bSlide = Checked(IDC_PASTE_SLIDE);
  Enable(IDC_EDIT_SPLITAUDIO, !bBlend);
  CString reps;
  if (CWnd* w = GetDlgItem(IDC_PASTE_REPETITIONS)) w->GetWindowText(reps);
  // Empty or non-numeric text counts as 0, which greys the link box but leaves the interval open.
  const int nReps = std::atoi((LPCSTR)reps);
  const BOOL bAlign = Checked(IDC_EDIT_ALIGN);
  // A single blended paste has no use for an interval. Two repetitions, or one with Replace or
  // Slide, open these controls again.
  if (nReps == 1 && bBlend) {
    Enable(IDC_PASTE_INTERVAL, FALSE);
    Enable(IDC_PASTE_INTERVAL_LABEL, FALSE);
    Enable(IDC_EDIT_ALIGN, FALSE);
  } else {
    Enable(IDC_PASTE_INTERVAL_LABEL, TRUE);
    Enable(IDC_EDIT_ALIGN, TRUE);
    // Under Align the interval is computed in OnCommand, so it cannot be typed.
    Enable(IDC_PASTE_INTERVAL, !bAlign);
  }
  Enable(IDC_EDIT_LINKED, nReps > 1);
  // Slide opens these kinds even when the clipboard holds none of them.
  Enable(IDC_EDIT_TEMPOS, bSlide || g_ClipboardSeq.m_bHasTempos);
  Enable(IDC_EDIT_METERKEYS, bSlide || g_ClipboardSeq.m_bHasMeters);
  Enable(IDC_EDIT_MARKERS, bSlide || (clip && clip->GetMarkers()->GetCount() > 0));
}

void CEditPasteDlg::LayOut() {
  const BOOL bAdvanced = m_nAdvanced > 0;
  for (int id : kAdvancedIds)
    if (CWnd* w = GetDlgItem(id)) w->ShowWindow(bAdvanced ? SW_SHOW : SW_HIDE);
  CString label;
  if (!label.LoadString(IDS_PASTE_ADVANCED)) label = "Advanced";
  // The label is loaded afresh each time, so the arrows do not pile up.
  label += bAdvanced ? " <<" : " >>";
  if (CWnd* w = GetDlgItem(IDC_PASTE_ADVANCED)) w->SetWindowText(label);

  auto rectOf = [this](int id) {
    CRect r;
    if (CWnd* w = GetDlgItem(id)) {
      w->GetWindowRect(&r);
      ScreenToClient(&r);
    }
    return r;
  };
  // The anchor the buttons stand beside.
  int anchor = rectOf(IDC_PASTE_LINE).right;
  if (bAdvanced) {
    anchor = rectOf(IDC_PASTE_INTOCLIPS).right;
    // In these languages any of the six labels may reach furthest right, so the largest right edge
    // is taken.
    CBaseApp* app = CBaseApp::Get();
    if (app && (app->IsJapanese() || app->IsGerman() || app->IsItalian()))
      for (int id : {IDC_EDIT_EVENTS, IDC_PASTE_NEWCLIPS, IDC_PASTE_INTOCLIPS, IDC_EDIT_TEMPOS, IDC_EDIT_METERKEYS,
                     IDC_EDIT_MARKERS})
        anchor = std::max(anchor, (int)rectOf(id).right);
  }
  int okRight = 0;
  for (int id : {IDOK, IDCANCEL, 57670}) {
    CWnd* w = GetDlgItem(id);
    if (!w) continue;
    CRect r = rectOf(id);
    // Only the horizontal place changes. With the anchor at 300, a button 75 wide starts at 302
    // and okRight becomes 377.
    w->MoveWindow(anchor + 2, r.top, r.Width(), r.Height());
    okRight = std::max(okRight, anchor + 2 + (int)r.Width());
  }
  const int bottom = rectOf(bAdvanced ? IDC_PASTE_LINE : IDC_PASTE_ADVANCED).bottom;
  CRect win, client;
  GetWindowRect(&win);
  GetClientRect(&client);
  // MoveWindow takes the outer size, so the frame is added to the client size: a window 410 wide
  // with a client area of 400 adds 10.
  const int frameX = win.Width() - client.Width(), frameY = win.Height() - client.Height();
  const int width = okRight + GetSystemMetrics(SM_CXSIZE) + frameX;
  const int height = bottom + GetSystemMetrics(SM_CYSIZE) + frameY;
  int x = win.left, y = win.top;
  if (CWnd* main = GetMainFrameWnd()) {
    CRect area;
    main->GetClientRect(&area);
    if (x + width > area.Width() || y + height > area.Height()) {
      x = (area.Width() - width) / 2;
      y = (area.Height() - height) / 2;
    }
  }
  MoveWindow(x, y, width, height);
}

BOOL CEditPasteDlg::OnCommand(WPARAM w, LPARAM l) {
  const int id = LOWORD(w);
  const int code = HIWORD(w);
  if (id == IDC_PASTE_ADVANCED && code == BN_CLICKED) {
    m_nAdvanced = m_nAdvanced > 0 ? 0 : 1;
    WriteAdvanced(m_nAdvanced);
    LayOut();
    return TRUE;
  }
  // The base handles the click first, so the code below sees the new state of the box.
  const BOOL bDone = CGenDialog::OnCommand(w, l);
  if (code == BN_CLICKED && id == IDC_EDIT_ALIGN) {
    if (Checked(IDC_EDIT_ALIGN)) {
      CString t;
      if (CWnd* c = GetDlgItem(IDC_PASTE_TIME)) c->GetWindowText(t);
      CPropTime at(0, 0, INT_MAX);
      // Uses the time as typed, even if not yet exchanged; text that cannot be read falls back to
      // the stored time.
      LONG time = at.FromString(t, m_pSong) ? at.m_nValue : m_time.m_nValue;
      // Starts from the natural interval, not the one shown, so switching Align on and off does
      // not round a rounded value again. The time matters because the length of a measure depends
      // on the meter there.
      CPropTime iv(m_pSong ? RoundIntervalToMeasures(m_pSong->GetMeterKeyMap(), time, m_lNaturalInterval)
                           : m_lNaturalInterval);
      CString s;
      iv.ToString(s, m_pSong);
      if (CWnd* c = GetDlgItem(IDC_PASTE_INTERVAL)) c->SetWindowText(s);
    } else {
      // Switching Align off brings back the natural interval; one typed earlier is not restored.
      CPropTime iv(m_lNaturalInterval);
      CString s;
      iv.ToString(s, m_pSong);
      if (CWnd* c = GetDlgItem(IDC_PASTE_INTERVAL)) c->SetWindowText(s);
    }
  }
  // No other control depends on split audio, so nothing needs updating.
  if (code == BN_CLICKED && id == IDC_EDIT_SPLITAUDIO) return bDone;
  if ((code == BN_CLICKED && (id == IDC_EDIT_EVENTS || id == IDC_EDIT_ALIGN || id == IDC_PASTE_BLEND ||
                              id == IDC_PASTE_REPLACE || id == IDC_PASTE_SLIDE)) ||
      (code == EN_CHANGE && id == IDC_PASTE_REPETITIONS)) {
    if (id == IDC_PASTE_BLEND) CheckDlgButton(IDC_EDIT_SPLITAUDIO, BST_UNCHECKED);
    UpdateEnabling();
  }
  return bDone;
}
