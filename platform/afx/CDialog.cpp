/*
 * Builds dialogs from resource templates as Qt-backed windows, runs them modally or modeless, and
 * moves values between controls and variables. CreateFromTemplate measures the font to get the
 * base units, creates the window and its controls, and then sends WM_INITDIALOG, so the
 * initialisation code finds the controls in place. Escape, the close box and WM_CLOSE all turn
 * into an IDCANCEL command, which OnCmdMsg hands to OnCancel unless a message map takes it. A
 * modal run lasts while its result is -1: EndDialog stores the result and stops the event loop,
 * and DoModal destroys the window afterwards.
 */
#include "CDialog.h"

#include "CListCtrl.h"
#include "CTreeCtrl.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QEventLoop>
#include <QKeyEvent>
#include <QTimer>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "AfxAccel.h"
#include "AfxCtrl.h"
#include "AfxDialogFace.h"
#include "AfxGdiImpl.h"
#include "AfxMsgBox.h"
#include "AfxResImpl.h"
#include "AfxText.h"
#include "AfxPlacement.h"
#include "AfxWndImpl.h"
#include "win32/Resources.h"

namespace {
// While this is set, DoModal passes it to AfxRunModal, which calls it from inside the running
// loop, so it can drive the open dialog.
std::function<void(CDialog*)> g_modalHook;

// Rows for templates without coordinates: labels beside the field that
// follows them, groups and other controls on their own rows, push buttons in
// a row at the bottom.
void AutoLayout(std::vector<ResDialogItem>& items) {
  // Positions are in dialog units. A label followed by an edit at y = 7 gives the label y 9 and
  // the edit y 7, and the next row starts at 23.
  short y = 7;
  std::vector<ResDialogItem*> buttons;
  for (size_t i = 0; i < items.size(); ++i) {
    ResDialogItem& it = items[i];
    ResControlKind k = ResGetControlKind(it);
    if (k == RESCTL_PUSHBUTTON || k == RESCTL_DEFPUSHBUTTON) {
      // Buttons are only collected here, since their row lies below the last control wherever they
      // stand in the template.
      buttons.push_back(&it);
      continue;
    }
    short h = (k == RESCTL_LISTBOX) ? 60 : (k == RESCTL_GROUPBOX ? 12 : 12);
    if (k == RESCTL_LABEL && i + 1 < items.size()) {
      ResControlKind nk = ResGetControlKind(items[i + 1]);
      if (nk == RESCTL_EDIT || nk == RESCTL_COMBOBOX || nk == RESCTL_TRACKBAR) {
        it.x = 7, it.y = (short)(y + 2), it.cx = 60, it.cy = 8;
        // Stepping i takes the field out of the outer loop, which would otherwise place it again
        // on a row of its own.
        ResDialogItem& f = items[++i];
        f.x = 70, f.y = y, f.cx = 80, f.cy = 12;
        y = (short)(y + 16);
        continue;
      }
    }
    it.x = 7, it.y = y, it.cx = 143, it.cy = h;
    y = (short)(y + h + 4);
  }
  // The buttons keep their template order from left to right: the first at x = 7, the second at
  // 61.
  short x = 7;
  for (auto* b : buttons) {
    b->x = x, b->y = (short)(y + 4), b->cx = 50, b->cy = 14;
    x = (short)(x + 54);
  }
}
}  // namespace

// Returns a new object that has no window yet; the caller creates the window or deletes the
// object. Class names compare without regard to case, and a null or unknown name gives a plain
// CWnd.
CWnd* AfxNewControlObject(LPCSTR cls) {
  // The object of the control's own class, so that code may treat the
  // window GetDlgItem gives as what it is.
  std::string c = cls ? cls : "";
  if (lstrcmpi(c.c_str(), "Button") == 0) return new CButton;
  if (lstrcmpi(c.c_str(), "Edit") == 0) return new CEdit;
  if (lstrcmpi(c.c_str(), "ListBox") == 0) return new CListBox;
  if (lstrcmpi(c.c_str(), "ComboBox") == 0) return new CComboBox;
  if (lstrcmpi(c.c_str(), "Static") == 0) return new CStatic;
  if (lstrcmpi(c.c_str(), "msctls_trackbar32") == 0) return new CSliderCtrl;
  if (lstrcmpi(c.c_str(), "msctls_updown32") == 0) return new CSpinButtonCtrl;
  if (lstrcmpi(c.c_str(), "msctls_progress32") == 0) return new CProgressCtrl;
  if (lstrcmpi(c.c_str(), "ScrollBar") == 0) return new CScrollBar;
  if (lstrcmpi(c.c_str(), WC_LISTVIEW) == 0) return new CListCtrl;
  if (lstrcmpi(c.c_str(), WC_TREEVIEW) == 0) return new CTreeCtrl;
  return new CWnd;
}

// win is set only once the window exists, so events that arrive during creation go straight to Qt.
// Close events are left to Qt as well, because closeEvent turns them into WM_CLOSE.
bool AfxDialogWidget::event(QEvent* e) {
  if (win && e->type() != QEvent::Close && AfxDispatchEvent(win, e)) return true;
  return QDialog::event(e);
}

namespace {
// The dialog manager's keys: Escape is Cancel, Enter the default button.
// TRUE when the key was one of them.
bool DialogKey(AfxWindow* win, UINT vk) {
  HWND h = AfxHwnd(win);
  if (vk == VK_ESCAPE) {
    ::SendMessage(h, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    return true;
  }
  if (vk == VK_RETURN) {
    CDialog* d = dynamic_cast<CDialog*>(win->wnd);
    // GetDefID carries the id in its low word only. A window that is not a CDialog falls back to
    // IDOK.
    UINT id = d ? LOWORD(d->GetDefID()) : IDOK;
    CWnd* b = win->wnd->GetDlgItem((int)id);
    // A disabled default button swallows Enter without a command. When no control has the id, the
    // command is still sent, with a null control handle.
    if (!b || b->IsWindowEnabled())
      ::SendMessage(h, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)(b ? b->m_hWnd : nullptr));
    return true;
  }
  return false;
}
}  // namespace

namespace {
bool IsDialogKind(CWnd* w, const char* cls) {
  char c[32] = {};
  w->GetClassName(c, sizeof c);
  return lstrcmpi(c, cls) == 0;
}

bool CanFocus(CWnd* w) { return w->IsWindowVisible() && w->IsWindowEnabled(); }

// The control is asked for its kind, as the class name "Button" alone does not tell a radio button
// from a push button or a check box.
bool IsRadioButton(CWnd* w) { return (w->SendMessage(WM_GETDLGCODE) & DLGC_RADIOBUTTON) != 0; }

// The radio buttons of w's group: from the control with WS_GROUP at or
// before it up to the next one with WS_GROUP.
std::vector<CWnd*> GroupOf(const std::vector<CWnd*>& all, CWnd* w) {
  // For A (WS_GROUP), B, C and an edit with WS_GROUP, asking for B walks back to A and forward to
  // the edit, giving A, B, C. Without any WS_GROUP before w the group starts at the first control.
  auto it = std::find(all.begin(), all.end(), w);
  if (it == all.end()) return {w};
  auto first = it;
  while (first != all.begin() && !((*first)->GetStyle() & WS_GROUP)) --first;
  std::vector<CWnd*> out;
  for (auto j = first; j != all.end(); ++j) {
    if (j != first && ((*j)->GetStyle() & WS_GROUP)) break;
    if (IsRadioButton(*j)) out.push_back(*j);
  }
  return out;
}

// An edit gets its whole text selected, so that typing replaces it.
void FocusControl(CWnd* c) {
  c->SetFocus();
  if (IsDialogKind(c, "Edit")) c->SendMessage(EM_SETSEL, 0, -1);
}

// The mnemonic character of a text ("&x"; "&&" is an ampersand), else 0.
char Mnemonic(const CString& text) {
  // "Save && &Exit" gives 'E': the pair is skipped whole, so its second '&' is not taken for a
  // marker. The bound leaves out a '&' at the very end, which has no character after it.
  for (int i = 0; i + 1 < text.GetLength(); ++i) {
    if (text[i] != '&') continue;
    if (text[i + 1] == '&') {
      ++i;
      continue;
    }
    return (char)toupper((unsigned char)text[i + 1]);
  }
  return 0;
}
}  // namespace

// Handles Alt with a letter or digit, Tab, and the arrows inside a radio group. TRUE means the key
// is used up; FALSE lets it travel on to the control. Enter and Escape are not treated here but in
// DialogKey.
BOOL CDialog::PreTranslateMessage(MSG* msg) {
  if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN) return FALSE;
  CWnd* focus = CWnd::GetFocus();
  if (!focus || !m_hWnd) return FALSE;
  // Only the dialog's own controls: a child dialog (a property page) keeps
  // its controls' keys to itself and to Qt.
  std::vector<CWnd*> all;
  for (CWnd* c = GetWindow(GW_CHILD); c; c = c->GetWindow(GW_HWNDNEXT)) {
    if (dynamic_cast<CDialog*>(c)) return FALSE;
    all.push_back(c);
  }
  // The control that has the focus, or the one whose inner widget has it.
  CWnd* ctl = nullptr;
  // ctl stays null when the focus is on the dialog itself or outside it. Tab and the arrows are
  // then passed on, while the mnemonics below still work.
  for (CWnd* c = focus; c; c = c->GetParent()) {
    if (c->GetParent() == this) {
      ctl = c;
      break;
    }
    if (c == this) break;
  }
  const UINT vk = (UINT)msg->wParam;
  const bool ctrl = GetKeyState(VK_CONTROL) < 0, shift = GetKeyState(VK_SHIFT) < 0;
  if (msg->message == WM_SYSKEYDOWN) {
    // The virtual key codes of letters and digits equal their upper-case ASCII characters, which
    // is why vk can be compared with what Mnemonic returns.
    if (!((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9'))) return FALSE;
    for (size_t i = 0; i < all.size(); ++i) {
      CWnd* label = all[i];
      if (!IsDialogKind(label, "Static") || !label->IsWindowVisible()) continue;
      CString text;
      label->GetWindowText(text);
      if (Mnemonic(text) != (char)vk) continue;
      // The label's target is the first later control that is not a Static and can take the focus,
      // so hidden or disabled ones are passed over. If there is none, the search goes on with the
      // next label bearing the same mnemonic.
      for (size_t j = i + 1; j < all.size(); ++j) {
        if (IsDialogKind(all[j], "Static") || !CanFocus(all[j])) continue;
        FocusControl(all[j]);
        return TRUE;
      }
    }
    return FALSE;
  }
  if (!ctl || ctrl) return FALSE;
  // The control says which keys it wants for itself; those it claims must not move the focus.
  const UINT code = (UINT)ctl->SendMessage(WM_GETDLGCODE);
  if (vk == VK_TAB) {
    if (code & (DLGC_WANTTAB | DLGC_WANTALLKEYS)) return FALSE;
    auto at = std::find(all.begin(), all.end(), ctl);
    if (at == all.end()) return FALSE;
    const size_t n = all.size(), from = (size_t)(at - all.begin());
    // A radio group counts as one stop: stepping over the group's other
    // buttons, and entering it at its checked one.
    std::vector<CWnd*> mine = IsRadioButton(ctl) ? GroupOf(all, ctl) : std::vector<CWnd*>{ctl};
    for (size_t k = 1; k < n; ++k) {
      // Adding n before subtracting k keeps the unsigned value from wrapping below zero. With n =
      // 5 and from = 1, Shift+Tab visits 0, 4, 3, 2.
      CWnd* c = all[shift ? (from + n - k) % n : (from + k) % n];
      if (std::find(mine.begin(), mine.end(), c) != mine.end()) continue;
      std::vector<CWnd*> group = IsRadioButton(c) ? GroupOf(all, c) : std::vector<CWnd*>{c};
      if (IsRadioButton(c)) {
        // One button with WS_TABSTOP makes the whole group reachable, since the checked button
        // need not be the one that carries the style.
        bool stop = false;
        for (CWnd* g : group) stop = stop || (g->GetStyle() & WS_TABSTOP);
        if (!stop) continue;
        CWnd* checked = nullptr;
        for (CWnd* g : group)
          if (!checked && CanFocus(g) && g->SendMessage(BM_GETCHECK) == BST_CHECKED) checked = g;
        if (!checked) {
          // With nothing checked, the group is entered only at a button that is itself a tab stop;
          // otherwise the search moves on to the group's next button.
          if (!(c->GetStyle() & WS_TABSTOP) || !CanFocus(c)) continue;
          checked = c;
        }
        FocusControl(checked);
        return TRUE;
      }
      if (!(c->GetStyle() & WS_TABSTOP) || !CanFocus(c)) continue;
      FocusControl(c);
      return TRUE;
    }
    // The key is used up even when there is nowhere to go, so Qt does not move the focus by its
    // own order.
    return TRUE;
  }
  if (vk == VK_UP || vk == VK_DOWN || vk == VK_LEFT || vk == VK_RIGHT) {
    if (!(code & DLGC_RADIOBUTTON) || (code & (DLGC_WANTARROWS | DLGC_WANTALLKEYS))) return FALSE;
    // ctl has just answered as a radio button, so it is a member of its own group and the search
    // below finds it.
    std::vector<CWnd*> group = GroupOf(all, ctl);
    const bool back = vk == VK_UP || vk == VK_LEFT;
    auto at = std::find(group.begin(), group.end(), ctl);
    const size_t n = group.size(), from = (size_t)(at - group.begin());
    // The arrows wrap round within the group and never leave it. If no other button can take the
    // focus, the key is still used up.
    for (size_t k = 1; k < n; ++k) {
      CWnd* c = group[back ? (from + n - k) % n : (from + k) % n];
      if (!CanFocus(c)) continue;
      c->SetFocus();
      // An automatic button is chosen as it gets the focus.
      if ((c->GetStyle() & BS_TYPEMASK) == BS_AUTORADIOBUTTON) c->SendMessage(BM_CLICK);
      return TRUE;
    }
    return TRUE;
  }
  return FALSE;
}

void AfxDialogWidget::keyPressEvent(QKeyEvent* e) {
  if (!AfxIsLive(win)) return;
  // This must come before QDialog's handler, which has its own meaning for Enter and Escape and
  // would bypass the dialog's commands.
  if (DialogKey(win, AfxVirtualKey(e->key()))) return;
  QDialog::keyPressEvent(e);
}

void AfxDialogWidget::closeEvent(QCloseEvent* e) {
  // Ignoring the event keeps Qt from closing the widget. WM_CLOSE becomes an IDCANCEL command, so
  // an overridden OnCancel can keep the dialog open.
  e->ignore();
  if (AfxIsLive(win)) ::SendMessage(AfxHwnd(win), WM_CLOSE, 0, 0);
}

// QDialog::reject is not called, since it would hide the dialog without EndDialog and leave the
// modal run waiting for a result.
void AfxDialogWidget::reject() {
  if (AfxIsLive(win)) ::SendMessage(AfxHwnd(win), WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
}

// Set on a dialog that moved itself in OnInitDialog: the modal run leaves
// it where it went rather than centring it.
constexpr const char* kPlacedProp = kAfxPlacedByInit;

// *result must be -1 on entry; any other value counts as already ended. *loopOut points at a loop
// on this function's stack, so it is valid only during the run and is cleared at the end.
void AfxRunModal(CWnd* wnd, CWnd* owner, int* result, void** loopOut, std::function<void()> started) {
  AfxCancelMode();
  CRect me, area;
  wnd->GetWindowRect(&me);
  if (owner && owner->m_hWnd) owner->GetWindowRect(&area);
  else SystemParametersInfo(SPI_GETWORKAREA, 0, &area, 0);
  // Centres over the owner, or over the work area without one. An owner from x = 100 to 500 puts a
  // dialog 200 wide at 100 + (400 - 200) / 2 = 200.
  if (!GetProp(wnd->m_hWnd, kPlacedProp))
    wnd->MoveWindow(area.left + (area.Width() - me.Width()) / 2, area.top + (area.Height() - me.Height()) / 2,
                    me.Width(), me.Height());
  wnd->ShowWindow(SW_SHOW);
  if (!started && AfxNobodyToAnswer()) {
    // Nothing drives the dialog and no one can see it: it is cancelled as a
    // user's Cancel would, so an unattended run never waits on it (as a
    // message box answers its default button).
    if (*result == -1) ::SendMessage(wnd->m_hWnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    // The command handler may have declined to end the dialog, so the result is set here for the
    // caller to get an answer.
    if (*result == -1) *result = IDCANCEL;
    return;
  }
  QEventLoop loop;
  *loopOut = &loop;
  // Tied to the loop: a dialog that ends before the call comes (or never
  // runs its loop) cancels it, rather than leaving it to find a dialog gone.
  if (started) {
    // The handle is captured rather than the object, so that IsWindow can later tell whether the
    // window still exists.
    HWND h = wnd->m_hWnd;
    QTimer::singleShot(0, &loop, [started, h, result, &loop] {
      started();
      // A test's hook that returns with the dialog still open (a failed
      // assertion before its last press) must not leave the run waiting for
      // ever: offscreen the dialog is cancelled some seconds later.
      if (*result == -1 && AfxNobodyToAnswer())
        QTimer::singleShot(AfxLeftOpenDialogGrace(), &loop, [h, result, &loop] {
          if (*result != -1) return;
          fprintf(stderr, "A modal dialog that its test left open was cancelled.\n");
          if (::IsWindow(h)) ::SendMessage(h, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
          // The dialog refused the cancel or its window is gone, so nobody else will stop the
          // loop.
          if (*result == -1) {
            *result = IDCANCEL;
            loop.exit(IDCANCEL);
          }
        });
    });
  }
  // Showing the window can run handlers that end the dialog at once. An exit asked for before exec
  // has no effect, so starting the loop then would wait for an end that has already happened.
  if (*result == -1) loop.exec();
  *loopOut = nullptr;
}

// For code that places a dialog itself: AfxRunModal then skips the centring.
void AfxKeepPlacement(HWND hWnd) {
  if (hWnd) SetProp(hWnd, kPlacedProp, (HANDLE)1);
}

void CDialog::SetModalHook(std::function<void(CDialog*)> hook) { g_modalHook = std::move(hook); }

CDialog::~CDialog() {
  // The derived part of the object is already gone here, so overrides in a derived class do not
  // see the messages of this destruction. A class that needs them must destroy the window earlier.
  if (m_hWnd) DestroyWindow();
}

void CDialog::MapDialogRect(LPRECT r) const { AfxMapDialogUnits(r, m_baseX, m_baseY); }

// Horizontal units are quarters of baseX, vertical ones eighths of baseY, and MulDiv rounds to
// nearest. With bases 6 and 13, x = 7 becomes 11 (10.5) and y = 14 becomes 23 (22.75).
void AfxMapDialogUnits(LPRECT r, int baseX, int baseY) {
  r->left = MulDiv(r->left, baseX, 4);
  r->right = MulDiv(r->right, baseX, 4);
  r->top = MulDiv(r->top, baseY, 8);
  r->bottom = MulDiv(r->bottom, baseY, 8);
}

// face->font must point at a font object before the call; its old font is deleted and replaced.
// The base units, the items and the pixel size are results.
void AfxPrepareDialogFace(const ResDialog* t, AfxDialogFace* face) {
  // The dialog's font and its base units.
  LOGFONT lf = AfxDefaultLogFont();
  if ((t->dwStyle & DS_SETFONT) && t->pszFontName && *t->pszFontName) {
    // Points become pixels at 96 to the inch, and the minus sign asks for character height rather
    // than cell height: 8 points give -11.
    lf.lfHeight = -MulDiv(t->wPointSize, 96, 72);
    if (t->wWeight) lf.lfWeight = t->wWeight;
    lf.lfItalic = t->bItalic;
    lf.lfCharSet = t->bCharSet;
    strncpy(lf.lfFaceName, t->pszFontName, LF_FACESIZE - 1);
  }
  face->font->DeleteObject();
  face->font->CreateFontIndirect(&lf);
  {
    // The image only gives the context something to work on while the text is measured; nothing is
    // drawn.
    QImage scratch(1, 1, QImage::Format_RGB32);
    CImageDC dc(&scratch);
    dc.SelectObject(face->font);
    TEXTMETRIC tm;
    dc.GetTextMetrics(&tm);
    CSize s = dc.GetTextExtent("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 52);
    // The average letter width, rounded: 52 letters divided by 26 give twice the average. A width
    // of 338 gives 13, then (13 + 1) / 2 = 7.
    face->baseX = (s.cx / 26 + 1) / 2;
    face->baseY = tm.tmHeight;
  }
  // The items are copied, so AutoLayout can write coordinates without touching the template.
  face->items.assign(t->pItems, t->pItems + t->nItems);
  std::vector<ResDialogItem>& items = face->items;
  // A template without controls (a frame's page, a host) keeps its own size.
  bool placed = items.empty() ||
                std::any_of(items.begin(), items.end(), [](const ResDialogItem& i) { return i.cx || i.cy; });
  if (!placed) AutoLayout(items);
  CRect rc(t->x, t->y, t->x + t->cx, t->y + t->cy);
  if (!placed) {
    // The template's height says nothing about the rows just laid out, so it is worked out from
    // the lowest control plus a margin of 7. One label with its field and one button end at 41,
    // which gives 48. The width of at least 157 is the 143 of a full row with 7 on each side.
    short bottom = 0;
    for (auto& i : items) bottom = std::max<short>(bottom, (short)(i.y + i.cy));
    rc.bottom = rc.top + bottom + 7;
    rc.right = rc.left + std::max<short>(t->cx, 157);
  }
  AfxMapDialogUnits(&rc, face->baseX, face->baseY);
  face->size = CSize(rc.Width(), rc.Height());
}

// Creates the controls in template order and returns the id of the last default push button, or 0
// if there is none.
UINT AfxCreateDialogControls(CWnd* host, const AfxDialogFace& face) {
  UINT defId = 0;
  for (auto& it : face.items) {
    CRect r(it.x, it.y, it.x + it.cx, it.y + it.cy);
    AfxMapDialogUnits(&r, face.baseX, face.baseY);
    CWnd* ctl = AfxNewControlObject(it.pszClass);
    ctl->m_tempObject = true;
    CString text = it.bTextIsId ? CString() : CString(it.pszText ? it.pszText : "");
    // The window is created hidden and shown only after its font is applied, so it does not first
    // appear in another one. A control that cannot be created is dropped and the rest of the
    // dialog goes on.
    if (!ctl->AfxCreateWindow(it.dwExStyle, it.pszClass, text, it.dwStyle & ~WS_VISIBLE, r, host, (UINT)it.nId,
                              nullptr)) {
      delete ctl;
      continue;
    }
    AfxWindow* cw = AfxWin(ctl->m_hWnd);
    cw->font = face.font->m_hObject;
    cw->codePage = AfxCodePageOfCharSet(cw->font->font.lfCharSet);
    AfxApplyFont(cw);
    if (ResGetControlKind(it) == RESCTL_DEFPUSHBUTTON) defId = (UINT)it.nId;
    if (it.dwStyle & WS_VISIBLE) cw->widget->show();
  }
  return defId;
}

BOOL CDialog::CreateFromTemplate(UINT templateId, CWnd* parent, bool asChild) {
  AfxEnsureApplication();
  // The dialog manager's keys come through the message filter.
  AfxInstallMessageFilter();
  // A template set on the object takes precedence over the id.
  const ResDialog* t = m_pTemplate ? m_pTemplate : AfxFindDialogResource(templateId);
  if (!t) return FALSE;
  m_nTemplateId = templateId;
  AfxDialogFace face;
  face.font = &m_font;
  AfxPrepareDialogFace(t, &face);
  m_baseX = face.baseX;
  m_baseY = face.baseY;
  DWORD style = t->dwStyle & ~WS_VISIBLE;
  // A child dialog sits inside its parent, so it loses the popup, caption, frame and system menu
  // styles.
  if (asChild) style = (style & ~(WS_POPUP | WS_CAPTION | DS_MODALFRAME | WS_SYSMENU)) | WS_CHILD | DS_CONTROL;
  QWidget* pw = parent && !asChild ? parent->AfxGetWidget() : nullptr;
  AfxDialogWidget* widget = asChild ? nullptr : new AfxDialogWidget(pw);
  QWidget* w = widget;
  if (asChild) {
    auto* host = new AfxHostWidget(parent ? parent->AfxGetWidget() : nullptr);
    w = host;
  }
  if (widget) {
    widget->setWindowTitle(AfxToQString(t->pszCaption ? t->pszCaption : ""));
    widget->setSizeGripEnabled(false);
  }
  CRect wr(0, 0, face.size.cx, face.size.cy);
  if (!AfxCreateWindow(t->dwExStyle, "#32770", t->pszCaption, style, wr, asChild ? parent : nullptr, 0, w)) return FALSE;
  AfxWindow* win = AfxWin(m_hWnd);
  if (widget) widget->win = win;
  else static_cast<AfxHostWidget*>(w)->win = win;
  win->background = GetSysColorBrush(COLOR_BTNFACE);
  win->font = m_font.m_hObject;
  AfxApplyFont(win);
  if (!asChild) win->parent = nullptr;
  w->setFixedSize(face.size.cx, face.size.cy);
  m_pParentWnd = parent;
  // Without a default push button in the template, m_defId keeps the value it had.
  if (UINT defId = AfxCreateDialogControls(this, face)) m_defId = defId;
  // The initialisation: controls are loaded, then focus goes to the first tab stop.
  BOOL focusDefault = (BOOL)SendMessage(WM_INITDIALOG, 0, 0);
  // The initialisation may have destroyed the window, and win with it, so this check must come
  // before win is used again.
  if (!IsWindow()) return FALSE;
  // TRUE asks for the focus on the first enabled tab stop; an OnInitDialog that sets the focus
  // itself returns FALSE to keep it.
  if (focusDefault)
    for (auto* c : win->children)
      if (AfxIsLive(c) && (c->style & WS_TABSTOP) && c->widget && c->widget->isEnabled()) {
        c->wnd->SetFocus();
        break;
      }
  return TRUE;
}

// Returns while the dialog is still open, so the object must outlive this call. EndDialog only
// hides such a dialog; its window stays until it is destroyed.
BOOL CDialog::Create(UINT templateId, CWnd* parent) {
  m_bModal = false;
  if (!CreateFromTemplate(templateId, parent, false)) return FALSE;
  AfxWindow* w = AfxWin(m_hWnd);
  if (w && (w->style & WS_VISIBLE)) ShowWindow(SW_SHOW);
  return TRUE;
}

// Returns -1 when the dialog could not be created. As -1 also marks a dialog that is still open,
// it is not usable as a result for EndDialog.
INT_PTR CDialog::DoModal() {
  m_bModal = true;
  m_nModalResult = -1;
  if (!CreateFromTemplate(m_nTemplateId, m_pParentWnd, false)) return -1;
  if (m_nModalResult != -1) {   // ended during initialisation
    if (m_hWnd) DestroyWindow();
    return m_nModalResult;
  }
  // A copy, so that a hook set while this dialog is open does not replace the one it runs with.
  auto hook = g_modalHook;
  AfxRunModal(this, m_pParentWnd, &m_nModalResult, &m_pLoop, hook ? std::function<void()>([this, hook] { hook(this); }) : nullptr);
  if (m_hWnd) DestroyWindow();
  return m_nModalResult;
}

// Does not destroy the window, so a handler may still use the controls after calling it. During
// initialisation there is no loop yet and the stored result alone tells DoModal to stop.
void CDialog::EndDialog(int result) {
  m_nModalResult = result;
  if (m_bModal) {
    if (m_pLoop) static_cast<QEventLoop*>(m_pLoop)->exit(result);
    if (m_hWnd) ShowWindow(SW_HIDE);
  } else if (m_hWnd) {
    ShowWindow(SW_HIDE);
  }
}

BOOL CDialog::OnInitDialog() {
  UpdateData(FALSE);
  return TRUE;
}

void CDialog::OnOK() {
  // A field that fails its check keeps the dialog open.
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

// TRUE reads the controls into the variables, FALSE writes them out. Fail leaves DoDataExchange by
// an exception, so the fields exchanged before the failing one have already been stored.
BOOL CDialog::UpdateData(BOOL save) {
  CDataExchange dx(this, save);
  try {
    DoDataExchange(&dx);
  } catch (CUserException&) {
    return FALSE;
  }
  return TRUE;
}

// Follows Qt's focus chain, not the WS_TABSTOP order that the Tab key uses in PreTranslateMessage.
void CDialog::NextDlgCtrl() const {
  if (QWidget* w = QApplication::focusWidget())
    if (QWidget* n = w->nextInFocusChain()) n->setFocus(Qt::TabFocusReason);
}

void CDialog::GotoDlgCtrl(CWnd* ctl) {
  if (ctl) {
    ctl->SetFocus();
    char cls[32];
    ctl->GetClassName(cls, sizeof cls);
    if (lstrcmpi(cls, "Edit") == 0) ctl->SendMessage(EM_SETSEL, 0, -1);
  }
}

void CDialog::SetDefID(UINT id) { m_defId = id; }
DWORD CDialog::GetDefID() const { return MAKELONG(m_defId, 0x534B); }

BOOL CDialog::OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) {
  // Message-map entries come first, so a class that maps IDOK or IDCANCEL replaces the default
  // handling below.
  if (CWnd::OnCmdMsg(id, code, extra, handlerInfo)) return TRUE;
  // With handlerInfo the caller only asks who would handle the command, so nothing may be run.
  if (code != CN_COMMAND || handlerInfo) return FALSE;
  if (id == IDOK) {
    OnOK();
    return TRUE;
  }
  if (id == IDCANCEL) {
    OnCancel();
    return TRUE;
  }
  return FALSE;
}

BOOL CDialog::OnWndMsg(UINT msg, WPARAM w, LPARAM l, LRESULT* result) {
  if (msg == WM_INITDIALOG) {
    CRect before, after;
    GetWindowRect(&before);
    auto it = CWnd::OnWndMsg(msg, w, l, result);   // a message-map entry may take it
    if (!it) *result = OnInitDialog();
    // A dialog that placed itself while it initialised stays there.
    GetWindowRect(&after);
    // Only the corner is compared, so a dialog that changed just its size is still centred. The
    // handle is checked because OnInitDialog may have destroyed the window.
    if (m_hWnd && after.TopLeft() != before.TopLeft()) SetProp(m_hWnd, kPlacedProp, (HANDLE)1);
    return TRUE;
  }
  return CWnd::OnWndMsg(msg, w, l, result);
}

LRESULT CDialog::DefWindowProc(UINT msg, WPARAM w, LPARAM l) {
  // Keys no control took reach the dialog as its own key messages.
  if (msg == WM_KEYDOWN && (w == VK_ESCAPE || w == VK_RETURN) && AfxIsLive(AfxWin(m_hWnd)) && DialogKey(AfxWin(m_hWnd), (UINT)w))
    return 0;
  // Closing is a Cancel, not a destruction; OnCancel decides what happens to the window.
  if (msg == WM_CLOSE) {
    SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    return 0;
  }
  return CWnd::DefWindowProc(msg, w, l);
}

// ---- data exchange

HWND CDataExchange::PrepareCtrl(int id) {
  // Remembered so that Fail can put the focus on the control whose value was refused.
  m_idLastControl = id;
  m_bEditLastControl = FALSE;
  CWnd* c = m_pDlgWnd->GetDlgItem(id);
  return c ? c->m_hWnd : nullptr;
}

HWND CDataExchange::PrepareEditCtrl(int id) {
  HWND h = PrepareCtrl(id);
  // Set after PrepareCtrl, which clears it.
  m_bEditLastControl = TRUE;
  return h;
}

// Never returns: the exception ends the exchange in UpdateData. A message for the user has to be
// shown before the call.
void CDataExchange::Fail() {
  if (!m_bSaveAndValidate) throw CUserException();
  if (CWnd* c = m_pDlgWnd->GetDlgItem(m_idLastControl)) {
    c->SetFocus();
    if (m_bEditLastControl) c->SendMessage(EM_SETSEL, 0, -1);
  }
  throw CUserException();
}

void DDX_Text(CDataExchange* dx, int id, CString& value) {
  HWND h = dx->PrepareEditCtrl(id);
  CWnd* c = CWnd::FromHandle(h);
  if (!c) return;
  if (dx->m_bSaveAndValidate) c->GetWindowText(value);
  else c->SetWindowText(value);
}

void DDX_Text(CDataExchange* dx, int id, int& value) {
  HWND h = dx->PrepareEditCtrl(id);
  CWnd* c = CWnd::FromHandle(h);
  if (!c) return;
  if (dx->m_bSaveAndValidate) {
    CString s;
    c->GetWindowText(s);
    s.Trim();
    char* end = nullptr;
    long v = strtol(s, &end, 10);
    // strtol stops at the first character it cannot use, so "12a" leaves end at 'a' and is
    // refused. Empty text leaves end at the terminator and needs its own test.
    if (s.IsEmpty() || *end) {
      AfxMessageBox("Please enter an integer.", MB_ICONEXCLAMATION);
      dx->Fail();
    }
    value = (int)v;
  } else {
    CString s;
    s.Format("%d", value);
    c->SetWindowText(s);
  }
}

void DDX_Check(CDataExchange* dx, int id, int& value) {
  CWnd* c = CWnd::FromHandle(dx->PrepareCtrl(id));
  if (!c) return;
  if (dx->m_bSaveAndValidate) value = (int)c->SendMessage(BM_GETCHECK);
  else c->SendMessage(BM_SETCHECK, (WPARAM)value);
}

// id names the first button, and value is the checked one's place among the group's radio buttons,
// or -1 for none. With the second of three checked, value is 1. Other controls in between are not
// counted.
void DDX_Radio(CDataExchange* dx, int id, int& value) {
  CWnd* c = CWnd::FromHandle(dx->PrepareCtrl(id));
  if (!c) return;
  if (dx->m_bSaveAndValidate) value = -1;
  int n = 0;
  for (CWnd* w = c; w; w = w->GetWindow(GW_HWNDNEXT)) {
    if (w != c && (w->GetStyle() & WS_GROUP)) break;
    if (!(w->SendMessage(WM_GETDLGCODE) & DLGC_RADIOBUTTON)) continue;
    if (dx->m_bSaveAndValidate) {
      if (w->SendMessage(BM_GETCHECK)) value = n;
    } else {
      // Every button is written, so a value of -1 clears the whole group.
      w->SendMessage(BM_SETCHECK, n == value);
    }
    ++n;
  }
}

void DDX_LBIndex(CDataExchange* dx, int id, int& index) {
  CWnd* c = CWnd::FromHandle(dx->PrepareCtrl(id));
  if (!c) return;
  if (dx->m_bSaveAndValidate) index = (int)c->SendMessage(LB_GETCURSEL);
  else c->SendMessage(LB_SETCURSEL, (WPARAM)index);
}

void DDX_CBIndex(CDataExchange* dx, int id, int& index) {
  CWnd* c = CWnd::FromHandle(dx->PrepareCtrl(id));
  if (!c) return;
  if (dx->m_bSaveAndValidate) index = (int)c->SendMessage(CB_GETCURSEL);
  else c->SendMessage(CB_SETCURSEL, (WPARAM)index);
}

void DDX_Slider(CDataExchange* dx, int id, int& value) {
  CWnd* c = CWnd::FromHandle(dx->PrepareCtrl(id));
  if (!c) return;
  if (dx->m_bSaveAndValidate) value = (int)c->SendMessage(TBM_GETPOS);
  else c->SendMessage(TBM_SETPOS, TRUE, value);
}

void DDX_Control(CDataExchange* dx, int id, CWnd& control) {
  // The exchange runs on each UpdateData, but a control can be attached only once.
  if (control.m_hWnd) return;
  control.SubclassDlgItem((UINT)id, dx->m_pDlgWnd);
}

// Both limits are allowed values, and nothing is checked while loading. Call it right after the
// DDX call of the same field, since Fail goes back to the last prepared control.
void DDV_MinMaxInt(CDataExchange* dx, int value, int min, int max) {
  if (!dx->m_bSaveAndValidate || (value >= min && value <= max)) return;
  CString s;
  s.Format("Please enter an integer between %d and %d.", min, max);
  AfxMessageBox(s, MB_ICONEXCLAMATION);
  dx->Fail();
}
