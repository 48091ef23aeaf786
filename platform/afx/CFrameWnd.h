// A frame window: a top-level window with a menu bar, control bars along its
// edges (docked in four dock bars or floating in mini frames), a status bar
// and a client window (the view, or the MDI client of an MDI frame) in what
// remains. Commands from its menu, bars and accelerators are routed to the
// active view first, then to the frame, then to the application.
#pragma once

#include <functional>
#include <vector>

#include "AfxAccel.h"
#include "AfxFrame.h"
#include "CMenu.h"
#include "CWnd.h"

class CControlBar;
class CDocument;
class CDockBar;
class CStatusBar;
class QMainWindow;
class QMenuBar;

class CFrameWnd : public CWnd {
public:
  CFrameWnd();
  ~CFrameWnd() override;

  HMENU m_hMenuDefault = nullptr;
  HACCEL m_hAccelTable = nullptr;
  UINT m_nIDHelp = 0;
  BOOL m_bAutoMenuEnable = TRUE;   // items without a handler are disabled
  BOOL m_bAutoDelete = TRUE;       // the object deletes itself after its window is gone
  std::vector<CControlBar*> m_listControlBars;

  // Creates the window from the resources of the id: menu, accelerators,
  // title (the string of the id, up to the first '\n') and icon.
  virtual BOOL LoadFrame(UINT id, DWORD style = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, CWnd* parent = nullptr,
                         void* context = nullptr);
  BOOL Create(LPCSTR className, LPCSTR title, DWORD style = WS_OVERLAPPEDWINDOW, const RECT& rect = RECT{0, 0, 640, 480},
              CWnd* parent = nullptr, LPCSTR menuName = nullptr, DWORD exStyle = 0, void* context = nullptr);
  virtual BOOL OnCreateClient(LPCREATESTRUCT cs, void* context) { return TRUE; }

  // Control bars along the edges, then the client window in the rest.
  virtual void RecalcLayout(BOOL notify = TRUE);
  BOOL m_bInRecalcLayout = FALSE;
  // The window in the middle: the MDI client of an MDI frame, else the pane.
  virtual CWnd* GetClientWindow() const;
  // The active view (the pane child of the active frame), null when none.
  virtual CWnd* GetActiveView() const;
  virtual CFrameWnd* GetActiveFrame() { return this; }
  // The document of the active view; null when none.
  virtual CDocument* GetActiveDocument() const;
  // Captions the frame with the title of its document (a frame of views
  // may format it its own way).
  virtual void OnUpdateFrameTitle(BOOL bAddToTitle);
  void SetActiveView(CWnd* view) { m_pViewActive = view; }

  void SetMessageText(LPCSTR text);
  void SetMessageText(UINT id);
  virtual CWnd* GetMessageBar();

  // Menus
  CMenu* GetMenu() const { return CMenu::FromHandle(m_hMenuDefault); }
  BOOL SetMenu(CMenu* menu);
  void DrawMenuBar();
  QMenuBar* AfxGetMenuBar() const;
  QMainWindow* AfxGetMainWindow() const;

  // Docking
  void EnableDocking(DWORD style);
  // The same with dock bars of another class (made by the factory for each
  // side's id and style).
  void EnableDocking(DWORD style, const std::function<CDockBar*()>& factory);
  void DockControlBar(CControlBar* bar, UINT dockBarId = 0, LPCRECT rect = nullptr);
  void DockControlBar(CControlBar* bar, CDockBar* dockBar, LPCRECT rect = nullptr);
  void FloatControlBar(CControlBar* bar, CPoint point, DWORD style = CBRS_ALIGN_TOP);
  void ShowControlBar(CControlBar* bar, BOOL show, BOOL delay);
  CControlBar* GetControlBar(UINT id) const;
  CDockBar* GetDockBar(UINT id) const;
  void AddControlBar(CControlBar* bar);
  void RemoveControlBar(CControlBar* bar);
  // The layout of every bar (side, row, place, visibility, floating point) in
  // the registry under the application's key, section profile + "-Summary"
  // and profile + "-Bar<n>".
  void SaveBarState(LPCSTR profile) const;
  // FALSE when nothing was saved (or it was saved by another set of bars).
  BOOL LoadBarState(LPCSTR profile);

  BOOL OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) override;
  BOOL OnWndMsg(UINT msg, WPARAM w, LPARAM l, LRESULT* result) override;
  BOOL PreTranslateMessage(MSG* msg) override;
  LRESULT DefWindowProc(UINT msg, WPARAM w, LPARAM l) override;

  // Handlers
  virtual void OnInitMenuPopup(CMenu* popup, UINT index, BOOL sysMenu);
  virtual void OnDropFiles(HDROP drop);
  virtual void OnEnterIdle(UINT reason, CWnd* who) {}
  virtual void OnActivateApp(BOOL active, DWORD thread) {}
  virtual void OnSysCommand(UINT id, LPARAM l);
  void OnClose() override;

protected:
  void PostNcDestroy() override;
  void PreSubclassWindow() override;
  int OnCreate(LPCREATESTRUCT cs) override;
  void* m_pCreateContext = nullptr;
  CWnd* m_pViewActive = nullptr;
  CDockBar* m_pDockBars[4] = {nullptr, nullptr, nullptr, nullptr};   // top, bottom, left, right
  CString m_strTitle;
  friend class CControlBar;
};

// The frame that holds a window, or null.
CFrameWnd* AfxGetParentFrame(const CWnd* wnd);
