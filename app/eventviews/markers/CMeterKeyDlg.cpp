/*
 * Edits a copy of one meter/key entry in a dialog and, through RunMeterKeyCommand, puts the result
 * into a duplicate of the song's map that is committed as one undo step. DoDataExchange moves the
 * two combo boxes by list index, so OnInitDialog must fill the lists in exactly that order.
 */
#include "CMeterKeyDlg.h"

#include <climits>

#include "AfxCtrl.h"
#include "CDocCommandHooks.h"
#include "CPitchStr.h"
#include "CSeq.h"
#include "CTarvelinDoc.h"
#include "CUndoDupeAndSwap.h"
#include "MapsRes.h"

CMeterKeyDlg::CMeterKeyDlg(const CMeterEntry& entry, BOOL bInsert, CWnd* pParent)
    : CGenDialog(IDD_METERKEY, pParent),
      m_entry(entry),
      m_bInsert(bInsert),
      m_measure((int)entry.nMeasure, 1, INT_MAX),
      m_beats((int)entry.nBeats, 1, 99) {
  BindProperty(IDC_METERKEY_MEASURE, &m_measure);
  BindProperty(IDC_METERKEY_BEATS, &m_beats);
}

BOOL CMeterKeyDlg::OnInitDialog() {
  if (auto* values = (CComboBox*)GetDlgItem(IDC_METERKEY_BEAT_VALUE)) {
    values->ResetContent();
    // The list index is the exponent stored in nBeatExp: index 3 shows "8".
    for (int i = 0; i <= 5; ++i) {
      CString s;
      s.Format("%d", 1 << i);
      values->AddString(s);
    }
  }
  if (auto* keys = (CComboBox*)GetDlgItem(IDC_METERKEY_KEY)) {
    keys->ResetContent();
    // The index is the key plus 7, so seven flats sit at 0 and the key without accidentals at 7.
    for (int k = -7; k <= 7; ++k) {
      char name[33];
      g_pitchStr.GetKeySigName(k, name, sizeof name);
      keys->AddString(name);
    }
  }
  // The base class runs the first data exchange here, so the lists must already hold their items
  // for an index to be selected.
  CGenDialog::OnInitDialog();
  if (!m_bInsert) {
    for (int id : {IDC_METERKEY_MEASURE, IDC_METERKEY_MEASURE_LABEL})
      if (CWnd* w = GetDlgItem(id)) w->EnableWindow(FALSE);
    if (CWnd* w = GetDlgItem(IDC_METERKEY_BEATS)) {
      w->SetFocus();
      return FALSE;
    }
  }
  return TRUE;
}

void CMeterKeyDlg::DoDataExchange(CDataExchange* dx) {
  CGenDialog::DoDataExchange(dx);
  int beatValue = (int)m_entry.nBeatExp, key = (int)m_entry.nKey + 7;
  DDX_CBIndex(dx, IDC_METERKEY_BEAT_VALUE, beatValue);
  DDX_CBIndex(dx, IDC_METERKEY_KEY, key);
  if (!dx->m_bSaveAndValidate) return;
  const LONG measure = m_measure.m_nValue, beats = m_beats.m_nValue, b = beatValue, k = key - 7;
  // Compared before the entry is overwritten below. A different measure sets both flags, even with
  // the same meter and key.
  m_bMeterChanged = !(measure == m_entry.nMeasure && beats == m_entry.nBeats && b == m_entry.nBeatExp);
  m_bKeyChanged = !(measure == m_entry.nMeasure && k == m_entry.nKey);
  m_entry.nMeasure = measure;
  m_entry.nBeats = beats;
  m_entry.nBeatExp = b;
  m_entry.nKey = k;
}

void RunMeterKeyCommand(CTarvelinDoc* pDoc) {
  CSeq* seq = pDoc ? pDoc->GetSeq() : nullptr;
  CMeterKeyMap* map = seq ? seq->GetMeterKeyMap() : nullptr;
  if (!map || map->GetCount() == 0) return;
  const int at = map->FindIndex(seq->GetNow());
  CMeterKeyDlg dlg(*map->GetEntry(at < 0 ? 0 : at), TRUE);
  if (dlg.DoModal() != IDOK) return;
  CMeterKeyMap* dup = nullptr;
  CUndoDupeAndSwap* snap = CUndoDupeAndSwap::CreateForMeterKeyMap(IDS_CHANGE_METERKEY, pDoc->GetSelection(), map, &dup);
  if (!snap) return;
  // The snapshot is deleted here when the insert or the commit fails; the song's own map was not
  // edited.
  if (!dup->Insert(dlg.m_entry) || !snap->Commit()) delete snap;
}

void InstallMeterKeyCommand() {
  CDocCommandHooks::Get().runMeterKeyCommand = [](CTarvelinDoc* pDoc) { RunMeterKeyCommand(pDoc); };
}
