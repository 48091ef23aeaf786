// The program's tool bar: buttons without a border until the mouse is over
// them, a gripper of two ridges beside a docked bar and thin etched
// separators. Where the common controls draw the flat look themselves
// (version 4.71 and later) the bar only asks for it; otherwise it draws the
// look itself (emulation). Every tool bar of the program derives from it.
#pragma once

#include "Afx.h"

class CFlatBar;

// The command update of an emulated bar's buttons: it changes a button's
// style without redrawing it, so that only buttons whose style changed are
// redrawn afterwards.
class CFlatBarCmdUI : public CCmdUI {
public:
  CFlatBar* m_pBar = nullptr;
  void Enable(BOOL on = TRUE) override;
  void SetCheck(int check = 1) override;
  void SetText(LPCSTR) override {}   // captions never change by command updates
};

// The version record the common controls' DllGetVersion fills.
struct DLLVERSIONINFO {
  DWORD cbSize, dwMajorVersion, dwMinorVersion, dwBuildNumber, dwPlatformID;
};
typedef HRESULT (*DLLGETVERSIONPROC)(DLLVERSIONINFO*);

class CFlatBar : public CToolBar {
public:
  CFlatBar();
  ~CFlatBar() override;

  void SetFlat(BOOL flat);
  BOOL GetFlat() const { return m_bFlat; }
  // TRUE while the bar must draw the flat look itself; once the common
  // controls are found new enough it stays FALSE for the rest of the run.
  static BOOL IsFlatEmulated();
  // The common controls' version; E_INVALIDARG without both outputs, E_FAIL
  // when the library or its answer fails, 4.0 when it has no DllGetVersion.
  static HRESULT GetComCtlVersion(DWORD* major, DWORD* minor);
  // Tests answer in place of the library's DllGetVersion (null: ask the
  // library) and start the emulation flag afresh.
  static void SetComCtlVersionProbeForTest(DLLGETVERSIONPROC probe);

  void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) override;
  void RecalcImageOffset();
  void DrawSeparator(CDC* dc, const CRect& r);
  void DrawGripper(CDC* dc);
  // Stores a button's style without redrawing it.
  void StoreButtonStyle(int index, UINT style);

  CPoint m_ptImageOffset;
  COLORREF m_clrBtnFace, m_clrBtnHilite, m_clrBtnShadow, m_clrBtnLight;
  int m_nHotButton = -1;
  UINT_PTR m_nTimer = 1;
  CFont m_font;

protected:
  int OnCreate(LPCREATESTRUCT cs) override;
  void DoPaint(CDC* dc) override;
  void DoPaintImage(QImage* image) override;
  void OnMouseMove(UINT flags, CPoint p) override;
  void OnTimer(UINT_PTR id) override;
  BOOL OnWndMsg(UINT msg, WPARAM w, LPARAM l, LRESULT* result) override;
  void ReadColors();
  BOOL Emulating() const { return m_bFlat && IsFlatEmulated(); }
};
