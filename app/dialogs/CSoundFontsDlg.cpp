/*
 * Shows a song's SoundFont banks in an owner-drawn list and passes attach, detach and location
 * requests on to the SoundFont functions. Rows store just their bank number; the text comes from
 * the song's table at paint time through RowText, so after an action a repaint brings the list up
 * to date. Row position and bank number must stay the same, as commands use the position while
 * drawing uses the item data.
 */
#include "CSoundFontsDlg.h"

#include <algorithm>

#include "AfxCtrl.h"
#include "AfxShell.h"
#include "CAppShell.h"
#include "CBaseApp.h"
#include "CSeq.h"
#include "CTarvelinDoc.h"
#include "SongCmdRes.h"
#include "SoundFonts.h"
#include "SoundFontsRes.h"

namespace {
constexpr int kRows = 128;
}

CSoundFontsDlg::CSoundFontsDlg(CTarvelinDoc* pDoc, CWnd* pParent) : CGenDialog(IDD_SOUNDFONTS, pParent), m_pDoc(pDoc) {}

CListBox* CSoundFontsDlg::List() const { return static_cast<CListBox*>(GetDlgItem(IDC_SOUNDFONTS_LIST)); }

BOOL CSoundFontsDlg::OnInitDialog() {
  CGenDialog::OnInitDialog();
  CListBox* list = List();
  if (!list) return TRUE;
  for (int b = 0; b < kRows; ++b) {
    CString number;
    number.Format("%d", b);
    int at = list->AddString(number);
    list->SetItemData(at, (DWORD_PTR)b);
  }
  // Starts on bank 1, the first one that can be attached, so both buttons begin enabled.
  list->SetCurSel(1);
  UpdateButtons();
  GotoDlgCtrl(list);
  return FALSE;
}

// Bank 0 is answered before the song is looked at, so an entry stored for it would not show. A
// missing document, song or entry gives the blank text.
CString CSoundFontsDlg::RowText(int nBank) const {
  CString text;
  if (nBank == 0) {
    text.LoadString(IDS_SF_GENERAL_MIDI);
    return text;
  }
  const char* entry = nullptr;
  CSeq* seq = m_pDoc ? m_pDoc->GetSeq() : nullptr;
  if (seq && seq->m_pStrings.Lookup(nBank, &entry) && entry) return CString(entry);
  text.LoadString(IDS_SF_BLANK);
  return text;
}

void CSoundFontsDlg::UpdateButtons() {
  CListBox* list = List();
  const int sel = list ? list->GetCurSel() : -1;
  // Leaves out both bank 0 and -1, which means no selection.
  const BOOL bank = sel > 0;
  if (CWnd* w = GetDlgItem(IDC_SOUNDFONTS_ATTACH)) w->EnableWindow(bank);
  if (CWnd* w = GetDlgItem(IDC_SOUNDFONTS_DETACH)) w->EnableWindow(bank);
}

// Invalidating is enough to show new file names, and the focus goes back from the clicked button
// to the list.
void CSoundFontsDlg::AfterAction() {
  if (CListBox* list = List()) {
    list->Invalidate();
    list->SetFocus();
  }
}

BOOL CSoundFontsDlg::OnCommand(WPARAM w, LPARAM l) {
  CListBox* list = List();
  const int sel = list ? list->GetCurSel() : -1;
  // While a load runs, the dialog's own actions wait for it to end.
  if (SoundFontsLoading() && LOWORD(w) != IDC_SOUNDFONTS_HELP) return TRUE;
  switch (LOWORD(w)) {
    case IDC_SOUNDFONTS_LIST:
      if (HIWORD(w) == LBN_SELCHANGE) {
        UpdateButtons();
        return TRUE;
      }
      if (HIWORD(w) == LBN_DBLCLK) {
        // A double click attaches, except on the device's own bank.
        if (sel > 0) {
          AttachSoundFontBank(m_pDoc, sel);
          AfterAction();
        }
        return TRUE;
      }
      break;
    case IDC_SOUNDFONTS_ATTACH:
      if (HIWORD(w) == BN_CLICKED) {
        if (sel > 0) AttachSoundFontBank(m_pDoc, sel);
        // Runs even if there was no bank to attach, so that the focus leaves the button either
        // way.
        AfterAction();
        return TRUE;
      }
      break;
    case IDC_SOUNDFONTS_DETACH:
      if (HIWORD(w) == BN_CLICKED) {
        if (sel > 0) DetachSoundFontBank(m_pDoc, sel);
        AfterAction();
        return TRUE;
      }
      break;
    case IDC_SOUNDFONTS_HELP:
      if (HIWORD(w) == BN_CLICKED) {
        // The SoundFonts command's page of the program's help.
        CString help = CAppShell::Get() ? CAppShell::Get()->m_pathHelp.GetFolder() : CString();
        WinHelp(m_hWnd, (help + "/index.html").GetString(), HELP_CONTEXT, ID_TOOLS_SOUNDFONTS);
        return TRUE;
      }
      break;
    case IDC_SOUNDFONTS_LOCATIONS:
      if (HIWORD(w) == BN_CLICKED) {
        EditSoundFontLocations();
        AfterAction();
        return TRUE;
      }
      break;
    default: break;
  }
  // Everything not handled above, such as OK, Cancel and other notifications of the same controls,
  // gets the base class's treatment.
  return CGenDialog::OnCommand(w, l);
}

void CSoundFontsDlg::OnMeasureItem(int id, LPMEASUREITEMSTRUCT mis) {
  if (id != IDC_SOUNDFONTS_LIST || !mis) return CGenDialog::OnMeasureItem(id, mis);
  CClientDC dc(nullptr);
  CFont* old = dc.SelectObject(&g_fontNormal);
  TEXTMETRIC tm{};
  dc.GetTextMetrics(&tm);
  dc.SelectObject(old);
  // A row must be at least one pixel high, even if the font reports no height.
  mis->itemHeight = (UINT)std::max<LONG>(1, tm.tmHeight);
}

void CSoundFontsDlg::OnDrawItem(int id, LPDRAWITEMSTRUCT dis) {
  // Item -1 stands for no row, so there is no bank number to draw.
  if (id != IDC_SOUNDFONTS_LIST || !dis || dis->itemID == (UINT)-1) return CGenDialog::OnDrawItem(id, dis);
  CDC* dc = CDC::FromHandle(dis->hDC);
  if (!dc) return;
  CRect r(dis->rcItem);
  const bool selected = (dis->itemState & ODS_SELECTED) != 0;
  const COLORREF back = GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW);
  dc->FillSolidRect(&r, back);
  dc->SetBkColor(back);
  dc->SetTextColor(GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  CFont* old = dc->SelectObject(&g_fontNormal);
  TEXTMETRIC tm{};
  dc->GetTextMetrics(&tm);
  const int ave = std::max(1, (int)tm.tmAveCharWidth);
  const int bank = (int)dis->itemData;
  CString number;
  number.Format("%3d", bank);
  dc->TextOut(r.left, r.top, number);
  // Five average characters leave room for the three-character number and a gap; a width of 6 puts
  // the name 30 pixels in.
  dc->TextOut(r.left + 5 * ave, r.top, RowText(bank));
  dc->SelectObject(old);
  if (dis->itemState & ODS_FOCUS) dc->DrawFocusRect(&r);
}
