// The record behind a window handle and the Qt side of windows.
#pragma once

#include <QDialog>
#include <QImage>
#include <QPaintEvent>
#include <QPointer>
#include <QRegion>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "CWnd.h"

class QTimer;
struct AfxScrollBars;

enum class AfxCtl { None, Button, Edit, ListBox, ComboBox, Static, Trackbar, UpDown, ScrollBar, Tab, ListView, TreeView, Progress };

struct AfxWindow {
  HWND handle = nullptr;   // its slot and the slot's generation (AfxWin)
  QPointer<QWidget> widget;
  // Where the window's children live and its client area lies, when that is
  // not the widget itself (a frame's area between its menu and its edges).
  QPointer<QWidget> client;
  CWnd* wnd = nullptr;
  WNDPROC proc = AfxWndProc;
  std::string className;
  AfxCtl ctl = AfxCtl::None;
  DWORD style = 0, exStyle = 0;
  int id = 0;
  HFONT font = nullptr;
  // The code page of an edit's text, from the character set of the font it
  // was given last (kept here: a program may delete that font while the
  // edit still names it).
  UINT codePage = 0;
  bool hasBacking = false;
  QImage backing;
  QRegion invalid;
  bool erase = false;
  bool inPaint = false;
  bool qtDefault = false;       // a control's default processing was asked for: Qt handles the event
  bool fromQt = false;          // the message being handled comes from Qt's own processing
  bool destroyed = false;
  bool redraw = true;
  HBRUSH background = nullptr;  // class background brush of plain windows
  LONG_PTR userData = 0;
  AfxWindow* parent = nullptr;
  std::vector<AfxWindow*> children;   // in creation (z) order
  std::map<std::string, HANDLE> props;
  std::map<UINT_PTR, QTimer*> timers;
  CString text;                 // window text of plain windows
  HICON icons[2] = {};          // small and big icon (WM_SETICON); not owned
  int trackLine = 1, trackPage = 0;
  QWidget* buddy = nullptr;
  // A top-level window that draws its own frame (AfxSetOwnFrame): frameless
  // to the window system, its client area is `client`, inset by ncInsets
  // (left, top, right, bottom) from the widget's edges; what WM_NCPAINT drew
  // is kept in ncImage, window-sized.
  bool ownFrame = false;
  RECT ncInsets{};
  QImage ncImage;
  bool ncInvalid = false;
  // The window's own scroll bars, made when the style asks for one or the
  // program first sets one.
  std::shared_ptr<AfxScrollBars> bars;
};

// The client size of a window whose widget has the given size: less the
// scroll bars that show.
QSize AfxClientSizeOf(const AfxWindow* w, QSize widgetSize);
// Places the scroll bars along the widget's edges, above the children.
void AfxLayoutScrollBars(AfxWindow* w);
// The scroll code of a scroll bar's step and end actions (SB_ENDSCROLL for
// the others, thumb moves among them).
UINT AfxScrollCodeOfAction(int action);
// A plain window made with WS_HSCROLL or WS_VSCROLL shows those bars.
void AfxInitScrollBars(AfxWindow* w);


// The dynamic property in which an MDI sub-window keeps its rectangle of
// the normal state (Qt keeps its own privately).
inline constexpr char kAfxNormalGeometry[] = "afxNormalGeometry";
// Set on a dialog or sheet that placed itself while it initialised: the
// modal run leaves it where it is instead of centring it.
inline constexpr char kAfxPlacedByInit[] = "afxPlacedByInit";
// Set on an MDI sub-window that a button press activated (Qt activates it
// as the press gives focus, before the press is delivered) until the press
// has been handled.
inline constexpr char kAfxClickActivated[] = "afxClickActivated";

// A button pressed (msg WM_xBUTTONDOWN at pt in w's client) in a window of
// an MDI child that is not the active one: the child is told
// (WM_PARENTNOTIFY), activated, then asked whether the click goes on
// (WM_MOUSEACTIVATE). True when the click is eaten.
bool AfxMdiMouseActivate(AfxWindow* w, UINT msg, POINT pt);

// A window handle names a slot of the window table and the slot's
// generation, which grows when the slot's window is destroyed: a handle kept
// (or posted) past its window's end never names the window made next in that
// slot. AfxWin answers null for a handle that names no window record (a
// destroyed window's, or none ever made); the user-interface thread only.
// Messages posted from other threads carry the handle as it was and are
// checked here when they are dispatched, so a post reads no window data.
AfxWindow* AfxWin(HWND h);
inline HWND AfxHwnd(AfxWindow* w) { return w ? w->handle : nullptr; }
// The slot a handle names (a new window takes the slot last given back).
UINT AfxHandleSlot(HWND h);
AfxWindow* AfxWindowOf(const QWidget* w);
bool AfxIsLive(const AfxWindow* w);

// Qt events of a window made into messages; TRUE when the window consumed
// the event (a control's default processing leaves it to Qt).
bool AfxDispatchEvent(AfxWindow* w, QEvent* e);
// Paints a window that has a backing image (called from its paintEvent with
// the event's region, and with what the widget's painting is redirected to
// there and at what offset: QWidget::redirected's, null when none).
void AfxPaintBacking(AfxWindow* w, QWidget* widget, const QRegion& region, QPaintDevice* target = nullptr,
                     QPoint targetOffset = QPoint());
// The same from a widget's paintEvent.
#define AFX_PAINT_BACKING(win, e)                                \
  do {                                                           \
    QPoint afxOffset_;                                           \
    QPaintDevice* afxTarget_ = redirected(&afxOffset_);          \
    AfxPaintBacking(win, this, (e)->region(), afxTarget_, afxOffset_); \
  } while (0)
// The widget that stands for a window of the given class and style.
QWidget* AfxMakeControlWidget(AfxWindow* w, QWidget* parent, const CString& text);
// The default processing of a window class of the layer's own (the MDI
// client): consulted by every window of that class whichever object
// subclassed it, as the platform's class procedure is.
typedef LRESULT (*AfxClassDefProc)(AfxWindow* w, UINT msg, WPARAM wp, LPARAM lp, bool* handled);
void AfxSetClassDefProc(LPCSTR className, AfxClassDefProc proc);
// The virtual-key code of a Qt key (0 when there is none).
UINT AfxVirtualKey(int qtKey, bool keypad = false);
LRESULT AfxControlDefProc(AfxWindow* w, UINT msg, WPARAM wp, LPARAM lp, bool* handled);
// The list-view control (CListCtrl.h): its widget, and its messages (done
// false for what the common control handling takes).
QWidget* AfxMakeListView(AfxWindow* w, QWidget* parent);
LRESULT AfxListViewMessage(AfxWindow* w, UINT msg, WPARAM wp, LPARAM lp, bool* done);
// The tree-view control (CTreeCtrl.h) the same way.
QWidget* AfxMakeTreeView(AfxWindow* w, QWidget* parent);
LRESULT AfxTreeViewMessage(AfxWindow* w, UINT msg, WPARAM wp, LPARAM lp, bool* done);
// An edit control takes the colours its parent answers to WM_CTLCOLOREDIT
// (when shown and when invalidated).
void AfxAskEditColors(AfxWindow* w);
void AfxApplyFont(AfxWindow* w);

// Shows a dialog-like window centred on its owner (or the work area) and
// runs a local loop until *result is set and the loop is ended through
// *loop; `started` runs once inside the loop (the tests' hook).
// A modal dialog or message box is about to take the input: the window
// that holds the mouse capture (else the one with the focus) hears
// WM_CANCELMODE and the capture ends, as the platform does.
void AfxCancelMode();
void AfxRunModal(CWnd* wnd, CWnd* owner, int* result, void** loop, std::function<void()> started);
int AfxLeftOpenDialogGrace();   // AfxSetLeftOpenDialogGrace's value

// A new object of the control's class (CButton for "Button" ...).
CWnd* AfxNewControlObject(LPCSTR className);

// The widget of a dialog or a property sheet: its own painting goes through
// the backing image; Esc and the close box become IDCANCEL, Enter the
// default button.
class AfxDialogWidget : public QDialog {
public:
  explicit AfxDialogWidget(QWidget* parent) : QDialog(parent) {}
  AfxWindow* win = nullptr;

protected:
  bool event(QEvent* e) override;
  void paintEvent(QPaintEvent* e) override { AFX_PAINT_BACKING(win, e); }
  void keyPressEvent(QKeyEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void reject() override;
};

// A plain window: all painting goes through the backing image.
class AfxHostWidget : public QWidget {
public:
  explicit AfxHostWidget(QWidget* parent) : QWidget(parent) {}
  AfxWindow* win = nullptr;

protected:
  bool event(QEvent* e) override;
  void paintEvent(QPaintEvent*) override;
};

// The client area of a window with its own frame: it shows the window's
// backing image; mouse events pass on to the window's widget.
class AfxClientAreaWidget : public QWidget {
public:
  explicit AfxClientAreaWidget(QWidget* parent) : QWidget(parent) {}
  AfxWindow* win = nullptr;

protected:
  void paintEvent(QPaintEvent* e) override { AFX_PAINT_BACKING(win, e); }
};
