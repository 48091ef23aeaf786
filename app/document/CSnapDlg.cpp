/*
 * Lets the user choose a snap length from a list of note values, an optional extra entry, or a
 * typed number. The constructor clamps the range of note values to show, OnInitDialog fills the
 * combo box and selects the entry matching m_nLength, and OnOK turns the field's text back into
 * m_nLength. There 0 stands for no snapping and -1 for snapping to events. The move mode goes
 * through the caller's pointer, which may be null.
 */
#include "CSnapDlg.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "CString.h"
#include "TimeRulerRes.h"
#include "win32/Win32Beep.h"

// Runs parallel to kNoteNames: the same index must mean the same note in both tables.
const int CSnapDlg::kNoteValues[kNoteCount] = {1, 1000, 2000, 3000, 4000, 6000, 8000, 12000, 16000, 24000, 32000, 48000};
const UINT CSnapDlg::kNoteNames[kNoteCount] = {
    IDS_SNAP_MEASURE,        IDS_SNAP_WHOLE,  IDS_SNAP_HALF,           IDS_SNAP_HALF_TRIPLET,
    IDS_SNAP_QUARTER,        IDS_SNAP_QUARTER_TRIPLET, IDS_SNAP_EIGHTH, IDS_SNAP_EIGHTH_TRIPLET,
    IDS_SNAP_SIXTEENTH,      IDS_SNAP_SIXTEENTH_TRIPLET, IDS_SNAP_32ND, IDS_SNAP_32ND_TRIPLET};

namespace {
CString Text(UINT id) {
  CString s;
  s.LoadString(id);
  return s;
}
}  // namespace

CSnapDlg::CSnapDlg(LONG nLength, BOOL bAllowNone, BOOL bAllowEvents, int nTimebase, int nFirst, int nLast,
                   BOOL* pbMoveTo, const POINT* pAt, CWnd* pParent)
    : CGenDialog(IDD_SNAP, pParent),
      m_nLength(nLength),
      m_bAllowNone(bAllowNone),
      m_bAllowEvents(bAllowEvents),
      m_nTimebase(nTimebase),
      m_nFirst(nFirst < 0 ? 0 : std::min(nFirst, kNoteCount - 1)),
      m_nLast(nLast < 0 ? kNoteCount - 1 : std::min(nLast, kNoteCount - 1)),
      m_pbMoveTo(pbMoveTo),
      m_bHasPosition(pAt != nullptr),
      m_ptAt(pAt ? *pAt : POINT{0, 0}) {}

void CSnapDlg::DoDataExchange(CDataExchange* dx) {
  CGenDialog::DoDataExchange(dx);
  DDX_Control(dx, IDC_SNAP_RESOLUTION, m_combo);
}

BOOL CSnapDlg::OnInitDialog() {
  CGenDialog::OnInitDialog();
  BOOL bSelected = FALSE;
  // When both extras are allowed only the None entry is added, and OnOK follows the same
  // precedence.
  if (m_bAllowNone) {
    m_combo.AddString(Text(IDS_SNAP_NONE));
    if (m_nLength == 0) bSelected = m_combo.SetCurSel(0) == 0;
  } else if (m_bAllowEvents) {
    m_combo.AddString(Text(IDS_SNAP_EVENTS));
    if (m_nLength == -1) bSelected = m_combo.SetCurSel(0) == 0;
  }
  // An inverted range, such as first 5 and last 3, adds no note values.
  for (int i = m_nFirst; i <= m_nLast; ++i) {
    const int at = m_combo.AddString(Text(kNoteNames[i]));
    if (!bSelected && NoteLength(m_nTimebase, i) == m_nLength) bSelected = m_combo.SetCurSel(at) == at;
  }
  // A length that matches no entry, such as one typed earlier, is shown as a plain number.
  if (!bSelected) {
    m_combo.SetCurSel(-1);
    char sz[16];
    std::snprintf(sz, sizeof sz, "%d", (int)m_nLength);
    m_combo.SetWindowText(sz);
  }
  // Without a mode pointer the three mode controls are disabled and neither button is checked; the
  // test also guards the dereferences below.
  const BOOL bMode = m_pbMoveTo != nullptr;
  for (int id : {IDC_SNAP_MOVE_TO, IDC_SNAP_MOVE_BY, IDC_SNAP_MODE_LABEL})
    if (CWnd* w = GetDlgItem(id)) w->EnableWindow(bMode);
  CheckDlgButton(IDC_SNAP_MOVE_TO, bMode && *m_pbMoveTo ? 1 : 0);
  CheckDlgButton(IDC_SNAP_MOVE_BY, bMode && !*m_pbMoveTo ? 1 : 0);
  if (m_bHasPosition) {
    // At the point, shifted left and up as far as the work area needs.
    CRect rc, work;
    GetWindowRect(&rc);
    SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    LONG x = m_ptAt.x, y = m_ptAt.y;
    // A dialog 300 wide placed at 1800 with the work area ending at 1920 moves to 1620.
    if (x + rc.Width() > work.right) x = work.right - rc.Width();
    if (y + rc.Height() > work.bottom) y = work.bottom - rc.Height();
    SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  return TRUE;
}

BOOL CSnapDlg::OnCommand(WPARAM w, LPARAM l) { return CGenDialog::OnCommand(w, l); }

void CSnapDlg::OnOK() {
  if (m_pbMoveTo) *m_pbMoveTo = IsDlgButtonChecked(IDC_SNAP_MOVE_TO) ? TRUE : FALSE;
  CString text;
  m_combo.GetWindowText(text);
  if (text.GetLength() > 80) text = text.Left(80);
  // The extra choice counts while its entry is selected and the field still
  // shows it (a number typed over it is read as a number).
  if (ExtraCount() && m_combo.GetCurSel() == 0) {
    CString extra;
    m_combo.GetLBText(0, extra);
    // An empty field with the extra entry selected also counts as that entry.
    if (text.IsEmpty() || text.CompareNoCase(extra) == 0) {
      // Repeats the choice of OnInitDialog: -1 only if the events entry was the one added,
      // otherwise 0.
      m_nLength = m_bAllowEvents && !m_bAllowNone ? -1 : 0;
      CGenDialog::OnOK();
      return;
    }
  }
  // Every note value is known by its name, shown in the list or not.
  for (int i = 0; i < kNoteCount; ++i)
    if (text.CompareNoCase(Text(kNoteNames[i])) == 0) {
      m_nLength = NoteLength(m_nTimebase, i);
      CGenDialog::OnOK();
      return;
    }
  const char* p = text;
  while (*p == ' ') ++p;
  if (std::isdigit((unsigned char)*p)) {
    long v = 0;
    // Checking v before each digit stops the loop soon after the limit is passed: v never exceeds
    // 32767 * 10 + 9, so a long row of digits cannot overflow it.
    for (; std::isdigit((unsigned char)*p) && v <= 32767; ++p) v = v * 10 + (*p - '0');
    // Zero means no snapping, so it is accepted only where None is allowed.
    if (v >= (m_bAllowNone ? 0 : 1) && v <= 32767) {
      m_nLength = (LONG)v;
      CGenDialog::OnOK();
      return;
    }
  }
  // Refused: the dialog stays open with the text as typed.
  MessageBeep(0);
}
