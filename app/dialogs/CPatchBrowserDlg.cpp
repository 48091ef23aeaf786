/*
 * Lists an instrument's patch names, filtered by the search text, and tries the selected one on
 * the track at once. Fill rebuilds the rows through ListNames, which packs bank and patch into
 * each row's item data; sorting and selection work from that number and not from the texts shown.
 * Because a selection already changes the track, OnCancel puts back the values the constructor
 * took, while OnOK leaves the track alone and stores the recent searches in the registry.
 */
#include "CPatchBrowserDlg.h"

#include <cctype>

#include "AfxGdi.h"
#include "BankPatchRes.h"
#include "CInstrument.h"
#include "CNameList.h"
#include "CRegKey.h"
#include "CSet.h"
#include "CTrack.h"
#include "ComboEdit.h"

namespace {

const char kRegKey[] = "Patch Browser";

std::string Upper(LPCSTR psz) {
  std::string s = psz ? psz : "";
  // The cast is needed because toupper is undefined for negative values, which a plain char above
  // 127 can have.
  for (char& c : s) c = (char)std::toupper((unsigned char)c);
  return s;
}

// Taking the array by reference keeps its size for snprintf; index 3 gives "MRU003".
void RecentName(int i, char (&name)[16]) { std::snprintf(name, sizeof name, "MRU%03d", i); }

// The name of a row, looked up again from the instrument's list for its bank.
std::string RowName(const CInstrument* inst, LPARAM row) {
  const CNameList* list = inst ? inst->GetPatchNames(CPatchBrowserDlg::RowBank(row)) : SeqGetDefaultPatchNames();
  return list ? list->GetName(CPatchBrowserDlg::RowPatch(row)) : "";
}

int CompareRows(LPARAM a, LPARAM b, LPARAM data) {
  // The list view passes the item data of two rows, not their indexes, and the address of m_sort
  // that Sort handed over.
  const auto* s = reinterpret_cast<const CPatchBrowserDlg::SortState*>(data);
  int r = 0;
  switch (s->nColumn) {
    case CPatchBrowserDlg::kColBank: r = CPatchBrowserDlg::RowBank(a) - CPatchBrowserDlg::RowBank(b); break;
    case CPatchBrowserDlg::kColPatch: r = CPatchBrowserDlg::RowPatch(a) - CPatchBrowserDlg::RowPatch(b); break;
    default:
      r = SeqCompareNoCase(RowName(s->pInstrument, a).c_str(), RowName(s->pInstrument, b).c_str());
      break;
  }
  return s->bAscending ? r : -r;
}

}  // namespace

CPatchBrowserDlg::CPatchBrowserDlg(CInstrument* pInstrument, CTrack* pTrack, CWnd* pParent)
    : CGenDialog(IDD_PATCHBROWSER, pParent),
      m_pInstrument(pInstrument),
      m_pTrack(pTrack),
      m_sort{pInstrument, kColName, TRUE} {
  // Kept for OnCancel, so it must be read before a selected row can change the track.
  if (pTrack) {
    m_nTrackBank = pTrack->m_nBank;
    m_nTrackPatch = pTrack->m_nPatch;
  }
}

BOOL CPatchBrowserDlg::OnInitDialog() {
  CGenDialog::OnInitDialog();
  m_list.SubclassDlgItem(IDC_PATCHBROWSER_LIST, this);
  m_search.SubclassDlgItem(IDC_PATCHBROWSER_SEARCH, this);
  CRect r;
  m_list.GetClientRect(&r);
  // Room for the scroll bar is left out of the columns. A client width of 297 with a 17 wide bar
  // leaves 280, split into 120, 120 and 40.
  const int width = r.Width() - GetSystemMetrics(SM_CXVSCROLL);
  m_list.InsertColumn(kColName, "Name", LVCFMT_LEFT, width * 3 / 7);
  m_list.InsertColumn(kColBank, "Bank", LVCFMT_LEFT, width * 3 / 7);
  m_list.InsertColumn(kColPatch, "Patch", LVCFMT_LEFT, width / 7);

  CRegKey key(kRegKey, FALSE, REGHIVE_CURRENT_USER);
  for (int i = 0; i < kMaxRecent; ++i) {
    char name[16];
    RecentName(i, name);
    std::string text;
    // A key that does not open, or a missing or empty entry, adds no line.
    if (key.IsOpen()) key.GetStringCS(name, "", text);
    if (!text.empty()) m_search.AddString(text.c_str());
  }
  Fill();
  return TRUE;
}

void CPatchBrowserDlg::ListNames(const CNameList* list, int nBank, const std::string& search) {
  if (!list || !list->HasNames()) return;
  CString bankText;
  if (nBank == -1) bankText = "-none-";
  else bankText.Format("%d - %s", nBank, list->GetListName());
  for (int n = 0; n < list->GetSize(); ++n) {
    if (!list->HasName(n)) continue;
    const std::string name = list->GetOwnName(n);
    // The search text must come in upper case, as Fill passes it: "PIA" keeps "Grand Piano". An
    // empty one keeps every name.
    if (!search.empty() && Upper(name.c_str()).find(search) == std::string::npos) continue;
    const int row = m_list.InsertItem(m_list.GetItemCount(), name.c_str());
    CString patch;
    patch.Format("%d", n);
    m_list.SetItemText(row, kColBank, bankText);
    m_list.SetItemText(row, kColPatch, patch);
    // Item data travels with its row when the list is sorted, so it stays right where an index
    // would not.
    m_list.SetItemData(row, (DWORD_PTR)PackRow(nBank, n));
  }
}

void CPatchBrowserDlg::Fill() {
  CString text;
  m_search.GetWindowText(text);
  const std::string search = Upper(text);
  m_list.SetRedraw(FALSE);
  m_list.DeleteAllItems();
  if (m_pInstrument && m_pInstrument->GetPatchEntryCount() > 0) {
    // Entries come by bank, "any bank" last; a list named for several banks
    // is listed once, with its first bank.
    CSet<CNameList*> listed;
    for (int i = 0; i < m_pInstrument->GetPatchEntryCount(); ++i) {
      int bank = -1;
      CNameList* list = nullptr;
      if (!m_pInstrument->GetPatchEntry(i, &bank, &list) || !list || listed.Contains(list)) continue;
      listed.Add(list);
      ListNames(list, bank, search);
    }
  } else {
    ListNames(SeqGetDefaultPatchNames(), -1, search);
  }
  // Each refill goes back to names in ascending order, whatever column was clicked before. It has
  // to be set before Sort, since CompareRows reads it.
  m_sort = {m_pInstrument, kColName, TRUE};
  Sort();
  m_list.SetRedraw(TRUE);
  // The new rows start unselected, so OK waits for a choice.
  if (CWnd* ok = GetDlgItem(IDOK)) ok->EnableWindow(FALSE);
}

void CPatchBrowserDlg::Sort() { m_list.SortItems(CompareRows, (DWORD_PTR)&m_sort); }

void CPatchBrowserDlg::OnRowChanged(const NMLISTVIEW* nm) {
  // The notification also comes for focus changes and for rows losing their selection; only a row
  // that becomes selected sets the bank and patch.
  if ((nm->uChanged & LVIF_STATE) && (nm->uNewState & LVIS_SELECTED) && !(nm->uOldState & LVIS_SELECTED) &&
      nm->iItem >= 0) {
    const LPARAM row = (LPARAM)m_list.GetItemData(nm->iItem);
    m_nBank = RowBank(row);
    m_nPatch = RowPatch(row);
    if (m_pTrack) {
      m_pTrack->SetBank(m_nBank);
      m_pTrack->SetPatch(m_nPatch);
    }
  }
  if (CWnd* ok = GetDlgItem(IDOK)) ok->EnableWindow(m_list.GetSelectedCount() > 0);
}

BOOL CPatchBrowserDlg::OnNotify(WPARAM w, LPARAM l, LRESULT* result) {
  const auto* hdr = reinterpret_cast<const NMHDR*>(l);
  if (hdr && hdr->idFrom == IDC_PATCHBROWSER_LIST) {
    // The fields are read only for codes that carry them. The structure sent with NM_DBLCLK begins
    // with the same item fields, so iItem holds there too.
    const auto* nm = reinterpret_cast<const NMLISTVIEW*>(l);
    switch (hdr->code) {
      case LVN_ITEMCHANGED: OnRowChanged(nm); return TRUE;
      case LVN_COLUMNCLICK:
        // A second click on the same column turns the order round; another column starts
        // ascending.
        if (nm->iSubItem == m_sort.nColumn) {
          m_sort.bAscending = !m_sort.bAscending;
        } else {
          m_sort.nColumn = nm->iSubItem;
          m_sort.bAscending = TRUE;
        }
        Sort();
        return TRUE;
      case NM_DBLCLK:
        // Posted and not sent, so the list finishes handling the double click before the dialog
        // closes. A click beside the rows has item -1.
        if (nm->iItem >= 0) PostMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        return TRUE;
      default: break;
    }
  }
  return CGenDialog::OnNotify(w, l, result);
}

BOOL CPatchBrowserDlg::OnCommand(WPARAM w, LPARAM l) {
  const int id = LOWORD(w), code = HIWORD(w);
  // Notifications that arrive before the search box is attached go to the base class.
  if (id == IDC_PATCHBROWSER_SEARCH && m_search.m_hWnd) {
    if (code == CBN_EDITCHANGE) {
      Fill();
      return TRUE;
    }
    if (code == CBN_SELCHANGE) {
      // A recent text goes into the field before the list follows it.
      ShowChosenLine(m_search);
      Fill();
      return TRUE;
    }
  }
  return CGenDialog::OnCommand(w, l);
}

void CPatchBrowserDlg::SaveRecent() {
  CString text;
  m_search.GetWindowText(text);
  std::string s = text.GetString();
  const size_t first = s.find_first_not_of(" \t");
  // Trims blanks and tabs: in "  pno " the first kept character is at 2 and the last at 4, so 3
  // are taken. A blank text adds no entry.
  s = first == std::string::npos ? "" : s.substr(first, s.find_last_not_of(" \t") - first + 1);
  // Removing the old entry and inserting at 0 moves a repeated search to the front. The loop
  // counts down because a deletion shifts the lines after it.
  if (!s.empty()) {
    // Only the very same text goes (not one that differs in case).
    for (int i = m_search.GetCount() - 1; i >= 0; --i) {
      CString entry;
      m_search.GetLBText(i, entry);
      if (std::string(entry.GetString()) == s) m_search.DeleteString((UINT)i);
    }
    m_search.InsertString(0, s.c_str());
  }
  CRegKey key(kRegKey, TRUE, REGHIVE_CURRENT_USER);
  if (!key.IsOpen()) return;
  const int count = m_search.GetCount();
  for (int i = 0; i < kMaxRecent; ++i) {
    char name[16];
    RecentName(i, name);
    if (i < count) {
      CString entry;
      m_search.GetLBText(i, entry);
      key.SetString(name, entry);
    } else {
      // Slots past the last line are removed so that older searches do not return: with two lines,
      // MRU000 and MRU001 are written and the rest deleted.
      RegDeleteValue(key.GetHKey(), name);
    }
  }
}

void CPatchBrowserDlg::OnOK() {
  // Saved while the search box still has its window.
  SaveRecent();
  CGenDialog::OnOK();
}

void CPatchBrowserDlg::OnCancel() {
  // Done whether or not a row was selected; without a track there is nothing to undo.
  if (m_pTrack) {
    m_pTrack->SetBank(m_nTrackBank);
    m_pTrack->SetPatch(m_nTrackPatch);
  }
  CGenDialog::OnCancel();
}

BOOL RunPatchBrowserForTrack(CTrack* pTrack, CWnd* pParent, int* pnBank, int* pnPatch) {
  if (!pTrack) return FALSE;
  CPatchBrowserDlg dlg(SeqGetInstrument(pTrack->m_nPort, pTrack->m_nChannel), pTrack, pParent);
  if (dlg.DoModal() != IDOK) return FALSE;
  // The outputs are optional and written only after OK; by then a selected row has already set the
  // track itself.
  if (pnBank) *pnBank = dlg.m_nBank;
  if (pnPatch) *pnPatch = dlg.m_nPatch;
  return TRUE;
}
