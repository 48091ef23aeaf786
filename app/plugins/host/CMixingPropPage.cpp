/*
 * Lets the user choose how offline audio output is placed, and hosts those controls as an OLE
 * property page. GetPageInfo gives size and title before the page has a window; Activate creates
 * the window and Deactivate destroys it. The choices live in the MixingTabProps passed in, so they
 * outlast the window, but only Apply writes the return track there. Apply therefore has to be
 * called before Deactivate.
 */
#include "CMixingPropPage.h"

#include <cstdio>

#include "AfxCtrl.h"
#include "AfxDialogBox.h"
#include "CBaseApp.h"
#include "CSeq.h"
#include "CTrack.h"
#include "CWinApp.h"
#include "PlugInHostRes.h"
#include "com/OleAuto.h"
#include "win32/CodePage.h"

namespace {
// Answers only WM_INITDIALOG, which is enough for a dialog that is measured and never shown.
INT_PTR InitOnly(HWND, UINT msg, WPARAM, LPARAM) { return msg == WM_INITDIALOG; }
}  // namespace

CMixingPropPage::CMixingPropPage(MixingTabProps* pProps) : CGenPropertyPage(IDD_MIXING_PAGE), m_pProps(pProps) {
  if (m_pProps) {
    BindProperty(IDC_MIX_MONO, &m_pProps->m_nMixMode);
    BindProperty(IDC_MIX_KEEP_ORIGINAL, &m_pProps->m_bKeepSource);
  }
}

CMixingPropPage::~CMixingPropPage() {
  if (m_hWnd) DestroyWindow();
}

HRESULT CMixingPropPage::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  if (iid == IID_IUnknown || iid == IID_IPropertyPage) {
    *out = static_cast<IPropertyPage*>(this);
    AddRef();
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

HRESULT CMixingPropPage::GetPageInfo(PROPPAGEINFO* info) {
  if (!info) return E_POINTER;
  info->cb = sizeof(PROPPAGEINFO);
  info->pszTitle = nullptr;
  // This size and the null title stand when the dialog cannot be made, and the call still
  // succeeds.
  info->size = SIZE{100, 100};
  info->pszDocString = nullptr;
  info->pszHelpFile = nullptr;
  info->dwHelpContext = 0;
  // The page's size and title are those of its dialog, made unseen.
  CWinApp* app = AfxGetApp();
  CWnd* main = app ? app->m_pMainWnd : nullptr;
  HWND h = CreateDialogParam(nullptr, MAKEINTRESOURCE(IDD_MIXING_PAGE), main ? main->m_hWnd : nullptr, &InitOnly, 0);
  CWnd* w = h ? CWnd::FromHandle(h) : nullptr;
  if (!w) return S_OK;
  CRect r;
  w->GetWindowRect(&r);
  info->size = SIZE{r.Width(), r.Height()};
  CString caption;
  w->GetWindowText(caption);
  w->DestroyWindow();
  std::string title(caption.GetString(), (size_t)std::min(caption.GetLength(), 128));
  const std::u16string wide = AnsiToUtf16(title);
  // The title is allocated with CoTaskMemAlloc because the caller frees it, as
  // CPlugInDlg::FreePages does with CoTaskMemFree.
  info->pszTitle = static_cast<LPOLESTR>(CoTaskMemAlloc((wide.size() + 1) * sizeof(WCHAR)));
  if (!info->pszTitle) return E_OUTOFMEMORY;
  for (size_t i = 0; i < wide.size(); i++) info->pszTitle[i] = (WCHAR)wide[i];
  info->pszTitle[wide.size()] = 0;
  return S_OK;
}

HRESULT CMixingPropPage::Activate(HWND parent, LPCRECT rect, BOOL) {
  if (!rect) return E_POINTER;
  // A second Activate without a Deactivate between them is refused, so there is one window at a
  // time.
  if (m_hWnd) return E_UNEXPECTED;
  if (!CreateAsChild(CWnd::FromHandle(parent))) return E_OUTOFMEMORY;
  // The dialog's caption serves GetPageInfo as the tab title; inside the host it would show as a
  // title bar.
  ModifyStyle(WS_CAPTION, 0);
  // With this style, Tab key navigation in the host goes on into the page's controls.
  ModifyStyleEx(0, WS_EX_CONTROLPARENT);
  Move(rect);
  return Show(SW_SHOWNORMAL);
}

BOOL CMixingPropPage::OnInitDialog() {
  CGenPropertyPage::OnInitDialog();
  // One entry per track number of the song: its number from 1 and its name,
  // "<blank>" where the song has no track.
  auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_MIX_RETURN_TRACK));
  CSeq* song = m_pProps && m_pProps->m_pMixSong ? m_pProps->m_pMixSong : GetActiveSeq();
  CString blank;
  blank.LoadString(IDS_MIX_BLANK);
  if (combo) {
    // Every number gets an entry, even without a track, so that the list index is the zero-based
    // track number. Index 4 reads "5: " and the name, and Apply stores 4.
    for (int n = 0; n < 256; n++) {
      CTrack* t = song ? song->GetTrack(n) : nullptr;
      char text[300];
      if (t)
        std::snprintf(text, sizeof text, "%d: %s", n + 1, t->m_strName.c_str());
      else
        std::snprintf(text, sizeof text, "%s", blank.GetString());
      combo->AddString(text);
    }
    if (m_pProps) combo->SetCurSel(m_pProps->m_nReturnTrack.m_nValue);
  }
  ApplyEnableRules();
  return TRUE;
}

void CMixingPropPage::ApplyEnableRules() {
  auto checked = [this](int id) {
    CWnd* b = GetDlgItem(id);
    return b && b->SendMessage(BM_GETCHECK) == BST_CHECKED;
  };
  const BOOL submix = checked(IDC_MIX_SUBMIX), mono = checked(IDC_MIX_MONO);
  for (int id : {IDC_MIX_RETURN_TRACK, IDC_MIX_RETURN_LABEL})
    if (CWnd* w = GetDlgItem(id)) w->EnableWindow(submix);
  // Mono output rules out keeping the source, so the check is cleared as well as disabled. Leaving
  // mono enables it again but does not restore the earlier check.
  if (CWnd* keep = GetDlgItem(IDC_MIX_KEEP_ORIGINAL)) {
    if (mono) keep->SendMessage(BM_SETCHECK, BST_UNCHECKED);
    keep->EnableWindow(!mono);
  }
}

BOOL CMixingPropPage::OnCommand(WPARAM w, LPARAM l) {
  const UINT id = LOWORD(w);
  if ((id == IDC_MIX_MONO || id == IDC_MIX_STEREO || id == IDC_MIX_SUBMIX) && HIWORD(w) == BN_CLICKED) {
    // The base class handles the click first, and the rules then read the button states.
    const BOOL r = CGenPropertyPage::OnCommand(w, l);
    ApplyEnableRules();
    return r;
  }
  return CGenPropertyPage::OnCommand(w, l);
}

HRESULT CMixingPropPage::Deactivate() {
  if (!m_hWnd) return E_UNEXPECTED;
  ModifyStyleEx(WS_EX_CONTROLPARENT, 0);
  DestroyWindow();
  return S_OK;
}

HRESULT CMixingPropPage::Show(UINT show) {
  if (show != SW_SHOW && show != SW_SHOWNORMAL && show != SW_HIDE) return E_INVALIDARG;
  if (!m_hWnd) return E_UNEXPECTED;
  ShowWindow((int)show);
  Invalidate(TRUE);
  return S_OK;
}

HRESULT CMixingPropPage::Move(LPCRECT rect) {
  if (!rect) return E_POINTER;
  if (!m_hWnd) return E_UNEXPECTED;
  MoveWindow(rect, TRUE);
  return S_OK;
}

HRESULT CMixingPropPage::Apply() {
  if (!m_hWnd) return E_UNEXPECTED;
  if (auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_MIX_RETURN_TRACK)); combo && m_pProps)
    m_pProps->m_nReturnTrack.m_nValue = combo->GetCurSel();
  // Moves the bound controls, the mix mode and the keep-source check, into the settings; the combo
  // box is not bound and was read above.
  UpdateData(TRUE);
  return S_OK;
}
