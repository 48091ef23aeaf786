/*
 * Shows a table of tracks with their record sources and edits all selected rows together.
 * ApplyChannelTable copies the song's sources into arrays indexed by track number, runs the page
 * and, after OK, writes the arrays back, creating tracks for empty rows that were given a source.
 * Until then the controls change just the arrays and the row texts, so Cancel leaves the song
 * untouched. m_selected mirrors the selection of the list: OnNotify keeps it current, and
 * RefreshControls works out the state of the buttons from it.
 */
#include "CTrackSourcesPropPage.h"

#include "CAudChannels.h"
#include "CDocCommandHooks.h"
#include "CDocCmdRules.h"
#include "CSeq.h"
#include "CTarvelinDoc.h"
#include "CTrack.h"
#include "DocHints.h"
#include "MacroRecord.h"
#include "TarvelinRes.h"
#include "TrackDlgRes.h"

namespace {
constexpr int kChannels = 16;
constexpr int kRadios[] = {IDC_TRKSRC_NONE, IDC_TRKSRC_OMNI, IDC_TRKSRC_CHANNELS, IDC_TRKSRC_AUDIO};
}  // namespace

CTrackSourcesPropPage::CTrackSourcesPropPage(CWnd* pParent) : CGenDialog(IDD_TRACK_SOURCES, pParent) {
  // Input -1 with mask 0 means no source. Rows without a track keep this pair, and
  // ApplyChannelTable then creates nothing for them.
  for (int n = 0; n < kTracks; ++n) {
    m_inputs[n] = -1;
    m_masks[n] = 0;
  }
}

// An audio input wins over the mask, and omni wins over single channels. An input without a
// description is named by its number, so input 2 reads "Audio 3".
CString CTrackSourcesPropPage::SourceText(int nInput, DWORD dwMask) {
  if (nInput != -1) {
    LPCSTR d = CAudChannels::GetInputDescription(nInput);
    if (d && *d) return d;
    CString s;
    s.Format("Audio %d", nInput + 1);
    return s;
  }
  CString s;
  if (dwMask & kOmni) {
    s.LoadString(IDS_TRKSRC_OMNI);
    return s;
  }
  if (dwMask & 0xFFFFu) {
    s.LoadString(IDS_TRKSRC_CHANNELS);
    // Each channel adds a comma, and the last one is cut off below: mask 0x0005 adds " 1, 3," and
    // ends as " 1, 3".
    for (int c = 0; c < kChannels; ++c)
      if (dwMask & (1u << c)) {
        CString one;
        one.Format(" %d,", c + 1);
        s += one;
      }
    return s.Left(s.GetLength() - 1);
  }
  s.LoadString(IDS_TRKSRC_NONE);
  return s;
}

BOOL CTrackSourcesPropPage::OnInitDialog() {
  CGenDialog::OnInitDialog();
  m_list.SubclassDlgItem(IDC_TRKSRC_LIST, this);
  m_input.SubclassDlgItem(IDC_TRKSRC_AUDIO_INPUT, this);
  for (int i = 0, n = CAudChannels::GetInputCount(); i < n; ++i) {
    LPCSTR d = CAudChannels::GetInputDescription(i);
    m_input.AddString(d ? d : "");
  }
  CRect client;
  m_list.GetClientRect(&client);
  // The first column gets three fifths of the width left beside a scroll bar: 320 wide with a 20
  // wide bar gives 180, and the second column takes the other 140.
  const int first = (client.Width() - GetSystemMetrics(SM_CXVSCROLL)) * 3 / 5;
  CString title;
  title.LoadString(IDS_TRKSRC_TRACK_TITLE);
  if (m_list.InsertColumn(0, title, LVCFMT_LEFT, first) < 0) return FALSE;
  title.LoadString(IDS_TRKSRC_SOURCE_TITLE);
  if (m_list.InsertColumn(1, title, LVCFMT_LEFT, client.Width() - first) < 0) return FALSE;
  m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
  // Selecting rows from code also sends LVN_ITEMCHANGED. This flag makes OnNotify pass over those,
  // and RefreshControls runs once at the end.
  m_bFilling = TRUE;
  CString fmt;
  fmt.LoadString(IDS_TRKPROP_TITLE);
  for (int n = 0; n < kTracks; ++n) {
    CString label;
    label.Format(fmt, n + 1);
    if (m_exists[n]) label += m_names[n];
    m_list.InsertItem(n, label);
    m_list.SetItemText(n, 1, SourceText(m_inputs[n], m_masks[n]));
    if (m_selected.count(n)) m_list.SetItemState(n, LVIS_SELECTED, LVIS_SELECTED);
  }
  if (!m_selected.empty()) m_list.EnsureVisible(*m_selected.begin(), FALSE);
  m_bFilling = FALSE;
  RefreshControls();
  return TRUE;
}

void CTrackSourcesPropPage::EnableChannels(BOOL bOn) {
  for (int k = 0; k < kChannels; ++k)
    if (CWnd* b = GetDlgItem(IDC_TRKSRC_CHANNEL1 + k)) b->EnableWindow(bOn);
}

// Sums up the selected rows: "all" keeps the bits that each of them has, "any" the bits that at
// least one has. An empty selection must reset "all", which would otherwise stay full.
void CTrackSourcesPropPage::RefreshControls() {
  DWORD all = 0xFFFFFFFFu, any = 0;
  int input = -1;
  BOOL mixed = FALSE, first = TRUE;
  for (int n : m_selected) {
    all &= m_masks[n];
    any |= m_masks[n];
    if (first) input = m_inputs[n];
    else if (m_inputs[n] != input) mixed = TRUE;
    first = FALSE;
  }
  if (m_selected.empty()) all = 0;
  int radio = 0;
  // Rows with different inputs, or with audio in one and MIDI in another, have no common kind, so
  // no radio button is checked. Omni is shown when each selected row has it.
  if (mixed || (input != -1 && any)) radio = 0;
  else if (input != -1) radio = IDC_TRKSRC_AUDIO;
  else if (any) radio = (all & kOmni) ? IDC_TRKSRC_OMNI : IDC_TRKSRC_CHANNELS;
  else if (!m_selected.empty()) radio = IDC_TRKSRC_NONE;
  for (int id : kRadios)
    if (auto* b = static_cast<CButton*>(GetDlgItem(id))) b->SetCheck(id == radio ? BST_CHECKED : BST_UNCHECKED);
  EnableChannels(radio == IDC_TRKSRC_CHANNELS);
  m_input.EnableWindow(radio == IDC_TRKSRC_AUDIO);
  if (radio == IDC_TRKSRC_AUDIO) m_input.SetCurSel(input);
  // For masks 0x3 and 0x1, "all" is 0x1 and "any" is 0x3: channel 1 is checked and channel 2 shows
  // the third state.
  for (int k = 0; k < kChannels; ++k) {
    auto* b = static_cast<CButton*>(GetDlgItem(IDC_TRKSRC_CHANNEL1 + k));
    if (!b) continue;
    const DWORD bit = 1u << k;
    b->SetCheck(radio != IDC_TRKSRC_CHANNELS ? BST_UNCHECKED
                : (all & bit)                ? BST_CHECKED
                : (any & bit)                ? BST_INDETERMINATE
                                             : BST_UNCHECKED);
  }
}

void CTrackSourcesPropPage::UpdateRowText(int n) {
  if (m_list.m_hWnd) m_list.SetItemText(n, 1, SourceText(m_inputs[n], m_masks[n]));
}

// Gives the selected rows the chosen kind. It does not go through RefreshControls: a choice of
// channels with no box checked yet leaves the masks at 0, which would be shown as "none" and
// disable the very boxes the user needs next.
void CTrackSourcesPropPage::ApplyKind(int nRadio) {
  for (int id : kRadios)
    if (auto* b = static_cast<CButton*>(GetDlgItem(id))) b->SetCheck(id == nRadio ? BST_CHECKED : BST_UNCHECKED);
  EnableChannels(nRadio == IDC_TRKSRC_CHANNELS);
  m_input.EnableWindow(nRadio == IDC_TRKSRC_AUDIO);
  // Boxes in the third state do not count, so a channel that some of the rows had is dropped from
  // all of them.
  DWORD checked = 0;
  for (int k = 0; k < kChannels; ++k)
    if (auto* b = static_cast<CButton*>(GetDlgItem(IDC_TRKSRC_CHANNEL1 + k)))
      if (b->GetCheck() == BST_CHECKED) checked |= 1u << k;
  int input = 0;
  if (nRadio == IDC_TRKSRC_AUDIO) {
    input = m_input.GetCurSel();
    if (input < 0) {
      input = 0;
      m_input.SetCurSel(0);
    }
  }
  for (int n : m_selected) {
    switch (nRadio) {
      case IDC_TRKSRC_NONE: m_inputs[n] = -1, m_masks[n] = 0; break;
      case IDC_TRKSRC_OMNI: m_inputs[n] = -1, m_masks[n] = kOmni; break;
      case IDC_TRKSRC_CHANNELS: m_inputs[n] = -1, m_masks[n] = checked; break;
      case IDC_TRKSRC_AUDIO: m_inputs[n] = input, m_masks[n] = 0; break;
      default: break;
    }
    UpdateRowText(n);
  }
}

// With masks 0x3 and 0x1, a click on channel 2 finds its bit missing from "all" and sets it,
// giving 0x3 for both; a second click finds it in both and clears it, giving 0x1 for both.
void CTrackSourcesPropPage::ToggleChannel(int k) {
  auto* b = static_cast<CButton*>(GetDlgItem(IDC_TRKSRC_CHANNEL1 + k));
  if (!b) return;
  // The button has moved on by itself: what it showed before decides. A
  // channel every selected track has goes from all of them; one that only
  // some or none have goes to all of them.
  DWORD all = m_selected.empty() ? 0 : 0xFFFFFFFFu;
  for (int n : m_selected) all &= m_masks[n];
  const DWORD bit = 1u << k;
  const BOOL set = !(all & bit);
  for (int n : m_selected) {
    // A row has either an audio input or a mask, so picking channels drops the input; setting a
    // channel also drops omni.
    m_inputs[n] = -1;
    m_masks[n] = set ? ((m_masks[n] & ~kOmni) | bit) : (m_masks[n] & ~bit);
    UpdateRowText(n);
  }
  b->SetCheck(set ? BST_CHECKED : BST_UNCHECKED);
}

BOOL CTrackSourcesPropPage::OnCommand(WPARAM w, LPARAM l) {
  const int id = LOWORD(w), code = HIWORD(w);
  if (code == BN_CLICKED) {
    for (int r : kRadios)
      if (id == r) {
        ApplyKind(r);
        return TRUE;
      }
    if (id >= IDC_TRKSRC_CHANNEL1 && id < IDC_TRKSRC_CHANNEL1 + kChannels) {
      ToggleChannel(id - IDC_TRKSRC_CHANNEL1);
      return TRUE;
    }
  }
  if (id == IDC_TRKSRC_AUDIO_INPUT && code == CBN_SELCHANGE) {
    const int input = m_input.GetCurSel();
    // The other way round, an audio input clears the mask.
    for (int n : m_selected) {
      m_inputs[n] = input;
      m_masks[n] = 0;
      UpdateRowText(n);
    }
    return TRUE;
  }
  return CGenDialog::OnCommand(w, l);
}

BOOL CTrackSourcesPropPage::OnNotify(WPARAM w, LPARAM l, LRESULT* result) {
  auto* h = reinterpret_cast<NMHDR*>(l);
  if (h && (int)h->idFrom == IDC_TRKSRC_LIST && h->code == LVN_ITEMCHANGED) {
    auto* nm = reinterpret_cast<NMLISTVIEW*>(l);
    // The notification also comes for changes of focus; comparing the old and new state lets
    // through those that touch the selection. The range check guards the arrays, and Windows uses
    // item -1 for a change to all items.
    if (!m_bFilling && ((nm->uNewState ^ nm->uOldState) & LVIS_SELECTED) && nm->iItem >= 0 && nm->iItem < kTracks) {
      if (nm->uNewState & LVIS_SELECTED) m_selected.insert(nm->iItem);
      else m_selected.erase(nm->iItem);
      RefreshControls();
    }
    return TRUE;
  }
  return CGenDialog::OnNotify(w, l, result);
}

BOOL CTrackSourcesPropPage::ApplyChannelTable(CTarvelinDoc* pDoc, int nTrack) {
  if (!pDoc) return FALSE;
  CSeq* seq = pDoc->GetSeq();
  CTrackSourcesPropPage page;
  // A track number outside the table, such as -1, opens the page with no row selected.
  if (nTrack >= 0 && nTrack < kTracks) page.m_selected.insert(nTrack);
  for (int i = 0; i < seq->m_Tracks.GetCount(); ++i) {
    const CTrack* t = seq->m_Tracks.GetValueAt(i);
    const int n = t->m_nNumber;
    // Tracks beyond the table are not shown and, as the loop after OK covers the same range, not
    // changed.
    if (n < 0 || n >= kTracks) continue;
    page.m_exists[n] = true;
    page.m_names[n] = t->m_strName.c_str();
    page.m_inputs[n] = t->m_nRecInput;
    page.m_masks[n] = t->m_nRecInputMask;
  }
  if (page.DoModal() != IDOK) return FALSE;
  for (int n = 0; n < kTracks; ++n) {
    const int input = page.m_inputs[n];
    const DWORD mask = page.m_masks[n];
    CTrack* t = seq->GetTrack(n);
    // A row with a source needs a track and gets one if it is empty. A row without a source is
    // cleared if its track exists.
    if (input != -1 || mask != 0) {
      if (!t) {
        t = CTrack::Create(seq, n);
        if (!t) {
          AfxMessageBox(AfxLoadResString(IDS_CANNOT_ALLOCATE_TRACK).c_str(), MB_ICONEXCLAMATION);
          return TRUE;
        }
        // Input 2 is panned to 0 and input 3 to 127.
        if (input >= 0) {
          // A new audio track plays on the first output, odd inputs right.
          t->SetPort(-1);
          t->SetPan(input % 2 ? 127 : 0);
        }
        pDoc->NotifyViews(nullptr, HINT_TRACK_CONTENTS, n);
      }
      MacroRecordf("(SettingsChannelTable70 %d %d %lu)", n, input, (unsigned long)mask);
      t->SetRecordInput(input);
      t->SetRecordInputMask(mask, 0xFFFFFFFFu);
    } else if (t) {
      // Had no source before either, so nothing is written or recorded for it.
      if (t->m_nRecInput == -1 && t->m_nRecInputMask == 0) continue;
      MacroRecordf("(SettingsChannelTable70 %d %d %lu)", n, -1, 0ul);
      t->SetRecordInput(-1);
      t->SetRecordInputMask(0, 0xFFFFFFFFu);
    }
  }
  pDoc->NotifyViews(nullptr, HINT_TRACK_SETTINGS, -1);
  return TRUE;
}

BOOL RunTrackSourcesPage(CTarvelinDoc* pDoc, int nTrack) {
  return CTrackSourcesPropPage::ApplyChannelTable(pDoc, nTrack);
}

// Makes the page available through the command hook, which knows no track and so passes -1.
void InstallTrackSources() {
  CDocCommandHooks::Get().runTrackSources = [](CTarvelinDoc* pDoc) { RunTrackSourcesPage(pDoc, -1); };
}
