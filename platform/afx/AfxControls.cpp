// The Qt widgets behind the standard controls and their default message
// processing.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QSizeGrip>
#include <QMouseEvent>
#include <QIcon>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTextOption>
#include <algorithm>
#include <cstring>
#include <vector>

#include "AfxCtrl.h"
#include "CTabCtrl.h"
#include "AfxNotifyIcon.h"
#include "CGdiObject.h"
#include "AfxGdiImpl.h"
#include "AfxText.h"
#include "AfxWndImpl.h"
#include "win32/CodePage.h"

namespace {
// The role that holds a list box item's data value. Combo boxes keep theirs in Qt::UserRole, the
// role QComboBox itself uses for item data, so the two delegates read different roles.
constexpr int kDataRole = Qt::UserRole + 1;

// The button type is a number in the style's low bits, not a set of flags, so it is masked out and
// compared for equality.
DWORD ButtonType(const AfxWindow* w) { return w->style & BS_TYPEMASK; }
bool IsRadio(const AfxWindow* w) {
  return w->ctl == AfxCtl::Button && (ButtonType(w) == BS_RADIOBUTTON || ButtonType(w) == BS_AUTORADIOBUTTON);
}

// Sends WM_COMMAND to the parent with the control's id in the low word and the notification code
// in the high word. The parent's handler runs before this returns and may destroy the control, so
// a caller that uses w afterwards has to test AfxIsLive again. A dead window, or one without a
// parent, sends nothing.
void Notify(AfxWindow* w, UINT code) {
  if (!AfxIsLive(w) || !w->parent) return;
  ::SendMessage(AfxHwnd(w->parent), WM_COMMAND, MAKEWPARAM(w->id, code), (LPARAM)AfxHwnd(w));
}

// Text shown by a control: "&x" marks a mnemonic, "&&" is an ampersand.
QString ControlText(const CString& s, bool prefix) {
  QString q = AfxToQString(s);
  // Qt reads '&' in button text as a mnemonic mark, so without the prefix rule each one is doubled
  // to show as itself: "A&B" becomes "A&&B".
  if (!prefix) return q.replace("&", "&&");
  return q;
}
// With prefix set, the marks are taken out of the text: "&File" gives "File", "A&&B" gives "A&B",
// and a single '&' at the very end is dropped.
QString LabelText(const CString& s, bool prefix) {
  QString q = AfxToQString(s);
  if (!prefix) return q;
  QString out;
  for (int i = 0; i < q.size(); ++i) {
    if (q[i] == '&') {
      if (i + 1 < q.size() && q[i + 1] == '&') out += '&', ++i;
      continue;
    }
    out += q[i];
  }
  return out;
}

// The buttons of the radio group a button belongs to: from the first window
// with the group style at or before it up to the next one.
std::vector<AfxWindow*> RadioGroup(AfxWindow* w) {
  std::vector<AfxWindow*> out;
  // Without a parent there are no siblings to search, so the button is its own group.
  if (!w->parent) return {w};
  auto& sib = w->parent->children;
  auto it = std::find(sib.begin(), sib.end(), w);
  auto first = it;
  while (first != sib.begin() && !((*first)->style & WS_GROUP)) --first;
  // The window that opens the group belongs to it, and the next one with WS_GROUP ends it. Other
  // kinds of control in between are passed over without ending the group. For radio buttons A
  // (WS_GROUP), B and C (WS_GROUP), asking for B gives A and B.
  for (auto j = first; j != sib.end(); ++j) {
    if (j != first && ((*j)->style & WS_GROUP)) break;
    if (IsRadio(*j)) out.push_back(*j);
  }
  return out;
}

// Has the parent paint one item into an off-screen image: the image is wrapped in a DC,
// WM_DRAWITEM goes out with a DRAWITEMSTRUCT, and whatever the owner drew is returned. The struct
// and the DC last only for this call, so the owner must not keep them. Without a parent the plain
// background comes back, button face for buttons and the window colour otherwise.
QImage DrawItemImage(AfxWindow* w, QSize size, UINT type, UINT item, UINT state, const QRect& rc, ULONG_PTR data) {
  // At the screen's resolution: the item is drawn in logical units, sharp.
  const qreal dpr = w->widget ? w->widget->devicePixelRatioF() : 1.0;
  // A size of zero is raised to 1 by 1, as an empty image cannot be painted on. At a pixel ratio
  // of 2 an item of 100 by 13 gets 200 by 26 pixels.
  QImage img(size.expandedTo(QSize(1, 1)) * dpr, QImage::Format_RGB32);
  img.setDevicePixelRatio(dpr);
  img.fill(AfxQColor(GetSysColor(type == ODT_BUTTON ? COLOR_BTNFACE : COLOR_WINDOW)));
  CImageDC dc(&img);
  if (w->font) dc.SelectObject(w->font);
  // A RECT's right and bottom lie one past the last pixel, so they are computed as left plus width
  // and top plus height; QRect's own right() and bottom() are one less.
  DRAWITEMSTRUCT dis{type, (UINT)w->id, item, ODA_DRAWENTIRE, state, AfxHwnd(w), dc.m_hDC,
                     RECT{rc.left(), rc.top(), rc.left() + rc.width(), rc.top() + rc.height()}, data};
  if (w->parent) ::SendMessage(AfxHwnd(w->parent), WM_DRAWITEM, (WPARAM)w->id, (LPARAM)&dis);
  return img;
}

// An owner-drawn drop-down list (CBS_OWNERDRAWFIXED): its lines in the list
// and the chosen one in the closed box are drawn by the owner (WM_DRAWITEM,
// ODT_COMBOBOX; the closed box's item with ODS_COMBOBOXEDIT), at the height
// the owner gave when the box was made (WM_MEASUREITEM).
class ComboDelegate : public QStyledItemDelegate {
public:
  ComboDelegate(AfxWindow* win, QObject* parent) : QStyledItemDelegate(parent), w(win) {}
  AfxWindow* w;
  // The row height; CB_SETITEMHEIGHT changes it and keeps it at 1 or more.
  int height = 13;
  QSize sizeHint(const QStyleOptionViewItem& o, const QModelIndex& i) const override {
    return QSize(QStyledItemDelegate::sizeHint(o, i).width(), height);
  }
  void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override {
    // The delegate belongs to the Qt widget, which can outlive the window record, so a late
    // repaint draws nothing.
    if (!AfxIsLive(w)) return;
    UINT state = ((o.state & QStyle::State_Selected) ? ODS_SELECTED : 0) | ((o.state & QStyle::State_HasFocus) ? ODS_FOCUS : 0);
    // The owner draws in coordinates that start at 0,0 for each item; the finished image is then
    // placed where the item stands in the list.
    QRect rc(0, 0, o.rect.width(), o.rect.height());
    QImage img = DrawItemImage(w, rc.size(), ODT_COMBOBOX, (UINT)i.row(), state, rc,
                               (ULONG_PTR)i.data(Qt::UserRole).toULongLong());
    p->drawImage(o.rect.topLeft(), img);
  }
};

// A combo box that tells its owner when its list opens and closes.
class NotifyingCombo : public QComboBox {
public:
  NotifyingCombo(AfxWindow* win, QWidget* parent) : QComboBox(parent), w(win) {}
  AfxWindow* w;
  void showPopup() override {
    // The owner hears of this before the list opens, so its handler can still fill or change the
    // lines that are about to show.
    if (AfxIsLive(w)) Notify(w, CBN_DROPDOWN);
    // Set before the list opens, so that a hidePopup arriving in the middle of the opening still
    // reports the close.
    open = true;
    QComboBox::showPopup();
    // This has to follow Qt's showPopup, which brings the chosen line into view and would undo an
    // earlier scroll.
    ScrollToTop();
  }
  // The line the list shows first; -1 leaves it to Qt (the chosen line).
  int topIndex = -1;
  void ScrollToTop() {
    // The index can be out of date, since deleting lines does not adjust it; one past the last
    // line is ignored.
    if (topIndex < 0 || topIndex >= count() || !view()) return;
    view()->scrollTo(model()->index(topIndex, modelColumn()), QAbstractItemView::PositionAtTop);
  }
  // Qt also hides a list that is not open (a box being disabled): only a
  // list that opened tells that it closed.
  void hidePopup() override {
    QComboBox::hidePopup();
    if (!open) return;
    // Cleared before the owner is told, so a hidePopup called from its handler does not report a
    // second close.
    open = false;
    if (AfxIsLive(w)) Notify(w, CBN_CLOSEUP);
  }

private:
  bool open = false;
};

class OwnerDrawCombo : public NotifyingCombo {
public:
  OwnerDrawCombo(AfxWindow* win, QWidget* parent) : NotifyingCombo(win, parent) {}

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    // Text and icon are emptied so that the style draws just the frame and the arrow; the field
    // inside is filled by the owner's image below.
    opt.currentText.clear();
    opt.currentIcon = QIcon();
    style()->drawComplexControl(QStyle::CC_ComboBox, &opt, &p, this);
    if (!AfxIsLive(w)) return;
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
    const int i = currentIndex();
    UINT state = ODS_COMBOBOXEDIT | (hasFocus() ? ODS_FOCUS | ODS_SELECTED : 0) | (isEnabled() ? 0 : ODS_DISABLED);
    // With nothing chosen the owner is still called, with item -1 and data 0, so that it can draw
    // the empty field.
    QImage img = DrawItemImage(w, field.size(), ODT_COMBOBOX, i < 0 ? (UINT)-1 : (UINT)i, state,
                               QRect(QPoint(0, 0), field.size()), i < 0 ? 0 : (ULONG_PTR)itemData(i).toULongLong());
    p.drawImage(field.topLeft(), img);
  }
};

// A push button whose whole face comes from the parent; Qt's frame and caption are not painted.
// Item number and data are 0, as a button has no items.
class OwnerDrawButton : public QPushButton {
public:
  OwnerDrawButton(AfxWindow* win, QWidget* parent) : QPushButton(parent), w(win) {}
  AfxWindow* w;

protected:
  void paintEvent(QPaintEvent*) override {
    if (!AfxIsLive(w)) return;
    UINT state = (isDown() ? ODS_SELECTED : 0) | (hasFocus() ? ODS_FOCUS : 0) | (isEnabled() ? 0 : ODS_DISABLED);
    QImage img = DrawItemImage(w, size(), ODT_BUTTON, 0, state, rect(), 0);
    QPainter(this).drawImage(0, 0, img);
  }
};

// Row heights of list boxes and, for owner-drawn ones, their drawing.
class ListDelegate : public QStyledItemDelegate {
public:
  ListDelegate(AfxWindow* win, QObject* parent) : QStyledItemDelegate(parent), w(win) {}
  AfxWindow* w;
  int height = 13;
  // Tab stops in dialog units (LBS_USETABSTOPS): one value is a distance,
  // more are positions.
  std::vector<int> tabs{32};
  QSize sizeHint(const QStyleOptionViewItem& o, const QModelIndex& i) const override {
    return QSize(QStyledItemDelegate::sizeHint(o, i).width(), height);
  }
  void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override {
    // There are three ways to draw a row: text with tab stops is laid out here, owner-drawn rows
    // go to the parent, and the rest is Qt's. When a list has both styles, owner drawing wins. A
    // dead window falls back to Qt's drawing, which needs nothing from the window record.
    if (AfxIsLive(w) && (w->style & LBS_USETABSTOPS) && !(w->style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE))) {
      PaintWithTabs(p, o, i);
      return;
    }
    if (!AfxIsLive(w) || !(w->style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE))) {
      QStyledItemDelegate::paint(p, o, i);
      return;
    }
    UINT state = ((o.state & QStyle::State_Selected) ? ODS_SELECTED : 0) | ((o.state & QStyle::State_HasFocus) ? ODS_FOCUS : 0);
    QRect rc(0, 0, o.rect.width(), o.rect.height());
    QImage img = DrawItemImage(w, rc.size(), ODT_LISTBOX, (UINT)i.row(), state, rc,
                               (ULONG_PTR)i.data(kDataRole).toULongLong());
    p->drawImage(o.rect.topLeft(), img);
  }
  // The item's panel as the style draws it, then its text with tabs
  // expanded to the stops (a dialog unit is a quarter of the average
  // character of the list's font).
  void PaintWithTabs(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const {
    QStyleOptionViewItem opt = o;
    initStyleOption(&opt, i);
    const QString text = opt.text;
    // The text is taken out before the style draws the row, so background and selection appear
    // without it and it is not drawn twice.
    opt.text.clear();
    const QWidget* widget = opt.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, p, widget);
    QRect r = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget);
    // With an average character 8 pixels wide a unit is 2 pixels, so the default distance of 32
    // units puts a stop every 64 pixels.
    const qreal unit = opt.fontMetrics.averageCharWidth() / 4.0;
    QTextOption to(Qt::AlignLeft | Qt::AlignVCenter);
    to.setWrapMode(QTextOption::NoWrap);
    if (tabs.size() == 1) {
      to.setTabStopDistance(std::max(1, tabs[0]) * unit);
    } else {
      QList<qreal> at;
      // Several values are positions counted from the left edge of the text: at 2 pixels a unit,
      // 40 and 100 become stops at 80 and 200 pixels.
      for (int t : tabs) at.append(t * unit);
      to.setTabArray(at);
    }
    p->save();
    p->setFont(opt.font);
    p->setPen(opt.palette.color(opt.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
    p->drawText(QRectF(r), text, to);
    p->restore();
  }
};

// Qt events of a control: its window procedure sees them first.
class ControlFilter : public QObject {
public:
  explicit ControlFilter(AfxWindow* win) : w(win) {}
  AfxWindow* w;
  // Returning true keeps the event from the Qt widget. The branches for focus changes dispatch the
  // event and then return false, so that Qt still updates its own focus state.
  bool eventFilter(QObject* obj, QEvent* e) override {
    // The widget of a destroyed control waits for its deferred deletion: a
    // window made since may live at the old window's address.
    if (!AfxIsLive(w)) return false;
    if (obj != w->widget.data()) {
      // A list's lines: the mouse there is the list's, in client coordinates.
      auto* l = qobject_cast<QListWidget*>(w->widget.data());
      // The filter also sits on a list's viewport, the inner widget where the mouse arrives. Only
      // mouse events are taken from there; everything else passes to Qt untouched.
      if (!l || obj != l->viewport()) return false;
      switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove: return AfxDispatchEvent(w, e);
        default: return false;
      }
    }
    // Qt sends a double click in place of the second press. The window procedure sees the event
    // first and the parent is told afterwards; other button types take the plain path at the end
    // and send no BN_DOUBLECLICKED.
    if (e->type() == QEvent::MouseButtonDblClick && w->ctl == AfxCtl::Button &&
        (IsRadio(w) || ButtonType(w) == BS_OWNERDRAW)) {
      bool r = AfxDispatchEvent(w, e);
      Notify(w, BN_DOUBLECLICKED);
      return r;
    }
    // A click on a label counts when the left button is released, and is told only with SS_NOTIFY.
    if (w->ctl == AfxCtl::Static && (w->style & SS_NOTIFY) && e->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
      const bool r = AfxDispatchEvent(w, e);
      Notify(w, STN_CLICKED);
      return r;
    }
    if ((w->ctl == AfxCtl::Edit || w->ctl == AfxCtl::ListBox || w->ctl == AfxCtl::Static) && e->type() == QEvent::Show)
      AfxAskEditColors(w);
    // The window procedure hears of the focus first, then the parent. False leaves the event to
    // Qt, which needs it to start or stop the caret.
    if (w->ctl == AfxCtl::Edit && (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut)) {
      AfxDispatchEvent(w, e);
      Notify(w, e->type() == QEvent::FocusIn ? EN_SETFOCUS : EN_KILLFOCUS);
      return false;
    }
    // A combo box tells its owner when it gains and loses the focus; its
    // list opening inside it is no loss.
    if (w->ctl == AfxCtl::ComboBox && (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut) &&
        static_cast<QFocusEvent*>(e)->reason() != Qt::PopupFocusReason) {
      AfxDispatchEvent(w, e);
      Notify(w, e->type() == QEvent::FocusIn ? CBN_SETFOCUS : CBN_KILLFOCUS);
      return false;
    }
    // A list without LBS_NOTIFY is not silent to its own window procedure: its focus events take
    // the plain path at the end, and just the message to the parent is missing.
    if (w->ctl == AfxCtl::ListBox && (w->style & LBS_NOTIFY) &&
        (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut)) {
      AfxDispatchEvent(w, e);
      Notify(w, e->type() == QEvent::FocusIn ? LBN_SETFOCUS : LBN_KILLFOCUS);
      return false;
    }
    return AfxDispatchEvent(w, e);
  }
};

// These accessors give null when the widget is gone or is of another class, as with the size grip
// that can stand behind a scroll bar control.
QListWidget* List(AfxWindow* w) { return qobject_cast<QListWidget*>(w->widget.data()); }
QComboBox* Combo(AfxWindow* w) { return qobject_cast<QComboBox*>(w->widget.data()); }
QAbstractButton* Button(AfxWindow* w) { return qobject_cast<QAbstractButton*>(w->widget.data()); }
QSlider* Slider(AfxWindow* w) { return qobject_cast<QSlider*>(w->widget.data()); }
QTabBar* Tabs(AfxWindow* w) { return qobject_cast<QTabBar*>(w->widget.data()); }

// The height of a tab control's row of tabs (also without tabs, as the
// display area keeps its place).
int TabRowHeight(QTabBar* tb) {
  // With a font 16 pixels high an empty bar counts as 26. A bar with tabs takes its size hint, but
  // not less than 22.
  const int h = tb->count() ? tb->sizeHint().height() : tb->fontMetrics().height() + 10;
  return std::max(h, tb->fontMetrics().height() + 6);
}
QProgressBar* Progress(AfxWindow* w) { return qobject_cast<QProgressBar*>(w->widget.data()); }
QScrollBar* Scroll(AfxWindow* w) { return qobject_cast<QScrollBar*>(w->widget.data()); }

// A scroll bar control's range is min..max with a page of the range shown:
// its position runs from min to max - (page - 1), which is the bar's own
// maximum; the range's end and the page are kept beside it.
int BarMax(const QScrollBar* s) {
  // Until a range has been set through SetBarRange the property is missing, and the bar's own
  // maximum is the range's end.
  const QVariant v = s->property("afxBarMax");
  return v.isValid() ? v.toInt() : s->maximum();
}
// A bar that was given no page answers 0, as a missing property reads as 0.
UINT BarPage(const QScrollBar* s) { return s->property("afxBarPage").toUInt(); }
// Qt's maximum is the last position, not the end of the range. A range of 0 to 99 with a page of
// 10 lets Qt run from 0 to 90, where the last page shows 90 to 99. A page larger than the range is
// cut to it: 0 to 4 with a page of 10 is stored as a page of 5 and gives Qt 0 to 0, a bar that
// cannot move.
void SetBarRange(QScrollBar* s, int lo, int hi, UINT page) {
  const int span = hi - lo + 1;
  if ((int)page > span) page = (UINT)std::max(span, 0);
  s->setProperty("afxBarMax", hi);
  s->setProperty("afxBarPage", page);
  // The outer maximum keeps the end from falling below lo when hi does. A page of 0 or 1 takes
  // nothing off.
  s->setRange(lo, std::max(lo, hi - std::max((int)page - 1, 0)));
  if (page) s->setPageStep((int)page);
}

// Sets a flag for the length of a scope and then puts back the value it found, so with nested
// guards the flag stays set until the outermost one ends.
struct Guard {
  bool& flag;
  bool old;
  explicit Guard(bool& f) : flag(f), old(f) { flag = true; }
  ~Guard() { flag = old; }
};
// Set while the program itself changes a control. Qt's signals fire inside such calls, and the
// signal handlers that test the flag then tell the parent nothing. One flag serves all controls,
// so a guard should cover no more than the change it is meant for.
bool g_programmatic = false;

int ListInsert(AfxWindow* w, int index, LPCSTR s) {
  QListWidget* l = List(w);
  QString q = AfxToQString(s ? s : "");
  if (index < 0 || index > l->count()) index = l->count();
  // Sorting applies when the text would go to the end. The search is linear, ignores case and
  // stops after equal texts: "b" added to "A", "B", "C" lands at index 2. The caller needs the
  // final index, as it is the answer to LB_ADDSTRING.
  if ((w->style & LBS_SORT) && index == l->count()) {
    index = 0;
    while (index < l->count() && QString::compare(l->item(index)->text(), q, Qt::CaseInsensitive) <= 0) ++index;
  }
  auto* item = new QListWidgetItem(q);
  item->setData(kDataRole, (qulonglong)0);
  l->insertItem(index, item);
  return index;
}

int FindText(int count, int after, LPCSTR s, bool exact, const std::function<QString(int)>& text) {
  QString q = AfxToQString(s ? s : "");
  for (int k = 0; k < count; ++k) {
    int i = (after + 1 + k) % count;
    if (after < 0) i = k;
    QString t = text(i);
    if (exact ? QString::compare(t, q, Qt::CaseInsensitive) == 0 : t.startsWith(q, Qt::CaseInsensitive)) return i;
  }
  return -1;
}

// The code page of an edit's text: its font's character set decided (a
// Shift-JIS font shows code page 932 bytes).
UINT CodePageOf(const AfxWindow* w) { return w && w->codePage == CP_932 ? CP_932 : CP_ACP; }

// The bytes of each of Qt's units of a text in a code page; a line break
// of a multi-line edit is two ("\r\n"), one unit in Qt's text.
std::vector<int> UnitBytes(const QString& t, UINT cp, bool crlf) {
  std::vector<int> bytes = CodePageUnitBytes(cp, std::u16string_view(reinterpret_cast<const char16_t*>(t.utf16()),
                                                                     (size_t)t.size()));
  if (crlf)
    for (int i = 0; i < t.size(); i++)
      if (t[i] == '\n') bytes[(size_t)i] = 2;
  return bytes;
}

// An edit's positions as the system counts them: bytes of its code page,
// a line break of a multi-line edit two.
int WinPos(const QString& t, int q, UINT cp = CP_ACP, bool crlf = true) {
  if (cp == CP_932) {
    const std::vector<int> bytes = UnitBytes(t, cp, crlf);
    int n = 0;
    for (int i = 0; i < q && i < t.size(); i++) n += bytes[(size_t)i];
    // A position past the end of the text keeps its excess instead of being cut to the length.
    return n + std::max(0, q - (int)t.size());
  }
  if (!crlf) return q;
  // Outside code page 932 each unit counts as one byte, so just the line breaks before the
  // position shift it. In "ab\ncd" Qt's position 4 is the platform's 5.
  int n = 0;
  for (int i = 0; i < q && i < t.size(); i++)
    if (t[i] == '\n') n++;
  return q + n;
}
int QtPos(const QString& t, int wpos, UINT cp = CP_ACP, bool crlf = true) {
  if (cp == CP_932) {
    const std::vector<int> bytes = UnitBytes(t, cp, crlf);
    int q = 0, p = 0;
    // A position inside a character (or a pair) goes to its end.
    while (q < t.size() && (p < wpos || bytes[(size_t)q] == 0)) p += bytes[(size_t)q++];
    return q;
  }
  if (!crlf) return std::clamp(wpos, 0, (int)t.size());
  // The reverse of WinPos. In "ab\ncd" the platform's 5 gives 4, and 3, which falls between the
  // two bytes of the line break, gives 3, the start of the next line. Negative positions give 0,
  // and those past the end give the length of the text.
  int q = 0, p = 0;
  while (q < t.size() && p < wpos) {
    p += t[q] == '\n' ? 2 : 1;
    q++;
  }
  return q;
}

// Answers the edit messages of a multi-line box. Positions that come in or go out are the
// platform's byte counts, and WinPos and QtPos convert them at this border. For a message it does
// not know, handled comes back false and the caller goes on to the code shared with single-line
// edits.
LRESULT PlainEditMessage(AfxWindow* w, QPlainTextEdit* pe, UINT msg, WPARAM wp, LPARAM lp, bool* handled) {
  const QString t = pe->toPlainText();
  const UINT cp = CodePageOf(w);
  QTextCursor c = pe->textCursor();
  QTextDocument* doc = pe->document();
  // A negative line number means the line the caret is on; EM_LINEINDEX relies on this.
  auto blockOf = [&](int line) { return line < 0 ? c.block() : doc->findBlockByNumber(line); };
  *handled = true;
  switch (msg) {
    case EM_GETSEL: {
      int s = WinPos(t, c.selectionStart(), cp), e = WinPos(t, c.selectionEnd(), cp);
      if (wp) *(DWORD*)wp = (DWORD)s;
      if (lp) *(DWORD*)lp = (DWORD)e;
      // The packed result has 16 bits for each end, so for longer text the caller has to use the
      // two pointers.
      return MAKELONG(s, e);
    }
    case EM_SETSEL: {
      int s = (int)wp, e = (int)lp;
      // A negative start drops the selection, and a negative end stands for the end of the text,
      // so 0 and -1 select everything.
      if (s < 0) {
        c.clearSelection();
      } else {
        if (e < 0) e = WinPos(t, (int)t.size(), cp);
        // The first call moves anchor and caret together; the second moves the caret alone and so
        // spans the selection.
        c.setPosition(QtPos(t, s, cp));
        c.setPosition(QtPos(t, e, cp), QTextCursor::KeepAnchor);
      }
      pe->setTextCursor(c);
      return 0;
    }
    case EM_REPLACESEL: {
      {
        // The guard mutes the textChanged handler, which would send its own EN_CHANGE. It ends
        // with the inner block, so the single notification below goes out with the flag restored.
        Guard g(g_programmatic);
        const LPCSTR text = lp ? (LPCSTR)lp : "";
        // Qt's text holds a line break as one '\n', so carriage returns are removed before the
        // text goes in.
        c.insertText(AfxToQString(text, -1, cp).remove('\r'));
        pe->setTextCursor(c);
      }
      Notify(w, EN_CHANGE);
      return 0;
    }
    case EM_SCROLLCARET: pe->ensureCursorVisible(); return TRUE;
    case EM_GETLINECOUNT: return doc->blockCount();
    // The box does not wrap: the vertical scroll bar counts lines.
    case EM_GETFIRSTVISIBLELINE: return pe->cursorForPosition(QPoint(0, 0)).blockNumber();
    case EM_LINESCROLL:
      // The low parameter is a number of lines, negative to go up, and the bar keeps the result
      // within its range. The horizontal count in wp has no effect.
      pe->verticalScrollBar()->setValue(pe->verticalScrollBar()->value() + (int)lp);
      return TRUE;
    case EM_GETMODIFY: return doc->isModified();
    case EM_SETMODIFY: doc->setModified(wp != 0); return 0;
    case EM_LINEFROMCHAR: return (int)wp < 0 ? c.blockNumber() : doc->findBlock(QtPos(t, (int)wp, cp)).blockNumber();
    case EM_LINEINDEX: {
      QTextBlock b = blockOf((int)wp);
      // The position of the line's first character, or -1 when there is no such line.
      return b.isValid() ? WinPos(t, b.position(), cp) : -1;
    }
    case EM_LINELENGTH: {
      QTextBlock b = (int)wp < 0 ? c.block() : doc->findBlock(QtPos(t, (int)wp, cp));
      if (!b.isValid()) return 0;
      // A block's length counts its closing separator, hence the 1 taken off. In code page 932 the
      // length is in bytes, so the text is converted and measured.
      return cp == CP_932 ? AfxFromQString(b.text(), cp).GetLength() : b.length() - 1;
    }
    case EM_GETLINE: {
      QTextBlock b = doc->findBlockByNumber((int)wp);
      if (!b.isValid() || !lp) return 0;
      CString s = AfxFromQString(b.text(), cp);
      // On entry the first word of the buffer holds its size, and it has to be read before the
      // copy overwrites it. No closing null is written; the returned count is the length.
      int max = *(WORD*)lp;
      int n = std::min(max, s.GetLength());
      memcpy((char*)lp, s.GetString(), (size_t)n);
      return n;
    }
    case EM_SETTABSTOPS: {
      // Dialog units: four to the average character.
      int units = wp == 0 ? 32 : (lp ? *(const int*)lp : 32);
      // Without stops the distance is 32 units; with a list of them the first one alone is used,
      // as a distance. With an average character of 8 pixels, 16 units make 32 pixels.
      pe->setTabStopDistance(pe->fontMetrics().averageCharWidth() * units / 4.0);
      return TRUE;
    }
    default: *handled = false; return 0;
  }
}

// Copies the closing null but does not count it: "abc" writes 4 bytes and returns 3. The message
// carries no buffer size, so the caller's buffer must hold the text's length plus one. With a null
// buffer the length alone is returned.
LRESULT CopyText(const QString& t, LPARAM lp) {
  CString a = AfxFromQString(t);
  if (lp) memcpy((char*)lp, a.GetString(), (size_t)a.GetLength() + 1);
  return a.GetLength();
}
}  // namespace

// Builds the Qt widget for a control's class and style and connects its signals to the messages a
// parent expects. The signal handlers hold a bare pointer to the window record, which can die
// before the widget does; the AfxIsLive tests are there for that. At the end a ControlFilter is
// attached, so the window procedure sees events before Qt does.
QWidget* AfxMakeControlWidget(AfxWindow* w, QWidget* parent, const CString& text) {
  QWidget* q = nullptr;
  switch (w->ctl) {
    case AfxCtl::Button: {
      DWORD t = ButtonType(w);
      // A push-like check box or radio button looks like a push button that
      // stays down while checked.
      auto pushLike = [&]() {
        auto* p = new QPushButton(ControlText(text, true), parent);
        p->setCheckable(true);
        p->setAutoDefault(false);
        return p;
      };
      if (t == BS_CHECKBOX || t == BS_AUTOCHECKBOX || t == BS_3STATE || t == BS_AUTO3STATE) {
        QAbstractButton* b;
        if (w->style & BS_PUSHLIKE) {
          b = pushLike();
        } else {
          auto* c = new QCheckBox(ControlText(text, true), parent);
          c->setTristate(t == BS_3STATE || t == BS_AUTO3STATE);
          b = c;
        }
        QObject::connect(b, &QAbstractButton::clicked, [w, b] {
          if (!AfxIsLive(w)) return;
          // The type is read again at each click, as BM_SETSTYLE can change it after the widget
          // was made.
          DWORD t2 = ButtonType(w);
          if (t2 == BS_CHECKBOX || t2 == BS_3STATE) {   // not automatic: the program sets the state
            Guard g(g_programmatic);
            // Qt has already flipped a two-state box when this runs. Flipping it back leaves the
            // change to the parent's BN_CLICKED handler.
            b->setChecked(!b->isChecked());
          }
          Notify(w, BN_CLICKED);
        });
        q = b;
      } else if (t == BS_RADIOBUTTON || t == BS_AUTORADIOBUTTON) {
        QAbstractButton* b = (w->style & BS_PUSHLIKE) ? (QAbstractButton*)pushLike()
                                                     : (QAbstractButton*)new QRadioButton(ControlText(text, true), parent);
        // Qt's own exclusion covers all radio buttons with the same parent, while here WS_GROUP
        // divides them, so the click handler does the exclusion by hand.
        b->setAutoExclusive(false);
        QObject::connect(b, &QAbstractButton::clicked, [w, b] {
          if (!AfxIsLive(w)) return;
          if (ButtonType(w) == BS_AUTORADIOBUTTON) {
            for (AfxWindow* o : RadioGroup(w))
              if (o != w)
                if (auto* ob = Button(o)) ob->setChecked(false);
            // Without Qt's exclusion a click on the button already chosen has just unchecked it;
            // setting it again keeps the group from ending up with none chosen.
            b->setChecked(true);
          } else {
            b->setChecked(!b->isChecked());
          }
          Notify(w, BN_CLICKED);
        });
        q = b;
      } else if (t == BS_GROUPBOX) {
        auto* g = new QGroupBox(LabelText(text, true), parent);
        // The frame covers the area where its sibling controls lie, so it takes no mouse events
        // and they reach what is there.
        g->setAttribute(Qt::WA_TransparentForMouseEvents);
        q = g;
      } else {
        QPushButton* b = t == BS_OWNERDRAW ? new OwnerDrawButton(w, parent) : new QPushButton(ControlText(text, true), parent);
        // In a dialog Qt makes push buttons auto-default, which lets the focused one take the
        // Enter key. Here the style, or BM_SETSTYLE later, picks the default button.
        b->setAutoDefault(false);
        if (t == BS_DEFPUSHBUTTON) b->setDefault(true);
        QObject::connect(b, &QAbstractButton::clicked, [w] { Notify(w, BN_CLICKED); });
        q = b;
      }
      break;
    }
    case AfxCtl::Edit: {
      if (w->style & ES_MULTILINE) {
        auto* e = new QPlainTextEdit(AfxToQString(text), parent);
        e->setReadOnly(w->style & ES_READONLY);
        // EM_REPLACESEL and WM_SETTEXT change the text under the guard and send EN_CHANGE
        // themselves; without the test the parent would hear of such a change twice.
        QObject::connect(e, &QPlainTextEdit::textChanged, [w] { if (!g_programmatic) Notify(w, EN_CHANGE); });
        q = e;
      } else {
        auto* e = new QLineEdit(AfxToQString(text), parent);
        e->setReadOnly(w->style & ES_READONLY);
        if (w->style & ES_PASSWORD) e->setEchoMode(QLineEdit::Password);
        if (w->style & ES_CENTER) e->setAlignment(Qt::AlignHCenter);
        else if (w->style & ES_RIGHT) e->setAlignment(Qt::AlignRight);
        // The same limit comes back when EM_LIMITTEXT is sent with 0.
        e->setMaxLength(30000);
        // The flag is not tested here: a single-line box also reports text set by the program
        // through this signal, which Qt emits when the text really changes. WM_SETTEXT therefore
        // sends nothing extra for it.
        QObject::connect(e, &QLineEdit::textChanged, [w] { Notify(w, EN_CHANGE); });
        q = e;
      }
      break;
    }
    case AfxCtl::ListBox: {
      auto* l = new QListWidget(parent);
      // When a list has both styles, extended selection wins over multiple selection.
      if (w->style & LBS_EXTENDEDSEL) l->setSelectionMode(QAbstractItemView::ExtendedSelection);
      else if (w->style & LBS_MULTIPLESEL) l->setSelectionMode(QAbstractItemView::MultiSelection);
      else l->setSelectionMode(QAbstractItemView::SingleSelection);
      l->setUniformItemSizes(true);
      // One step of the bar is one row. LB_SETTOPINDEX, LB_GETITEMRECT and the WM_VSCROLL handling
      // depend on this, as they treat the bar's value as a row number.
      l->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
      l->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
      l->setVerticalScrollBarPolicy((w->style & WS_VSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
      auto* d = new ListDelegate(w, l);
      l->setItemDelegate(d);
      QObject::connect(l, &QListWidget::itemSelectionChanged, [w] {
        // Selection messages such as LB_SETCURSEL run under the guard, so the parent hears of the
        // user's changes and not of its own.
        if (!g_programmatic && (w->style & LBS_NOTIFY)) Notify(w, LBN_SELCHANGE);
      });
      QObject::connect(l, &QListWidget::itemDoubleClicked, [w] {
        if (w->style & LBS_NOTIFY) Notify(w, LBN_DBLCLK);
      });
      QObject::connect(l->verticalScrollBar(), &QScrollBar::valueChanged, [w](int v) {
        if (!AfxIsLive(w)) return;
        bool old = w->fromQt;
        // Marks that Qt has already moved the list, so that the default WM_VSCROLL handling does
        // not move it again. The message is sent all the same, to let the window's own handler see
        // the scrolling.
        w->fromQt = true;
        ::SendMessage(AfxHwnd(w), WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, v), 0);
        // The handler may have destroyed the window, so the record is touched again only if it is
        // still live. The old value is put back, not false, because these calls can nest.
        if (AfxIsLive(w)) w->fromQt = old;
      });
      q = l;
      break;
    }
    case AfxCtl::ComboBox: {
      const bool ownerDrawn = (w->style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0;
      QComboBox* c = ownerDrawn ? new OwnerDrawCombo(w, parent) : new NotifyingCombo(w, parent);
      if (ownerDrawn) c->setItemDelegate(new ComboDelegate(w, c));
      // The two low style bits hold the kind of box as a number. Simple and drop-down boxes have a
      // field to type in; a drop-down list has none.
      DWORD kind = w->style & 3;
      c->setEditable(kind == CBS_SIMPLE || kind == CBS_DROPDOWN);
      if (QLineEdit* edit = c->lineEdit()) {
        // The box's field completes nothing by itself: what the user typed
        // is its text, and each change of it is told.
        c->setCompleter(nullptr);
        QObject::connect(edit, &QLineEdit::textEdited, [w] { Notify(w, CBN_EDITCHANGE); });
      }
      // Qt emits activated when the user picks a line, also when it is the same line again, and
      // not when the program sets one.
      QObject::connect(c, QOverload<int>::of(&QComboBox::activated), [w] { Notify(w, CBN_SELCHANGE); });
      q = c;
      break;
    }
    case AfxCtl::Static: {
      DWORD t = w->style & SS_TYPEMASK;
      if (t == SS_ICON) {
        // Shows the icon STM_SETICON gives it, centred.
        auto* l = new QLabel(parent);
        l->setAlignment(Qt::AlignCenter);
        l->setAttribute(Qt::WA_TransparentForMouseEvents, !(w->style & SS_NOTIFY));
        q = l;
      } else if (t == SS_LEFT || t == SS_CENTER || t == SS_RIGHT || t == SS_LEFTNOWORDWRAP) {
        auto* l = new QLabel(LabelText(text, !(w->style & SS_NOPREFIX)), parent);
        l->setAlignment((t == SS_CENTER ? Qt::AlignHCenter : (t == SS_RIGHT ? Qt::AlignRight : Qt::AlignLeft)) |
                        Qt::AlignTop);
        // The other label styles break their text at the control's width.
        l->setWordWrap(t != SS_LEFTNOWORDWRAP);
        if (w->style & SS_SUNKEN) l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        // Without SS_NOTIFY the label does not exist for the mouse, and a click goes to what lies
        // behind it.
        l->setAttribute(Qt::WA_TransparentForMouseEvents, !(w->style & SS_NOTIFY));
        q = l;
      } else {
        auto* f = new QFrame(parent);
        switch (t) {
          case SS_ETCHEDFRAME: f->setFrameStyle(QFrame::Box | QFrame::Sunken); break;
          case SS_ETCHEDHORZ: f->setFrameStyle(QFrame::HLine | QFrame::Sunken); break;
          case SS_ETCHEDVERT: f->setFrameStyle(QFrame::VLine | QFrame::Sunken); break;
          case SS_BLACKFRAME: case SS_GRAYFRAME: case SS_WHITEFRAME: {
            f->setFrameStyle(QFrame::Box | QFrame::Plain);
            QPalette p = f->palette();
            int c = t == SS_BLACKFRAME ? COLOR_WINDOWFRAME : (t == SS_GRAYFRAME ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT);
            // A plain QFrame draws its lines in the WindowText colour, so that is the role to
            // change.
            p.setColor(QPalette::WindowText, AfxQColor(GetSysColor(c)));
            f->setPalette(p);
            break;
          }
          case SS_BLACKRECT: case SS_GRAYRECT: case SS_WHITERECT: {
            // A QFrame does not fill its background unless told to, and the rectangle consists of
            // nothing but that fill.
            f->setAutoFillBackground(true);
            QPalette p = f->palette();
            int c = t == SS_BLACKRECT ? COLOR_WINDOWFRAME : (t == SS_GRAYRECT ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT);
            p.setColor(QPalette::Window, AfxQColor(GetSysColor(c)));
            f->setPalette(p);
            break;
          }
          default: break;
        }
        f->setAttribute(Qt::WA_TransparentForMouseEvents);
        q = f;
      }
      break;
    }
    case AfxCtl::Progress: {
      // A bar from 0 to 100 that shows no text of its own.
      auto* b = new QProgressBar(parent);
      b->setRange(0, 100);
      b->setValue(0);
      b->setTextVisible(false);
      if (w->style & PBS_VERTICAL) b->setOrientation(Qt::Vertical);
      q = b;
      break;
    }
    case AfxCtl::Trackbar: {
      auto* s = new QSlider((w->style & TBS_VERT) ? Qt::Vertical : Qt::Horizontal, parent);
      // The platform's vertical track bars have their minimum at the top.
      if (w->style & TBS_VERT) s->setInvertedAppearance(true);
      s->setRange(0, 100);
      s->setTickPosition((w->style & TBS_NOTICKS) ? QSlider::NoTicks : QSlider::TicksBelow);
      // A move by the user, whether by mouse or keyboard, goes to the parent as TB_THUMBTRACK,
      // with the position in the 16 bits of the high word. The guard in AfxControlDefProc keeps
      // moves by TBM_SETPOS or a new range from being sent.
      QObject::connect(s, &QSlider::valueChanged, [w](int v) {
        if (g_programmatic || !AfxIsLive(w) || !w->parent) return;
        ::SendMessage(AfxHwnd(w->parent), (w->style & TBS_VERT) ? WM_VSCROLL : WM_HSCROLL,
                      MAKEWPARAM(TB_THUMBTRACK, v), (LPARAM)AfxHwnd(w));
      });
      q = s;
      break;
    }
    case AfxCtl::ScrollBar:
      // A size box or grip sizes the top-level window it sits in; it is
      // not a bar and sends nothing.
      if (w->style & (SBS_SIZEGRIP | SBS_SIZEBOX)) {
        q = new QSizeGrip(parent);
        break;
      }
      [[fallthrough]];
    case AfxCtl::UpDown: {
      // The lowest style bit of a scroll bar is SBS_VERT. An up-down control is vertical unless
      // UDS_HORZ is set.
      bool vert = w->ctl == AfxCtl::UpDown ? !(w->style & UDS_HORZ) : (w->style & 1);
      auto* s = new QScrollBar(vert ? Qt::Vertical : Qt::Horizontal, parent);
      if (w->ctl == AfxCtl::UpDown) {
        s->setRange(0, 100);
        // The value of an up-down control rises upwards, the opposite of a scroll bar, so both its
        // keys and its look are turned round.
        s->setInvertedControls(true);
        s->setInvertedAppearance(true);
      }
      if (w->ctl == AfxCtl::ScrollBar) {
        // The user's action becomes its scroll code; the program sets the
        // position it wants (SBM_SETPOS), else the bar keeps Qt's.
        QObject::connect(s, &QScrollBar::actionTriggered, [w, vert, s](int action) {
          if (g_programmatic || !AfxIsLive(w) || !w->parent) return;
          UINT code = AfxScrollCodeOfAction(action);
          // Qt reports a drag and other direct moves with the same action; whether the slider is
          // held down tells them apart. The message carries sliderPosition and not value, because
          // Qt raises this signal before the value takes the new position.
          if (action == QAbstractSlider::SliderMove) code = s->isSliderDown() ? SB_THUMBTRACK : SB_THUMBPOSITION;
          else if (code == SB_ENDSCROLL) return;
          ::SendMessage(AfxHwnd(w->parent), vert ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, s->sliderPosition()),
                        (LPARAM)AfxHwnd(w));
        });
        // Ends a drag: while it lasted the parent got SB_THUMBTRACK, and now it gets the final
        // place as SB_THUMBPOSITION.
        QObject::connect(s, &QScrollBar::sliderReleased, [w, vert, s] {
          if (g_programmatic || !AfxIsLive(w) || !w->parent) return;
          ::SendMessage(AfxHwnd(w->parent), vert ? WM_VSCROLL : WM_HSCROLL,
                        MAKEWPARAM(SB_THUMBPOSITION, s->sliderPosition()), (LPARAM)AfxHwnd(w));
        });
      }
      QObject::connect(s, &QScrollBar::valueChanged, [w, vert](int v) {
        // Scroll bars have already told their parent through actionTriggered, so from here on the
        // control is an up-down.
        if (g_programmatic || !AfxIsLive(w) || !w->parent || w->ctl == AfxCtl::ScrollBar) return;
        // The buddy gets the number as text before the parent hears of the change, so a handler
        // that reads the buddy finds the new value.
        if (w->ctl == AfxCtl::UpDown && (w->style & UDS_SETBUDDYINT) && w->buddy)
          if (AfxWindow* b = AfxWindowOf(w->buddy)) ::SendMessage(AfxHwnd(b), WM_SETTEXT, 0, (LPARAM)CString(std::to_string(v)).GetString());
        ::SendMessage(AfxHwnd(w->parent), vert ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, v), (LPARAM)AfxHwnd(w));
      });
      q = s;
      break;
    }
    case AfxCtl::Tab: {
      // The bar fills the control's rectangle: its tabs along the top, the
      // display area below them left for the windows the owner places.
      auto* tb = new QTabBar(parent);
      // Qt has switched tabs when this runs, so a parent that asks TCM_GETCURSEL in its handler
      // gets the new tab.
      QObject::connect(tb, &QTabBar::currentChanged, [w](int) {
        if (g_programmatic || !AfxIsLive(w) || !w->parent) return;
        NMHDR nm{AfxHwnd(w), (UINT_PTR)w->id, TCN_SELCHANGE};
        ::SendMessage(AfxHwnd(w->parent), WM_NOTIFY, (WPARAM)w->id, (LPARAM)&nm);
      });
      q = tb;
      break;
    }
    case AfxCtl::ListView: q = AfxMakeListView(w, parent); break;
    case AfxCtl::TreeView: q = AfxMakeTreeView(w, parent); break;
    default: q = new QWidget(parent); break;
  }
  auto* filter = new ControlFilter(w);
  // The widget owns the filter, so the two are deleted together.
  filter->setParent(q);
  q->installEventFilter(filter);
  // A list's mouse events arrive at its viewport and its other events at the list itself, so the
  // filter is needed on both.
  if (auto* l = qobject_cast<QListWidget*>(q)) l->viewport()->installEventFilter(filter);
  return q;
}

// Edits, list boxes and labels take the colours their parent answers
// (WM_CTLCOLOREDIT, WM_CTLCOLORLISTBOX, WM_CTLCOLORSTATIC) when shown and
// when invalidated; a parent that answers nothing leaves them as they are.
void AfxAskEditColors(AfxWindow* w) {
  if (!AfxIsLive(w) || !w->widget) return;
  const bool label = w->ctl == AfxCtl::Static;
  if (w->ctl != AfxCtl::Edit && w->ctl != AfxCtl::ListBox && !label) return;
  // Frames and filled rectangles got their colours when they were made and are not QLabels; they
  // ask nothing.
  if (label && !qobject_cast<QLabel*>(w->widget.data())) return;
  const UINT msg = w->ctl == AfxCtl::Edit ? WM_CTLCOLOREDIT : (label ? WM_CTLCOLORSTATIC : WM_CTLCOLORLISTBOX);
  const QPalette::ColorRole textRole = label ? QPalette::WindowText : QPalette::Text;
  const QPalette::ColorRole backRole = label ? QPalette::Window : QPalette::Base;
  QWidget* q = w->widget.data();
  QPalette pal = q->palette();
  CDC dc;
  const QColor was = pal.color(textRole);
  // The DC carries the present text colour to the parent and the chosen one back. A handler that
  // sets no text colour leaves this one in place, which then counts as unchanged.
  dc.SetTextColor(RGB(was.red(), was.green(), was.blue()));
  HWND self = AfxHwnd(w);
  // The answer is a brush for the background, or null when the parent has no wish. A control
  // without a parent asks itself.
  auto brush = (HBRUSH)::SendMessage(w->parent ? AfxHwnd(w->parent) : self, msg, (WPARAM)dc.GetSafeHdc(), (LPARAM)self);
  LOGBRUSH lb{};
  // The handler may have destroyed the control, so it has to be live still before its widget is
  // changed.
  CBrush* b = brush && AfxIsLive(w) ? CBrush::FromHandle(brush) : nullptr;
  if (!b || !b->GetObject(sizeof lb, &lb)) return;
  if (lb.lbStyle == BS_NULL) {
    // The hollow brush: the text colour on what lies behind the control.
    const QColor text = AfxQColor(dc.GetTextColor());
    // Both conditions matter: the text colour may already be right while a fill from an earlier
    // solid brush still has to be switched off.
    if (pal.color(textRole) == text && !q->autoFillBackground()) return;
    pal.setColor(textRole, text);
    q->setAutoFillBackground(false);
    q->setPalette(pal);
    return;
  }
  const QColor text = AfxQColor(dc.GetTextColor()), back = AfxQColor(lb.lbColor);
  // Only a change repaints (the answer is asked again then).
  if (pal.color(textRole) == text && pal.color(backRole) == back) return;
  pal.setColor(textRole, text);
  pal.setColor(backRole, back);
  // A label does not paint its Window colour unless told to, while edits and lists fill themselves
  // with Base.
  if (label) q->setAutoFillBackground(true);
  q->setPalette(pal);
}

// The default processing behind a control's window procedure. List and tree views try a message
// first; then one switch answers what the controls have in common, and a second goes by the
// control's class. The handled flag starts as true and becomes false when nothing here knows the
// message. For input and painting, qtDefault is set to leave the work to the Qt widget.
LRESULT AfxControlDefProc(AfxWindow* w, UINT msg, WPARAM wp, LPARAM lp, bool* handled) {
  *handled = true;
  QWidget* q = w->widget.data();
  // With the widget already gone a message counts as handled and answers 0.
  if (!q) return 0;
  if (w->ctl == AfxCtl::ListView) {
    bool done = false;
    const LRESULT r = AfxListViewMessage(w, msg, wp, lp, &done);
    if (done) return r;
  }
  if (w->ctl == AfxCtl::TreeView) {
    bool done = false;
    const LRESULT r = AfxTreeViewMessage(w, msg, wp, lp, &done);
    if (done) return r;
  }
  switch (msg) {
    // Input and painting: the control's own (Qt's) processing.
    case WM_KEYDOWN:
      // A list that wants keyboard input asks its parent first: -1 the
      // default handling, -2 handled, else the item to select.
      if (w->ctl == AfxCtl::ListBox && (w->style & LBS_WANTKEYBOARDINPUT)) {
        QListWidget* l = List(w);
        HWND parent = GetParent(AfxHwnd(w));
        // With no current row the caret is reported as 0. The parent gets the key in the low word
        // and the caret in the high word; without a parent the answer is taken to be -1.
        int caret = l && l->currentRow() >= 0 ? l->currentRow() : 0;
        LRESULT r = parent ? ::SendMessage(parent, WM_VKEYTOITEM, MAKEWPARAM((WORD)wp, (WORD)caret), (LPARAM)AfxHwnd(w)) : -1;
        // The parent may have closed the window while handling the key, so neither the record nor
        // the list may be used before this test.
        if (!AfxIsLive(w)) return 0;
        if (r == -2) return 0;
        // An answer past the last line is treated like -1 and leaves the key to Qt.
        if (r >= 0 && l && r < l->count()) {
          l->setCurrentRow((int)r, QItemSelectionModel::ClearAndSelect);
          return 0;
        }
      }
      w->qtDefault = true;
      return 0;
    case WM_MOUSEMOVE: case WM_LBUTTONDOWN: case WM_LBUTTONUP: case WM_LBUTTONDBLCLK: case WM_RBUTTONDOWN:
    case WM_RBUTTONUP: case WM_RBUTTONDBLCLK: case WM_MBUTTONDOWN: case WM_MBUTTONUP: case WM_MOUSEWHEEL:
    case WM_KEYUP: case WM_CHAR: case WM_SETFOCUS: case WM_KILLFOCUS: case WM_PAINT:
      w->qtDefault = true;
      return 0;
    case WM_ERASEBKGND: return 1;
    case WM_GETDLGCODE:
      switch (w->ctl) {
        case AfxCtl::Button:
          if (IsRadio(w)) return DLGC_RADIOBUTTON | DLGC_BUTTON;
          if (ButtonType(w) == BS_DEFPUSHBUTTON) return DLGC_DEFPUSHBUTTON | DLGC_BUTTON;
          if (ButtonType(w) == BS_PUSHBUTTON || ButtonType(w) == BS_OWNERDRAW) return DLGC_UNDEFPUSHBUTTON | DLGC_BUTTON;
          if (ButtonType(w) == BS_GROUPBOX) return DLGC_STATIC;
          return DLGC_BUTTON;
        case AfxCtl::Edit: return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
        case AfxCtl::Static: return DLGC_STATIC;
        case AfxCtl::ListBox: case AfxCtl::ComboBox: return DLGC_WANTARROWS | DLGC_WANTCHARS;
        default: return DLGC_WANTARROWS;
      }
    case WM_SETTEXT: {
      CString s((LPCSTR)lp);
      // The text is kept as given, because WM_GETTEXT answers from it for buttons and labels,
      // whose Qt text can have marks doubled or removed.
      w->text = s;
      Guard g(g_programmatic);
      if (auto* gb = qobject_cast<QGroupBox*>(q)) gb->setTitle(LabelText(s, true));
      else if (auto* b = qobject_cast<QAbstractButton*>(q)) b->setText(ControlText(s, true));
      else if (auto* e = qobject_cast<QLineEdit*>(q)) e->setText(AfxToQString(s, s.GetLength(), CodePageOf(w)));
      else if (auto* pe = qobject_cast<QPlainTextEdit*>(q)) pe->setPlainText(AfxToQString(s, s.GetLength(), CodePageOf(w)));
      else if (auto* l = qobject_cast<QLabel*>(q)) l->setText(LabelText(s, !(w->style & SS_NOPREFIX)));
      else if (auto* c = qobject_cast<QComboBox*>(q)) {
        // A box without a field has no place for free text and refuses it, although the window's
        // stored text has been replaced by then.
        if (c->isEditable()) c->setEditText(AfxToQString(s));
        else return FALSE;
      }
      // The guard has muted the multi-line box's own signal, so EN_CHANGE is sent by hand.
      if (w->ctl == AfxCtl::Edit && qobject_cast<QPlainTextEdit*>(q)) Notify(w, EN_CHANGE);
      return TRUE;
    }
    case WM_SETFONT:
      if (w->ctl == AfxCtl::Edit) {
        // An edit's bytes stay as they are: a font of another character
        // set shows them in its own code page.
        auto* le = qobject_cast<QLineEdit*>(q);
        auto* pe = qobject_cast<QPlainTextEdit*>(q);
        const HFONT font = (HFONT)wp;
        // Without a font the edit goes back to the default code page. When the code page stays the
        // same, the message is left unhandled below and the font is applied elsewhere.
        const UINT before = CodePageOf(w), after = font ? AfxCodePageOfCharSet(font->font.lfCharSet) : CP_ACP;
        w->codePage = after;
        if ((le || pe) && before != after) {
          const QString t = le ? le->text() : pe->toPlainText();
          int qs = 0, qe = 0;
          if (le) {
            qs = le->hasSelectedText() ? le->selectionStart() : le->cursorPosition();
            qe = qs + (int)le->selectedText().size();
          } else {
            qs = pe->textCursor().selectionStart();
            qe = pe->textCursor().selectionEnd();
          }
          // The shown text is turned back into its bytes with the old code page, and the same
          // bytes are then read with the new one. The selection is carried across as byte
          // positions, since the bytes do not change while the number of characters can.
          const int bs = WinPos(t, qs, before, pe != nullptr), be = WinPos(t, qe, before, pe != nullptr);
          const CString bytes = AfxFromQString(t, before);
          // This branch reports the message as handled, so it has to store and apply the font
          // itself.
          w->font = font;
          AfxApplyFont(w);
          const QString shown = AfxToQString(bytes.GetString(), bytes.GetLength(), after);
          const int ns = QtPos(shown, bs, after, pe != nullptr), ne = QtPos(shown, be, after, pe != nullptr);
          Guard g(g_programmatic);
          if (le) {
            le->setText(shown);
            le->setSelection(ns, ne - ns);
          } else {
            // setPlainText clears the modified flag, although showing the same bytes in another
            // code page is no edit; the flag is saved and put back.
            const bool modified = pe->document()->isModified();
            pe->setPlainText(shown);
            QTextCursor c = pe->textCursor();
            c.setPosition(ns);
            c.setPosition(ne, QTextCursor::KeepAnchor);
            pe->setTextCursor(c);
            pe->document()->setModified(modified);
          }
          return 0;
        }
      }
      *handled = false;
      return 0;
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH: {
      // Edits and combo boxes are asked for their present text, as the user may have typed since
      // it was set; other controls answer with the text last given. A multi-line box gets its line
      // breaks back as two bytes.
      CString s = w->text;
      if (auto* e = qobject_cast<QLineEdit*>(q)) s = AfxFromQString(e->text(), CodePageOf(w));
      else if (auto* pe = qobject_cast<QPlainTextEdit*>(q))
        s = AfxFromQString(pe->toPlainText().replace("\n", "\r\n"), CodePageOf(w));
      else if (auto* c = qobject_cast<QComboBox*>(q)) s = AfxFromQString(c->currentText());
      if (msg == WM_GETTEXTLENGTH) return s.GetLength();
      // The size in wp includes the closing null: a buffer of 4 for "hello" receives "hel" and the
      // answer is 3. A size of 0 makes n negative, and nothing is written.
      int n = std::min<int>((int)wp - 1, s.GetLength());
      if (n < 0 || !lp) return 0;
      memcpy((char*)lp, s.GetString(), (size_t)n);
      ((char*)lp)[n] = 0;
      return n;
    }
    case WM_VSCROLL:
      if (w->ctl == AfxCtl::ListBox && !w->fromQt) {
        // Qt keeps the value within the bar's range, so a step past either end stops there.
        QScrollBar* sb = List(w)->verticalScrollBar();
        switch (LOWORD(wp)) {
          case SB_LINEUP: sb->setValue(sb->value() - 1); break;
          case SB_LINEDOWN: sb->setValue(sb->value() + 1); break;
          case SB_PAGEUP: sb->setValue(sb->value() - sb->pageStep()); break;
          case SB_PAGEDOWN: sb->setValue(sb->value() + sb->pageStep()); break;
          case SB_TOP: sb->setValue(sb->minimum()); break;
          case SB_BOTTOM: sb->setValue(sb->maximum()); break;
          case SB_THUMBPOSITION: case SB_THUMBTRACK: sb->setValue(HIWORD(wp)); break;
          default: break;
        }
      }
      return 0;
    default: break;
  }
  switch (w->ctl) {
    case AfxCtl::Button: {
      QAbstractButton* b = Button(w);
      switch (msg) {
        case BM_GETCHECK:
          // For Qt a partially checked box also counts as checked, so the partial state has to be
          // tested first.
          if (auto* c = qobject_cast<QCheckBox*>(q)) return c->checkState() == Qt::PartiallyChecked ? BST_INDETERMINATE : (c->isChecked() ? BST_CHECKED : BST_UNCHECKED);
          return b && b->isChecked() ? BST_CHECKED : BST_UNCHECKED;
        case BM_SETCHECK: {
          Guard g(g_programmatic);
          // A check box takes any value other than 0 and BST_INDETERMINATE as checked. Other
          // buttons are made checkable first, as Qt ignores setChecked on a button that is not.
          if (auto* c = qobject_cast<QCheckBox*>(q)) c->setCheckState(wp == BST_INDETERMINATE ? Qt::PartiallyChecked : (wp ? Qt::Checked : Qt::Unchecked));
          else if (b) { b->setCheckable(true); b->setChecked(wp == BST_CHECKED); }
          return 0;
        }
        case BM_GETSTATE: return (b && b->isDown() ? BST_PUSHED : 0) | (b && b->isChecked() ? BST_CHECKED : 0);
        case BM_SETSTATE: if (b) b->setDown(wp != 0); return 0;
        case BM_SETSTYLE:
          // The message replaces the low 16 bits, where the button styles are; window styles such
          // as WS_VISIBLE in the high bits stay.
          w->style = (w->style & ~0xFFFFu) | (DWORD)(wp & 0xFFFF);
          if (auto* pb = qobject_cast<QPushButton*>(q)) pb->setDefault((wp & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
          return 0;
        // Runs the same path as a click by the user, BN_CLICKED included. Qt does nothing for a
        // disabled button.
        case BM_CLICK: if (b) b->click(); return 0;
        case BM_SETIMAGE:
          // A picture button (BS_BITMAP) shows the bitmap in place of its caption.
          if (b && wp == IMAGE_BITMAP && lp) {
            const AfxGdiObj* bitmap = reinterpret_cast<AfxGdiObj*>(lp);
            QIcon icon(QPixmap::fromImage(bitmap->image));
            // The icon then holds both resolutions and Qt picks the fitting one. The icon size
            // comes from the plain image, so the picture keeps its size on a sharper screen.
            if (!bitmap->hires.isNull()) icon.addPixmap(QPixmap::fromImage(bitmap->hires));
            b->setText(QString());
            b->setIcon(icon);
            b->setIconSize(bitmap->image.size());
          }
          return 0;
        default: break;
      }
      break;
    }
    case AfxCtl::Edit: {
      if (auto* pe = qobject_cast<QPlainTextEdit*>(q)) {
        bool done = false;
        LRESULT r = PlainEditMessage(w, pe, msg, wp, lp, &done);
        if (done) return r;
      }
      // For a multi-line box e is null from here on, which is why each case tests it.
      // EM_SETREADONLY is a message that reaches this switch for both kinds of box.
      auto* e = qobject_cast<QLineEdit*>(q);
      switch (msg) {
        case EM_SETSEL:
          if (e) {
            const QString t = e->text();
            int len = (int)t.size();
            int s = (int)wp, en = (int)lp;
            if (s < 0) { e->deselect(); return 0; }
            s = QtPos(t, s, CodePageOf(w), false);
            en = en < 0 ? len : QtPos(t, en, CodePageOf(w), false);
            if (en > len) en = len;
            // Qt wants a start and a length: in "hello" the ends 1 and 3 become start 1, length 2
            // and select "el". An end before the start gives a negative length, which Qt selects
            // to the left.
            e->setSelection(std::min(s, len), en - std::min(s, len));
          }
          return 0;
        case EM_GETSEL: {
          // With nothing selected both ends are the cursor's position.
          int s = e ? (e->hasSelectedText() ? e->selectionStart() : e->cursorPosition()) : 0;
          int en = e ? s + (int)e->selectedText().size() : 0;
          // In the default code page a unit counts as one byte and a single line has no breaks, so
          // no conversion is needed there.
          if (e && CodePageOf(w) == CP_932) {
            s = WinPos(e->text(), s, CP_932, false);
            en = WinPos(e->text(), en, CP_932, false);
          }
          if (wp) *(DWORD*)wp = (DWORD)s;
          if (lp) *(DWORD*)lp = (DWORD)en;
          return MAKELONG(s, en);
        }
        case EM_LIMITTEXT: if (e) e->setMaxLength(wp ? (int)wp : 30000); return 0;
        case EM_REPLACESEL: if (e) e->insert(AfxToQString(lp ? (LPCSTR)lp : "", -1, CodePageOf(w))); return 0;
        case EM_CANUNDO: return e && e->isUndoAvailable();
        case EM_UNDO: case WM_UNDO: if (e) e->undo(); return TRUE;
        case WM_CUT: if (e) e->cut(); return 0;
        case WM_COPY: if (e) e->copy(); return 0;
        case WM_PASTE: if (e) e->paste(); return 0;
        case WM_CLEAR: if (e) e->del(); return 0;
        // The point is packed as two signed 16-bit values, and the casts keep negative coordinates
        // negative. The high word of the answer is the line, which is 0 in a single-line box.
        case EM_CHARFROMPOS:
          return e ? MAKELONG(WinPos(e->text(), e->cursorPositionAt(QPoint((short)LOWORD(lp), (short)HIWORD(lp))),
                                     CodePageOf(w), false),
                              0)
                   : 0;
        case EM_SETREADONLY:
          if (e) e->setReadOnly(wp);
          if (auto* pe = qobject_cast<QPlainTextEdit*>(q)) pe->setReadOnly(wp);
          // The style bit follows the widget, so that code reading the style finds the present
          // state.
          if (wp) w->style |= ES_READONLY; else w->style &= ~ES_READONLY;
          return TRUE;
        default: break;
      }
      break;
    }
    case AfxCtl::ListBox: {
      QListWidget* l = List(w);
      auto* d = static_cast<ListDelegate*>(l->itemDelegate());
      bool single = !(w->style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL));
      int n = l->count();
      // Held for the whole switch, so that lines inserted, deleted or selected by message do not
      // come back to the parent as LBN_SELCHANGE.
      Guard g(g_programmatic);
      switch (msg) {
        case LB_ADDSTRING: return ListInsert(w, -1, (LPCSTR)lp);
        case LB_INSERTSTRING: {
          int i = (int)(intptr_t)wp;
          // Inserting puts the line exactly where asked, even in a sorted list. A negative index
          // appends, while one past the end is refused; an index equal to the count is accepted.
          if (i > n) return LB_ERR;
          auto* item = new QListWidgetItem(AfxToQString((LPCSTR)lp));
          item->setData(kDataRole, (qulonglong)0);
          if (i < 0) i = n;
          l->insertItem(i, item);
          return i;
        }
        case LB_DELETESTRING:
          if ((int)wp < 0 || (int)wp >= n) return LB_ERR;
          // takeItem takes the item out and hands it to the caller, so it has to be deleted here.
          delete l->takeItem((int)wp);
          return l->count();
        case LB_RESETCONTENT: l->clear(); return 0;
        case LB_GETCOUNT: return n;
        case LB_SETCURSEL:
          if (!single) return LB_ERR;
          // An index out of range clears the selection either way; a negative one answers 0 and
          // one past the end answers LB_ERR.
          if ((int)(intptr_t)wp < 0 || (int)wp >= n) { l->clearSelection(); l->setCurrentRow(-1); return (int)(intptr_t)wp < 0 ? 0 : LB_ERR; }
          l->setCurrentRow((int)wp, QItemSelectionModel::ClearAndSelect);
          l->scrollToItem(l->item((int)wp));
          return (int)wp;
        case LB_GETCURSEL:
          if (single) {
            // The selection is asked and not the current row, because LB_SETCARETINDEX can move
            // the row without selecting it. A list with multiple selection answers with its caret
            // row below.
            auto sel = l->selectedItems();
            return sel.isEmpty() ? LB_ERR : l->row(sel.first());
          }
          return l->currentRow() < 0 ? 0 : l->currentRow();
        case LB_SETSEL: {
          if (single) return LB_ERR;
          int i = (int)lp;
          // The index -1 applies the state to all lines.
          if (i == -1) {
            for (int k = 0; k < n; ++k) l->item(k)->setSelected(wp != 0);
            return 0;
          }
          if (i < 0 || i >= n) return LB_ERR;
          l->item(i)->setSelected(wp != 0);
          return 0;
        }
        case LB_GETSEL: return (int)wp >= 0 && (int)wp < n ? (l->item((int)wp)->isSelected() ? 1 : 0) : LB_ERR;
        case LB_GETSELCOUNT: {
          if (single) return LB_ERR;
          int c = 0;
          for (int k = 0; k < n; ++k) c += l->item(k)->isSelected();
          return c;
        }
        case LB_GETSELITEMS: {
          if (single) return LB_ERR;
          int c = 0;
          int* out = (int*)lp;
          // The first parameter is the room in the caller's array. Selected lines beyond it are
          // left out, and the answer counts those written.
          for (int k = 0; k < n && c < (int)wp; ++k)
            if (l->item(k)->isSelected()) out[c++] = k;
          return c;
        }
        case LB_GETTEXT: return (int)wp >= 0 && (int)wp < n ? CopyText(l->item((int)wp)->text(), lp) : LB_ERR;
        case LB_GETTEXTLEN: return (int)wp >= 0 && (int)wp < n ? AfxFromQString(l->item((int)wp)->text()).GetLength() : LB_ERR;
        case LB_GETTOPINDEX: {
          // A point just inside the corner of the view hits the first visible row. An empty list
          // answers 0.
          QModelIndex top = l->indexAt(QPoint(1, 1));
          return top.isValid() ? top.row() : 0;
        }
        case LB_GETCARETINDEX: return l->currentRow() < 0 ? 0 : l->currentRow();
        case LB_SETCARETINDEX:
          // The focus row moves; the selection stays as it is.
          if ((int)wp < 0 || (int)wp >= n) return LB_ERR;
          l->selectionModel()->setCurrentIndex(l->model()->index((int)wp, 0), QItemSelectionModel::NoUpdate);
          l->scrollToItem(l->item((int)wp));
          return 0;
        case LB_SETTOPINDEX:
          if ((int)wp < 0 || (int)wp >= n) return LB_ERR;
          l->verticalScrollBar()->setValue((int)wp);
          return 0;
        case LB_GETITEMRECT: {
          // In an empty list index 0 is still accepted, so a caller can learn the size and place
          // of a row before there is one.
          if ((int)wp < 0 || (int)wp >= std::max(n, 1) || !lp) return LB_ERR;
          QRect r;
          if ((int)wp < n) r = l->visualItemRect(l->item((int)wp));
          // The viewport's offset accounts for the list's frame. With rows 13 high and row 5 at
          // the top, row 7 starts 26 below the viewport's edge and row 3 starts 26 above it.
          QPoint o = l->viewport()->pos();
          // Item rectangles count from the list's client area, whether the item shows or not.
          int top = ((int)wp - l->verticalScrollBar()->value()) * d->height;
          *(RECT*)lp = RECT{o.x(), o.y() + top, o.x() + l->viewport()->width(), o.y() + top + d->height};
          (void)r;
          return 0;
        }
        case LB_GETITEMDATA: return (int)wp >= 0 && (int)wp < n ? (LRESULT)l->item((int)wp)->data(kDataRole).toULongLong() : LB_ERR;
        case LB_SETITEMDATA:
          if ((int)wp < 0 || (int)wp >= n) return LB_ERR;
          l->item((int)wp)->setData(kDataRole, (qulonglong)lp);
          return 0;
        case LB_SETITEMHEIGHT:
          d->height = std::max(1, (int)LOWORD(lp));
          // The view keeps the row sizes it has laid out, so a new height shows only after another
          // layout.
          l->doItemsLayout();
          return 0;
        case LB_GETITEMHEIGHT: return d->height;
        case LB_SETTABSTOPS: {
          // A count without an array is refused. A count of 0 brings back the default distance of
          // 32 units; otherwise the stops are copied, so the caller's array is not needed
          // afterwards.
          if ((int)wp < 0 || (wp && !lp)) return FALSE;
          auto* stops = (const int*)lp;
          if (wp == 0) d->tabs = {32};
          else d->tabs.assign(stops, stops + wp);
          l->viewport()->update();
          return TRUE;
        }
        case LB_FINDSTRING:
        case LB_FINDSTRINGEXACT:
          return FindText(n, (int)(intptr_t)wp, (LPCSTR)lp, msg == LB_FINDSTRINGEXACT, [l](int i) { return l->item(i)->text(); });
        default: break;
      }
      break;
    }
    case AfxCtl::ComboBox: {
      QComboBox* c = Combo(w);
      int n = c->count();
      Guard g(g_programmatic);
      switch (msg) {
        case CB_ADDSTRING: {
          QString q2 = AfxToQString((LPCSTR)lp);
          int i = n;
          // The order is that of ListInsert: case is ignored and a new text goes after its equals.
          if (w->style & CBS_SORT) {
            i = 0;
            while (i < n && QString::compare(c->itemText(i), q2, Qt::CaseInsensitive) <= 0) ++i;
          }
          c->insertItem(i, q2, (qulonglong)0);
          return i;
        }
        case CB_INSERTSTRING: {
          int i = (int)(intptr_t)wp;
          // Unlike LB_INSERTSTRING, an index past the end appends here and is no error.
          if (i < 0 || i > n) i = n;
          c->insertItem(i, AfxToQString((LPCSTR)lp), (qulonglong)0);
          return i;
        }
        case CB_DELETESTRING:
          if ((int)wp < 0 || (int)wp >= n) return CB_ERR;
          c->removeItem((int)wp);
          return c->count();
        case CB_RESETCONTENT:
          // The wanted top line referred to the old lines, so it is forgotten along with them.
          if (auto* nc = dynamic_cast<NotifyingCombo*>(c)) nc->topIndex = -1;
          c->clear();
          return 0;
        case CB_LIMITTEXT:
          // The most characters the user may type into the box's field (0: no limit).
          if (QLineEdit* edit = c->lineEdit()) edit->setMaxLength(wp ? (int)std::min<WPARAM>(wp, 32767) : 32767);
          return TRUE;
        case CB_SETITEMHEIGHT:
          // Owner-drawn boxes are the ones with a ComboDelegate; the others have no row height of
          // their own and answer CB_ERR.
          if (auto* d = dynamic_cast<ComboDelegate*>(c->itemDelegate())) {
            d->height = std::max(1, (int)LOWORD(lp));
            c->update();
            return 0;
          }
          return CB_ERR;
        case CB_GETITEMHEIGHT:
          if (auto* d = dynamic_cast<ComboDelegate*>(c->itemDelegate())) return d->height;
          return CB_ERR;
        case CB_GETCOUNT: return n;
        case CB_GETCURSEL: return c->currentIndex();
        case CB_SETCURSEL:
          // Any index out of range, -1 included, clears the choice and answers CB_ERR.
          if ((int)(intptr_t)wp < 0 || (int)wp >= n) { c->setCurrentIndex(-1); return CB_ERR; }
          c->setCurrentIndex((int)wp);
          return (int)wp;
        case CB_GETLBTEXT: return (int)wp >= 0 && (int)wp < n ? CopyText(c->itemText((int)wp), lp) : CB_ERR;
        case CB_GETLBTEXTLEN: return (int)wp >= 0 && (int)wp < n ? AfxFromQString(c->itemText((int)wp)).GetLength() : CB_ERR;
        case CB_GETITEMDATA: return (int)wp >= 0 && (int)wp < n ? (LRESULT)c->itemData((int)wp).toULongLong() : CB_ERR;
        case CB_SETITEMDATA:
          if ((int)wp < 0 || (int)wp >= n) return CB_ERR;
          c->setItemData((int)wp, (qulonglong)lp);
          return 0;
        case CB_FINDSTRING:
        case CB_FINDSTRINGEXACT:
          return FindText(n, (int)(intptr_t)wp, (LPCSTR)lp, msg == CB_FINDSTRINGEXACT, [c](int i) { return c->itemText(i); });
        case CB_SETTOPINDEX: {
          auto* nc = dynamic_cast<NotifyingCombo*>(c);
          if (!nc || (int)wp < 0 || (int)wp >= n) return CB_ERR;
          nc->topIndex = (int)wp;
          // An open list is scrolled at once; for a closed one showPopup uses the index the next
          // time it opens.
          if (nc->view() && nc->view()->isVisible()) nc->ScrollToTop();
          return 0;
        }
        case CB_GETTOPINDEX: {
          auto* nc = dynamic_cast<NotifyingCombo*>(c);
          if (!nc) return 0;
          // An open list may have been scrolled by the user, so it is asked for its real first
          // row. A closed one answers with the line set earlier, or 0 if there is none or it no
          // longer exists.
          if (nc->view() && nc->view()->isVisible()) {
            const QModelIndex top = nc->view()->indexAt(QPoint(1, 1));
            if (top.isValid()) return top.row();
          }
          return nc->topIndex >= 0 && nc->topIndex < n ? nc->topIndex : 0;
        }
        case CB_SELECTSTRING: {
          int i = FindText(n, (int)(intptr_t)wp, (LPCSTR)lp, false, [c](int k) { return c->itemText(k); });
          // Without a match the choice stays as it was, and the answer is -1.
          if (i >= 0) c->setCurrentIndex(i);
          return i;
        }
        default: break;
      }
      break;
    }
    case AfxCtl::Progress: {
      QProgressBar* b = Progress(w);
      if (!b) break;
      // The position is kept within the range; a set answers the old one.
      auto set = [b](int v) {
        const int old = b->value();
        // The value is clamped by hand, because QProgressBar ignores one outside its range instead
        // of moving to the nearer end.
        b->setValue(std::clamp(v, b->minimum(), b->maximum()));
        return (LRESULT)old;
      };
      switch (msg) {
        case PBM_SETPOS: return set((int)wp);
        case PBM_GETPOS: return b->value();
        case PBM_DELTAPOS: return set(b->value() + (int)wp);
        case PBM_SETRANGE:
        case PBM_SETRANGE32: {
          const LRESULT old = MAKELPARAM(b->minimum(), b->maximum());
          // Read before the range changes, since QProgressBar resets itself when its value falls
          // outside the new one. From 80 in 0 to 100, a range of 0 to 50 leaves the position at
          // 50.
          const int pos = b->value();
          if (msg == PBM_SETRANGE)
            b->setRange((short)LOWORD(lp), (short)HIWORD(lp));
          else
            b->setRange((int)wp, (int)lp);
          // A position outside the new range is moved to its nearer end.
          b->setValue(std::clamp(pos, b->minimum(), b->maximum()));
          return old;
        }
        case PBM_GETRANGE: return wp ? b->minimum() : b->maximum();
        default: break;
      }
      break;
    }
    case AfxCtl::Trackbar: {
      QSlider* s = Slider(w);
      // A new position or range changes the slider's value; the guard keeps that from reaching the
      // parent as if the user had moved it.
      Guard g(g_programmatic);
      switch (msg) {
        case TBM_GETPOS: return s->value();
        case TBM_SETPOS: s->setValue((int)lp); return 0;
        case TBM_SETRANGE: s->setRange((short)LOWORD(lp), (short)HIWORD(lp)); return 0;
        case TBM_SETRANGEMIN: s->setMinimum((int)lp); return 0;
        case TBM_SETRANGEMAX: s->setMaximum((int)lp); return 0;
        case TBM_GETRANGEMIN: return s->minimum();
        case TBM_GETRANGEMAX: return s->maximum();
        case TBM_SETLINESIZE: { int o = s->singleStep(); s->setSingleStep((int)lp); return o; }
        case TBM_GETLINESIZE: return s->singleStep();
        case TBM_SETPAGESIZE: { int o = s->pageStep(); s->setPageStep((int)lp); return o; }
        case TBM_GETPAGESIZE: return s->pageStep();
        case TBM_SETTICFREQ: s->setTickInterval((int)wp); return 0;
        default: break;
      }
      break;
    }
    case AfxCtl::ScrollBar: {
      QScrollBar* s = Scroll(w);
      if (!s) break;   // a size grip has no position
      Guard g(g_programmatic);
      switch (msg) {
        case SBM_SETPOS: {
          int o = s->value();
          s->setValue((int)wp);
          // When this comes from inside a scroll action, Qt takes its value from the slider's
          // position once the handlers return, so the program's position has to be set there to
          // last.
          s->setSliderPosition((int)wp);
          return o;
        }
        case SBM_GETPOS: return s->value();
        case SBM_SETRANGE: {
          int o = s->value();
          SetBarRange(s, (int)wp, (int)lp, BarPage(s));
          return o;
        }
        case SBM_GETRANGE:
          if (wp) *(int*)wp = s->minimum();
          // The end of the range as it was given, not Qt's smaller maximum: a range of 0 to 99
          // with a page of 10 answers 99, not 90.
          if (lp) *(int*)lp = BarMax(s);
          return 0;
        case SBM_SETSCROLLINFO: {
          const SCROLLINFO* si = (const SCROLLINFO*)lp;
          if (!si) return 0;
          // The present range and page are read first, so that parts the mask leaves out stay as
          // they are.
          int lo = s->minimum(), hi = BarMax(s);
          UINT page = BarPage(s);
          if (si->fMask & SIF_RANGE) lo = si->nMin, hi = std::max(si->nMin, si->nMax);
          if (si->fMask & SIF_PAGE) page = si->nPage;
          // Range and page go in before the position, because they set the limits it is held to.
          SetBarRange(s, lo, hi, page);
          if (si->fMask & SIF_POS) {
            s->setValue(si->nPos);
            // The value is read back instead of using nPos, as the bar may have moved it into the
            // range.
            s->setSliderPosition(s->value());
          }
          // A bar whose range cannot scroll shows disabled, as a window's own
          // bar does; one that can scroll again comes back enabled.
          if (si->fMask & SIF_DISABLENOSCROLL) s->setEnabled(s->minimum() < s->maximum());
          return s->value();
        }
        case SBM_GETSCROLLINFO: {
          SCROLLINFO* si = (SCROLLINFO*)lp;
          if (!si) return FALSE;
          if (si->fMask & SIF_RANGE) si->nMin = s->minimum(), si->nMax = BarMax(s);
          if (si->fMask & SIF_PAGE) si->nPage = BarPage(s);
          if (si->fMask & SIF_POS) si->nPos = s->value();
          if (si->fMask & SIF_TRACKPOS) si->nTrackPos = s->sliderPosition();
          return TRUE;
        }
        default: break;
      }
      break;
    }
    case AfxCtl::Static: {
      auto* l = qobject_cast<QLabel*>(q);
      if (!l || (w->style & SS_TYPEMASK) != SS_ICON) break;
      if (msg == STM_GETICON) return (LRESULT)l->property("afxIcon").value<quintptr>();
      if (msg == STM_SETICON) {
        const LRESULT old = (LRESULT)l->property("afxIcon").value<quintptr>();
        QIcon* icon = AfxIconOf((HICON)wp);
        // A handle that names no known icon is stored as 0 and clears the label, so STM_GETICON
        // then answers 0 as well.
        l->setProperty("afxIcon", QVariant::fromValue((quintptr)(icon ? wp : 0)));
        if (icon) {
          // The icon's own size when it fits, else as large as the control.
          QSize size = icon->actualSize(l->size());
          l->setPixmap(icon->pixmap(size));
        } else {
          l->clear();
        }
        return old;
      }
      break;
    }
    case AfxCtl::Tab: {
      QTabBar* tb = Tabs(w);
      if (!tb) break;
      // Inserting the first tab and removing tabs also change Qt's current tab; the guard keeps
      // those changes from going out as TCN_SELCHANGE.
      Guard g(g_programmatic);
      switch (msg) {
        case TCM_GETITEMCOUNT: return tb->count();
        case TCM_INSERTITEMA: {
          const auto* item = reinterpret_cast<const TCITEMA*>(lp);
          if (!item) return -1;
          // A place past the last tab appends: 99 with three tabs inserts at 3. A negative one
          // inserts at the front.
          const int at = std::clamp((int)wp, 0, tb->count());
          const QString text = (item->mask & TCIF_TEXT) && item->pszText ? AfxToQString(item->pszText) : QString();
          const int i = tb->insertTab(at, text);
          if (item->mask & TCIF_PARAM) tb->setTabData(i, QVariant::fromValue((qlonglong)item->lParam));
          return i;
        }
        case TCM_GETITEMA: {
          auto* item = reinterpret_cast<TCITEMA*>(lp);
          const int i = (int)wp;
          if (!item || i < 0 || i >= tb->count()) return FALSE;
          if ((item->mask & TCIF_TEXT) && item->pszText && item->cchTextMax > 0) {
            const CString a = AfxFromQString(tb->tabText(i));
            // One byte is kept for the closing null, so a buffer of 4 receives "Gen" from
            // "General".
            const int n = std::min(a.GetLength(), item->cchTextMax - 1);
            std::memcpy(item->pszText, a.GetString(), (size_t)n);
            item->pszText[n] = 0;
          }
          if (item->mask & TCIF_PARAM) item->lParam = (LPARAM)tb->tabData(i).toLongLong();
          return TRUE;
        }
        case TCM_DELETEALLITEMS:
          while (tb->count()) tb->removeTab(tb->count() - 1);
          return TRUE;
        case TCM_GETCURSEL: return tb->currentIndex();
        case TCM_SETCURSEL: {
          const int i = (int)wp;
          // An index out of range leaves the current tab alone and answers -1; otherwise the
          // answer is the tab that was current before.
          if (i < 0 || i >= tb->count()) return -1;
          const int old = tb->currentIndex();
          tb->setCurrentIndex(i);
          return old;
        }
        case TCM_ADJUSTRECT: {
          auto* r = reinterpret_cast<RECT*>(lp);
          if (!r) return 0;
          // A border of two pixels around the display area, the tabs above it.
          const int top = TabRowHeight(tb), edge = 2;
          // A nonzero wp goes from the display area to the whole control, zero the other way. With
          // a tab row of 26, the control 0,0,200,100 has the display area 2,26,198,98, and the
          // other direction undoes exactly that.
          if (wp) {
            r->left -= edge;
            r->right += edge;
            r->top -= top;
            r->bottom += edge;
          } else {
            r->left += edge;
            r->right -= edge;
            r->top += top;
            r->bottom -= edge;
          }
          return 0;
        }
        default: break;
      }
      break;
    }
    case AfxCtl::UpDown: {
      QScrollBar* s = Scroll(w);
      Guard g(g_programmatic);
      switch (msg) {
        // This message has the upper limit in the low word and the lower one in the high word, the
        // reverse of the track bar's, so the words are swapped: 100 low and 0 high give 0 to 100.
        case UDM_SETRANGE: s->setRange((short)HIWORD(lp), (short)LOWORD(lp)); return 0;
        case UDM_SETRANGE32: s->setRange((int)wp, (int)lp); return 0;
        case UDM_GETRANGE32:
          if (wp) *(int*)wp = s->minimum();
          if (lp) *(int*)lp = s->maximum();
          return 0;
        case UDM_SETPOS: { int o = s->value(); s->setValue((short)LOWORD(lp)); return o; }
        case UDM_GETPOS: return s->value();
        case UDM_SETBUDDY: {
          QWidget* old = w->buddy;
          AfxWindow* b = AfxWin((HWND)wp);
          // The buddy is kept as a widget, and its window is looked up again when needed. A handle
          // that is not a live window clears the buddy. The answer is the previous one, if it
          // still has a window.
          w->buddy = AfxIsLive(b) ? b->widget.data() : nullptr;
          AfxWindow* ob = old ? AfxWindowOf(old) : nullptr;
          return (LRESULT)(ob ? AfxHwnd(ob) : nullptr);
        }
        case UDM_GETBUDDY: {
          AfxWindow* ob = w->buddy ? AfxWindowOf(w->buddy) : nullptr;
          return (LRESULT)(ob ? AfxHwnd(ob) : nullptr);
        }
        default: break;
      }
      break;
    }
    default: break;
  }
  *handled = false;
  return 0;
}

int CEdit::GetLine(int line, LPSTR buffer, int max) const {
  // The buffer's first word has to carry its size to EM_GETLINE, so fewer than two bytes are
  // refused, and the size is capped at what 16 bits hold. The result is the number of bytes
  // copied, with no closing null added.
  if (!buffer || max < 2) return 0;
  *(WORD*)buffer = (WORD)std::min(max, 0xFFFF);
  return (int)const_cast<CEdit*>(this)->SendMessage(EM_GETLINE, (WPARAM)line, (LPARAM)buffer);
}

void CEdit::GetSel(int& start, int& end) const {
  DWORD s = 0, e = 0;
  // The ends come back through pointers, as the packed result would leave just 16 bits for each.
  const_cast<CEdit*>(this)->SendMessage(EM_GETSEL, (WPARAM)&s, (LPARAM)&e);
  start = (int)s;
  end = (int)e;
}

void CListBox::GetText(int i, CString& out) const {
  int n = GetTextLen(i);
  if (n < 0) { out.Empty(); return; }
  // The room is the length plus one, because the message also writes the closing null;
  // ReleaseBuffer then sets the string to n. A bad index gave a negative length and has already
  // left the string empty.
  GetText(i, out.GetBufferSetLength(n + 1));
  out.ReleaseBuffer(n);
}

void CComboBox::GetLBText(int i, CString& out) const {
  int n = GetLBTextLen(i);
  if (n < 0) { out.Empty(); return; }
  // As in CListBox::GetText, the extra byte is for the null that CopyText writes.
  GetLBText(i, out.GetBufferSetLength(n + 1));
  out.ReleaseBuffer(n);
}

void CSpinButtonCtrl::GetRange32(int& lower, int& upper) const {
  // Both limits are written through the pointers as full integers; if the control's widget is
  // gone, they keep the values the caller had in them.
  const_cast<CSpinButtonCtrl*>(this)->SendMessage(UDM_GETRANGE32, (WPARAM)&lower, (LPARAM)&upper);
}
