/*
 * Builds a property sheet from its pages and runs it modally or inside another window. Build
 * serves both: it creates the window, the hidden pages and the tab bar, adds buttons only to a
 * modal sheet, and activates the start page before sending WM_INITDIALOG. Button commands reach
 * OnCmdMsg, where OK and Cancel lead to EndDialog, which stores the result and stops the loop
 * DoModal waits in. Pages are held as bare pointers and not deleted here, so they must outlive
 * their use by the sheet.
 */
#include "CPropertySheet.h"

#include <QDialog>
#include <QEventLoop>
#include <QKeyEvent>
#include <QTabBar>
#include <QTimer>
#include <algorithm>

#include "AfxGdiImpl.h"
#include "AfxResImpl.h"
#include "AfxText.h"
#include "AfxWndImpl.h"
#include "win32/Resources.h"

namespace {
std::function<void(CPropertySheet*)> g_sheetHook;

}  // namespace

CPropertyPage::CPropertyPage(UINT templateId, UINT captionId) : CDialog(templateId, nullptr), m_nCaptionId(captionId) {}

// A caption set in code wins, then the string resource, then the dialog template's title. The
// result is empty when none of them gives a text.
CString CPropertyPage::GetCaption() const {
  if (!m_strCaption.IsEmpty()) return m_strCaption;
  CString s;
  if (m_nCaptionId) s.LoadString(m_nCaptionId);
  if (s.IsEmpty())
    if (const ResDialog* d = AfxFindDialogResource(m_nTemplateId)) s = d->pszCaption ? d->pszCaption : "";
  return s;
}

CPropertySheet::CPropertySheet(LPCSTR caption, CWnd* parent, UINT firstPage)
    : m_strCaption(caption ? caption : ""), m_pParentWnd(parent) {
  m_psh.nStartPage = firstPage;
}

CPropertySheet::~CPropertySheet() {
  if (m_hWnd) DestroyWindow();
}

// A page added before the window exists gets its tab in Build; later ones get it here.
void CPropertySheet::AddPage(CPropertyPage* page) {
  page->m_pSheet = this;
  m_pages.push_back(page);
  if (m_hWnd) {
    if (auto* tab = qobject_cast<QTabBar*>(GetTabControl() ? GetTabControl()->AfxGetWidget() : nullptr))
      tab->addTab(AfxToQString(page->GetCaption()));
  }
}

BOOL CPropertySheet::Build(CWnd* pChildOf, DWORD childStyle, DWORD exStyle) {
  AfxEnsureApplication();
  if (m_pages.empty()) return FALSE;
  LOGFONT lf = AfxDefaultLogFont();
  m_font.DeleteObject();
  m_font.CreateFontIndirect(&lf);
  m_bEmbedded = pChildOf != nullptr;
  // Just one of the two is set: host for an embedded sheet, widget for a modal one.
  AfxDialogWidget* widget = nullptr;
  AfxHostWidget* host = nullptr;
  if (pChildOf) {
    host = new AfxHostWidget(pChildOf->AfxGetWidget());
    // The bits of a top-level window are stripped because this one is a child: WS_POPUP |
    // WS_VISIBLE becomes WS_VISIBLE | WS_CHILD | DS_CONTROL. The 100 x 100 size is provisional
    // until the pages are measured.
    const DWORD style = (childStyle & ~(WS_POPUP | WS_CAPTION | DS_MODALFRAME | WS_SYSMENU)) | WS_CHILD | DS_CONTROL;
    if (!AfxCreateWindow(exStyle, "#32770", "", style, CRect(0, 0, 100, 100), pChildOf, 0, host)) return FALSE;
    m_pParentWnd = pChildOf;
  } else {
    widget = new AfxDialogWidget(nullptr);
    widget->setWindowTitle(AfxToQString(m_strCaption));
    DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    if (!AfxCreateWindow(0, "#32770", m_strCaption, style, CRect(0, 0, 100, 100), nullptr, 0, widget)) return FALSE;
  }
  AfxWindow* win = AfxWin(m_hWnd);
  if (widget) widget->win = win;
  else host->win = win;
  win->background = GetSysColorBrush(COLOR_BTNFACE);
  win->font = m_font.m_hObject;
  AfxApplyFont(win);
  // Pages are created as children; the sheet is as large as the largest.
  int pw = 0, ph = 0;
  for (auto* p : m_pages) {
    if (!p->m_hWnd && !p->CreateFromTemplate(p->m_nTemplateId, this, true)) return FALSE;
    CRect r;
    p->GetClientRect(&r);
    pw = std::max(pw, (int)r.Width());
    ph = std::max(ph, (int)r.Height());
    p->ShowWindow(SW_HIDE);
    // These units convert the layout below to pixels; with several pages the last one's are used.
    m_baseX = p->m_baseX;
    m_baseY = p->m_baseY;
  }
  // With base units 6 x 13, margin is 11 and gap 7. Pages of 300 x 200 then start at (13, 35), and
  // tr ends at (315, 237).
  int margin = MulDiv(7, m_baseX, 4), tabH = 22, gap = MulDiv(4, m_baseY, 8);
  auto* tabCtl = new CWnd;
  tabCtl->m_tempObject = true;
  CRect tr(margin, margin, margin + pw + 4, margin + tabH + ph + 4);
  tabCtl->AfxCreateWindow(0, "SysTabControl32", "", WS_CHILD | WS_VISIBLE, CRect(margin, margin, margin + pw + 4, margin + tabH), this,
                          AFX_IDC_TAB_CONTROL, nullptr);
  auto* tab = qobject_cast<QTabBar*>(tabCtl->AfxGetWidget());
  for (auto* p : m_pages) tab->addTab(AfxToQString(p->GetCaption()));
  // tabBarClicked comes from the user's clicks only, so the setCurrentIndex calls in SetActivePage
  // don't lead back here.
  QObject::connect(tab, &QTabBar::tabBarClicked, [this](int i) { SetActivePage(i); });
  for (auto* p : m_pages) p->MoveWindow(margin + 2, margin + tabH + 2, pw, ph, FALSE);
  if (host) {
    // Embedded: the host's own buttons serve; the pages follow the tabs.
    host->resize(tr.right + margin, tr.bottom + margin);
    int start = (int)m_psh.nStartPage < GetPageCount() ? (int)m_psh.nStartPage : 0;
    // With no page active, SetActivePage neither returns early nor asks a former page for leave. A
    // start index past the end falls back to the first page.
    m_active = -1;
    SetActivePage(start);
    SendMessage(WM_INITDIALOG, 0, 0);
    if (childStyle & WS_VISIBLE) ShowWindow(SW_SHOW);
    // The sheet may have been destroyed while it initialised, so success means that the window
    // still exists.
    return IsWindow();
  }
  // Buttons in a row below, right-aligned.
  struct B { int id; const char* text; bool on; };
  std::vector<B> buttons = {{IDOK, "OK", true}, {IDCANCEL, "Cancel", true},
                            {(int)ID_APPLY_NOW, "&Apply", !(m_psh.dwFlags & PSH_NOAPPLYNOW)},
                            {IDHELP, "Help", (m_psh.dwFlags & PSH_HASHELP) != 0}};
  int bw = MulDiv(50, m_baseX, 4), bh = MulDiv(14, m_baseY, 8), bgap = MulDiv(4, m_baseX, 4);
  int count = 0;
  for (auto& b : buttons) count += b.on;
  int sheetW = tr.right + margin;
  // Continuing the example with three buttons: bw is 75, bgap 6 and sheetW 326, so x starts at 326
  // - 11 - 225 - 12 = 78. The last button then ends at 315, in line with the tab area.
  int x = sheetW - margin - count * bw - (count - 1) * bgap, y = tr.bottom + gap;
  for (auto& b : buttons) {
    if (!b.on) continue;
    CWnd* c = AfxNewControlObject("Button");
    c->m_tempObject = true;
    c->AfxCreateWindow(0, "BUTTON", b.text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | (b.id == IDOK ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON),
                       CRect(x, y, x + bw, y + bh), this, (UINT)b.id, nullptr);
    x += bw + bgap;
  }
  widget->setFixedSize(sheetW, y + bh + margin);
  int start = (int)m_psh.nStartPage < GetPageCount() ? (int)m_psh.nStartPage : 0;
  m_active = -1;
  SetActivePage(start);
  SendMessage(WM_INITDIALOG, 0, 0);
  return IsWindow();
}

// The active page is asked first and can refuse to be left. Choosing the page already active
// succeeds without telling it anything.
BOOL CPropertySheet::SetActivePage(int index) {
  if (index < 0 || index >= GetPageCount()) return FALSE;
  if (index == m_active) return TRUE;
  if (m_active >= 0 && m_pages[(size_t)m_active]->m_hWnd) {
    // On a refusal the tab bar may still be handling the click that led here, so its old index is
    // put back from a zero timer, after the click. Naming tab as the context drops the call if the
    // bar is destroyed first.
    if (!m_pages[(size_t)m_active]->OnKillActive()) {
      if (auto* tab = qobject_cast<QTabBar*>(GetTabControl() ? GetTabControl()->AfxGetWidget() : nullptr))
        QTimer::singleShot(0, tab, [tab, a = m_active] { tab->setCurrentIndex(a); });
      return FALSE;
    }
    m_pages[(size_t)m_active]->ShowWindow(SW_HIDE);
  }
  m_active = index;
  CPropertyPage* p = m_pages[(size_t)index];
  if (p->m_hWnd) {
    p->OnSetActive();
    p->ShowWindow(SW_SHOW);
  }
  if (auto* tab = qobject_cast<QTabBar*>(GetTabControl() ? GetTabControl()->AfxGetWidget() : nullptr))
    if (tab->currentIndex() != index) tab->setCurrentIndex(index);
  return TRUE;
}

BOOL CPropertySheet::OnInitDialog() { return TRUE; }

BOOL CPropertySheet::Create(CWnd* parent, DWORD style, DWORD exStyle) {
  if (!parent || m_hWnd) return FALSE;
  return Build(parent, style, exStyle);
}

INT_PTR CPropertySheet::DoModal() {
  m_nModalResult = -1;
  if (!Build()) return -1;
  // A copy, so replacing the hook while this sheet runs doesn't affect it.
  auto hook = g_sheetHook;
  AfxRunModal(this, m_pParentWnd, &m_nModalResult, &m_pLoop, hook ? std::function<void()>([this, hook] { hook(this); }) : nullptr);
  // Only the windows go. The page objects keep their members for the caller to read, and a later
  // DoModal can build on them again.
  for (auto* p : m_pages)
    if (p->m_hWnd) p->DestroyWindow();
  if (m_hWnd) DestroyWindow();
  return m_nModalResult;
}

// Only hides the window; DoModal destroys it after the loop has ended.
void CPropertySheet::EndDialog(int result) {
  m_nModalResult = result;
  if (m_pLoop) static_cast<QEventLoop*>(m_pLoop)->exit(result);
  if (m_hWnd) ShowWindow(SW_HIDE);
}

// The first page to refuse keeps the sheet open. If the second of three refuses, the first has
// already applied and the third isn't asked.
void CPropertySheet::PressOK() {
  CPropertyPage* active = GetActivePage();
  if (active && active->m_hWnd && !active->OnKillActive()) return;
  for (auto* p : m_pages)
    if (p->m_hWnd && !p->OnApply()) return;
  EndDialog(IDOK);
}

// Only the active page can refuse; after that every page with a window is reset.
void CPropertySheet::PressCancel() {
  CPropertyPage* active = GetActivePage();
  if (active && active->m_hWnd && !active->OnQueryCancel()) return;
  for (auto* p : m_pages)
    if (p->m_hWnd) p->OnReset();
  EndDialog(IDCANCEL);
}

BOOL CPropertySheet::OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) {
  if (CWnd::OnCmdMsg(id, code, extra, handlerInfo)) return TRUE;
  if (code != CN_COMMAND || handlerInfo) return FALSE;
  // An embedded sheet's Enter and Escape are its host's OK and Cancel.
  if (m_bEmbedded && (id == IDOK || id == IDCANCEL)) {
    if (m_pParentWnd && m_pParentWnd->m_hWnd) m_pParentWnd->SendMessage(WM_COMMAND, id, 0);
    return TRUE;
  }
  switch (id) {
    case IDOK: PressOK(); return TRUE;
    case IDCANCEL: PressCancel(); return TRUE;
    case ID_APPLY_NOW: {
      CPropertyPage* active = GetActivePage();
      if (active && active->m_hWnd && !active->OnKillActive()) return TRUE;
      // Unlike in PressOK, a page's FALSE doesn't stop the pages after it, and the sheet stays
      // open.
      for (auto* p : m_pages)
        if (p->m_hWnd) p->OnApply();
      return TRUE;
    }
    default: return FALSE;
  }
}

BOOL CPropertySheet::OnWndMsg(UINT msg, WPARAM w, LPARAM l, LRESULT* result) {
  if (msg == WM_INITDIALOG) {
    CRect before, after;
    GetWindowRect(&before);
    if (!CWnd::OnWndMsg(msg, w, l, result)) *result = OnInitDialog();
    // A sheet that placed itself while it initialised stays there.
    GetWindowRect(&after);
    // Only a moved corner counts: going from (0, 0) to (200, 150) sets the mark, a change of size
    // alone doesn't. m_hWnd is tested because initialising may have destroyed the sheet.
    if (m_hWnd && after.TopLeft() != before.TopLeft()) SetProp(m_hWnd, kAfxPlacedByInit, (HANDLE)1);
    return TRUE;
  }
  return CWnd::OnWndMsg(msg, w, l, result);
}

LRESULT CPropertySheet::DefWindowProc(UINT msg, WPARAM w, LPARAM l) {
  // The close box acts as Cancel, so the active page can still refuse. Returning 0 keeps the
  // default handling from closing the window anyway.
  if (msg == WM_CLOSE && !m_bEmbedded) {
    PressCancel();
    return 0;
  }
  return CWnd::DefWindowProc(msg, w, l);
}

void CPropertySheet::SetModalHook(std::function<void(CPropertySheet*)> hook) { g_sheetHook = std::move(hook); }
