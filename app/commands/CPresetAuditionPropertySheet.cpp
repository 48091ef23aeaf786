/*
 * Builds a dialog around property pages, adding a preset row and an Audition button at run time
 * and sizing the window to fit. Presets are loaded into and saved from the page's values, so the
 * controls are read before a save or an audition and written again after a preset is applied. An
 * audition runs inside the handler of the button's click, and m_bAuditioning tells a second click
 * that it means stop.
 */
#include "CPresetAuditionPropertySheet.h"

#include <QWidget>
#include <algorithm>
#include <vector>

#include "CCommand.h"
#include "CGenPropertyPage.h"
#include "EditCmdRes.h"
#include "ISongDocument.h"
#include "VnxDraw.h"
#include "win32/Resources.h"

namespace {
CString Text(UINT id) {
  CString s;
  s.LoadString(id);
  return s;
}

// GetWindowRect gives screen coordinates, while MoveWindow on a child expects those of the
// parent's client area, hence the conversion.
void ChildRect(CWnd* parent, CWnd* child, CRect& r) {
  child->GetWindowRect(&r);
  parent->ScreenToClient(&r);
}

// Every window below pWnd, depth first.
void CollectDescendants(CWnd* pWnd, std::vector<CWnd*>& out) {
  for (CWnd* c = pWnd->GetTopWindow(); c; c = c->GetNextWindow()) {
    out.push_back(c);
    CollectDescendants(c, out);
  }
}
}  // namespace

// Whether there is a preset row is decided by m_bHasPresetId, not by the value in m_presetId.
CPresetAuditionPropertySheet::CPresetAuditionPropertySheet(ISongDocument* pDoc, const GUID* pPresetId,
                                                           CCommand* pCommand, LPCSTR pszCaption, CWnd* pParent,
                                                           UINT nFirstPage)
    : CGenPropertySheet(pszCaption ? pszCaption : "", pParent, nFirstPage),
      m_pDoc(pDoc),
      m_bHasPresetId(pPresetId != nullptr),
      m_presetId(pPresetId ? *pPresetId : GUID{}),
      m_pCommand(pCommand),
      m_bAuditioning(FALSE) {}

CPresetAuditionPropertySheet::~CPresetAuditionPropertySheet() = default;

BOOL CPresetAuditionPropertySheet::OnInitDialog() {
  // The base class goes first, because LayOut measures the active page and the buttons that
  // already stand in the dialog. LayOut in turn creates the list that the presets are attached to
  // below.
  const BOOL bResult = CGenPropertySheet::OnInitDialog();
  LayOut();
  CPropertyPage* page = GetActivePage();
  auto* gen = dynamic_cast<CGenPropertyPage*>(page);
  if (m_bHasPresetId && gen && m_presetList.m_hWnd) {
    // The program's own settings: user presets under the application key.
    m_pPresets = std::make_unique<CPlugInPresets>(&m_presetList, m_presetId, this,
                                                  static_cast<IPersistStream*>(gen), nullptr);
    // The remembered entry must be looked up before FillList, which selects the preset from it.
    m_pPresets->FindRemembered();
    m_pPresets->ForgetPosition();
    m_pPresets->FillList(TRUE);
    m_pPresets->RememberSelection(0);
  }
  return bResult;
}

void CPresetAuditionPropertySheet::LayOut() {
  // Sizes follow the base units of the dialog. With m_baseX 8 and m_baseY 16, ux and uy are both
  // 8: the list is 240 wide, the row 32 high, each small button 24 wide, and the pages move down
  // by 40.
  const int ux = m_baseX, uy = std::max(1, m_baseY / 2);
  CPropertyPage* active = GetActivePage();
  CWnd* tab = GetTabControl();
  if (!active) return;
  CRect page, sheet;
  ChildRect(this, active, page);
  GetWindowRect(&sheet);
  // The tab control counts in the layout only when there is more than one page.
  const BOOL bTab = tab && GetPageCount() > 1;
  CRect tabRc;
  if (bTab) ChildRect(this, tab, tabRc);
  const int left = bTab ? std::min<int>(tabRc.left, page.left) : page.left;
  const int top = bTab ? std::min<int>(tabRc.top, page.top) : page.top;
  int rowHeight = 0;

  if (m_pCommand && m_pCommand->CanAudition()) {
    CRect r(0, 0, 50 * ux / 4, 14 * uy / 2);
    // Audition takes the size of OK; its position here is provisional, since the column loop below
    // moves it.
    if (CWnd* ok = GetDlgItem(IDOK)) ChildRect(this, ok, r);
    m_audition.Create(Text(IDS_AUDITION), WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, r, this, IDC_AUDITION);
    m_audition.SetFont(GetFont());
  }
  if (m_bHasPresetId) {
    const int listRight = left + 30 * ux;
    const int rowBottom = top + 4 * uy;
    // The drop-down list opens below by itself: the box is the row's height.
    CRect list(left, top, listRight, rowBottom);
    m_presetList.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_SORT | CBS_AUTOHSCROLL,
                        list, this, IDC_PRESET_LIST);
    m_presetList.SetFont(GetFont());
    CRect save(listRight, top, listRight + 3 * ux, rowBottom);
    m_save.Create("", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW, save, this, IDC_PRESET_SAVE);
    CRect del(save.right, top, save.right + 3 * ux, rowBottom);
    m_delete.Create("", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW, del, this, IDC_PRESET_DELETE);
    if (m_tips.Create(this)) {
      m_tips.AddTool(&m_save, IDS_PRESET_SAVE);
      m_tips.AddTool(&m_delete, IDS_PRESET_DELETE);
    }
    rowHeight = 4 * uy + uy;
  }
  // The pages (and the tab) below the preset row.
  if (rowHeight) {
    page.OffsetRect(0, rowHeight);
    if (bTab) {
      tabRc.OffsetRect(0, rowHeight);
      tab->MoveWindow(&tabRc);
    }
    for (int i = 0; i < GetPageCount(); ++i)
      if (GetPage(i)->m_hWnd) GetPage(i)->MoveWindow(&page);
  }
  // OK, Cancel, Audition and Help in a column right of the pages.
  const int colX = std::max<int>(page.right, bTab ? tabRc.right : 0) + ux;
  // The column starts level with the preset row, not with the pages, which may have moved down by
  // now.
  int y = top, right = colX, bottom = page.bottom;
  // The order of the ids is the order from top to bottom. A button that does not exist is skipped
  // and leaves no gap.
  for (int id : {IDOK, IDCANCEL, IDC_AUDITION, IDHELP}) {
    CWnd* b = GetDlgItem(id);
    if (!b) continue;
    CRect r;
    ChildRect(this, b, r);
    b->MoveWindow(colX, y, r.Width(), r.Height());
    y += r.Height() + uy;
    right = std::max<int>(right, colX + r.Width());
    // The gap added after the button is taken off again, so the last one adds no empty space below
    // it.
    bottom = std::max<int>(bottom, y - uy);
  }
  if (bTab) bottom = std::max<int>(bottom, tabRc.bottom);
  CRect client;
  GetClientRect(&client);
  // The frame is what the window has beyond its client area. The left margin is repeated on the
  // right: with left 10, right 400 and a frame of 16 the window becomes 426 wide.
  const int frameX = sheet.Width() - client.Width(), frameY = sheet.Height() - client.Height();
  const int w = right + left + frameX, h = bottom + top + frameY;
  if (QWidget* wgt = AfxGetWidget()) wgt->setFixedSize(w, h);
  MoveWindow(sheet.left, sheet.top, w, h);
}

BOOL CPresetAuditionPropertySheet::OnCommand(WPARAM w, LPARAM l) {
  const UINT id = LOWORD(w), code = HIWORD(w);
  if (id == IDC_AUDITION && code == BN_CLICKED) {
    OnAudition();
    return TRUE;
  }
  // Without a preset object, commands from the preset row fall through to the base class.
  if (m_pPresets) {
    if (id == IDC_PRESET_LIST && code == CBN_SELCHANGE) {
      m_pPresets->Apply();
      return TRUE;
    }
    if (id == IDC_PRESET_SAVE && code == BN_CLICKED) {
      // What the controls show is what is saved.
      if (TakeActivePage()) m_pPresets->Save();
      return TRUE;
    }
    if (id == IDC_PRESET_DELETE && code == BN_CLICKED) {
      m_pPresets->Delete();
      return TRUE;
    }
  }
  return CGenPropertySheet::OnCommand(w, l);
}

BOOL DrawPresetButton(int id, LPDRAWITEMSTRUCT dis) {
  if (id != IDC_PRESET_SAVE && id != IDC_PRESET_DELETE) return FALSE;
  DrawBitmapButton(AfxGetResourceHandle(), MAKEINTRESOURCE(id == IDC_PRESET_SAVE ? IDB_PRESET_SAVE : IDB_PRESET_DELETE),
                   dis);
  if (dis->itemState & ODS_FOCUS) {
    CRect r(dis->rcItem);
    r.DeflateRect(1, 1);
    if (CDC* dc = CDC::FromHandle(dis->hDC)) dc->DrawFocusRect(&r);
  }
  return TRUE;
}

void CPresetAuditionPropertySheet::OnDrawItem(int id, LPDRAWITEMSTRUCT dis) {
  if (!DrawPresetButton(id, dis)) CGenPropertySheet::OnDrawItem(id, dis);
}

void CPresetAuditionPropertySheet::OnDestroy() {
  // This comes before the reset and the base class's teardown, while the active page can still be
  // asked for; an index of -1 is stored as page 0.
  if (m_pPresets) m_pPresets->RememberSelection(std::max(GetActiveIndex(), 0));
  m_pPresets.reset();
  // If the sheet goes while an audition is running, the SetAuditioning(FALSE) that follows finds
  // no windows to enable.
  m_disabled.clear();
  CGenPropertySheet::OnDestroy();
}

void CPresetAuditionPropertySheet::OnNewPreset() {
  // Applying a preset changes only the values; UpdateData(FALSE) carries them into the controls of
  // the pages that have a window.
  for (int i = 0; i < GetPageCount(); ++i)
    if (GetPage(i)->m_hWnd) GetPage(i)->UpdateData(FALSE);
}

void CPresetAuditionPropertySheet::OnAuditionDone() {
  // SetAuditioning disables this button along with the rest. It alone is enabled again here, so
  // that a click can reach StopAudition.
  if (m_audition.m_hWnd) m_audition.EnableWindow(TRUE);
}

BOOL CPresetAuditionPropertySheet::TakeActivePage() {
  CPropertyPage* page = GetActivePage();
  return page && page->m_hWnd ? page->UpdateData(TRUE) : FALSE;
}

void CPresetAuditionPropertySheet::OnAudition() {
  if (!m_pCommand) return;
  // The flag is set only around the Audition call below, so this branch is reached only by a click
  // handled while that call is still running.
  if (m_bAuditioning) {
    CCommand::StopAudition();
    return;
  }
  if (!TakeActivePage()) return;
  SetAuditioning(TRUE);
  m_pCommand->Audition(nullptr, this, m_pDoc);
  SetAuditioning(FALSE);
}

void CPresetAuditionPropertySheet::SetAuditioning(BOOL bOn) {
  std::vector<HWND>& disabled = m_disabled;
  if (bOn) {
    m_bAuditioning = TRUE;
    std::vector<CWnd*> all;
    CollectDescendants(this, all);
    disabled.clear();
    // Only windows that were enabled are noted. A control that was already disabled before the
    // audition therefore stays disabled after it.
    for (CWnd* w : all)
      if (w->IsWindowEnabled()) {
        w->EnableWindow(FALSE);
        disabled.push_back(w->m_hWnd);
      }
    if (m_audition.m_hWnd) m_audition.SetWindowText(Text(IDS_AUDITION_STOP));
  } else {
    m_bAuditioning = FALSE;
    for (HWND h : disabled)
      if (CWnd* w = CWnd::FromHandle(h)) w->EnableWindow(TRUE);
    disabled.clear();
    if (m_audition.m_hWnd) m_audition.SetWindowText(Text(IDS_AUDITION));
  }
}
