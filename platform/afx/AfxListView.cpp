// The list-view control in its report form over a QTreeWidget of top-level
// rows: the item's label in column 0, its subitems beside it.
#include <QAbstractItemDelegate>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <algorithm>
#include <cstring>
#include <vector>

#include "AfxCtrl.h"
#include "AfxText.h"
#include "AfxWndImpl.h"
#include "CListCtrl.h"

namespace {

// The role under which column 0 of a row keeps the caller's LPARAM, the value that sorting hands
// to the compare callback.
constexpr int kParamRole = Qt::UserRole + 7;

class ListView;

// Label edits go through the parent: the end of an edit asks it whether
// the new text stays.
class LabelDelegate : public QStyledItemDelegate {
 public:
  LabelDelegate(AfxWindow* w, QObject* parent) : QStyledItemDelegate(parent), m_w(w) {}
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
  AfxWindow* m_w;
  // Set once an edit has been committed, so that the closeEditor handler can tell it from a
  // cancelled one. It is mutable because setModelData is const.
  mutable bool m_answered = false;
};

class ListView : public QTreeWidget {
 public:
  explicit ListView(AfxWindow* w, QWidget* parent) : QTreeWidget(parent), m_w(w) {}
  AfxWindow* m_w;
  std::vector<int> formats;     // per column
  // The baseline SyncStates compares against, by row index. Whatever shifts rows has to adjust or
  // re-record it, or rows that merely moved would be reported as changed.
  std::vector<UINT> states;     // what LVN_ITEMCHANGED last told, per row
  DWORD exStyle = 0;
  bool quiet = false;           // structure changing: no state notifications
  // It is -1 while no edit started by LVM_EDITLABELA is open.
  int editing = -1;             // the row whose label is edited
};

// Null when the widget is gone or is not a list view, so callers test the result.
ListView* View(AfxWindow* w) { return dynamic_cast<ListView*>(w->widget.data()); }

// Fills in the header and returns the parent's answer, or 0 without a live window and parent. The
// parent's handler may destroy the window, so callers check AfxIsLive before they touch it again.
LRESULT SendNotify(AfxWindow* w, NMHDR* h, UINT code) {
  if (!AfxIsLive(w) || !w->parent) return 0;
  h->hwndFrom = AfxHwnd(w);
  h->idFrom = (UINT_PTR)w->id;
  h->code = code;
  return ::SendMessage(AfxHwnd(w->parent), WM_NOTIFY, (WPARAM)w->id, (LPARAM)h);
}

UINT StateOf(ListView* v, int i) {
  QTreeWidgetItem* it = v->topLevelItem(i);
  if (!it) return 0;
  UINT s = 0;
  if (it->isSelected()) s |= LVIS_SELECTED;
  if (v->currentItem() == it) s |= LVIS_FOCUSED;
  return s;
}

// Tells the parent of every row whose selection or focus changed since it
// was last told (or only records them, quietly).
void SyncStates(AfxWindow* w, bool notify) {
  ListView* v = View(w);
  if (!v || v->quiet) return;
  const int n = v->topLevelItemCount();
  std::vector<UINT> now((size_t)n);
  for (int i = 0; i < n; i++) now[(size_t)i] = StateOf(v, i);
  // The new states are stored before anyone is told. A handler that changes the selection comes
  // back into this function and then compares with the current baseline, so it does not repeat
  // changes already recorded.
  std::vector<UINT> old = v->states;
  // Rows without a recorded state count as neither selected nor focused.
  old.resize((size_t)n, 0);
  v->states = now;
  if (!notify) return;
  for (int i = 0; i < n && AfxIsLive(w); i++) {
    if (old[(size_t)i] == now[(size_t)i]) continue;
    NMLISTVIEW nm{};
    nm.iItem = i;
    nm.uNewState = now[(size_t)i];
    nm.uOldState = old[(size_t)i];
    nm.uChanged = LVIF_STATE;
    // A handler may have removed rows since the snapshot; lParam then stays 0.
    if (QTreeWidgetItem* it = v->topLevelItem(i)) nm.lParam = (LPARAM)it->data(0, kParamRole).toLongLong();
    SendNotify(w, &nm.hdr, LVN_ITEMCHANGED);
  }
}

// Silences SyncStates for a scope. It puts back the former value rather than false, so guards can
// nest, and the view must outlive it.
struct Quiet {
  ListView* v;
  bool old;
  explicit Quiet(ListView* view) : v(view), old(view->quiet) { v->quiet = true; }
  ~Quiet() { v->quiet = old; }
};

Qt::Alignment AlignOf(int fmt) {
  // The low two bits hold the justification; other format bits have no effect here.
  switch (fmt & 3) {
    case LVCFMT_RIGHT: return Qt::AlignRight | Qt::AlignVCenter;
    case LVCFMT_CENTER: return Qt::AlignHCenter | Qt::AlignVCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
  }
}

void SetText(ListView* v, QTreeWidgetItem* it, int col, LPCSTR text) {
  if (col < 0 || col >= v->columnCount()) return;
  it->setText(col, AfxToQString(text ? text : ""));
  // Qt keeps alignment per cell, so it is set again with each text. A column without a recorded
  // format is aligned left.
  it->setTextAlignment(col, AlignOf(col < (int)v->formats.size() ? v->formats[(size_t)col] : 0));
}

// Copies at most room - 1 bytes, ends them with a null and returns the count without it: "Hello"
// into a room of 4 gives "Hel" and 3.
int CopyOut(const QString& s, LPSTR out, int room) {
  if (!out || room <= 0) return 0;
  const CString c = AfxFromQString(s);
  const int n = std::min(room - 1, c.GetLength());
  std::memcpy(out, c.GetString(), (size_t)n);
  out[n] = '\0';
  return n;
}

// Changes only the states named in mask. The Qt calls emit the view's signals, so outside a Quiet
// scope the parent is told from within this function.
void SetState(ListView* v, int i, UINT state, UINT mask) {
  QTreeWidgetItem* it = v->topLevelItem(i);
  if (!it) return;
  if (mask & LVIS_SELECTED) {
    // Selecting an item from code does not by itself deselect the others, so a single-selection
    // list would end up with two selected rows.
    if ((state & LVIS_SELECTED) && v->selectionMode() == QAbstractItemView::SingleSelection) v->clearSelection();
    it->setSelected((state & LVIS_SELECTED) != 0);
  }
  // Focus and selection are separate states here; NoUpdate moves the current item without
  // selecting or deselecting anything.
  if (mask & LVIS_FOCUSED) {
    if (state & LVIS_FOCUSED)
      v->setCurrentItem(it, 0, QItemSelectionModel::NoUpdate);
    else if (v->currentItem() == it)
      v->setCurrentItem(nullptr, 0, QItemSelectionModel::NoUpdate);
  }
}

}  // namespace

// Qt calls this when an edit is committed, before the editor closes. The text reaches the model
// only if the parent answers LVN_ENDLABELEDITA with nonzero, so a parent that returns 0 keeps the
// old label.
void LabelDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
  auto* e = qobject_cast<QLineEdit*>(editor);
  if (!e || !AfxIsLive(m_w)) return;
  m_answered = true;
  const CString text = AfxFromQString(e->text());
  NMLVDISPINFO nm{};
  nm.item.mask = LVIF_TEXT;
  nm.item.iItem = index.row();
  nm.item.pszText = const_cast<LPSTR>(text.GetString());
  // The size includes the terminating null: a label of 5 bytes gives 6.
  nm.item.cchTextMax = text.GetLength() + 1;
  if (SendNotify(m_w, &nm.hdr, LVN_ENDLABELEDITA)) model->setData(index, e->text());
}

QWidget* AfxMakeListView(AfxWindow* w, QWidget* parent) {
  auto* v = new ListView(w, parent);
  v->setRootIsDecorated(false);
  v->setUniformRowHeights(true);
  v->setItemsExpandable(false);
  v->setAllColumnsShowFocus(true);
  v->setSelectionBehavior(QAbstractItemView::SelectRows);
  v->setSelectionMode((w->style & LVS_SINGLESEL) ? QAbstractItemView::SingleSelection
                                                 : QAbstractItemView::ExtendedSelection);
  // Clicks and keys never open an editor by themselves; LVM_EDITLABELA is the way in, so the style
  // check and the parent's veto there can't be bypassed.
  v->setEditTriggers(QAbstractItemView::NoEditTriggers);
  v->setHeaderHidden((w->style & LVS_NOCOLUMNHEADER) != 0);
  v->header()->setStretchLastSection(false);
  v->header()->setSectionsMovable(false);
  // A QTreeWidget starts with one column; without this the first inserted column would become the
  // second.
  v->setColumnCount(0);
  // The view does not take ownership of its delegate, so the delegate is made the view's child and
  // goes with it.
  auto* d = new LabelDelegate(w, v);
  v->setItemDelegate(d);
  // Runs after both committed and cancelled edits. The row is taken and reset before the parent is
  // told, so a handler already sees the list as not editing.
  QObject::connect(d, &QAbstractItemDelegate::closeEditor, [w, d](QWidget*, QAbstractItemDelegate::EndEditHint) {
    ListView* lv = View(w);
    if (!lv) return;
    const int row = lv->editing;
    lv->editing = -1;
    // The editable flag is lent for one edit and taken back here; for row -1 there is no item and
    // nothing happens.
    if (QTreeWidgetItem* it = lv->topLevelItem(row)) it->setFlags(it->flags() & ~Qt::ItemIsEditable);
    // A cancelled edit ends with no text.
    if (!d->m_answered && row >= 0) {
      NMLVDISPINFO nm{};
      nm.item.iItem = row;
      SendNotify(w, &nm.hdr, LVN_ENDLABELEDITA);
    }
    d->m_answered = false;
  });
  // Selection and focus change through separate signals, often both for one click. Each ends in
  // the same comparison, so whichever comes second tells only what the first did not.
  QObject::connect(v, &QTreeWidget::itemSelectionChanged, [w] { SyncStates(w, true); });
  QObject::connect(v, &QTreeWidget::currentItemChanged, [w] { SyncStates(w, true); });
  QObject::connect(v, &QTreeWidget::itemClicked, [w](QTreeWidgetItem* it, int col) {
    ListView* lv = View(w);
    if (!lv) return;
    NMLISTVIEW nm{};
    nm.iItem = lv->indexOfTopLevelItem(it);
    nm.iSubItem = col;
    SendNotify(w, &nm.hdr, NM_CLICK);
  });
  QObject::connect(v, &QTreeWidget::itemDoubleClicked, [w](QTreeWidgetItem* it, int col) {
    ListView* lv = View(w);
    if (!lv) return;
    NMLISTVIEW nm{};
    nm.iItem = lv->indexOfTopLevelItem(it);
    nm.iSubItem = col;
    SendNotify(w, &nm.hdr, NM_DBLCLK);
  });
  v->header()->setSectionsClickable(true);
  QObject::connect(v->header(), &QHeaderView::sectionClicked, [w](int col) {
    NMLISTVIEW nm{};
    // A header click belongs to no row, which -1 says; the column goes in iSubItem.
    nm.iItem = -1;
    nm.iSubItem = col;
    SendNotify(w, &nm.hdr, LVN_COLUMNCLICK);
  });
  return v;
}

// Carries out the list-view messages on the Qt widget. done is true when the message was handled
// here and the result counts; it turns false when there is no view or the message is not one of
// these.
LRESULT AfxListViewMessage(AfxWindow* w, UINT msg, WPARAM wp, LPARAM lp, bool* done) {
  *done = true;
  ListView* v = View(w);
  if (!v) {
    *done = false;
    return 0;
  }
  const int n = v->topLevelItemCount();
  // The row or column index for the messages that pass one in wParam. The signed cast keeps -1
  // intact, which LVM_SETITEMSTATE and LVM_GETNEXTITEM give a meaning of their own.
  const int item = (int)(intptr_t)wp;
  switch (msg) {
    case WM_KEYDOWN: {
      NMLVKEYDOWN nm{};
      nm.wVKey = (WORD)wp;
      SendNotify(w, &nm.hdr, LVN_KEYDOWN);
      // The notification may have destroyed the window, so it is written to only while live.
      if (AfxIsLive(w)) w->qtDefault = true;
      return 0;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
      NMHDR nm{};
      SendNotify(w, &nm, msg == WM_SETFOCUS ? NM_SETFOCUS : NM_KILLFOCUS);
      if (AfxIsLive(w)) w->qtDefault = true;
      return 0;
    }
    // Asks the dialog code to leave arrow keys and characters to the list instead of using them
    // for navigation.
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case LVM_INSERTCOLUMNA: {
      auto* c = reinterpret_cast<const LVCOLUMN*>(lp);
      if (!c) return -1;
      const int cols = v->columnCount();
      // An index past the end appends and a negative one goes first: 99 in a list of 3 columns
      // becomes 3.
      const int at = std::clamp(item, 0, cols);
      const int fmt = (c->mask & LVCF_FMT) ? c->fmt : LVCFMT_LEFT;
      Quiet q(v);
      v->setColumnCount(cols + 1);
      // Texts right of the new column move one place on.
      for (int r = 0; r < n; r++) {
        QTreeWidgetItem* it = v->topLevelItem(r);
        // Runs from the right so that no text is overwritten before it is copied: with 3 columns
        // and a new one at 1, column 3 takes 2, then 2 takes 1, and column 1 is emptied.
        for (int k = cols; k > at; k--) it->setText(k, it->text(k - 1));
        it->setText(at, QString());
      }
      // The formats shift before the header loop, which reads the alignment of each moved column
      // at its new index.
      v->formats.insert(v->formats.begin() + at, fmt);
      QTreeWidgetItem* head = v->headerItem();
      for (int k = cols; k > at; k--) {
        head->setText(k, head->text(k - 1));
        head->setTextAlignment(k, AlignOf(v->formats[(size_t)k]));
      }
      head->setText(at, (c->mask & LVCF_TEXT) && c->pszText ? AfxToQString(c->pszText) : QString());
      head->setTextAlignment(at, AlignOf(fmt));
      if ((c->mask & LVCF_WIDTH) && c->cx >= 0) v->header()->resizeSection(at, c->cx);
      return at;
    }
    case LVM_DELETECOLUMN: {
      const int cols = v->columnCount();
      if (item < 0 || item >= cols) return FALSE;
      Quiet q(v);
      for (int r = 0; r < n; r++) {
        QTreeWidgetItem* it = v->topLevelItem(r);
        // Runs from the left, the reverse of insertion: each column takes its right neighbour's
        // text, and setColumnCount then cuts off the last, now duplicate, column.
        for (int k = item; k + 1 < cols; k++) it->setText(k, it->text(k + 1));
      }
      QTreeWidgetItem* head = v->headerItem();
      for (int k = item; k + 1 < cols; k++) head->setText(k, head->text(k + 1));
      v->formats.erase(v->formats.begin() + item);
      v->setColumnCount(cols - 1);
      return TRUE;
    }
    case LVM_GETCOLUMNWIDTH: return item >= 0 && item < v->columnCount() ? v->header()->sectionSize(item) : 0;
    case LVM_SETCOLUMNWIDTH:
      if (item < 0 || item >= v->columnCount()) return FALSE;
      v->header()->resizeSection(item, std::max(0, (int)lp));
      return TRUE;
    case LVM_SETCOLUMNORDERARRAY: {
      auto* order = reinterpret_cast<const int*>(lp);
      // wParam carries the length of the array, which must be exactly the number of columns.
      if (!order || item != v->columnCount()) return FALSE;
      for (int place = 0; place < item; place++) {
        if (order[place] < 0 || order[place] >= item) return FALSE;
        // Each move settles one place from the left, and later moves leave the settled ones alone.
        // From 0, 1, 2 the order {2, 0, 1} is reached by the first move, and the other two change
        // nothing.
        v->header()->moveSection(v->header()->visualIndex(order[place]), place);
      }
      return TRUE;
    }
    case LVM_GETCOLUMNORDERARRAY: {
      auto* order = reinterpret_cast<int*>(lp);
      if (!order || item != v->columnCount()) return FALSE;
      for (int place = 0; place < item; place++) order[place] = v->header()->logicalIndex(place);
      return TRUE;
    }
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
      // A mask of 0 means all bits. Otherwise bits outside it survive: old 0x21 with mask 0x20 and
      // a value of 0 leaves 0x01.
      const DWORD old = v->exStyle, mask = wp ? (DWORD)wp : 0xFFFFFFFFu;
      v->exStyle = (old & ~mask) | ((DWORD)lp & mask);
      return old;
    }
    case LVM_GETEXTENDEDLISTVIEWSTYLE: return v->exStyle;
    case LVM_INSERTITEMA: {
      auto* li = reinterpret_cast<const LVITEM*>(lp);
      // A new row is made through its label; subitem texts are set afterwards.
      if (!li || li->iSubItem != 0) return -1;
      const int at = std::clamp(li->iItem, 0, n);
      auto* it = new QTreeWidgetItem;
      // ItemIsEditable is left out on purpose: LVM_EDITLABELA adds it for the length of one edit.
      it->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
      it->setData(0, kParamRole, (qlonglong)((li->mask & LVIF_PARAM) ? li->lParam : 0));
      {
        // The scope must end before SyncStates below, which does nothing while the view is quiet.
        Quiet q(v);
        v->insertTopLevelItem(at, it);
        // Without a column there would be no place for the label, so the first row brings one
        // along.
        if (v->columnCount() == 0) v->setColumnCount(1);
        if (li->mask & LVIF_TEXT) SetText(v, it, 0, li->pszText);
      }
      // The insertion pushed later rows down by one. Their states are recorded at the new indices
      // without telling, so that SetState below reports only what the caller asked for.
      SyncStates(w, false);
      if (li->mask & LVIF_STATE) SetState(v, at, li->state, li->stateMask);
      return at;
    }
    case LVM_SETITEMA:
    case LVM_GETITEMA: {
      auto* li = reinterpret_cast<LVITEM*>(lp);
      QTreeWidgetItem* it = li ? v->topLevelItem(li->iItem) : nullptr;
      if (!it) return FALSE;
      if (msg == LVM_SETITEMA) {
        if (li->mask & LVIF_TEXT) SetText(v, it, li->iSubItem, li->pszText);
        // The parameter belongs to the whole row, so one passed with a subitem is ignored.
        if ((li->mask & LVIF_PARAM) && li->iSubItem == 0) it->setData(0, kParamRole, (qlonglong)li->lParam);
        if (li->mask & LVIF_STATE) SetState(v, li->iItem, li->state, li->stateMask);
      } else {
        if (li->mask & LVIF_TEXT) CopyOut(it->text(li->iSubItem), li->pszText, li->cchTextMax);
        if (li->mask & LVIF_PARAM) li->lParam = (LPARAM)it->data(0, kParamRole).toLongLong();
        // Only the states asked for in stateMask are returned.
        if (li->mask & LVIF_STATE) li->state = StateOf(v, li->iItem) & li->stateMask;
      }
      return TRUE;
    }
    case LVM_DELETEITEM: {
      if (item < 0 || item >= n) return FALSE;
      {
        Quiet q(v);
        delete v->takeTopLevelItem(item);
        // Dropping the removed row's entry keeps the baseline in line with the rows that moved up.
        // SyncStates then reports real changes only, such as focus that Qt passed to a neighbour.
        if (item < (int)v->states.size()) v->states.erase(v->states.begin() + item);
      }
      SyncStates(w, true);
      return TRUE;
    }
    case LVM_DELETEALLITEMS: {
      // Lasts until the return, so the parent gets no state notifications for the cleared rows.
      Quiet q(v);
      v->clear();
      v->states.clear();
      return TRUE;
    }
    case LVM_GETITEMCOUNT: return n;
    case LVM_SETITEMTEXTA: {
      auto* li = reinterpret_cast<const LVITEM*>(lp);
      QTreeWidgetItem* it = v->topLevelItem(item);
      if (!li || !it) return FALSE;
      SetText(v, it, li->iSubItem, li->pszText);
      return TRUE;
    }
    case LVM_GETITEMTEXTA: {
      auto* li = reinterpret_cast<LVITEM*>(lp);
      QTreeWidgetItem* it = v->topLevelItem(item);
      if (!li) return 0;
      if (!it) {
        // A missing row still leaves the caller with a terminated, empty string.
        if (li->pszText && li->cchTextMax > 0) li->pszText[0] = '\0';
        return 0;
      }
      return CopyOut(it->text(li->iSubItem), li->pszText, li->cchTextMax);
    }
    case LVM_SETITEMSTATE: {
      auto* li = reinterpret_cast<const LVITEM*>(lp);
      if (!li) return FALSE;
      // Row -1 stands for every row.
      if (item == -1) {
        for (int i = 0; i < n; i++) SetState(v, i, li->state, li->stateMask);
      } else {
        if (item < 0 || item >= n) return FALSE;
        SetState(v, item, li->state, li->stateMask);
      }
      // The Qt signals have normally told the parent already; this tells only what still differs
      // from the baseline.
      SyncStates(w, true);
      return TRUE;
    }
    case LVM_GETITEMSTATE: return StateOf(v, item) & (UINT)lp;
    case LVM_GETNEXTITEM: {
      const UINT want = (UINT)lp & (LVNI_SELECTED | LVNI_FOCUSED);
      // The search starts after the given row: -1 begins at row 0, and 2 begins at row 3.
      for (int i = std::max(-1, item) + 1; i < n; i++) {
        const UINT s = StateOf(v, i);
        // With both flags wanted, a row must have both states; with neither, simply the next row
        // is returned.
        if (((want & LVNI_SELECTED) && !(s & LVIS_SELECTED)) || ((want & LVNI_FOCUSED) && !(s & LVIS_FOCUSED)))
          continue;
        return i;
      }
      return -1;
    }
    case LVM_GETSELECTEDCOUNT: return (LRESULT)v->selectedItems().size();
    case LVM_SORTITEMS: {
      auto compare = reinterpret_cast<PFNLVCOMPARE>(lp);
      if (!compare) return FALSE;
      QTreeWidgetItem* current = v->currentItem();
      std::vector<std::pair<QTreeWidgetItem*, bool>> rows;
      {
        Quiet q(v);
        // Selection lives in the view, not in the item, so it has to be noted before the rows are
        // taken out. From then until they are inserted again, this vector is what holds the items.
        for (int i = 0; i < n; i++) rows.emplace_back(v->topLevelItem(i), v->topLevelItem(i)->isSelected());
        // Taken out while selected or current, a row would hand its state to
        // a neighbour.
        v->setCurrentItem(nullptr, 0, QItemSelectionModel::NoUpdate);
        v->clearSelection();
        while (v->topLevelItemCount() > 0) v->takeTopLevelItem(0);
        const LPARAM data = (LPARAM)wp;
        // The callback receives the rows' parameters, not their indices, with wParam as its third
        // argument. A negative result puts the first row ahead, and rows that compare equal keep
        // their order.
        std::stable_sort(rows.begin(), rows.end(), [&](const auto& a, const auto& b) {
          return compare((LPARAM)a.first->data(0, kParamRole).toLongLong(),
                         (LPARAM)b.first->data(0, kParamRole).toLongLong(), data) < 0;
        });
        for (size_t i = 0; i < rows.size(); i++) v->insertTopLevelItem((int)i, rows[i].first);
        // Comes after all insertions, since an item outside a tree can't be selected.
        for (const auto& r : rows) r.first->setSelected(r.second);
        if (current) v->setCurrentItem(current, 0, QItemSelectionModel::NoUpdate);
      }
      // The states moved with their rows: nothing changed to tell.
      SyncStates(w, false);
      return TRUE;
    }
    case LVM_ENSUREVISIBLE:
      if (QTreeWidgetItem* it = v->topLevelItem(item)) {
        v->scrollToItem(it);
        return TRUE;
      }
      return FALSE;
    case LVM_GETTOPINDEX: {
      // A point just inside the viewport's corner falls on the top visible row; an empty list
      // answers 0.
      QTreeWidgetItem* it = v->itemAt(QPoint(1, 1));
      return it ? v->indexOfTopLevelItem(it) : 0;
    }
    case LVM_GETCOUNTPERPAGE: {
      // Row heights are uniform, so the first row stands for all: a viewport of 200 pixels with
      // rows of 17 holds 11 full rows. A viewport lower than one row still counts as 1.
      const int h = n > 0 ? v->visualItemRect(v->topLevelItem(0)).height() : 0;
      return h > 0 ? std::max(1, v->viewport()->height() / h) : 0;
    }
    case LVM_EDITLABELA: {
      QTreeWidgetItem* it = v->topLevelItem(item);
      if (!it || !(w->style & LVS_EDITLABELS)) return FALSE;
      const CString text = AfxFromQString(it->text(0));
      NMLVDISPINFO nm{};
      nm.item.mask = LVIF_TEXT;
      nm.item.iItem = item;
      nm.item.pszText = const_cast<LPSTR>(text.GetString());
      // A nonzero answer from the parent forbids the edit.
      if (SendNotify(w, &nm.hdr, LVN_BEGINLABELEDITA) || !AfxIsLive(w)) return FALSE;
      // Qt opens no editor on an item without this flag, so it is set before editItem. The row is
      // recorded first as well, because the closeEditor handler needs it to withdraw the flag and
      // report a cancelled edit.
      it->setFlags(it->flags() | Qt::ItemIsEditable);
      v->editing = item;
      v->scrollToItem(it);
      v->setFocus();
      v->editItem(it, 0);
      return TRUE;
    }
    default: break;
  }
  *done = false;
  return 0;
}

// --- the control object ---

int CListCtrl::InsertColumn(int col, LPCSTR heading, int format, int width, int subItem) {
  LVCOLUMN c{};
  // A negative width or subitem leaves its mask bit out, so a width of -1 keeps the header's
  // default size.
  c.mask = LVCF_FMT | LVCF_TEXT | (width >= 0 ? LVCF_WIDTH : 0u) | (subItem >= 0 ? LVCF_SUBITEM : 0u);
  c.fmt = format;
  c.cx = width;
  c.pszText = const_cast<LPSTR>(heading ? heading : "");
  c.iSubItem = subItem;
  return (int)SendMessage(LVM_INSERTCOLUMNA, (WPARAM)col, (LPARAM)&c);
}

int CListCtrl::InsertItem(int item, LPCSTR label) {
  LVITEM li{};
  li.mask = LVIF_TEXT;
  li.iItem = item;
  li.pszText = const_cast<LPSTR>(label ? label : "");
  return (int)SendMessage(LVM_INSERTITEMA, 0, (LPARAM)&li);
}

// TRUE means that the row exists; a column outside the list is passed over without changing the
// result.
BOOL CListCtrl::SetItemText(int item, int subItem, LPCSTR text) {
  LVITEM li{};
  li.iSubItem = subItem;
  li.pszText = const_cast<LPSTR>(text ? text : "");
  return (BOOL)SendMessage(LVM_SETITEMTEXTA, (WPARAM)item, (LPARAM)&li);
}

CString CListCtrl::GetItemText(int item, int subItem) const {
  // The text comes back cut to 1023 bytes, the buffer less its terminating null.
  char buf[1024] = {};
  LVITEM li{};
  li.iSubItem = subItem;
  li.pszText = buf;
  li.cchTextMax = (int)sizeof buf;
  S(LVM_GETITEMTEXTA, (WPARAM)item, (LPARAM)&li);
  return CString(buf);
}

BOOL CListCtrl::SetItemData(int item, DWORD_PTR data) {
  LVITEM li{};
  li.mask = LVIF_PARAM;
  li.iItem = item;
  li.lParam = (LPARAM)data;
  return (BOOL)SendMessage(LVM_SETITEMA, 0, (LPARAM)&li);
}

// Returns 0 for a missing row, the same as for a row whose data is 0.
DWORD_PTR CListCtrl::GetItemData(int item) const {
  LVITEM li{};
  li.mask = LVIF_PARAM;
  li.iItem = item;
  return S(LVM_GETITEMA, 0, (LPARAM)&li) ? (DWORD_PTR)li.lParam : 0;
}

// Only bits set in mask are changed, to their value in state; item -1 applies this to all rows.
BOOL CListCtrl::SetItemState(int item, UINT state, UINT mask) {
  LVITEM li{};
  li.state = state;
  li.stateMask = mask;
  return (BOOL)SendMessage(LVM_SETITEMSTATE, (WPARAM)item, (LPARAM)&li);
}
