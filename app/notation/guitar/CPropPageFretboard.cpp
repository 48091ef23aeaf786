/*
 * Lets the user choose the neck's texture and its mirroring, which CFretControlBar holds as static
 * state. The choices stay in the page's two members, where OnPaint uses the texture for the
 * preview, until Apply hands both to the bar class.
 */
#include "CPropPageFretboard.h"

#include "AfxCtrl.h"
#include "CDC.h"
#include "CFretControlBar.h"
#include "CMaskedBitmap.h"
#include "GuitarRes.h"

CPropPageFretboard::CPropPageFretboard()
    : CGenPropertyPage(IDD_FRETBOARD_PAGE),
      m_nTexture(CFretControlBar::GetTexture()),
      m_bMirror(CFretControlBar::IsMirrored()) {}

BOOL CPropPageFretboard::OnInitDialog() {
  CGenPropertyPage::OnInitDialog();
  // Read again because the settings may have changed between the page's construction and its
  // opening.
  m_nTexture = CFretControlBar::GetTexture();
  m_bMirror = CFretControlBar::IsMirrored();
  CheckDlgButton(IDC_FRET_MIRROR, m_bMirror ? BST_CHECKED : BST_UNCHECKED);
  if (auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_FRET_TEXTURE)))
    for (const CFretControlBar::Texture& t : CFretControlBar::s_Textures) {
      CString name;
      name.LoadString(t.nName);
      const int at = combo->AddString(name);
      // The bitmap's resource number travels with the row, so OnCommand needs no lookup in the
      // texture table.
      combo->SetItemData(at, (DWORD_PTR)t.nBitmap);
      if (t.nBitmap == m_nTexture) combo->SetCurSel(at);
    }
  return TRUE;
}

BOOL CPropPageFretboard::OnCommand(WPARAM w, LPARAM l) {
  const int id = LOWORD(w), code = HIWORD(w);
  if (id == IDC_FRET_TEXTURE && code == CBN_SELCHANGE) {
    auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_FRET_TEXTURE));
    if (combo && combo->GetCurSel() >= 0) m_nTexture = (UINT)combo->GetItemData(combo->GetCurSel());
    Invalidate();
    return TRUE;
  }
  if (id == IDC_FRET_MIRROR && code == BN_CLICKED) {
    m_bMirror = IsDlgButtonChecked(IDC_FRET_MIRROR) == BST_CHECKED;
    return CGenPropertyPage::OnCommand(w, l);
  }
  return CGenPropertyPage::OnCommand(w, l);
}

void CPropPageFretboard::OnPaint() {
  // Built before the early return: its constructor and destructor validate the update region, and
  // without them Windows would keep sending WM_PAINT.
  CPaintDC dc(this);
  CWnd* preview = GetDlgItem(IDC_FRET_PREVIEW);
  if (!preview) return;
  CRect r;
  // The rectangle comes in screen coordinates and must be converted to the page's before drawing.
  preview->GetWindowRect(&r);
  ScreenToClient(&r);
  CMaskedBitmap texture;
  if (texture.LoadBitmap(m_nTexture)) texture.TileDraw(&dc, r);
}

void CPropPageFretboard::Apply() const {
  CFretControlBar::SetTexture(m_nTexture);
  CFretControlBar::SetMirror(m_bMirror);
}
