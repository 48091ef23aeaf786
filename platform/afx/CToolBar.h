// A tool bar: a row (or column) of image buttons from a TOOLBAR resource and
// the bitmap of the same id (a strip of images, one per button, in order).
// Buttons send their command id to the frame; the frame's update handlers
// enable and check them during idle time.
#pragma once

#include <QImage>
#include <vector>

#include "CControlBar.h"

class CToolBar : public CControlBar {
public:
  CToolBar();

  BOOL Create(CWnd* parent, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_TOP, UINT id = AFX_IDW_TOOLBAR);
  BOOL CreateEx(CWnd* parent, DWORD ctrlStyle = TBSTYLE_FLAT, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP,
                CRect borders = CRect(0, 0, 0, 0), UINT id = AFX_IDW_TOOLBAR);
  // The buttons and their images; FALSE when either resource is missing.
  BOOL LoadToolBar(UINT id);
  BOOL LoadBitmap(UINT id);
  // Button command ids (ID_SEPARATOR for separators), images in order.
  BOOL SetButtons(const UINT* ids, int count);
  void SetSizes(SIZE button, SIZE image);

  int GetCount() const { return (int)m_buttons.size(); }
  UINT GetItemID(int index) const;
  int CommandToIndex(UINT id) const;
  void GetItemRect(int index, LPRECT r) const;
  UINT GetButtonStyle(int index) const;
  void SetButtonStyle(int index, UINT style);
  // A separator of a given width (pixels) put before the button at index
  // (or at the end); a bar that places a control over it keeps its id
  // there, and the control follows the separator when the bar lays itself
  // out again (docked, floating, wrapped): see PlaceControls.
  BOOL InsertSeparator(int index, int width, UINT id = ID_SEPARATOR);
  // Takes out the button at index, or the button of a command.
  BOOL DeleteButton(int index);
  BOOL RemoveButtonOfCommand(UINT id);
  void GetButtonInfo(int index, UINT& id, UINT& style, int& image) const;
  void SetButtonInfo(int index, UINT id, UINT style, int image);
  // Captions under the buttons' images (the bar's button size must leave
  // room for them); FALSE for no such button.
  BOOL SetButtonText(int index, LPCSTR text);
  CString GetButtonText(int index) const;
  BOOL HasButtonText() const;
  // Where a button's image lies in the button: centred, or at the bar's top
  // border when the bar has captions.
  CPoint ImageOffset() const;
  // Flat buttons show their edge only while pressed or checked.
  void SetFlat(BOOL flat);
  // TBSTYLE_EX_DRAWDDARROWS: drop-down buttons (TBSTYLE_DROPDOWN) get an arrow.
  DWORD SetExtendedStyle(DWORD exStyle);
  DWORD GetExtendedStyle() const { return m_dwExStyle; }
  // The arrow part of a drop-down button (empty for other buttons).
  CRect GetDropArrowRect(int index) const;
  BOOL IsFlat() const { return m_bFlat; }

  CSize CalcFixedLayout(BOOL stretch, BOOL horz) override;
  CSize CalcDynamicLayout(int length, DWORD mode) override;
  void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) override;

protected:
  void DoPaint(CDC* dc) override;
  void OnLButtonDown(UINT flags, CPoint p) override;
  void OnLButtonUp(UINT flags, CPoint p) override;
  void OnMouseMove(UINT flags, CPoint p) override;
  void DoPaintImage(QImage* image) override;
  int HitTest(CPoint p) const;
  void Layout();
  // Called after every layout: a bar with controls over its separators moves
  // them into the separators' rectangles here.
  virtual void PlaceControls() {}
  // A button's caption below its image, centred, in the context's font
  // (pressed: shifted by one pixel).
  void DrawButtonText(CDC* dc, int index, BOOL pressed);

  struct Button {
    UINT id = 0;
    UINT style = TBBS_BUTTON;
    int image = -1;
    CRect rect;
    CString text;
  };
  std::vector<Button> m_buttons;
  QImage m_images;           // the strip
  QImage m_images2x;         // the strip drawn at twice the resolution, when the resources have one
  CSize m_sizeButton{23, 22};
  CSize m_sizeImage{16, 15};
  BOOL m_bFlat = TRUE;
  DWORD m_dwExStyle = 0;
  int m_nDropped = -1;       // the drop-down button whose menu is up
  int m_nPressed = -1;
  int m_nHot = -1;
  int m_nGripper = 0;        // width of the gripper at the leading edge
  BOOL m_bEmbossDisabled = FALSE;   // disabled images embossed (highlight under shadow), else grey
  friend class CToolCmdUI;
};

// One button while the frame's handlers are asked for its state.
class CToolCmdUI : public CCmdUI {
public:
  CToolBar* m_pBar = nullptr;
  void Enable(BOOL on = TRUE) override;
  void SetCheck(int check = 1) override;
  void SetText(LPCSTR) override {}
};
