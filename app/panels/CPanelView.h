// The view of a song that shows one control panel: a row of buttons
// (Snapshot, Record, Update, Save as layout, Design, Snap, Select and one
// per widget kind) above the panel window. It owns the panel, the panel's
// window object and the host through which the panel reaches the program;
// it turns its buttons, keys and the Edit commands into panel operations
// and passes the song's change notifications on to the panel.
#pragma once

#include <memory>
#include <vector>

#include "AfxAccel.h"
#include "CView.h"
#include "win32/Guid.h"

class CChkBit;
class CFile;
class COurToolTipCtrl;
class CPanel;
class CPanelWindow;
class CPanelViewFrame;
class CTarvelinDoc;
class IDialvaneHostApp;

class CPanelView : public CView {
  DECLARE_DYNCREATE(CPanelView)
 public:
  CPanelView();
  ~CPanelView() override;

  CTarvelinDoc* GetDocument() const;
  CPanel* GetPanel() const { return m_pPanel.get(); }
  CPanelWindow* GetPanelWindow() const { return m_pPanelWnd.get(); }
  BOOL IsDesignMode() const;
  BOOL GetRecordMode() const { return m_bRecordMode; }
  BOOL GetUpdateMode() const { return m_bUpdateMode; }
  // The Design button shows the design flag; the design buttons show only
  // in design mode.
  void UpdateToolBar();
  // The button of an id (1 .. 7, 8 + kind); null when there is none.
  CChkBit* GetButton(UINT id) const;
  // The height of the button band above the panel window.
  static int BandHeight();

  // Takes a panel read elsewhere in place of the view's own (the frame's
  // layout chunk): the old panel goes, its window object with it.
  void AdoptPanel(std::unique_ptr<CPanel> panel);
  // Reads a panel chunk into a scratch panel and takes it only when it
  // reads whole; the view keeps the panel it had otherwise.
  BOOL LoadPanel(CFile* pFile, const GUID& chunk, DWORD nLength, int nSource);

  // The registry section of the view's settings.
  static constexpr char kSettingsKey[] = "Panel View";

  int OnCreate(LPCREATESTRUCT cs) override;
  void OnDestroy() override;
  void OnSize(UINT type, int cx, int cy) override;
  void OnSetFocus(CWnd* pOld) override;
  void OnDraw(CDC* pDC) override;
  BOOL PreTranslateMessage(MSG* msg) override;
  void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
  BOOL OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) override;

 private:
  void InstallCommands();
  void CreateButtons();
  void LayoutPanelWindow();
  void OnDesign();
  void OnSnap(BOOL bSettings);
  void SetModes();
  void WriteSetting(LPCSTR name, DWORD value);
  // The Edit command in design mode; FALSE when the view does not take it.
  BOOL DesignEdit(UINT id, int code, void* extra);
  void RedrawRoot();
 public:
  // The Snapshot button: every widget's value into its track at Now, one
  // undo step; FALSE when nothing was done (design mode, a failed run).
  BOOL RunSnapshot();

  BOOL m_bRecordMode = FALSE;
  BOOL m_bUpdateMode = TRUE;
  std::unique_ptr<IDialvaneHostApp> m_pHost;
  std::unique_ptr<CPanel> m_pPanel;
  std::unique_ptr<CPanelWindow> m_pPanelWnd;
  HACCEL m_hAccel = nullptr;
  std::vector<std::unique_ptr<CChkBit>> m_buttons;
  std::unique_ptr<COurToolTipCtrl> m_toolTip;
};
