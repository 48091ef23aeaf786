// The MDI child frame of a panel view: it is the application view of its
// kind itself (the registry's slots: kind, title, layout chunk, tracks),
// keeps the panel as its chunk in window layouts, songs and panel files,
// places itself to fit the panel and remembers where it was.
#pragma once

#include "CAppViewMixIn.h"
#include "CChildFrame.h"
#include "CMenu.h"

class CPanel;
class CPanelView;

class CPanelViewFrame : public CChildFrame, public CAppViewMixIn {
  DECLARE_DYNCREATE(CPanelViewFrame)
 public:
  CPanelViewFrame() = default;

  void SetPanelView(CPanelView* pView) { m_pView = pView; }
  CPanelView* GetPanelView() const { return m_pView; }
  CPanel* GetPanel() const;
  // The frame's caption: the song's title and the panel's name.
  CString MakeTitle() const;
  // Sizes the frame to the panel at the remembered corner.
  void InitialPlacement();

  // --- the application view ---
  CBaseAppViewFactory* GetFactory() override;
  UINT GetViewId() override;
  CView* GetView() override;
  CWnd* GetFrame() override { return this; }
  void GetFrameTitle(CString& strTitle) override { strTitle = MakeTitle(); }
  BOOL SaveLayout(CFile* pFile) override;
  BOOL LoadLayout(CFile* pFile, const LayoutChunkHeader* pHeader, DWORD nLength, int nSource) override;
  BOOL GetSelectedTracks(BOOL bAll, CSet<CTrack*>* pTracks) override;
  BOOL IsActiveViewKind(int nKind) override;

  // --- the frame ---
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  BOOL CreatePanes(CCreateContext* pContext) override;
  void OnUpdateFrameTitle(BOOL bAddToTitle) override;
  void OnDestroy() override;
  void OnSetFocus(CWnd* pOld) override;
  BOOL OnWndMsg(UINT msg, WPARAM w, LPARAM l, LRESULT* result) override;
  // The Panel menu (resource 419) in the main window's menu bar while this
  // frame is the active one.
  void ShowPanelMenu(BOOL bShow);
  // The menu bar the Panel menu is in; null while it is not shown.
  HMENU GetPanelMenuHost() const { return m_hShownIn; }

 private:
  CPanelView* m_pView = nullptr;
  BOOL m_bRegistered = FALSE;
  CMenu m_menu;
  HMENU m_hShownIn = nullptr;
};
