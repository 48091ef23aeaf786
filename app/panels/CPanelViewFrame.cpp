/*
 * Frames one panel view: it keeps the caption, places the window, lends the main menu bar a panel
 * menu while active, and reads and writes the panel as a layout chunk. The view announces itself
 * during CreatePanes, and the methods reach the panel through m_pView, so they must allow for a
 * null panel before that and after OnDestroy. The window's origin passes from one panel to the
 * next through the registry.
 */
#include "CPanelViewFrame.h"

#include <algorithm>
#include <cstring>

#include "AfxFrame.h"
#include "AfxWndClass.h"
#include "AppViews.h"
#include "CBaseApp.h"
#include "CBaseDocument.h"
#include "CFile.h"
#include "CPanel.h"
#include "CPanelView.h"
#include "CPanelViewFactory.h"
#include "CPanelWindow.h"
#include "CRegKey.h"
#include "CSeq.h"
#include "CTarvelinDoc.h"
#include "CTrack.h"
#include "CWaitCursor.h"
#include "PanelViewRes.h"

IMPLEMENT_DYNCREATE(CPanelViewFrame, CChildFrame)

CPanel* CPanelViewFrame::GetPanel() const { return m_pView ? m_pView->GetPanel() : nullptr; }

CBaseAppViewFactory* CPanelViewFrame::GetFactory() { return CPanelViewFactory::GetInstance(); }
UINT CPanelViewFrame::GetViewId() { return ID_VIEW_PANEL; }
CView* CPanelViewFrame::GetView() { return m_pView; }

// For a document titled Song1, a panel without a name gives "Song1 - Panel", or "Song1 -
// (Untitled)" once it is customized. OnUpdateFrameTitle adds the star for unsaved changes.
CString CPanelViewFrame::MakeTitle() const {
  CPanel* panel = GetPanel();
  CDocument* doc = GetActiveDocument();
  if (!panel || !doc) return "Panel";
  const char* name = panel->GetName().IsEmpty() ? (panel->IsCustomized() ? "(Untitled)" : "Panel")
                                                : panel->GetName().GetString();
  CString title;
  title.Format("%s - %s", doc->GetTitle().GetString(), name);
  return title;
}

void CPanelViewFrame::OnUpdateFrameTitle(BOOL) {
  if (!m_hWnd) return;
  CString title = MakeTitle();
  if (CPanel* panel = GetPanel(); panel && panel->IsModified()) title += "*";
  SetWindowText(title);
}

BOOL CPanelViewFrame::PreCreateWindow(CREATESTRUCT& cs) {
  // The frame writes its caption itself.
  cs.style &= ~(LONG)FWS_ADDTOTITLE;
  return CChildFrame::PreCreateWindow(cs);
}

BOOL CPanelViewFrame::CreatePanes(CCreateContext* pContext) {
  if (!CChildFrame::CreatePanes(pContext)) return FALSE;
  if (auto* base = pContext ? dynamic_cast<CBaseDocument*>(pContext->m_pCurrentDoc) : nullptr) {
    RegisterWithDocument(base);
    // Remembered so that OnDestroy unregisters only what was registered here.
    m_bRegistered = TRUE;
  }
  // The view sets m_pView itself at the end of a complete OnCreate; this finds it when that was
  // cut short.
  if (!m_pView) m_pView = dynamic_cast<CPanelView*>(GetPane());
  if (m_pView) SetActiveView(m_pView);
  InitialPlacement();
  OnUpdateFrameTitle(TRUE);
  return TRUE;
}

// Sizes the frame around the panel's extent plus button band, borders and caption, with room for
// at least 18 character widths. Without an extent the frame keeps the placement it was created
// with.
void CPanelViewFrame::InitialPlacement() {
  CPanel* panel = GetPanel();
  RECT extent;
  if (!panel || !m_hWnd || !panel->GetExtent(&extent)) return;
  const int u = std::max(1, g_nAveCharWidth), l = std::max(1, g_nLineHeight);
  const int width = std::max<int>(extent.right - extent.left, 18 * u) + 2 * GetSystemMetrics(SM_CXFRAME) + 4;
  const int height = (extent.bottom - extent.top) + l * 3 / 2 + 2 * GetSystemMetrics(SM_CYFRAME) + 8 +
                     GetSystemMetrics(SM_CYCAPTION);
  WINDOWPLACEMENT wp{};
  wp.length = sizeof wp;
  GetWindowPlacement(m_hWnd, &wp);
  CRegKey key(CPanelView::kSettingsKey, FALSE, REGHIVE_CURRENT_USER);
  // The origin is stored as a DWORD and cast back, so a negative position survives: -8 is kept as
  // 0xFFFFFFF8 and read as -8. Without a stored value the present position stays.
  const int left = (int)key.GetDword("ViewOriginX", (DWORD)wp.rcNormalPosition.left);
  const int top = (int)key.GetDword("ViewOriginY", (DWORD)wp.rcNormalPosition.top);
  wp.rcNormalPosition = {left, top, left + width, top + height};
  RestorePlacement(&wp);
  if (CPanelWindow* pw = m_pView ? m_pView->GetPanelWindow() : nullptr) {
    if (HWND h = pw->GetHwnd()) {
      // Empty ranges clear the scroll bars left from the earlier size before UpdateScrollBars
      // works them out for the new one.
      SetScrollRange(h, SB_HORZ, 0, 0, FALSE);
      SetScrollRange(h, SB_VERT, 0, 0, FALSE);
    }
    pw->UpdateScrollBars();
  }
}

BOOL CPanelViewFrame::OnWndMsg(UINT msg, WPARAM w, LPARAM l, LRESULT* result) {
  // Both the frame being left and the one being entered get this message, and lParam names the one
  // being activated, so the same test shows the menu in one and removes it in the other.
  if (msg == WM_MDIACTIVATE) ShowPanelMenu((HWND)l == m_hWnd);
  return CChildFrame::OnWndMsg(msg, w, l, result);
}

// m_hShownIn holds the menu bar that has the popup and is null while it is in none, so repeated
// calls with the same bShow do nothing.
void CPanelViewFrame::ShowPanelMenu(BOOL bShow) {
  CMDIFrameWnd* main = GetMDIFrame();
  CMenu* bar = main ? main->GetMenu() : nullptr;
  if (bShow && !m_hShownIn) {
    if (!bar) return;
    if (!m_menu.m_hMenu && !m_menu.LoadMenu(IDR_PANELVIEW_MENU)) return;
    CMenu* popup = m_menu.GetSubMenu(0);
    if (!popup) return;
    CString title;
    m_menu.GetMenuString(0, title, MF_BYPOSITION);
    // Before Window, else at the end.
    UINT at = (UINT)bar->GetMenuItemCount();
    for (int i = 0; i < bar->GetMenuItemCount(); ++i) {
      CString s;
      bar->GetMenuString((UINT)i, s, MF_BYPOSITION);
      if (s == "&Window") at = (UINT)i;
    }
    if (!bar->InsertMenu(at, MF_BYPOSITION | MF_POPUP, (UINT_PTR)popup->m_hMenu, title)) return;
    m_hShownIn = bar->m_hMenu;
    main->DrawMenuBar();
  } else if (!bShow && m_hShownIn) {
    // Taken out of the menu it went into, wherever it is by now, and kept
    // for the next activation.
    CMenu* into = CMenu::FromHandle(m_hShownIn);
    CMenu* popup = m_menu.GetSubMenu(0);
    // Runs from the end, so a removal does not shift the items still to be visited. RemoveMenu
    // only detaches the popup, where DeleteMenu would destroy it and leave m_menu nothing to show
    // again.
    for (int i = into && popup ? into->GetMenuItemCount() - 1 : -1; i >= 0; --i) {
      CMenu* sub = into->GetSubMenu(i);
      if (sub && sub->m_hMenu == popup->m_hMenu) into->RemoveMenu((UINT)i, MF_BYPOSITION);
    }
    m_hShownIn = nullptr;
    if (main) main->DrawMenuBar();
  }
}

void CPanelViewFrame::OnDestroy() {
  // Must come before the window goes, as the popup would otherwise stay in the main menu bar.
  ShowPanelMenu(FALSE);
  // Where the frame was, for the next panel.
  if (m_hWnd && !IsIconic(m_hWnd)) {
    WINDOWPLACEMENT wp{};
    wp.length = sizeof wp;
    if (GetWindowPlacement(m_hWnd, &wp)) {
      CRegKey key(CPanelView::kSettingsKey, TRUE, REGHIVE_CURRENT_USER);
      key.SetDword("ViewOriginX", (DWORD)wp.rcNormalPosition.left);
      key.SetDword("ViewOriginY", (DWORD)wp.rcNormalPosition.top);
    }
  }
  if (m_bRegistered)
    if (auto* base = dynamic_cast<CBaseDocument*>(GetActiveDocument())) UnregisterFromDocument(base);
  m_bRegistered = FALSE;
  CChildFrame::OnDestroy();
  // The view is destroyed along with the frame's window, so the pointer must not outlast it.
  m_pView = nullptr;
}

void CPanelViewFrame::OnSetFocus(CWnd* pOld) {
  CChildFrame::OnSetFocus(pOld);
  if (m_pView) m_pView->SetFocus();
}

BOOL CPanelViewFrame::SaveLayout(CFile* pFile) {
  CPanel* panel = GetPanel();
  if (!panel) return FALSE;
  WINDOWPLACEMENT wp{};
  wp.length = sizeof wp;
  if (m_hWnd) GetWindowPlacement(m_hWnd, &wp);
  // The placement is put into the panel before Save, so that it is written with it; LoadLayout
  // reads it back from the header.
  panel->SetPlacement(wp);
  BOOL ok = panel->Save(pFile);
  OnUpdateFrameTitle(TRUE);
  return ok;
}

BOOL CPanelViewFrame::LoadLayout(CFile* pFile, const LayoutChunkHeader* pHeader, DWORD nLength, int nSource) {
  if (!pHeader || !(pHeader->guid == kPanelViewChunk) || !GetPanel() || (nSource != 0 && nSource != 1))
    return FALSE;
  CWaitCursor wait;
  if (!m_pView->LoadPanel(pFile, pHeader->guid, nLength, nSource)) return FALSE;
  WINDOWPLACEMENT wp;
  static_assert(sizeof wp == sizeof GetPanel()->GetHeader().placement, "the header keeps a placement");
  std::memcpy(&wp, GetPanel()->GetHeader().placement, sizeof wp);
  // The length field shows whether the header holds a placement of this structure; if not, the
  // frame stays where it is.
  if (wp.length == sizeof wp) RestorePlacement(&wp);
  if (CPanelWindow* pw = m_pView->GetPanelWindow()) pw->UpdateScrollBars();
  OnUpdateFrameTitle(TRUE);
  return TRUE;
}

// Adds to the set without emptying it. Without bAll the loop ends after the panel's first track
// number, whether or not the song has that track, so TRUE can come with nothing added.
BOOL CPanelViewFrame::GetSelectedTracks(BOOL bAll, CSet<CTrack*>* pTracks) {
  CPanel* panel = GetPanel();
  CSeq* seq = panel ? panel->GetSeq() : nullptr;
  if (!panel || !seq || !pTracks) return FALSE;
  for (int i = 0; i < panel->GetTrackCount(); ++i) {
    if (CTrack* t = seq->GetTrack(panel->GetTrackNumber(i))) pTracks->Add(t);
    if (!bAll) break;
  }
  return TRUE;
}

BOOL CPanelViewFrame::IsActiveViewKind(int nKind) {
  if (nKind != 0) return FALSE;
  CMDIFrameWnd* main = GetMDIFrame();
  return main && main->MDIGetActive() == this;
}
