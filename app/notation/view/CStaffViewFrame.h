// The staff view's MDI child frame: the staff tool bar and the palette bar
// (docked at the top, never floating), the fretboard bar, the time ruler
// above the view, and the controls set into the bars: the zoom fader, the
// snap field, the resolution box, the duration field and the position
// field. It owns the staff view's accelerators; its title, tracks and
// window-layout record are the view's.
#pragma once

#include "AfxCtrl.h"
#include "CChildFrame.h"
#include "CFretControlBar.h"
#include "CPropEditCtrl.h"
#include "CPropTime.h"
#include "CToolBar.h"

class CStaffTimeRulerWnd;
class CStaffView;

// A tool bar that docks but is never dragged off or floated.
class CNonFloatingToolBar : public CToolBar {
 protected:
  void OnLButtonDown(UINT flags, CPoint p) override;
  void OnLButtonDblClk(UINT flags, CPoint p) override;
};

// The duration field: an edit of a CPropDur that is left by Escape (the
// value dropped), Tab, Enter, space, Up and Down (taken), Left at its start
// and Right at its end; the frame takes the value when it is left.
class CDurationEdit : public CPropEditCtrl {
 public:
  explicit CDurationEdit(CProperty* pProp) : CPropEditCtrl(pProp, FALSE) {}
  BOOL PreTranslateMessage(MSG* msg) override;
  void OnKeyDown(UINT ch, UINT repeat, UINT flags) override;
  void OnChar(UINT ch, UINT repeat, UINT flags) override;
  void OnSetFocus(CWnd* old) override;
  void OnKillFocus(CWnd* next) override;
  // Leaves the field, taking its text or not.
  void Leave(BOOL bAccept);
  BOOL m_bDone = FALSE;
  BOOL m_bAccepted = FALSE;
};

// The resolution box: a drop-down list of the four note values, each item
// showing the bitmap its item data names.
class CResolutionComboBox : public CComboBox {
 public:
  CResolutionComboBox();
  void MeasureItem(LPMEASUREITEMSTRUCT mis);
  void DrawItem(LPDRAWITEMSTRUCT dis) override;
};

class CStaffViewFrame : public CChildFrame {
  DECLARE_DYNCREATE(CStaffViewFrame)
 public:
  CStaffViewFrame();
  ~CStaffViewFrame() override;

  CStaffView* GetStaffView() const;
  CStaffTimeRulerWnd* GetRuler() const { return m_pRuler; }
  CFretControlBar* GetFretBar() { return &m_fretBar; }
  CToolBar& GetToolBar() { return m_toolBar; }
  CToolBar& GetPaletteBar() { return m_paletteBar; }
  CComboBox& GetResolutionBox() { return m_resolution; }
  CDurationEdit& GetDurationEdit() { return m_durationEdit; }
  CWnd* GetZoomFader() const { return m_pZoomFader; }
  CString GetSnapText() const;
  CString GetPositionText() const;
  CString GetDurationText() const;

  // The fields the view keeps up to date.
  void SetSnapText(LPCSTR psz);
  void SetPositionText(LPCSTR psz);
  void SetDuration(LONG nTicks);
  // The duration field was left: its value (in the song's timebase) becomes
  // the view's current duration when it parses and was taken.
  void OnDurationDone(BOOL bAccept);
  // Places the palette bar beside the tool bar, or on the next row when
  // the frame is too narrow for both.
  void PlacePaletteBar();
  void SelectResolution(int nResolution);
  void OnResolutionSelected();
  // The zoom fader's position, as the view shows its point size.
  void ShowZoom(int nPoints);

  int OnCreate(LPCREATESTRUCT cs) override;
  void OnDestroy() override;
  void OnSize(UINT type, int cx, int cy) override;
  void OnPaint() override;
  void RecalcLayout(BOOL notify = TRUE) override;
  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) override;
  void OnUpdateFrameTitle(BOOL bAddToTitle) override;
  // The Layout button's drop-down: menu 614 under the button.
  BOOL OnNotify(WPARAM w, LPARAM l, LRESULT* result) override;
  void DropLayoutMenu(const RECT& rcButton);

  HACCEL m_hAccel = nullptr;
  HACCEL m_hAccelSaved = nullptr;  // put aside while the duration field has the focus

 private:
  BOOL CreateBars();
  CNonFloatingToolBar m_toolBar;
  CNonFloatingToolBar m_paletteBar;
  CFretControlBar m_fretBar;
  CStatic m_snap;
  CResolutionComboBox m_resolution;
  CPropDur m_duration;
  CDurationEdit m_durationEdit{&m_duration};
  CStatic m_position;
  CWnd* m_pZoomFader = nullptr;  // owned; null without the console kit
  CStaffTimeRulerWnd* m_pRuler = nullptr;  // owned
};
