// A strip of a console view: a child window of the view that stands for one
// channel, track or bus and stacks its controls in sections below its name
// label. The base owns what every strip has: the name label, the tool tips,
// the table of its controls' windows to control ids, its stored rectangle and
// layout cursor, the meter and focus options the view hands down, keyboard
// navigation, the routing of context menus to the view, and the strip
// background.
//
// Strip kinds (fixed at construction): 0 MIDI track, 1 audio track, 2 aux,
// 3 aux container, 4 main (track console); 5 channel, 6 bus, 7 bus return
// (sound-card console).
#pragma once

#include <unordered_map>

#include "AfxColl.h"
#include "CFakeEdit.h"
#include "COurToolTipCtrl.h"
#include "CView.h"

class CBaseConsoleView;
class CBaseConsoleControl;
class CBaseSection;

class CBaseConsoleStrip : public CWnd {
public:
  // The base defines the name label; the concrete strips define the others.
  // The kinds extend the ids with their own numbers (an int underneath).
  enum EStripControlIds : int { IDC_STRIP_NONE = -1, IDC_STRIP_NAME = 500 };

  CBaseConsoleStrip(CBaseConsoleView* pView, int nKind);
  ~CBaseConsoleStrip() override;

  // Virtual operations, in slot order.
  virtual BOOL CreateControls(BOOL bWithName);
  virtual void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) = 0;
  virtual void ClearArmState() { m_bArmed = FALSE; }
  virtual BOOL GetArmState() { return m_bArmed; }
  virtual void ResetMeter() {}
  virtual BOOL HasPreferredSize() { return FALSE; }
  virtual CSize GetPreferredSize() { return CSize(0, 0); }
  virtual void StartMetering() {}
  virtual void StopMetering() {}
  virtual void SetMeterLevel(float) {}
  virtual void SetMeterLevels(float, float) {}
  virtual int GetMeterRange() { return 24; }
  virtual int GetMeterStep() { return 2; }
  virtual void SetMeterRange(int) {}
  virtual void SetMeterStep(int) {}
  virtual void OnPlayStart() {
    m_timeChase = 0;
    m_nChaseAnchor = 0;
  }
  virtual void OnPlayStop() {}
  // Strips whose controls change the routing take them out of use and back;
  // the base has none.
  virtual void DisableControls() {}
  virtual void EnableControls() {}
  // Moves the stored rectangle to (x, y) and lays the name section out at
  // the top; concrete strips then place their own sections from the cursor.
  virtual void SetOrigin(int x, int y, BOOL bRepaint);
  virtual void SetHeight(int h);
  virtual void UpdateSectionWidths();
  virtual void SetBackColor(COLORREF cr) { m_crBack = cr; }
  virtual void SetInputMetering(BOOL b) { m_bInputMetering = b; }
  virtual void SetOutputMetering(BOOL b) { m_bOutputMetering = b; }
  virtual void SetPeaksOnly(BOOL b) { m_bPeaksOnly = b; }
  virtual void HideStrip();
  virtual void ShowStrip();
  virtual BOOL ChangeLayout(int nWhat, int nHow) = 0;
  virtual void FocusStrip(BOOL bFromLeft);
  virtual BOOL FocusNextControl(int nControlId) { return TRUE; }
  virtual BOOL FocusPrevControl(int nControlId) { return TRUE; }
  // Lists of CBaseConsoleControl pointers.
  virtual void GetFaderControls(CPtrList* pList) = 0;
  virtual void GetAllControls(CPtrList* pList) = 0;
  virtual int GetStripNumber() = 0;
  virtual void SetStripNumber(int) {}
  virtual int GetTrackNumber() { return -1; }
  virtual int GetNameHeight();
  virtual void Paint(CDC* pDC);
  void OnPaint() override;
  void OnRButtonDown(UINT nFlags, CPoint point) override;
  HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override;
  // Concrete strips fill the tips of their dynamic controls: pTip is the
  // CString to fill for the control of that id; TRUE when it has a text.
  virtual BOOL GetToolTipText(UINT id, void* pTip, LRESULT* pResult) { return FALSE; }
  // A callback tip asks GetToolTipText (TTN_GETDISPINFO) when it is shown.
  BOOL OnNotify(WPARAM w, LPARAM l, LRESULT* pResult) override;
  // Every concrete strip handles its controls' notifications.
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override = 0;
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }

  void SetName(LPCSTR pszName);
  const CString& GetName() const { return m_strName; }
  int GetKind() const { return m_nKind; }
  CRect* GetStripRect() { return &m_rcStrip; }
  // The id registered for a child control's window; IDC_STRIP_NONE (-1)
  // for a window that was never registered.
  EStripControlIds GetControlId(HWND hWnd) const;
  void RegisterControl(CWnd* pControl, EStripControlIds id);
  void FocusName() { m_nameLabel.SetFocus(); }
  // Tab (with Shift backwards) moves the focus between controls, Escape
  // gives it to the view; non-zero when one of them was down. The argument
  // is the id of the control that reported the key.
  BOOL HandleNavigationKeys(int nControlId);
  // With Ctrl held the strip menu, else the control's menu (button-type or
  // fader-type), at the centre of the control's screen rectangle.
  void ShowControlContextMenu(const CRect* pScreenRect, CBaseConsoleControl* pCtrl, BOOL bButton);
  void SetDocumentModified();
  void SetControlToolTip(CWnd* pCtrl, const CString& text);
  // The control's tip from now on is what GetToolTipText gives when it is
  // shown (for tips that follow a value: nothing is formatted per change).
  void SetControlToolTipCallback(CWnd* pCtrl);
  BOOL IsActive() const { return m_bActive; }
  // The x offset into the 100-pixel background tile at which this strip
  // starts: the widths of the strips before it in the layout, mod 100.
  int GetBackgroundOffset() const;

  // The process-wide plain-strips flag: the negation of the drawing kit's
  // gradients setting. TRUE when refreshing it changed it.
  static BOOL UpdatePlainFlag();
  static BOOL IsPlain() { return s_bPlainStrips; }

  BOOL m_bCreated = FALSE;
  BOOL m_bNameShown = FALSE;
  int m_nKind;
  CString m_strName;
  BOOL m_bVisible = TRUE;
  BOOL m_bArmed = FALSE;
  CRect m_rcStrip{0, 0, 0, 0};    // view client coordinates, unscrolled; its height is the natural one
  CRect m_rcLayout{0, 0, 0, 0};   // the layout cursor: where the next section goes, and the column's width
  int m_nWidth = 60;
  COLORREF m_crBack;
  COurToolTipCtrl m_toolTip;
  BOOL m_bInputMetering = TRUE;
  BOOL m_bOutputMetering = FALSE;
  BOOL m_bPeaksOnly = FALSE;
  BOOL m_bActive = FALSE;
  CBaseConsoleView* m_pView;
  CFakeEdit m_nameLabel;
  CBaseSection* m_pNameSection = nullptr;
  CFont* m_pFont;
  CWnd* m_pFirstControl = nullptr;
  CWnd* m_pLastControl = nullptr;
  // Each control's id by its window, asked at every notification a control sends.
  std::unordered_map<HWND, EStripControlIds> m_controlIds;
  // Last, at the start of a cache line that a derived strip fills with what
  // its chase reads with them each tick.
  alignas(64) int m_timeChase = 0;
  int m_nChaseAnchor = 0;

protected:
  // Repaints when the active state changes.
  void SetActive(BOOL bActive);

private:
  static BOOL s_bPlainStrips;
};
