// The tree-view control over a QTreeWidget of one column. An item's handle
// is its QTreeWidgetItem; the tree keeps the set of live ones, so that a
// handle of a deleted item is refused rather than followed.
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTreeWidget>
#include <algorithm>
#include <cstring>
#include <set>
#include <vector>

#include "AfxCtrl.h"
#include "AfxText.h"
#include "AfxWndImpl.h"
#include "CTreeCtrl.h"

namespace {

class TreeView;

// An item keeps its own data and answers Qt's display and decoration roles on demand through
// data(), so a changed field needs just a repaint of the viewport. It is built without a parent
// and joins the tree when TVM_INSERTITEMA places it.
class TreeItem : public QTreeWidgetItem {
 public:
  TreeItem(TreeView* tree) : m_tree(tree) {}
  QVariant data(int column, int role) const override;
  CString Label() const;
  int Image(bool selected) const;

  TreeView* m_tree;
  CString text;
  // While this is set, text is ignored and AskText asks the parent for the label each time it is
  // needed.
  bool textCallback = false;
  // Either one may hold I_IMAGECALLBACK, which makes AskImage ask the parent for the index.
  int image = 0, selectedImage = 0;
  LPARAM lParam = 0;
};

class TreeView : public QTreeWidget {
 public:
  TreeView(AfxWindow* w, QWidget* parent) : QTreeWidget(parent), m_w(w) {}
  AfxWindow* m_w;
  // Borrowed: the tree neither copies nor deletes the list, so its owner must keep it alive while
  // it is set here.
  CImageList* images = nullptr;
  // TVM_INSERTITEMA adds an item and DeleteTree takes it out just before freeing it. The invisible
  // root is not a member, so the size is also the answer to TVM_GETCOUNT.
  std::set<QTreeWidgetItem*> live;
  // Silences the expand and collapse handlers too. Code that may run nested saves the old value
  // and puts it back, so that an inner step does not end the silence of an outer one.
  bool quiet = false;  // structure changing: no selection notifications
  TreeItem* dropHilite = nullptr;
  CEdit* edit = nullptr;
  TreeItem* editing = nullptr;
  // Set while EndEdit reads and destroys the edit control, so that a nested call during those
  // steps returns at once.
  bool ending = false;
  // The press that may become a drag.
  TreeItem* pressed = nullptr;
  // In viewport coordinates. TVN_BEGINDRAG reports this point, not the one where the drag was
  // recognised.
  QPoint pressAt;
  bool dragging = false;

 protected:
  void drawRow(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QTreeWidget::drawRow(p, option, index);
    // The drop target is shown as selected while something is dragged over it.
    if (dropHilite && itemFromIndex(index) == dropHilite) {
      // The colour goes over the finished row, so it has to be translucent: alpha 96 of 255 is
      // about 38 percent and leaves the label readable.
      QColor c = palette().highlight().color();
      c.setAlpha(96);
      p->fillRect(option.rect, c);
    }
  }
};

// Null when w is null, when its widget is missing, or when the widget is of another kind.
TreeView* View(AfxWindow* w) { return w ? dynamic_cast<TreeView*>(w->widget.data()) : nullptr; }

// Sends synchronously, so the parent may destroy the tree before this returns; callers check
// AfxIsLive(w) before touching w or the view again. The header is the start of a larger structure,
// which the parent reaches through the same pointer. Without a live window or a parent the result
// is 0, which callers take as "not refused".
LRESULT SendNotify(AfxWindow* w, NMHDR* h, UINT code) {
  if (!AfxIsLive(w) || !w->parent) return 0;
  h->hwndFrom = AfxHwnd(w);
  h->idFrom = (UINT_PTR)w->id;
  h->code = code;
  return ::SendMessage(AfxHwnd(w->parent), WM_NOTIFY, (WPARAM)w->id, (LPARAM)h);
}

// Looks the pointer up in the live set before anything dereferences it, so null, a deleted item's
// handle or a special value such as TVI_ROOT gives null. The downcast holds because the set
// receives TreeItems alone.
TreeItem* ItemOf(TreeView* v, HTREEITEM h) {
  auto* it = reinterpret_cast<QTreeWidgetItem*>(h);
  return v && it && v->live.count(it) ? static_cast<TreeItem*>(it) : nullptr;
}
HTREEITEM Handle(QTreeWidgetItem* it) { return reinterpret_cast<HTREEITEM>(it); }

// Clears the output first, so a null item is reported as an all-zero structure with a null hItem.
void Describe(TreeItem* it, TVITEM* out) {
  *out = TVITEM{};
  if (!it) return;
  out->mask = TVIF_HANDLE | TVIF_PARAM | TVIF_STATE;
  out->hItem = Handle(it);
  out->lParam = it->lParam;
  out->state = (it->isSelected() ? TVIS_SELECTED : 0) | (it->isExpanded() ? TVIS_EXPANDED : 0);
}

// The label, asked of the parent when it is a callback.
CString AskText(TreeItem* it) {
  if (!it->textCallback) return it->text;
  // Zeroed, so that the label is empty when the parent leaves the request unanswered.
  char buf[260] = {};
  NMTVDISPINFO nm{};
  nm.item.mask = TVIF_TEXT;
  nm.item.hItem = Handle(it);
  nm.item.lParam = it->lParam;
  nm.item.pszText = buf;
  nm.item.cchTextMax = (int)sizeof buf;
  SendNotify(it->m_tree->m_w, &nm.hdr, TVN_GETDISPINFO);
  // The owner may answer with a text of its own in place of the buffer.
  LPCSTR text = nm.item.pszText && nm.item.pszText != LPSTR_TEXTCALLBACK ? nm.item.pszText : buf;
  return CString(text);
}

int AskImage(TreeItem* it, bool selected) {
  const int given = selected ? it->selectedImage : it->image;
  if (given != I_IMAGECALLBACK) return given;
  // Starts at zero, so an unanswered request yields image 0. The mask names one field, and the
  // return below reads that same field.
  NMTVDISPINFO nm{};
  nm.item.mask = selected ? TVIF_SELECTEDIMAGE : TVIF_IMAGE;
  nm.item.hItem = Handle(it);
  nm.item.lParam = it->lParam;
  nm.item.state = it->isExpanded() ? TVIS_EXPANDED : 0;
  SendNotify(it->m_tree->m_w, &nm.hdr, TVN_GETDISPINFO);
  return selected ? nm.item.iSelectedImage : nm.item.iImage;
}

CString TreeItem::Label() const { return AskText(const_cast<TreeItem*>(this)); }
int TreeItem::Image(bool selected) const { return AskImage(const_cast<TreeItem*>(this), selected); }

QVariant TreeItem::data(int column, int role) const {
  // An item on its way out asks its owner nothing: the owner has let go of it.
  const bool live = m_tree->live.count(const_cast<TreeItem*>(this)) != 0;
  // Once DeleteTree has taken the item out of the live set, or the window is gone, the base class
  // answers, so Qt can still query the item during removal without a message reaching the parent.
  if (column == 0 && live && AfxIsLive(m_tree->m_w)) {
    if (role == Qt::DisplayRole) return AfxToQString(Label());
    if (role == Qt::DecorationRole && m_tree->images) {
      const QImage pic = m_tree->images->GetImage(Image(isSelected()));
      // A null picture gives an empty value, so the row is drawn without an icon.
      if (!pic.isNull()) return QPixmap::fromImage(pic);
      return QVariant();
    }
  }
  return QTreeWidgetItem::data(column, role);
}

// Qt reports no parent for a top-level item; the invisible root stands in, so that callers can
// index siblings the same way at every level.
QTreeWidgetItem* ParentOf(TreeView* v, QTreeWidgetItem* it) {
  return it->parent() ? it->parent() : v->invisibleRootItem();
}

void EndEdit(AfxWindow* w, bool cancel);

// Deletes the item's subtree, telling the parent of each item (children
// first). The selection moves quietly and is told once, when it moved.
void DeleteTree(AfxWindow* w, QTreeWidgetItem* root) {
  TreeView* v = View(w);
  std::vector<QTreeWidgetItem*> order;
  // An explicit stack walks the subtree. For A with children B and C, and D under B, the order
  // gathered is A, C, B, D; reversed it is D, B, C, A, so each item comes after its descendants
  // and siblings keep their order.
  std::vector<QTreeWidgetItem*> stack{root};
  while (!stack.empty()) {
    QTreeWidgetItem* it = stack.back();
    stack.pop_back();
    // The invisible root is Qt's own item and not a TreeItem, so it gets no notification and must
    // not reach the casts below.
    if (it != v->invisibleRootItem()) order.push_back(it);
    for (int i = 0; i < it->childCount(); i++) stack.push_back(it->child(i));
  }
  std::reverse(order.begin(), order.end());
  // An edit on a doomed item is cancelled first, while the item is still live, so that the parent
  // still gets its TVN_ENDLABELEDIT.
  for (QTreeWidgetItem* it : order)
    if (v->editing == it) EndEdit(w, true);
  // The notifications go out before the first item is freed, so the parent can still use the
  // handles. Its handler may destroy the tree, hence the check on each round.
  for (QTreeWidgetItem* it : order) {
    if (!AfxIsLive(w)) return;
    NMTREEVIEW nm{};
    Describe(static_cast<TreeItem*>(it), &nm.itemOld);
    SendNotify(w, &nm.hdr, TVN_DELETEITEM);
  }
  if (!AfxIsLive(w)) return;
  // After the deletion this pointer may dangle; it is then compared but not followed.
  QTreeWidgetItem* before = v->currentItem();
  {
    const bool old = v->quiet;
    v->quiet = true;
    // The items leave the live set and the fields that point at them before Qt frees them, because
    // Qt may call data() or change the current item while it removes rows.
    for (QTreeWidgetItem* it : order) {
      v->live.erase(it);
      if (v->dropHilite == it) v->dropHilite = nullptr;
      if (v->pressed == it) v->pressed = nullptr;
    }
    // The invisible root belongs to the widget and cannot be deleted, so the whole tree is emptied
    // with clear(). Deleting an ordinary item detaches it from its parent and frees its children
    // with it.
    if (root == v->invisibleRootItem()) {
      v->clear();
    } else {
      delete root;
    }
    v->quiet = old;
  }
  QTreeWidgetItem* after = v->currentItem();
  // Reported just when the current item was among those deleted. itemOld stays zero because that
  // item is gone, and itemNew is zero too when no current item is left.
  if (after != before && std::find(order.begin(), order.end(), before) != order.end()) {
    if (after) after->setSelected(true);
    NMTREEVIEW nm{};
    Describe(static_cast<TreeItem*>(after), &nm.itemNew);
    nm.action = TVC_UNKNOWN;
    SendNotify(w, &nm.hdr, TVN_SELCHANGED);
  }
}

// Opens or closes an item for the program. It returns true without notifying when the item is
// already in the wanted state, and false when the parent refuses through TVN_ITEMEXPANDING or the
// tree dies meanwhile. TVE_TOGGLE inverts the present state; other codes than TVE_EXPAND collapse.
bool Expand(AfxWindow* w, TreeItem* it, UINT code) {
  TreeView* v = View(w);
  const bool expand = code == TVE_TOGGLE ? !it->isExpanded() : code == TVE_EXPAND;
  if (expand == it->isExpanded()) return true;
  NMTREEVIEW nm{};
  nm.action = expand ? TVE_EXPAND : TVE_COLLAPSE;
  Describe(it, &nm.itemNew);
  if (SendNotify(w, &nm.hdr, TVN_ITEMEXPANDING) || !AfxIsLive(w)) return false;
  const bool old = v->quiet;
  // Without this, setExpanded would fire the handler for the user's own clicks and the parent
  // would be notified twice.
  v->quiet = true;
  it->setExpanded(expand);
  v->quiet = old;
  // Described again so that the state sent with TVN_ITEMEXPANDED shows the new expansion.
  Describe(it, &nm.itemNew);
  SendNotify(w, &nm.hdr, TVN_ITEMEXPANDED);
  return true;
}

// Closes the label's edit control, then tells the parent. The text is read before the window goes,
// and the view's fields are cleared before DestroyWindow, so that code running during the
// destruction sees no edit in progress. Without an edit it does nothing.
void EndEdit(AfxWindow* w, bool cancel) {
  TreeView* v = View(w);
  if (!v || !v->edit || v->ending) return;
  v->ending = true;
  CString text;
  v->edit->GetWindowText(text);
  TreeItem* it = v->editing;
  CEdit* edit = v->edit;
  v->edit = nullptr;
  v->editing = nullptr;
  edit->DestroyWindow();
  delete edit;
  v->ending = false;
  // The item may have been deleted meanwhile; then there is no handle to report.
  if (!it || !v->live.count(it)) return;
  NMTVDISPINFO nm{};
  nm.item.mask = TVIF_TEXT;
  nm.item.hItem = Handle(it);
  nm.item.lParam = it->lParam;
  // A null text tells the parent that the edit was cancelled; an empty string is a real, empty
  // label.
  nm.item.pszText = cancel ? nullptr : const_cast<LPSTR>(text.GetString());
  nm.item.cchTextMax = text.GetLength() + 1;
  SendNotify(w, &nm.hdr, TVN_ENDLABELEDIT);
  // The parent may have destroyed the tree or deleted the item in its handler, so both are checked
  // again.
  if (AfxIsLive(w) && v->live.count(it)) v->viewport()->update();
}

// The edit of a label ends with Enter (kept) or Escape (cancelled) when no
// window before it took the key, and when it loses the focus.
class EditFilter : public QObject {
 public:
  explicit EditFilter(AfxWindow* tree) : m_tree(tree) {}
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(e)->key();
      if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
        AfxWindow* w = m_tree;
        const bool cancel = key == Qt::Key_Escape;
        // Queued, because EndEdit deletes the edit control and with it this filter, which must not
        // happen while either is still handling the event. The lambda captures the window rather
        // than the filter for the same reason, and checks that it is still live when it runs.
        QMetaObject::invokeMethod(qApp, [w, cancel] { if (AfxIsLive(w)) EndEdit(w, cancel); }, Qt::QueuedConnection);
        return true;
      }
    }
    if (e->type() == QEvent::FocusOut) {
      AfxWindow* w = m_tree;
      QMetaObject::invokeMethod(qApp, [w] { if (AfxIsLive(w)) EndEdit(w, false); }, Qt::QueuedConnection);
    }
    return QObject::eventFilter(o, e);
  }
  AfxWindow* m_tree;
};

// Gives the row's rectangle, or the label's part of it, in client coordinates. Hidden items, such
// as those under a collapsed parent, give an empty rectangle. With 16-pixel icons the label starts
// 20 pixels after the row's left edge; its width is the measured text plus 6.
QRect RowRect(TreeView* v, QTreeWidgetItem* it, bool textOnly) {
  QRect r = v->visualItemRect(it);
  if (r.isEmpty()) return r;
  if (textOnly) {
    const int left = r.left() + (v->images ? v->iconSize().width() + 4 : 0);
    const int width = v->fontMetrics().horizontalAdvance(it->data(0, Qt::DisplayRole).toString()) + 6;
    r = QRect(left, r.top(), width, r.height());
  }
  // In the tree's client coordinates (the viewport sits inside the frame).
  return r.translated(v->viewport()->pos());
}

// Starts editing a label and returns the edit control, or null when the style forbids it, the
// control cannot be created or the parent refuses. An edit already open is ended first and its
// text kept.
CEdit* BeginEdit(AfxWindow* w, TreeItem* it) {
  TreeView* v = View(w);
  if (!(w->style & TVS_EDITLABELS)) return nullptr;
  if (v->edit) EndEdit(w, false);
  // Held in a local because the notification's pszText points into it until the parent has
  // answered.
  const CString label = it->Label();
  NMTVDISPINFO nm{};
  nm.item.mask = TVIF_TEXT;
  nm.item.hItem = Handle(it);
  nm.item.lParam = it->lParam;
  nm.item.pszText = const_cast<LPSTR>(label.GetString());
  v->editing = it;
  // The edit exists while the parent is asked, so that it can change it.
  v->scrollToItem(it);
  QRect r = RowRect(v, it, true);
  // Leaves room to type: a label 60 pixels wide gets 120, the minimum, and one 100 wide gets 140.
  r.setWidth(std::max(r.width() + 40, 120));
  auto* edit = new CEdit;
  CWnd* tree = CWnd::FromHandle(AfxHwnd(w));
  if (!edit->Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, RECT{r.left(), r.top(), r.right(), r.bottom()},
                    tree, 1)) {
    delete edit;
    v->editing = nullptr;
    return nullptr;
  }
  edit->SetWindowText(label);
  edit->SetSel(0, -1);
  v->edit = edit;
  // A nonzero answer refuses the edit. The handler may also have destroyed the tree or ended the
  // edit itself; in the latter case EndEdit has already deleted the control, so the cleanup below
  // runs just when v->edit is still this one.
  if (SendNotify(w, &nm.hdr, TVN_BEGINLABELEDIT) || !AfxIsLive(w) || v->edit != edit) {
    if (AfxIsLive(w) && v->edit == edit) {
      v->edit = nullptr;
      v->editing = nullptr;
      edit->DestroyWindow();
      delete edit;
    }
    return nullptr;
  }
  if (QWidget* q = edit->AfxGetWidget()) {
    // Parented to the edit's widget, so it is freed with it. It also watches an inner QLineEdit,
    // since key and focus events go to the widget that holds the focus.
    auto* filter = new EditFilter(w);
    filter->setParent(q);
    q->installEventFilter(filter);
    if (auto* line = q->findChild<QLineEdit*>()) line->installEventFilter(filter);
  }
  edit->SetFocus();
  return edit;
}

// Children in the order the comparison gives; equal ones keep their order.
template <class Less>
void SortChildren(TreeView* v, QTreeWidgetItem* parent, Less less) {
  const bool old = v->quiet;
  v->quiet = true;
  // Taking the children out can move Qt's current item, so it is remembered here and set back
  // afterwards, with notifications silenced throughout.
  QTreeWidgetItem* current = v->currentItem();
  // Detached items stay in the live set, so their handles remain valid if the comparison asks the
  // parent for callback labels.
  QList<QTreeWidgetItem*> kids = parent->takeChildren();
  std::vector<std::pair<QTreeWidgetItem*, bool>> expanded;
  std::stable_sort(kids.begin(), kids.end(), [&](QTreeWidgetItem* a, QTreeWidgetItem* b) {
    return less(static_cast<TreeItem*>(a), static_cast<TreeItem*>(b));
  });
  parent->addChildren(kids);
  if (current && v->live.count(current)) {
    v->setCurrentItem(current);
    current->setSelected(true);
  }
  v->quiet = old;
}

bool TreeMouse(AfxWindow* w, QEvent* e);

// The tree's own mouse handling: a left drag of an item begins a drag, a
// right click asks the parent for its menu.
class MouseFilter : public QObject {
 public:
  explicit MouseFilter(AfxWindow* w) : m_w(w) {}
  bool eventFilter(QObject* o, QEvent* e) override {
    switch (e->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseMove:
        // Returning true keeps the event from the tree widget; otherwise Qt goes on to select and
        // expand as usual.
        if (AfxIsLive(m_w) && TreeMouse(m_w, e)) return true;
        break;
      default: break;
    }
    return QObject::eventFilter(o, e);
  }
  AfxWindow* m_w;
};

}  // namespace

// Builds the widget and routes Qt's signals to the parent as notifications. The handlers find the
// view again through w each time and stay silent while quiet is set, so they report the user's
// actions and those program changes made without it, such as TVM_SELECTITEM.
QWidget* AfxMakeTreeView(AfxWindow* w, QWidget* parent) {
  auto* v = new TreeView(w, parent);
  v->setColumnCount(1);
  v->setHeaderHidden(true);
  v->setUniformRowHeights(true);
  v->setSelectionMode(QAbstractItemView::SingleSelection);
  // Labels are edited through the CEdit that BeginEdit makes, so Qt's own item editor is kept from
  // opening.
  v->setEditTriggers(QAbstractItemView::NoEditTriggers);
  v->setRootIsDecorated((w->style & TVS_LINESATROOT) != 0);
  v->setIconSize(QSize(16, 16));
  v->setIndentation(19);
  v->setExpandsOnDoubleClick(true);
  QObject::connect(v, &QTreeWidget::currentItemChanged, [w](QTreeWidgetItem* now, QTreeWidgetItem* was) {
    TreeView* tv = View(w);
    if (!tv || tv->quiet) return;
    NMTREEVIEW nm{};
    nm.action = TVC_BYMOUSE;
    // The previous item is described just if it is still live, since following a deleted one would
    // read freed memory.
    if (was && tv->live.count(was)) Describe(static_cast<TreeItem*>(was), &nm.itemOld);
    if (now) Describe(static_cast<TreeItem*>(now), &nm.itemNew);
    SendNotify(w, &nm.hdr, TVN_SELCHANGED);
  });
  // The user's expansion or collapse, which the parent may refuse: it is
  // undone then.
  auto user = [w](QTreeWidgetItem* it, bool expanded) {
    TreeView* tv = View(w);
    if (!tv || tv->quiet || !tv->live.count(it)) return;
    NMTREEVIEW nm{};
    nm.action = expanded ? TVE_EXPAND : TVE_COLLAPSE;
    Describe(static_cast<TreeItem*>(it), &nm.itemNew);
    // Qt signals after the change is made, so a refusal has to reverse it. quiet keeps the
    // reversal from being notified in turn; it was false on entry, so it can simply be cleared.
    if (SendNotify(w, &nm.hdr, TVN_ITEMEXPANDING)) {
      if (!AfxIsLive(w)) return;
      tv->quiet = true;
      it->setExpanded(!expanded);
      tv->quiet = false;
      return;
    }
    if (AfxIsLive(w)) SendNotify(w, &nm.hdr, TVN_ITEMEXPANDED);
  };
  QObject::connect(v, &QTreeWidget::itemExpanded, [user](QTreeWidgetItem* it) { user(it, true); });
  QObject::connect(v, &QTreeWidget::itemCollapsed, [user](QTreeWidgetItem* it) { user(it, false); });
  auto* mouse = new MouseFilter(w);
  mouse->setParent(v);
  // Installed on the viewport, where an item view gets its mouse events; positions are therefore
  // in the coordinates that itemAt expects.
  v->viewport()->installEventFilter(mouse);
  return v;
}

namespace {
bool TreeMouse(AfxWindow* w, QEvent* e) {
  TreeView* v = View(w);
  if (!v) return false;
  auto* me = static_cast<QMouseEvent*>(e);
  const QPoint pos = me->position().toPoint();
  if (e->type() == QEvent::MouseButtonPress && me->button() == Qt::LeftButton) {
    // Null over empty space, which rules out a drag until the next press. The press itself is
    // passed on, so that Qt still selects the item.
    v->pressed = static_cast<TreeItem*>(v->itemAt(pos));
    v->pressAt = pos;
    v->dragging = false;
  } else if (e->type() == QEvent::MouseMove && (me->buttons() & Qt::LeftButton) && v->pressed && !v->dragging &&
             !(w->style & TVS_DISABLEDRAGDROP) &&
             (pos - v->pressAt).manhattanLength() >= QApplication::startDragDistance()) {
    // Set before the parent is told, so that one press starts one drag even if more moves arrive
    // during the handler. The distance is the sum of both axes: with a threshold of 10, moving 6
    // across and 4 down is enough.
    v->dragging = true;
    NMTREEVIEW nm{};
    Describe(v->pressed, &nm.itemNew);
    const QPoint client = v->pressAt + v->viewport()->pos();
    nm.ptDrag = POINT{client.x(), client.y()};
    nm.action = TVC_BYMOUSE;
    SendNotify(w, &nm.hdr, TVN_BEGINDRAG);
    return true;
  } else if (e->type() == QEvent::MouseButtonRelease && me->button() == Qt::LeftButton) {
    v->pressed = nullptr;
    v->dragging = false;
  } else if (e->type() == QEvent::MouseButtonRelease && me->button() == Qt::RightButton) {
    NMHDR nm{};
    SendNotify(w, &nm, NM_RCLICK);
    return true;
  }
  return false;
}
}  // namespace

// Answers the messages sent to a tree-view window. *done is true when the return value is the
// answer, and false when the caller should carry on with its own handling, as for WM_DESTROY and
// unknown messages. Handles from outside go through ItemOf before use.
LRESULT AfxTreeViewMessage(AfxWindow* w, UINT msg, WPARAM wp, LPARAM lp, bool* done) {
  *done = true;
  TreeView* v = View(w);
  if (!v) {
    *done = false;
    return 0;
  }
  switch (msg) {
    case WM_DESTROY:
      // A tree going away deletes its items, each with its notification, so
      // that an owner keeping data behind the items lets it go.
      DeleteTree(w, v->invisibleRootItem());
      *done = false;
      return 0;
    case WM_KEYDOWN: {
      NMTVKEYDOWN nm{};
      nm.wVKey = (WORD)wp;
      SendNotify(w, &nm.hdr, TVN_KEYDOWN);
      // The parent may have destroyed the tree while handling the key, so w is written just after
      // this check.
      if (AfxIsLive(w)) w->qtDefault = true;
      return 0;
    }
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case TVM_SETIMAGELIST: {
      CImageList* old = v->images;
      v->images = reinterpret_cast<CImageList*>(lp);
      if (v->images) {
        const CSize s = v->images->GetImageSize();
        v->setIconSize(QSize(s.cx, s.cy));
      }
      v->viewport()->update();
      return (LRESULT)old;
    }
    case TVM_GETIMAGELIST: return (LRESULT)v->images;
    case TVM_INSERTITEMA: {
      auto* ins = reinterpret_cast<const TVINSERTSTRUCT*>(lp);
      if (!ins) return 0;
      // A null parent means the top level, like TVI_ROOT; an unknown handle makes the insertion
      // fail.
      QTreeWidgetItem* parent = ins->hParent == TVI_ROOT || !ins->hParent ? v->invisibleRootItem()
                                                                          : ItemOf(v, ins->hParent);
      if (!parent) return 0;
      auto* it = new TreeItem(v);
      const TVITEM& src = ins->item;
      if (src.mask & TVIF_TEXT) {
        it->textCallback = src.pszText == LPSTR_TEXTCALLBACK;
        if (!it->textCallback) it->text = src.pszText ? src.pszText : "";
      }
      if (src.mask & TVIF_IMAGE) it->image = src.iImage;
      if (src.mask & TVIF_SELECTEDIMAGE) it->selectedImage = src.iSelectedImage;
      else if (src.mask & TVIF_IMAGE) it->selectedImage = src.iImage;
      if (src.mask & TVIF_PARAM) it->lParam = src.lParam;
      // Shows the expand button before there are children, so that a parent can add them when
      // TVN_ITEMEXPANDING arrives.
      if ((src.mask & TVIF_CHILDREN) && src.cChildren != 0)
        it->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
      // The end is the default. It also serves when hInsertAfter is null, not live, or a child of
      // another parent.
      int at = parent->childCount();
      if (ins->hInsertAfter == TVI_FIRST) {
        at = 0;
      } else if (ins->hInsertAfter == TVI_SORT) {
        const CString label = it->Label();
        v->live.insert(it);  // asked for its label before it is placed
        at = 0;
        // Walks past labels that sort before or equal to the new one, ignoring case: "Pear" added
        // to "Apple", "pear", "Plum" lands at index 2. The siblings are assumed to be sorted
        // already, as the search stops at the first greater label.
        while (at < parent->childCount() &&
               lstrcmpi(static_cast<TreeItem*>(parent->child(at))->Label(), label) <= 0)
          at++;
      } else if (ins->hInsertAfter != TVI_LAST && ins->hInsertAfter) {
        TreeItem* after = ItemOf(v, ins->hInsertAfter);
        if (after && ParentOf(v, after) == parent) at = parent->indexOfChild(after) + 1;
      }
      v->live.insert(it);
      const bool old = v->quiet;
      v->quiet = true;
      parent->insertChild(at, it);
      v->quiet = old;
      return (LRESULT)Handle(it);
    }
    case TVM_DELETEITEM: {
      // A null handle means the whole tree, just as TVI_ROOT does, so a caller with an unset
      // handle empties it.
      if (reinterpret_cast<HTREEITEM>(lp) == TVI_ROOT || !lp) {
        DeleteTree(w, v->invisibleRootItem());
        return TRUE;
      }
      TreeItem* it = ItemOf(v, reinterpret_cast<HTREEITEM>(lp));
      if (!it) return FALSE;
      DeleteTree(w, it);
      return TRUE;
    }
    case TVM_EXPAND: {
      TreeItem* it = ItemOf(v, reinterpret_cast<HTREEITEM>(lp));
      return it ? (LRESULT)Expand(w, it, (UINT)wp) : FALSE;
    }
    case TVM_GETNEXTITEM: {
      TreeItem* it = ItemOf(v, reinterpret_cast<HTREEITEM>(lp));
      QTreeWidgetItem* r = nullptr;
      switch ((UINT)wp) {
        case TVGN_ROOT: r = v->topLevelItem(0); break;
        case TVGN_CARET: r = v->currentItem(); break;
        case TVGN_DROPHILITE: r = v->dropHilite; break;
        case TVGN_FIRSTVISIBLE: r = v->itemAt(QPoint(1, 1)); break;
        case TVGN_NEXTVISIBLE: r = it ? v->itemBelow(it) : nullptr; break;
        case TVGN_PREVIOUSVISIBLE: r = it ? v->itemAbove(it) : nullptr; break;
        case TVGN_CHILD: {
          // A null lp asks for the first top-level item, while a handle that is not live gives
          // null.
          QTreeWidgetItem* p = lp ? static_cast<QTreeWidgetItem*>(it) : v->invisibleRootItem();
          r = p && p->childCount() > 0 ? p->child(0) : nullptr;
          break;
        }
        case TVGN_PARENT: r = it ? it->parent() : nullptr; break;
        case TVGN_NEXT:
        case TVGN_PREVIOUS: {
          if (!it) break;
          QTreeWidgetItem* p = ParentOf(v, it);
          // The last of three children has index 2; its next would be 3, which is out of range and
          // gives null.
          const int i = p->indexOfChild(it) + ((UINT)wp == TVGN_NEXT ? 1 : -1);
          r = i >= 0 && i < p->childCount() ? p->child(i) : nullptr;
          break;
        }
        default: break;
      }
      return (LRESULT)Handle(r);
    }
    case TVM_SELECTITEM: {
      TreeItem* it = ItemOf(v, reinterpret_cast<HTREEITEM>(lp));
      if ((UINT)wp == TVGN_DROPHILITE) {
        // Kept apart from the selection, so the current item does not change during a drag. A null
        // or dead handle removes the highlight.
        v->dropHilite = it;
        v->viewport()->update();
        return TRUE;
      }
      if ((UINT)wp != TVGN_CARET) return FALSE;
      if (!it) {
        v->setCurrentItem(nullptr);
        v->clearSelection();
        return TRUE;
      }
      // The path down to it opens, as the platform's tree does.
      for (QTreeWidgetItem* p = it->parent(); p; p = p->parent())
        if (!p->isExpanded()) p->setExpanded(true);
      v->setCurrentItem(it);
      it->setSelected(true);
      v->scrollToItem(it);
      return TRUE;
    }
    case TVM_GETITEMA:
    case TVM_SETITEMA: {
      auto* item = reinterpret_cast<TVITEM*>(lp);
      TreeItem* it = item ? ItemOf(v, item->hItem) : nullptr;
      if (!it) return FALSE;
      if (msg == TVM_SETITEMA) {
        if (item->mask & TVIF_TEXT) {
          it->textCallback = item->pszText == LPSTR_TEXTCALLBACK;
          if (!it->textCallback) it->text = item->pszText ? item->pszText : "";
        }
        if (item->mask & TVIF_IMAGE) it->image = item->iImage;
        if (item->mask & TVIF_SELECTEDIMAGE) it->selectedImage = item->iSelectedImage;
        if (item->mask & TVIF_PARAM) it->lParam = item->lParam;
        // A repaint is enough, because data() reads the fields afresh.
        v->viewport()->update();
        return TRUE;
      }
      if (item->mask & TVIF_PARAM) item->lParam = it->lParam;
      if (item->mask & TVIF_STATE) {
        TVITEM d;
        Describe(it, &d);
        // Describe knows nothing of the drop target, so its bit is added here before the caller's
        // stateMask picks the bits to return.
        if (v->dropHilite == it) d.state |= TVIS_DROPHILITED;
        item->state = d.state & item->stateMask;
      }
      if (item->mask & TVIF_IMAGE) item->iImage = it->Image(false);
      if (item->mask & TVIF_SELECTEDIMAGE) item->iSelectedImage = it->Image(true);
      if (item->mask & TVIF_CHILDREN) item->cChildren = it->childCount() > 0 ? 1 : 0;
      if ((item->mask & TVIF_TEXT) && item->pszText && item->cchTextMax > 0) {
        const CString label = it->Label();
        // Leaves room for the terminator: with cchTextMax 10 and a label of 14 bytes, 9 are copied
        // and the NUL goes to index 9.
        const int n = std::min(item->cchTextMax - 1, label.GetLength());
        std::memcpy(item->pszText, label.GetString(), (size_t)n);
        item->pszText[n] = '\0';
      }
      return TRUE;
    }
    case TVM_GETCOUNT: return (LRESULT)v->live.size();
    case TVM_GETINDENT: return v->indentation();
    case TVM_SETINDENT: v->setIndentation((int)wp); return 0;
    case TVM_EDITLABELA: {
      TreeItem* it = ItemOf(v, reinterpret_cast<HTREEITEM>(lp));
      CEdit* edit = it ? BeginEdit(w, it) : nullptr;
      return (LRESULT)(edit ? edit->m_hWnd : nullptr);
    }
    case TVM_GETEDITCONTROL: return (LRESULT)(v->edit ? v->edit->m_hWnd : nullptr);
    case TVM_ENDEDITLABELNOW:
      if (!v->edit) return FALSE;
      EndEdit(w, wp != 0);
      return TRUE;
    case TVM_SORTCHILDREN: {
      QTreeWidgetItem* p = lp ? static_cast<QTreeWidgetItem*>(ItemOf(v, reinterpret_cast<HTREEITEM>(lp)))
                              : v->invisibleRootItem();
      if (!p) return FALSE;
      SortChildren(v, p, [](TreeItem* a, TreeItem* b) { return lstrcmpi(a->Label(), b->Label()) < 0; });
      return TRUE;
    }
    case TVM_SORTCHILDRENCB: {
      auto* sort = reinterpret_cast<const TVSORTCB*>(lp);
      if (!sort || !sort->lpfnCompare) return FALSE;
      QTreeWidgetItem* p = sort->hParent && sort->hParent != TVI_ROOT
                               ? static_cast<QTreeWidgetItem*>(ItemOf(v, sort->hParent))
                               : v->invisibleRootItem();
      if (!p) return FALSE;
      SortChildren(v, p, [sort](TreeItem* a, TreeItem* b) {
        // The program's function sees the two items' lParam values, not their handles or labels; a
        // negative result puts the first one ahead.
        return sort->lpfnCompare(a->lParam, b->lParam, sort->lParam) < 0;
      });
      return TRUE;
    }
    case TVM_ENSUREVISIBLE: {
      TreeItem* it = ItemOf(v, reinterpret_cast<HTREEITEM>(lp));
      if (!it) return FALSE;
      // Opening a collapsed ancestor fires the itemExpanded handler, so the parent is notified and
      // may refuse.
      for (QTreeWidgetItem* p = it->parent(); p; p = p->parent()) p->setExpanded(true);
      v->scrollToItem(it);
      return TRUE;
    }
    case TVM_GETITEMRECT: {
      // In: the item's handle in the rectangle's first bytes.
      auto* r = reinterpret_cast<RECT*>(lp);
      if (!r) return FALSE;
      HTREEITEM h;
      // Has to be read before the result overwrites the same bytes.
      std::memcpy(&h, r, sizeof h);
      TreeItem* it = ItemOf(v, h);
      if (!it) return FALSE;
      // QRect's right() and bottom() lie inside the rectangle while RECT's lie just past it, hence
      // the + 1 below: left 10 and width 20 give right() 29 and a RECT right of 30.
      const QRect q = RowRect(v, it, wp != 0);
      if (q.isEmpty()) return FALSE;
      *r = RECT{q.left(), q.top(), q.right() + 1, q.bottom() + 1};
      return TRUE;
    }
    case TVM_HITTEST: {
      auto* info = reinterpret_cast<TVHITTESTINFO*>(lp);
      if (!info) return 0;
      const QPoint p(info->pt.x - v->viewport()->pos().x(), info->pt.y - v->viewport()->pos().y());
      info->hItem = nullptr;
      const QRect area = v->viewport()->rect();
      // Above and below are tested first, so a point beyond a corner reports the vertical side.
      if (p.y() < 0) info->flags = TVHT_ABOVE;
      else if (p.y() >= area.height()) info->flags = TVHT_BELOW;
      else if (p.x() < 0) info->flags = TVHT_TOLEFT;
      else if (p.x() >= area.width()) info->flags = TVHT_TORIGHT;
      else info->flags = TVHT_NOWHERE;
      if (info->flags != TVHT_NOWHERE) return 0;
      QTreeWidgetItem* it = v->itemAt(p);
      if (!it) return 0;
      const QRect label = RowRect(v, it, true).translated(-v->viewport()->pos());
      // Undoes the offset that RowRect added: with 16-pixel icons a label at 58 puts the icon's
      // left at 38. Without images both edges coincide and no point counts as on the icon.
      const int iconLeft = label.left() - (v->images ? v->iconSize().width() + 4 : 0);
      if (p.x() >= label.left() && p.x() < label.right()) info->flags = TVHT_ONITEMLABEL;
      else if (p.x() >= iconLeft && p.x() < label.left()) info->flags = TVHT_ONITEMICON;
      else if (p.x() < iconLeft) info->flags = TVHT_ONITEMINDENT;
      else info->flags = TVHT_ONITEMRIGHT;
      info->hItem = Handle(it);
      return (LRESULT)info->hItem;
    }
    case TVM_CREATEDRAGIMAGE: {
      TreeItem* it = ItemOf(v, reinterpret_cast<HTREEITEM>(lp));
      if (!it) return 0;
      const QRect r = RowRect(v, it, true).translated(-v->viewport()->pos());
      const int iconW = v->images ? v->iconSize().width() + 4 : 0;
      // A hidden item has an empty rectangle; the minimum of 1 keeps the picture valid.
      const int width = std::max(1, r.width() + iconW), height = std::max(1, r.height());
      QImage pic(width, height, QImage::Format_ARGB32);
      pic.fill(Qt::transparent);
      {
        // The block ends the painter before the picture is handed to the list.
        QPainter p(&pic);
        if (v->images) p.drawImage(0, (height - v->iconSize().height()) / 2, v->images->GetImage(it->Image(false)));
        p.setPen(v->palette().text().color());
        p.setFont(v->font());
        p.drawText(QRect(iconW, 0, width - iconW, height), Qt::AlignVCenter | Qt::AlignLeft,
                   AfxToQString(it->Label()));
      }
      // Allocated for the caller, who has to delete it; the tree keeps no pointer to it.
      auto* list = new CImageList;
      list->Create(width, height, ILC_COLOR32 | ILC_MASK, 1, 0);
      list->AddImageAsIs(pic);
      return (LRESULT)list;
    }
    default: break;
  }
  *done = false;
  return 0;
}

// --- the control object ---

HTREEITEM CTreeCtrl::InsertItem(UINT mask, LPCSTR text, int image, int selectedImage, UINT state, UINT stateMask,
                                LPARAM lParam, HTREEITEM parent, HTREEITEM after) {
  TVINSERTSTRUCT ins{};
  ins.hParent = parent;
  ins.hInsertAfter = after;
  ins.item.mask = mask;
  ins.item.pszText = const_cast<LPSTR>(text);
  ins.item.iImage = image;
  ins.item.iSelectedImage = selectedImage;
  ins.item.state = state;
  ins.item.stateMask = stateMask;
  ins.item.lParam = lParam;
  return InsertItem(&ins);
}

HTREEITEM CTreeCtrl::InsertItem(LPCSTR text, HTREEITEM parent, HTREEITEM after) {
  return InsertItem(TVIF_TEXT, text, 0, 0, 0, 0, 0, parent, after);
}

DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM item) const {
  TVITEM it{};
  it.mask = TVIF_PARAM;
  it.hItem = item;
  // Gives 0 for an unknown item as well as for a stored 0, so the two cannot be told apart here.
  return GetItem(&it) ? (DWORD_PTR)it.lParam : 0;
}

BOOL CTreeCtrl::SetItemData(HTREEITEM item, DWORD_PTR data) {
  TVITEM it{};
  it.mask = TVIF_PARAM;
  it.hItem = item;
  it.lParam = (LPARAM)data;
  return SetItem(&it);
}

UINT CTreeCtrl::GetItemState(HTREEITEM item, UINT mask) const {
  TVITEM it{};
  it.mask = TVIF_STATE;
  it.hItem = item;
  it.stateMask = mask;
  return GetItem(&it) ? it.state : 0;
}

CString CTreeCtrl::GetItemText(HTREEITEM item) const {
  // Longer labels are cut to 259 bytes, as the last place is for the terminator.
  char buf[260] = {};
  TVITEM it{};
  it.mask = TVIF_TEXT;
  it.hItem = item;
  it.pszText = buf;
  it.cchTextMax = (int)sizeof buf;
  return GetItem(&it) ? CString(buf) : CString();
}

CEdit* CTreeCtrl::EditLabel(HTREEITEM item) {
  // The tree owns the control and deletes it when the edit ends, so callers must neither delete
  // the pointer nor keep it past that.
  return (CEdit*)CWnd::FromHandle((HWND)SendMessage(TVM_EDITLABELA, 0, (LPARAM)item));
}

CEdit* CTreeCtrl::GetEditControl() const { return (CEdit*)CWnd::FromHandle((HWND)S(TVM_GETEDITCONTROL)); }

BOOL CTreeCtrl::GetItemRect(HTREEITEM item, LPRECT r, BOOL textOnly) const {
  if (!r) return FALSE;
  // TVM_GETITEMRECT takes the handle from the rectangle itself. When the call fails those bytes
  // remain, so r holds no usable rectangle.
  std::memcpy(r, &item, sizeof item);
  return (BOOL)S(TVM_GETITEMRECT, (WPARAM)textOnly, (LPARAM)r);
}

HTREEITEM CTreeCtrl::HitTest(CPoint pt, UINT* flags) const {
  TVHITTESTINFO info{};
  info.pt = pt;
  HTREEITEM h = HitTest(&info);
  if (flags) *flags = info.flags;
  return h;
}
