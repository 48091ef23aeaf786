/*
 * Hosts a plug-in's property pages in one dialog, with presets, audition, help and an optional
 * Mixing page. DoModal asks the plug-in for its page classes and creates the pages before any
 * window exists; OnInitDialog then adds the Mixing page, lays everything out and activates one
 * page. m_entries owns the page references, and m_nActive says which page has the window. Page
 * changes go through Apply and Deactivate of the old page where needed, then ActivatePage.
 * FreePages undoes all of it and serves failed starts as well as the end.
 */
#include "CPlugInDlg.h"

#include <QWidget>
#include <algorithm>
#include <cstring>
#include <string>

#include "AfxShell.h"
#include "CAudioPlugInManager.h"
#include "CCommand.h"
#include "CMidiPlugInManager.h"
#include "CPresetAuditionPropertySheet.h"
#include "CSeq.h"
#include "CShellHooks.h"
#include "CTarvelinDoc.h"
#include "CTrack.h"
#include "EditCmdRes.h"
#include "PlugInHostRes.h"
#include "SeqEngine.h"
#include "SeqTransport.h"
#include "win32/CodePage.h"

namespace {
void ChildRect(CWnd* parent, CWnd* child, CRect& r) {
  child->GetWindowRect(&r);
  parent->ScreenToClient(&r);
}

// A page's strings in the ANSI code page.
std::string Narrow(LPCOLESTR s) { return s ? Utf16ToAnsi(std::u16string_view(s)) : std::string(); }

// A page's title as a tab shows it: cut at 128 bytes.
std::string AnsiTitle(LPCOLESTR title) {
  std::string s = Narrow(title);
  if (s.size() > 127) s.resize(127);
  return s;
}
}  // namespace

CPlugInDlg::CPlugInDlg(CTarvelinDoc* pDoc, REFCLSID clsid, IUnknown* pPlugIn, LPCSTR pszTitle, CCommand* pAudition,
                       BOOL bMixingPage)
    : CGenDialog(IDD_PLUGIN_DLG), m_pDoc(pDoc), m_clsid(clsid), m_pPlugIn(pPlugIn), m_pAudition(pAudition),
      m_pPersist(nullptr), m_pageIds{0, nullptr}, m_nActive(0), m_nPages(0), m_strTitle(pszTitle ? pszTitle : ""),
      m_bAuditioning(FALSE), m_bMixingPage(bMixingPage), m_pMixing(nullptr) {
  m_szAudition[0] = 0;
  // Without a document this is null, and the Mixing page then lists the tracks of the active song.
  m_pMixSong = pDoc ? pDoc->GetSeq() : nullptr;
}

CPlugInDlg::~CPlugInDlg() { FreePages(); }

// Can be called repeatedly, since every pointer and count is reset. DoModal begins with it, so a
// dialog object can be run again.
void CPlugInDlg::FreePages() {
  for (PageEntry& e : m_entries) {
    if (e.page) {
      // Taking the objects away first lets the page drop its hold on the plug-in before its own
      // reference goes.
      e.page->SetObjects(0, nullptr);
      e.page->Release();
    }
    CoTaskMemFree(e.info.pszTitle);
    CoTaskMemFree(e.info.pszDocString);
    CoTaskMemFree(e.info.pszHelpFile);
  }
  m_entries.clear();
  m_nPages = 0;
  CoTaskMemFree(m_pageIds.pElems);
  m_pageIds = CAUUID{0, nullptr};
  // Release on the Mixing page only counts down, so it is deleted here, after the loop above has
  // finished using its entry.
  delete m_pMixing;
  m_pMixing = nullptr;
  if (m_pPersist) m_pPersist->Release();
  m_pPersist = nullptr;
  m_pPresets.reset();
}

BOOL CPlugInDlg::AddPage(IPropertyPage* page) {
  PageEntry e;
  e.page = page;
  e.info.cb = sizeof(PROPPAGEINFO);
  // The entry is stored before the calls that can fail, so FreePages releases the page whether or
  // not they succeed.
  m_entries.push_back(e);
  if (FAILED(page->SetPageSite(this))) return FALSE;
  IUnknown* objects[1] = {m_pPlugIn};
  if (FAILED(page->SetObjects(1, objects))) return FALSE;
  return SUCCEEDED(page->GetPageInfo(&m_entries.back().info));
}

INT_PTR CPlugInDlg::DoModal() {
  FreePages();
  if (!m_pPlugIn) return IDCANCEL;
  // A plug-in without IPersistStream is still accepted. m_pPersist then stays null, no presets
  // object is made and LayOut hides the preset controls.
  m_pPlugIn->QueryInterface(IID_IPersistStream, (void**)&m_pPersist);
  ISpecifyPropertyPages* pages = nullptr;
  if (FAILED(m_pPlugIn->QueryInterface(IID_ISpecifyPropertyPages, (void**)&pages)) || !pages) {
    FreePages();
    return IDCANCEL;
  }
  const HRESULT hr = pages->GetPages(&m_pageIds);
  pages->Release();
  if (FAILED(hr) || (m_pageIds.cElems && !m_pageIds.pElems)) {
    FreePages();
    return IDCANCEL;
  }
  // Room for the Mixing page after the plug-in's own.
  m_entries.reserve(m_pageIds.cElems + 1);
  // One page that cannot be created or set up cancels the whole dialog before it appears.
  for (ULONG i = 0; i < m_pageIds.cElems; i++) {
    IPropertyPage* page = nullptr;
    if (FAILED(CoCreateInstance(m_pageIds.pElems[i], nullptr, CLSCTX_INPROC_SERVER, IID_IPropertyPage,
                                (void**)&page)) ||
        !page || !AddPage(page)) {
      FreePages();
      return IDCANCEL;
    }
  }
  m_nPages = (int)m_entries.size();
  // A plug-in with no pages of its own is shown only if the Mixing page will give the dialog
  // something to hold.
  if (m_nPages == 0 && !m_bMixingPage) {
    FreePages();
    return IDCANCEL;
  }
  const INT_PTR r = CGenDialog::DoModal();
  return r;
}

// Finds the first of two neighbouring tracks without clips, for the two return tracks of a submix.
// A number with no track counts as free. With clips on tracks 0 and 2 only, 0 is used, 1 fails
// because of 2, 2 is used, and 3 is returned. The result is 0 when no pair is found.
int CPlugInDlg::FreeReturnTrack(CSeq* pSeq) {
  auto used = [pSeq](int n) {
    CTrack* t = pSeq ? pSeq->GetTrack(n) : nullptr;
    return t && t->GetClipCount() > 0;
  };
  // The last start is 254, so the second track of the pair is at most 255.
  for (int i = 0; i < 255; i++)
    if (!used(i) && !used(i + 1)) return i;
  return 0;
}

BOOL CPlugInDlg::OnInitDialog() {
  CGenDialog::OnInitDialog();
  const LONG units = GetDialogBaseUnits();
  // The low word is the width of a dialog character and the high word its height. Units of 8 by 16
  // give a gap of 8 across and 8 down, and uy is at least 1.
  const int ux = LOWORD(units), uy = std::max(1, HIWORD(units) / 2);
  SetWindowText(m_strTitle);
  m_tabs.SubclassDlgItem(IDC_PLUGIN_TABS, this);
  m_presetList.SubclassDlgItem(IDC_PRESET_LIST, this);
  m_save.SubclassDlgItem(IDC_PRESET_SAVE, this);
  m_delete.SubclassDlgItem(IDC_PRESET_DELETE, this);
  m_audition.SubclassDlgItem(IDC_AUDITION, this);
  if (m_audition.m_hWnd) {
    CString text;
    m_audition.GetWindowText(text);
    // The button's own text is kept because SetAuditioning swaps it for the stop text and has to
    // put it back.
    std::strncpy(m_szAudition, text.GetString(), sizeof m_szAudition - 1);
    m_szAudition[sizeof m_szAudition - 1] = 0;
  }
  // The Mixing page goes last, on the dialog's own settings.
  if (m_bMixingPage) {
    m_pMixing = new CMixingPropPage(this);
    m_pMixing->AddRef();
    if (!AddPage(m_pMixing)) return TRUE;
    m_nPages = (int)m_entries.size();
    m_nReturnTrack.m_nValue = FreeReturnTrack(m_pMixSong);
  }
  if (m_nPages == 0) return TRUE;
  LayOut(ux, uy);

  // Who cannot audition sees no Audition button.
  const BOOL bBusy = SeqIsPlaying() || g_SeqEngine.bRecording;
  if (m_audition.m_hWnd && (bBusy || !m_pAudition || !m_pAudition->CanAudition())) {
    m_audition.ShowWindow(SW_HIDE);
    m_audition.EnableWindow(FALSE);
  }
  m_nActive = 0;
  if (m_pPersist) {
    m_pPresets = std::make_unique<CPlugInPresets>(&m_presetList, m_clsid, this, m_pPersist, m_pPlugIn);
    m_pPresets->FindRemembered();
    m_pPresets->FillList(TRUE);
    const int page = m_pPresets->GetRememberedPage();
    // A remembered page beyond the present pages is ignored, which leaves page 0 active.
    if (page >= 0 && page < m_nPages) m_nActive = page;
  }
  if (m_nPages > 1) m_tabs.SetCurSel(m_nActive);
  if (ActivatePage(m_nActive) && m_pPresets) m_pPresets->RememberSelection(m_nActive);
  return TRUE;
}

void CPlugInDlg::LayOut(int ux, int uy) {
  CRect area;
  ChildRect(this, &m_tabs, area);
  int maxW = 0, maxH = 0;
  // The tab area takes the widest and the tallest page separately, so each page fits: 300 by 200
  // and 250 by 260 give 300 by 260.
  for (const PageEntry& e : m_entries) {
    maxW = std::max<int>(maxW, e.info.size.cx);
    maxH = std::max<int>(maxH, e.info.size.cy);
  }
  area = CRect(area.left, area.top, area.left + maxW + ux, area.top + maxH + uy);
  if (m_nPages > 1)
    for (int i = 0; i < m_nPages; i++) m_tabs.InsertItem(i, AnsiTitle(m_entries[(size_t)i].info.pszTitle).c_str());
  // TRUE turns the room wanted for the page into the size of the whole tab control; FALSE further
  // down does the reverse and yields m_rcPage.
  m_tabs.AdjustRect(TRUE, &area);
  int top = uy;
  if (m_pPersist) {
    CRect list, del;
    ChildRect(this, &m_presetList, list);
    ChildRect(this, &m_delete, del);
    top = list.bottom + uy;
    // With presets the area starts below the list and reaches at least to the right edge of the
    // Delete button.
    area = CRect(ux, top, std::max<int>(ux + area.Width(), del.right), top + area.Height());
    if (m_tips.Create(this)) {
      m_tips.AddTool(&m_save, IDS_PRESET_SAVE);
      m_tips.AddTool(&m_delete, IDS_PRESET_DELETE);
    }
  } else {
    area = CRect(ux, top, ux + area.Width(), top + area.Height());
    for (int id : {IDC_PLUGIN_PRESET_LABEL, IDC_PRESET_LIST, IDC_PRESET_SAVE, IDC_PRESET_DELETE})
      if (CWnd* w = GetDlgItem(id)) {
        w->ShowWindow(SW_HIDE);
        w->EnableWindow(FALSE);
      }
  }
  m_tabs.MoveWindow(&area);
  m_rcPage = area;
  m_tabs.AdjustRect(FALSE, &m_rcPage);
  // OK, Cancel, Audition and Help one unit right of the tabs, each at its height.
  int okRight = area.right + ux, okHeight = 14;
  for (int id : {IDOK, IDCANCEL, IDC_AUDITION, IDC_PLUGIN_HELP}) {
    CWnd* b = GetDlgItem(id);
    if (!b) continue;
    CRect r;
    ChildRect(this, b, r);
    b->MoveWindow(area.right + ux, r.top, r.Width(), r.Height());
    if (id == IDOK) {
      okRight = area.right + ux + r.Width();
      okHeight = r.Height();
    }
  }
  // Short pages must not cut off the button column, so the height is at least ten OK buttons: at
  // 23 pixels each, 230.
  const int bottom = std::max<int>(area.bottom, 10 * okHeight);
  CRect window, client;
  GetWindowRect(&window);
  GetClientRect(&client);
  // The window's border and caption size is the difference between its outer and client sizes, and
  // is added back to the content size.
  const int frameX = window.Width() - client.Width(), frameY = window.Height() - client.Height();
  const int dlgFrame = GetSystemMetrics(SM_CXDLGFRAME);
  const int w = okRight + ux + 2 * dlgFrame + frameX, h = bottom + uy + 2 * dlgFrame + frameY;
  if (QWidget* wgt = AfxGetWidget()) wgt->setFixedSize(w, h);
  MoveWindow(window.left, window.top, w, h);
  CenterWindow();
}

IPropertyPage* CPlugInDlg::ActivePage() const {
  return m_nActive >= 0 && m_nActive < (int)m_entries.size() ? m_entries[(size_t)m_nActive].page : nullptr;
}

BOOL CPlugInDlg::IsMixingActive() const {
  // The cast is needed because the page has several bases, and the entries hold its IPropertyPage
  // address.
  return m_pMixing && ActivePage() == static_cast<IPropertyPage*>(m_pMixing);
}

BOOL CPlugInDlg::ActivatePage(int i) {
  if (i < 0 || i >= (int)m_entries.size()) return FALSE;
  IPropertyPage* page = m_entries[(size_t)i].page;
  if (FAILED(page->Activate(m_hWnd, &m_rcPage, TRUE))) return FALSE;
  // The index moves only after the page has accepted activation, so a refused page does not become
  // the active one.
  m_nActive = i;
  page->Show(SW_SHOW);
  return TRUE;
}

BOOL CPlugInDlg::OnNotify(WPARAM w, LPARAM l, LRESULT* result) {
  const auto* nm = reinterpret_cast<const NMHDR*>(l);
  if (!nm || nm->idFrom != IDC_PLUGIN_TABS || nm->code != TCN_SELCHANGE) return CGenDialog::OnNotify(w, l, result);
  const int sel = m_tabs.GetCurSel();
  // A selection equal to the active page needs no change, and activating the page again would be a
  // second Activate on a live window.
  if (sel == m_nActive || sel < 0 || sel >= m_nPages) return TRUE;
  IPropertyPage* page = ActivePage();
  // The Mixing page's choice is kept before its window goes.
  if (IsMixingActive() && FAILED(m_pMixing->Apply())) {
    m_tabs.SetCurSel(m_nActive);
    return TRUE;
  }
  // If the old page refuses to go, the tab selection is set back so that it matches the page still
  // shown.
  if (page && FAILED(page->Deactivate())) {
    m_tabs.SetCurSel(m_nActive);
    return TRUE;
  }
  if (ActivatePage(sel) && m_pPresets) m_pPresets->RememberSelection(sel);
  return TRUE;
}

BOOL CPlugInDlg::OnCommand(WPARAM w, LPARAM l) {
  const UINT id = LOWORD(w), code = HIWORD(w);
  if (id == IDC_AUDITION && code == BN_CLICKED) {
    OnAudition();
    return TRUE;
  }
  if (id == IDC_PLUGIN_HELP && code == BN_CLICKED) {
    OnHelp();
    return TRUE;
  }
  // Preset commands are handled only when a presets object exists; otherwise they fall through to
  // the base class.
  if (m_pPresets) {
    if (id == IDC_PRESET_LIST && code == CBN_SELCHANGE) {
      m_pPresets->Apply();
      return TRUE;
    }
    if (id == IDC_PRESET_SAVE && code == BN_CLICKED) {
      // What the page shows is what is saved.
      IPropertyPage* page = ActivePage();
      if (!page || page->Apply() == S_OK) m_pPresets->Save();
      return TRUE;
    }
    if (id == IDC_PRESET_DELETE && code == BN_CLICKED) {
      m_pPresets->Delete();
      return TRUE;
    }
  }
  return CGenDialog::OnCommand(w, l);
}

void CPlugInDlg::CloseHelp() {
  if (m_nActive < 0 || m_nActive >= (int)m_entries.size()) return;
  const std::string help = Narrow(m_entries[(size_t)m_nActive].info.pszHelpFile);
  // HELP_QUIT tells the help program that this window no longer needs the file named by the active
  // page.
  if (!help.empty()) WinHelp(m_hWnd, help.c_str(), HELP_QUIT, 0);
}

void CPlugInDlg::OnOK() {
  IPropertyPage* page = ActivePage();
  // Anything but S_OK, S_FALSE included, keeps the dialog open with the page still active.
  if (page && page->Apply() != S_OK) return;
  CloseHelp();
  if (page) page->Deactivate();
  // IsMixingActive goes by m_nActive, which Deactivate leaves alone, so a Mixing page that was
  // just applied and closed is not applied again.
  if (m_pMixing && !IsMixingActive()) m_pMixing->Apply();
  EndDialog(IDOK);
}

void CPlugInDlg::OnCancel() {
  if (m_bAuditioning) return;   // Stop first: the audition takes its change back
  CloseHelp();
  if (IPropertyPage* page = ActivePage()) page->Deactivate();
  EndDialog(IDCANCEL);
}

void CPlugInDlg::OnHelp() {
  IPropertyPage* page = ActivePage();
  // E_NOTIMPL is the one answer that moves on to the next source of help; any other result counts
  // as handled. The Mixing page always gives E_NOTIMPL, so its help comes from the managers or the
  // help file.
  if (page && page->Help(u".\\") != E_NOTIMPL) return;
  const UINT nId = m_pAudition ? m_pAudition->GetCommandId() : 0;
  if (CAudioPlugInManager::GetInstance()->ShowHelp(nId)) return;
  if (CMidiPlugInManager::GetInstance()->ShowHelp(nId)) return;
  if (m_nActive < 0 || m_nActive >= (int)m_entries.size()) return;
  const PROPPAGEINFO& info = m_entries[(size_t)m_nActive].info;
  const std::string help = Narrow(info.pszHelpFile);
  if (!help.empty()) WinHelp(m_hWnd, help.c_str(), HELP_CONTEXT, info.dwHelpContext);
}

void CPlugInDlg::OnAudition() {
  // One button starts and stops. During playback a click ends the audition if one is running,
  // otherwise the transport, using the shell's hook when it is set.
  if (SeqIsPlaying()) {
    if (CCommand::IsAuditioning())
      CCommand::StopAudition();
    else if (CShellHooks::Get().transportStop)
      CShellHooks::Get().transportStop(TRUE);
    else
      SeqStopPlay(FALSE);
    SetAuditioning(FALSE);
    return;
  }
  if (!m_pAudition) return;
  IPropertyPage* page = ActivePage();
  // The page's values are applied first, so the audition uses what is shown; a page that does not
  // return S_OK prevents it.
  if (page && page->Apply() != S_OK) return;
  if (m_pMixing && !IsMixingActive() && m_pMixing->m_hWnd) m_pMixing->Apply();
  SetAuditioning(TRUE);
  m_pAudition->Audition(this, nullptr, m_pDoc);
  SetAuditioning(FALSE);
}

void CPlugInDlg::SetAuditioning(BOOL bOn) {
  m_bAuditioning = bOn;
  // Walks the dialog's direct children, so the Audition button is disabled along with the rest
  // until OnAuditionDone enables it.
  for (CWnd* c = GetTopWindow(); c; c = c->GetNextWindow()) c->EnableWindow(!bOn);
  if (m_audition.m_hWnd) {
    CString stop;
    stop.LoadString(IDS_AUDITION_STOP);
    m_audition.SetWindowText(bOn ? stop.GetString() : m_szAudition);
  }
}

void CPlugInDlg::OnAuditionDone() {
  if (!m_audition.m_hWnd) return;
  // Re-enables this one button after SetAuditioning has disabled all children, and the focus lets
  // the keyboard reach it.
  m_audition.EnableWindow(TRUE);
  m_audition.SetFocus();
}

void CPlugInDlg::OnDrawItem(int id, LPDRAWITEMSTRUCT dis) {
  if (!DrawPresetButton(id, dis)) CGenDialog::OnDrawItem(id, dis);
}

HRESULT CPlugInDlg::OnStatusChange(DWORD flags) {
  // A page can report a change before the presets object exists, or when there is none, and the
  // report is then accepted without effect.
  if ((flags & PROPPAGESTATUS_DIRTY) && m_pPresets) m_pPresets->OnEdited();
  return S_OK;
}

void CPlugInDlg::OnNewPreset() {
  IUnknown* objects[1] = {m_pPlugIn};
  // Giving the active page the same plug-in again lets it read the new values; pages without a
  // window are not told here.
  if (IPropertyPage* page = ActivePage()) page->SetObjects(1, objects);
}
