/*
 * Runs the entry of a controller series, whose fields depend on the chosen kind. OnInitDialog
 * finds the instrument that supplies the names and calls Refresh, which refills the number list
 * and resets the begin and end values; each later click on a kind button calls Refresh again. OnOK
 * turns the number field into a checked number before the base class closes the dialog. The
 * properties belong to the caller and must outlive the dialog.
 */
#include "CSeriesOfControllersDlg.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "CBaseDocument.h"
#include "CInstrument.h"
#include "CNameList.h"
#include "CSeq.h"
#include "CString.h"
#include "CTrack.h"
#include "CTrkEvtSelection.h"
#include "ISongDocument.h"
#include "win32/Win32Beep.h"

namespace {
// The position in this array is the kind, so its order must match the cases of ListOf and the
// ranges in Refresh and OnOK.
const int kKindIds[4] = {1193, 1153, 1194, 1195};
enum { kFrom = 1200, kThru = 1201, kChannel = 1197, kBegin = 1198, kEnd = 1199, kNumber = 1196 };
}  // namespace

CSeriesOfControllersDlg::CSeriesOfControllersDlg(CPropTime* pFrom, CPropTime* pThru, CPropInt* pNumber,
                                                 CPropInt* pChannel, CPropInt* pBegin, CPropInt* pEnd, CPropEnum* pKind,
                                                 CTrkEvtSelection* pSel, CWnd* pParent)
    : CGenDialog(IDD, pParent), m_pNumber(pNumber), m_pBegin(pBegin), m_pEnd(pEnd), m_pKind(pKind), m_pSel(pSel) {
  BindProperty(kFrom, pFrom);
  BindProperty(kThru, pThru);
  BindProperty(kChannel, pChannel);
  BindProperty(kBegin, pBegin);
  BindProperty(kEnd, pEnd);
  BindProperty(kKindIds[0], pKind);
  // Without a selection there is no song here, and the names then come from the default
  // instrument.
  if (pSel) m_pSong = pSel->GetSeq();
}

void CSeriesOfControllersDlg::DoDataExchange(CDataExchange* dx) {
  CGenDialog::DoDataExchange(dx);
  DDX_Control(dx, kNumber, m_numbers);
}

CNameList* CSeriesOfControllersDlg::ListOf(int nKind) const {
  if (!m_pInstrument) return nullptr;
  switch (nKind) {
    case 1: return m_pInstrument->GetControllerNames();
    case 2: return m_pInstrument->GetRpnNames();
    case 3: return m_pInstrument->GetNrpnNames();
    default: return nullptr;
  }
}

int CSeriesOfControllersDlg::CheckedKind() const {
  for (int i = 0; i < 4; i++)
    if (IsDlgButtonChecked(kKindIds[i]) == BST_CHECKED) return i;
  // With no button checked the kind falls back to the value held by the caller's property.
  return m_pKind->GetInt();
}

BOOL CSeriesOfControllersDlg::OnInitDialog() {
  CGenDialog::OnInitDialog();
  // The names come from the instrument of the first selected track, else
  // of the current track, else the default one.
  CTrack* t = nullptr;
  CSeq* song = m_pSel ? m_pSel->GetSeq() : nullptr;
  for (int i = 0; song && !t && i < song->m_Tracks.GetCount(); i++) {
    CTrack* c = song->m_Tracks.GetValueAt(i);
    if (m_pSel->IsTrackSelected(c->m_nNumber, FALSE)) t = c;
  }
  if (!t && song)
    if (auto* doc = dynamic_cast<CBaseDocument*>(m_pSel->GetDoc())) t = song->GetTrack(doc->GetCurrentTrack());
  if (t) m_pInstrument = SeqGetInstrument(t->m_nPort, t->m_nChannel);
  if (!m_pInstrument) m_pInstrument = SeqGetDefaultInstrument();
  Refresh();
  return TRUE;
}

void CSeriesOfControllersDlg::Refresh() {
  const int kind = CheckedKind();
  // The caller's property follows the buttons at once, not only on OK.
  m_pKind->m_int.m_nValue = kind;
  m_numbers.ResetContent();
  CNameList* list = ListOf(kind);
  if (list) {
    m_numbers.EnableWindow(TRUE);
    int pos = 0, number = 0, sel = -1;
    LPCSTR text = nullptr;
    while (list->Enumerate(&pos, &number, &text)) {
      const int at = m_numbers.AddString(text ? text : "");
      if (number == m_pNumber->m_nValue) sel = at;
    }
    if (sel >= 0) {
      m_numbers.SetCurSel(sel);
    } else {
      m_numbers.SetCurSel(-1);
      // A number the list has no name for is shown as digits, so the caller's value stays visible.
      m_numbers.SetWindowText(std::to_string(m_pNumber->m_nValue).c_str());
    }
  } else {
    // The wheel has no number, so its field is disabled and empty; other kinds without a name list
    // still accept typed digits.
    m_numbers.EnableWindow(kind != 0);
    m_numbers.SetWindowText(kind != 0 ? std::to_string(m_pNumber->m_nValue).c_str() : "");
  }
  // The wheel runs from -8192 to 8191, a controller from 0 to 127, and RPN and NRPN from 0 to
  // 16383.
  const int hi = kind == 0 ? 8191 : kind == 1 ? 127 : 16383;
  const int lo = kind == 0 ? -8192 : 0;
  for (CPropInt* p : {m_pBegin, m_pEnd}) {
    // Zero lies within the range of each kind, so the stored value fits before and after the range
    // changes.
    p->m_nValue = 0;
    p->SetRange(lo, hi);
  }
  for (int id : {kBegin, kEnd})
    if (CWnd* w = GetDlgItem(id)) w->SetWindowText("0");
}

BOOL CSeriesOfControllersDlg::OnCommand(WPARAM w, LPARAM l) {
  const BOOL bDone = CGenDialog::OnCommand(w, l);
  // A click on one of the four buttons resets begin and end even when the kind stays the same.
  if (HIWORD(w) == BN_CLICKED)
    for (int id : kKindIds)
      if (LOWORD(w) == id) Refresh();
  return bDone;
}

void CSeriesOfControllersDlg::OnOK() {
  const int kind = CheckedKind();
  if (kind != 0) {
    CString text;
    m_numbers.GetWindowText(text);
    int number = -1;
    CNameList* list = ListOf(kind);
    // The list's own lookup comes first; the text is read as a decimal number only when that fails
    // or there is no list.
    if (!list || !list->FindNumber(text, &number)) {
      char* end = nullptr;
      const long v = std::strtol((LPCSTR)text, &end, 10);
      const long max = kind == 1 ? 127 : 16383;
      // The whole text must be digits that strtol can use: "64" gives 64, while "64x" or an empty
      // field gives -1, which is refused below.
      number = (end && end != (LPCSTR)text && *end == 0 && v >= 0 && v <= max) ? (int)v : -1;
    }
    // A list with entries replaces the general limit by its highest number: if that is 100, a
    // typed 101 is refused although controllers go up to 127.
    int largest = kind == 1 ? 127 : 16383;
    if (list) {
      int pos = 0, n = 0;
      LPCSTR t = nullptr;
      int top = -1;
      while (list->Enumerate(&pos, &n, &t)) top = std::max(top, n);
      if (top >= 0) largest = top;
    }
    if (number < 0 || number > largest) {
      MessageBeep(0);
      // Returning without calling the base class keeps the dialog open and the caller's number
      // unchanged.
      return;
    }
    m_pNumber->m_nValue = number;
  }
  CGenDialog::OnOK();
}
