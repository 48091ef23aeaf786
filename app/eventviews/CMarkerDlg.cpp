/*
 * Runs the marker editor modally on a copy of an entry and writes name, time base and time back
 * only on OK. The time box always works in ticks, whatever base the marker is stored in. The
 * global g_bTimesAsSmpte decides how that box reads and shows its value, so the code that changes
 * it also has to bring the old value back.
 */
#include "CMarkerDlg.h"

#include "InsertMarker.h"

#include <climits>

#include "CBaseApp.h"
#include "CDocCommandHooks.h"
#include "CProperty.h"
#include "CSeq.h"
#include "MarkerDlgRes.h"

namespace {
LONG TicksOf(const CMarkerEntry& m, CSeq* pSeq) {
  CMarkerList* list = pSeq ? pSeq->GetMarkers() : nullptr;
  return list ? list->GetTicks(m) : m.nTime;
}
}  // namespace

CMarkerDlg::CMarkerDlg(const CMarkerEntry& marker, CSeq* pSeq, CWnd* pParent)
    : CGenDialog(IDD_MARKER, pParent),
      m_name(marker.strName.c_str(), 255),
      m_bLocked(marker.nTimeBase != CMarkerEntry::Ticks),
      m_time((int)TicksOf(marker, pSeq), 0, INT_MAX),
      m_nSavedTimesAsSmpte(g_bTimesAsSmpte) {
  m_pSong = pSeq;
  BindProperty(IDC_MARKER_NAME, &m_name);
  BindProperty(IDC_MARKER_LOCK, &m_bLocked);
  BindProperty(IDC_MARKER_TIME, &m_time);
}

BOOL CMarkerDlg::OnInitDialog() {
  m_nSavedTimesAsSmpte = g_bTimesAsSmpte;
  // Set before the base class initialises the dialog, so a time box filled there already has the
  // form that matches the lock.
  g_bTimesAsSmpte = m_bLocked.m_bValue ? 1 : 0;
  return CGenDialog::OnInitDialog();
}

BOOL CMarkerDlg::OnCommand(WPARAM w, LPARAM l) {
  if (LOWORD(w) == IDC_MARKER_LOCK && HIWORD(w) == BN_CLICKED) {
    // The time changes form with the lock: read it in the old form, show it
    // in the new.
    if (UpdateData(TRUE)) {
      g_bTimesAsSmpte = m_bLocked.m_bValue ? 1 : 0;
      UpdateData(FALSE);
    }
    return TRUE;
  }
  return CGenDialog::OnCommand(w, l);
}

void CMarkerDlg::OnDestroy() {
  g_bTimesAsSmpte = m_nSavedTimesAsSmpte;
  CGenDialog::OnDestroy();
}

BOOL CMarkerDlg::EditMarker(CMarkerEntry& marker, CSeq* pSeq) {
  if (!pSeq) pSeq = GetActiveSeq();
  const int saved = g_bTimesAsSmpte;
  CMarkerDlg dlg(marker, pSeq);
  const BOOL ok = dlg.DoModal() == IDOK;
  // Restores the switch here as well as in OnDestroy, which does not run if the dialog never got a
  // window.
  g_bTimesAsSmpte = saved;
  if (!ok) return FALSE;
  marker.strName = (LPCSTR)dlg.m_name.m_strText;
  // The base is set before SetTime, which is handed the whole marker and stores the ticks in that
  // base.
  marker.nTimeBase = dlg.m_bLocked.m_bValue ? CMarkerEntry::Frames : CMarkerEntry::Ticks;
  if (CMarkerList* list = pSeq ? pSeq->GetMarkers() : nullptr)
    list->SetTime(marker, dlg.m_time.m_nValue);
  else
    marker.nTime = dlg.m_time.m_nValue;
  return TRUE;
}

void InstallMarkerDialog() {
  CDocCommandHooks& hooks = CDocCommandHooks::Get();
  hooks.editMarker = [](CMarkerEntry& marker, CSeq* pSeq) { return CMarkerDlg::EditMarker(marker, pSeq); };
  // Insert > Marker on the active song.
  hooks.insertMarkerAtNow = [](CTarvelinDoc* pDoc) { InsertMarkerAtNow(pDoc, nullptr); };
}
