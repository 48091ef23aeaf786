// The window a panel is shown in: one child window of the class
// "TarvelinDialvanePanel" whose procedure picks, on every message, the use
// mode (the mouse and keys move widget values) or the design mode (they
// edit the layout, every edit an undo record) from the panel's design flag.
// Widget rectangles are panel pixels; the window shows the panel point
// m_ptOrigin at its top-left corner.
#pragma once

#include <vector>

#include <functional>

#include "AfxGdi.h"
#include "CPanel.h"
#include "CPaintRects.h"
#include "CPanelUndoHistory.h"
#include "CRect.h"

class CWnd;
class CWidget;
class CWCluster;
class CWidgetCtlFactory;

class CPanelWindow : public IPanelWindowLink {
 public:
  explicit CPanelWindow(CPanel* pPanel);
  ~CPanelWindow() override;
  CPanelWindow(const CPanelWindow&) = delete;
  CPanelWindow& operator=(const CPanelWindow&) = delete;

  static constexpr char kClassName[] = "TarvelinDialvanePanel";
  // Registers the window class once per process.
  static BOOL RegisterWindowClass();
  HWND Create(HWND hParent, UINT nId, const RECT* rect);
  static LRESULT PanelWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

  CPanel* GetPanel() const { return m_pPanel; }
  HWND GetHwnd() const { return m_hWnd; }
  CWnd* GetWnd() const { return m_pWnd; }
  UINT GetCtrlId() const { return m_nCtrlId; }

  // The widget holding the mouse (one at a time in the process) and the
  // widget typed keys act on.
  void SetCaptureWidget(CWidget* w, HWND hwnd);
  void ReleaseCaptureWidget();
  CWidget* GetCaptureWidget() const;
  void SetFocusWidget(CWidget* w) { m_pFocusWidget = w; }
  CWidget* GetFocusWidget() const { return m_pFocusWidget; }
  // The panel's widgets are about to go (a load, an undo): forget them.
  void ForgetWidgets();

  // Coordinates: client = panel - origin.
  void ClientToPanel(int* x, int* y) const;
  void PanelRectToClient(RECT* r) const;
  void PanelToScreen(HWND hwnd, POINT* p) const;
  void ApplyOrigin(HDC hdc) const;
  void GetOrigin(int* x, int* y) const;
  void UpdateScrollBars();

  // Use mode.
  void OnSize(HWND hwnd, UINT type, int cx, int cy);
  void OnPaint(HWND hwnd);
  void OnCancelMode(HWND hwnd);
  void OnKey(HWND hwnd, UINT key, BOOL down, int repeat, UINT flags);
  void OnChar(HWND hwnd, UINT ch);
  void ScrollHorz(HWND hwnd, UINT code, int thumb);
  void ScrollVert(HWND hwnd, UINT code, int thumb);
  void OnMouseMove(HWND hwnd, int x, int y, UINT keys);
  void OnLButtonDown(HWND hwnd, BOOL bDouble, int x, int y, UINT keys);
  void OnLButtonUp(HWND hwnd, int x, int y, UINT keys);
  void OnRButtonUp(HWND hwnd, int x, int y);

  // Design mode.
  void OnDesignPaint(HWND hwnd);
  void OnDesignCancelMode(HWND hwnd);
  void OnDesignKey(HWND hwnd, UINT key, BOOL down, int repeat, UINT flags);
  void OnDesignCommand(HWND hwnd, UINT id);
  void OnDesignMouseMove(HWND hwnd, int x, int y, UINT keys);
  void OnDesignLButtonDown(HWND hwnd, BOOL bDouble, int x, int y, UINT keys);
  void OnDesignLButtonUp(HWND hwnd, int x, int y, UINT keys);
  void OnDesignRButtonDown(HWND hwnd, int x, int y, UINT keys);
  void OnDesignRButtonUp(HWND hwnd, int x, int y);
  int HitTestEdges(CWidget* w, int x, int y) const;
  void SetEdgeCursor(int mask);
  int GetEdgeMask() const { return m_nHandle; }
  void GetDragRect(int* dx, int* dy, int* dw, int* dh) const;
  void SnapPoint(int* x, int* y) const;
  CWidget* InsertWidget(CWCluster* cluster, int x, int y, int w, int h);
  void ClampDragToPanel(int* dx, int* dy) const;
  void ShowDesignMenu(int x, int y);

  // The insert tool: a kind index of the registry, -1 for the selection
  // tool.
  void SetInsertKind(int kind);
  int GetInsertKind() const { return m_nInsertKind; }
  CPanelUndoHistory& GetUndo() { return m_undo; }
  BOOL IsDragging() const { return m_bDragging; }

  // The design settings of the panel header.
  void SaveLayout(PANELHEADER& header) const;
  void LoadLayout(const PANELHEADER& header);

  // The panel's link to its window.
  void GetSnap(BOOL* on, int* x, int* y) const override;
  void SetSnap(BOOL on, int x, int y) override;
  CPoint GetScrollOrigin() const override { return m_ptOrigin; }
  void GetDragOffsets(int* dx, int* dy, int* dw, int* dh) const override { GetDragRect(dx, dy, dw, dh); }
  void RecalcSize() override { UpdateScrollBars(); }
  // Value changes repaint at most every kMinPaintMs: what comes sooner is
  // gathered and repainted together when the time is up.
  void InvalidatePanelRect(const RECT& r) override;
  static constexpr DWORD kMinPaintMs = 16;
  static constexpr UINT_PTR kRepaintTimer = 0x7D01;
  void FlushRepaints();
  HWND GetSafeHwnd() const override { return m_hWnd; }

  // The design cursors: the pointer over a move, and while Ctrl copies.
  HCURSOR GetMoveCursor() const { return m_hDragMove; }
  HCURSOR GetCopyCursor() const { return m_hDragCopy; }

  // The dialogs of other parts of the panel library, installed by them: a
  // widget's assignment (use mode, right click), its properties (design,
  // double click or menu), the selection's bitmaps (foreground or not) and
  // a colour (FALSE when cancelled). Unset, nothing opens.
  static std::function<void(CPanelWindow*, CWidget*)> s_assignDialog;
  static std::function<void(CPanelWindow*, CWidget*)> s_propertiesDialog;
  static std::function<void(CPanelWindow*, BOOL bFore)> s_bitmapDialog;
  static std::function<BOOL(COLORREF* color)> s_colorDialog;

  // Shared among all panel windows: only one drag runs at a time.
  static int s_nDragState;          // 0 idle, 1 armed by a press, 2 dragging
  static BOOL s_bWasSelected;       // the pressed widget was selected before
  static BOOL s_bRingAdjust;        // a Shift-press on a linked widget
  static int s_nRingLo, s_nRingHi;  // its active range at the press

  // The design menu's commands.
  enum : UINT {
    kCmdProperties = 10000,
    kCmdGroup = 10001,
    kCmdRadioGroup = 10002,
    kCmdBringToTop = 10003,
    kCmdSendToBottom = 10004,
    kCmdForeBitmap = 10005,
    kCmdBackBitmap = 10006,
    kCmdForeColor = 10007,
    kCmdBackColor = 10008,
    kCmdDelete = 10010,
    kCmdCut = 10011,
    kCmdCopy = 10012,
    kCmdPaste = 10013,
    kCmdUndo = 10014,
    kCmdRedo = 10015,
    kCmdHistory = 10016,
  };

 private:
  LRESULT UseProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  LRESULT DesignProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  void Scroll(HWND hwnd, int bar, UINT code, int thumb);
  void UpdateBar(int bar);
  void PlaceSizeGrip();
  void EndRingAdjust(CWidget* w);
  void CancelCapture(HWND hwnd);
  // The design drag's XOR drawing on a client DC, panel palette selected.
  void DrawOutlines();
  void InvertFrame(CWidget* w);
  void InvertFrames();
  void ResetDrag();
  void DesignSelectAtPress(CWidget* w, UINT keys);
  void FinishEdit(CPanelUndoAction* record);
  void DesignStep(HWND hwnd, int sx, int sy);

 public:
  // Design settings, in the order the header and the defaults give them.
  int m_cxMoveInset = 5, m_cyMoveInset = 5;
  int m_cxEdgeBand = 10, m_cyEdgeBand = 10;
  int m_cxDragThreshold = 3, m_cyDragThreshold = 3;
  int m_nInsertKind = -1;
  CWidgetCtlFactory* m_pInsertFactory = nullptr;

 private:
  CPanel* m_pPanel;
  HWND m_hWnd = nullptr;
  CWnd* m_pWnd = nullptr;
  UINT m_nCtrlId = 0;
  HCURSOR m_hDragMove = nullptr, m_hDragCopy = nullptr;
  bool m_bOwnMove = false, m_bOwnCopy = false;
  CPanelUndoHistory m_undo;
  CWidget* m_pFocusWidget = nullptr;
  CWidget* m_pPressed = nullptr;   // the widget a design press armed
  CPoint m_ptMenu{0, 0};
  int m_nHandle = 0;
  CPoint m_ptAnchor{-1, -1};
  int m_dx = 0, m_dy = 0, m_dw = 0, m_dh = 0;
  BOOL m_bSnap = FALSE;
  int m_cxGrid = 5, m_cyGrid = 5;
  BOOL m_bDragging = FALSE;
  CPoint m_ptOrigin{0, 0};
  bool m_bInBarUpdate[2] = {false, false};
  DWORD m_nLastRepaint = 0;
  bool m_bRepaintPending = false;
  // What value changes asked to repaint, rectangle by rectangle (client
  // coordinates): those gathered for the timer, and those invalidated and
  // not yet painted. A paint redraws each of these alone (with what else
  // is invalid as one more rectangle), not the box around them all.
  CPaintRects m_pendingRects, m_paintRects;
  // More rectangles than this are painted in one walk of the panel under
  // the clip of them all, not in a walk each.
  static constexpr size_t kMaxApartPasses = 8;
  // The rectangles the next paint redraws one by one: the union of
  // m_paintRects and the rest of the update region, or the paint's box
  // alone when that is no dearer.
  std::vector<CRect> TakePaintRects(HWND hwnd, const CRect& box);
};
