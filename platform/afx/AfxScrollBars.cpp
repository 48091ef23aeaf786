// A window's own scroll bars, window scrolling and synchronous redrawing.
#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <algorithm>

#include "AfxWndImpl.h"
#include "CView.h"

namespace {

// A window's scroll bar keeps the picture the style drew of it while nothing
// it shows has changed, and shows that again: the style's drawing of a long
// bar (gradients, antialiased edges) costs more than the rest of a large
// window's repaint. While the mouse is over the bar or a button is down the
// style draws it every time (its hover and pressed parts are the style's to
// know).
class AfxScrollBarWidget : public QScrollBar {
public:
  using QScrollBar::QScrollBar;

protected:
  void paintEvent(QPaintEvent* e) override {
    // A button held anywhere in the application counts, not just one over this bar.
    if (underMouse() || isSliderDown() || QGuiApplication::mouseButtons() != Qt::NoButton) {
      QScrollBar::paintEvent(e);
      return;
    }
    // Filled by position, so the values must stand in the order of Key's fields. Whatever can
    // change the look of the bar has to be here, or an old picture stays on screen.
    const Key key{size(),       devicePixelRatioF(), minimum(),          maximum(),
                  value(),      sliderPosition(),    pageStep(),         isEnabled(),
                  isActiveWindow(), style(),         palette().cacheKey(), layoutDirection()};
    if (m_cache.isNull() || !(key == m_key)) {
      // Sized in device pixels: a bar of 16 by 200 at ratio 2 gets a pixmap of 32 by 400.
      QPixmap pm(size() * key.dpr);
      pm.setDevicePixelRatio(key.dpr);
      pm.fill(Qt::transparent);
      // What the bar's own paint does when no part of it is hovered or
      // pressed.
      QStyleOptionSlider opt;
      initStyleOption(&opt);
      opt.subControls = QStyle::SC_All;
      opt.activeSubControls = QStyle::SC_None;
      QPainter pp(&pm);
      style()->drawComplexControl(QStyle::CC_ScrollBar, &opt, &pp, this);
      // Painting must be finished before the pixmap is copied into the cache.
      pp.end();
      m_cache = pm;
      m_key = key;
    }
    QPainter p(this);
    p.drawPixmap(0, 0, m_cache);
  }

private:
  struct Key {
    QSize size;
    qreal dpr;
    int min, max, value, slider, page;
    bool enabled, active;
    // Only compared, never followed, so a style that has gone does no harm.
    const QStyle* style;
    qint64 palette;
    Qt::LayoutDirection direction;
    bool operator==(const Key&) const = default;
  };
  Key m_key{};
  QPixmap m_cache;
};

}  // namespace

// The scroll state of one window, with bar indexed by SB_HORZ and SB_VERT. The SCROLLINFO holds
// the program's values and the Qt bar follows them, not the other way round.
struct AfxScrollBars {
  struct Bar {
    // The window's widget owns the bar; this pointer turns null when Qt deletes it.
    QPointer<QScrollBar> q;
    SCROLLINFO si{sizeof(SCROLLINFO), 0, 0, 100, 0, 0, 0};
    // The client size is worked out from this flag, not from the Qt widget's visibility.
    bool shown = false;
    bool enabled = true;
  };
  Bar bar[2];
  bool programmatic = false;   // the program moves a bar: no messages
};

namespace {

// Indexed by nBar, so the order has to follow SB_HORZ and SB_VERT.
constexpr DWORD kBarStyle[2] = {WS_HSCROLL, WS_VSCROLL};

int Thickness(int nBar) { return GetSystemMetrics(nBar == SB_HORZ ? SM_CYHSCROLL : SM_CXVSCROLL); }

// The highest position the thumb can take. nMax counts the whole last page: with a range of 0 to
// 100 and a page of 10 it is 91, and with no page it is 100.
int MaxPos(const SCROLLINFO& si) { return std::max(si.nMin, si.nMax - std::max((int)si.nPage - 1, 0)); }

// A page that covers the range leaves nothing to scroll: in 0 to 100 a page of 100 still scrolls
// by one, a page of 101 does not.
bool CanScroll(const SCROLLINFO& si) { return si.nMax > si.nMin && (int)si.nPage <= si.nMax - si.nMin; }

// Carries the stored values over to the Qt bar. Qt's maximum is the last thumb position, so it
// gets MaxPos and not nMax. The handlers connected in EnsureBar send nothing while programmatic is
// set.
void SyncQt(AfxScrollBars* bars, int nBar) {
  AfxScrollBars::Bar& b = bars->bar[nBar];
  if (!b.q) return;
  bars->programmatic = true;
  b.q->setRange(b.si.nMin, MaxPos(b.si));
  b.q->setPageStep(std::max(1, (int)b.si.nPage));
  b.q->setSingleStep(1);
  b.q->setValue(b.si.nPos);
  b.q->setEnabled(b.enabled);
  b.q->setVisible(b.shown);
  bars->programmatic = false;
}

// The message has room for 16 bits of the position: 70000 arrives as 4464. GetScrollInfo with
// SIF_TRACKPOS gives the full value during a drag.
void SendScroll(AfxWindow* w, int nBar, UINT code, int pos) {
  ::SendMessage(AfxHwnd(w), nBar == SB_HORZ ? WM_HSCROLL : WM_VSCROLL, MAKEWPARAM(code, (WORD)pos), 0);
}

// Makes the state and the Qt bar when first asked for; the new bar starts hidden until SyncQt
// shows it. Null means a dead window, one without a widget, or a bad nBar.
AfxScrollBars::Bar* EnsureBar(AfxWindow* w, int nBar) {
  if (!AfxIsLive(w) || !w->widget || (nBar != SB_HORZ && nBar != SB_VERT)) return nullptr;
  if (!w->bars) w->bars = std::make_shared<AfxScrollBars>();
  AfxScrollBars::Bar& b = w->bars->bar[nBar];
  if (!b.q) {
    auto* q = new AfxScrollBarWidget(nBar == SB_HORZ ? Qt::Horizontal : Qt::Vertical, w->widget);
    q->setFocusPolicy(Qt::NoFocus);
    q->hide();
    b.q = q;
    // The handlers share ownership, so the state outlives a window that ends while one of its
    // scroll messages is being handled.
    std::shared_ptr<AfxScrollBars> bars = w->bars;
    QObject::connect(q, &QScrollBar::actionTriggered, [w, nBar, q, bars](int action) {
      if (bars->programmatic || !AfxIsLive(w)) return;
      if (action == QAbstractSlider::SliderMove) {
        // While the thumb is dragged it stays under the mouse, so its position is not put back
        // here.
        SendScroll(w, nBar, SB_THUMBTRACK, q->sliderPosition());
        return;
      }
      const UINT code = AfxScrollCodeOfAction(action);
      if (code == SB_ENDSCROLL) return;
      // Qt has already moved the slider position by the step and takes it as the new value after
      // this signal. Putting nPos back therefore undoes Qt's own step and keeps only what the
      // program set in its handler.
      SendScroll(w, nBar, code, q->sliderPosition());
      // The thumb stays where the program put it.
      if (AfxIsLive(w)) q->setSliderPosition(bars->bar[nBar].si.nPos);
    });
    QObject::connect(q, &QScrollBar::sliderReleased, [w, nBar, q, bars] {
      if (bars->programmatic || !AfxIsLive(w)) return;
      // The final position comes first, then the end of scrolling. Either message may end the
      // window, hence the check before each further step.
      SendScroll(w, nBar, SB_THUMBPOSITION, q->sliderPosition());
      if (AfxIsLive(w)) SendScroll(w, nBar, SB_ENDSCROLL, 0);
      if (AfxIsLive(w)) q->setSliderPosition(bars->bar[nBar].si.nPos);
    });
  }
  return &b;
}

}  // namespace

// The same codes serve both directions, since the left and right codes have the values of up and
// down. SB_ENDSCROLL here means that the action has no code of its own, and the caller sends
// nothing.
UINT AfxScrollCodeOfAction(int action) {
  switch (action) {
    case QAbstractSlider::SliderSingleStepSub: return SB_LINEUP;
    case QAbstractSlider::SliderSingleStepAdd: return SB_LINEDOWN;
    case QAbstractSlider::SliderPageStepSub: return SB_PAGEUP;
    case QAbstractSlider::SliderPageStepAdd: return SB_PAGEDOWN;
    case QAbstractSlider::SliderToMinimum: return SB_TOP;
    case QAbstractSlider::SliderToMaximum: return SB_BOTTOM;
    default: return SB_ENDSCROLL;
  }
}

// Takes the shown bars off a full window size: with a vertical bar 17 wide, 300 by 200 becomes 283
// by 200. A window smaller than its bars gives zero, not a negative size.
QSize AfxClientSizeOf(const AfxWindow* w, QSize size) {
  if (!w || !w->bars) return size;
  if (w->bars->bar[SB_HORZ].shown) size.rheight() -= Thickness(SB_HORZ);
  if (w->bars->bar[SB_VERT].shown) size.rwidth() -= Thickness(SB_VERT);
  return size.expandedTo(QSize(0, 0));
}

void AfxLayoutScrollBars(AfxWindow* w) {
  if (!w || !w->bars || !w->widget) return;
  const QSize full = w->widget->size();
  const QSize client = AfxClientSizeOf(w, full);
  AfxScrollBars::Bar& h = w->bars->bar[SB_HORZ];
  AfxScrollBars::Bar& v = w->bars->bar[SB_VERT];
  if (h.q) {
    // Only as wide as the client area, so with both bars shown the corner between them stays free
    // and they do not overlap.
    h.q->setGeometry(0, client.height(), client.width(), Thickness(SB_HORZ));
    if (h.shown) h.q->raise();
  }
  if (v.q) {
    v.q->setGeometry(client.width(), 0, Thickness(SB_VERT), client.height());
    if (v.shown) v.q->raise();
  }
}

// Makes the bars that the window's style asks for. They start with the default range of 0 to 100;
// control windows are left out.
void AfxInitScrollBars(AfxWindow* w) {
  if (!w || w->ctl != AfxCtl::None) return;
  for (int nBar : {SB_HORZ, SB_VERT}) {
    if (!(w->style & kBarStyle[nBar])) continue;
    if (AfxScrollBars::Bar* b = EnsureBar(w, nBar)) {
      b->shown = true;
      SyncQt(w->bars.get(), nBar);
    }
  }
  AfxLayoutScrollBars(w);
}

// Stores what the mask names, brings it into range and returns the resulting position, which may
// differ from the one asked for. Showing or hiding a bar changes the client area, so the window is
// then told its new size.
int CWnd::SetScrollInfo(int nBar, LPSCROLLINFO info, BOOL redraw) {
  (void)redraw;
  AfxWindow* w = AfxWin(m_hWnd);
  AfxScrollBars::Bar* b = info ? EnsureBar(w, nBar) : nullptr;
  if (!b) return 0;
  SCROLLINFO& si = b->si;
  const UINT mask = info->fMask;
  if (mask & SIF_RANGE) {
    si.nMin = info->nMin;
    si.nMax = info->nMax;
  }
  if (mask & SIF_PAGE) si.nPage = info->nPage;
  // The page may not exceed the number of positions: in 0 to 99 a page of 150 becomes 100, which
  // leaves 0 as the only position and nothing to scroll.
  const int span = std::max(0, si.nMax - si.nMin + 1);
  if ((int)si.nPage > span) si.nPage = (UINT)span;
  if (mask & SIF_POS) si.nPos = info->nPos;
  // Done after range and page are settled, since both decide the highest position. It also pulls
  // in an old position when only the range or page changed.
  si.nPos = std::clamp(si.nPos, si.nMin, MaxPos(si));
  // Measured before the shown flag changes, to be compared with the size afterwards.
  const QSize before = AfxClientSizeOf(w, w->widget->size());
  // A change of position alone never shows or hides the bar.
  if (mask & (SIF_RANGE | SIF_PAGE)) {
    const bool can = CanScroll(si);
    // With SIF_DISABLENOSCROLL a bar that has nothing to scroll stays visible but disabled.
    b->shown = can || (mask & SIF_DISABLENOSCROLL);
    b->enabled = can;
    if (b->shown) w->style |= kBarStyle[nBar];
    else w->style &= ~kBarStyle[nBar];
  }
  SyncQt(w->bars.get(), nBar);
  AfxLayoutScrollBars(w);
  const QSize after = AfxClientSizeOf(w, w->widget->size());
  // Sent only on a real change, so a WM_SIZE handler that sets the same values again does not set
  // off another round.
  if (after != before) {
    if (w->hasBacking) InvalidateRect(nullptr, TRUE);
    SendMessage(WM_SIZE, 0, MAKELPARAM(after.width(), after.height()));
  }
  return si.nPos;
}

// Fills only the fields named by the mask parameter; the fMask inside info is not read. FALSE when
// the bar was never made.
BOOL CWnd::GetScrollInfo(int nBar, LPSCROLLINFO info, UINT mask) {
  AfxWindow* w = AfxWin(m_hWnd);
  if (!info || !AfxIsLive(w) || !w->bars || (nBar != SB_HORZ && nBar != SB_VERT) || !w->bars->bar[nBar].q) return FALSE;
  const AfxScrollBars::Bar& b = w->bars->bar[nBar];
  if (mask & SIF_RANGE) {
    info->nMin = b.si.nMin;
    info->nMax = b.si.nMax;
  }
  if (mask & SIF_PAGE) info->nPage = b.si.nPage;
  if (mask & SIF_POS) info->nPos = b.si.nPos;
  // The live thumb position, which runs ahead of nPos during a drag.
  if (mask & SIF_TRACKPOS) info->nTrackPos = b.q->sliderPosition();
  return TRUE;
}

int CWnd::GetScrollPos(int nBar) const {
  AfxWindow* w = AfxWin(m_hWnd);
  if (!AfxIsLive(w) || !w->bars || (nBar != SB_HORZ && nBar != SB_VERT)) return 0;
  return w->bars->bar[nBar].si.nPos;
}

BOOL CWnd::AfxIsScrollBarShown(int nBar) const {
  AfxWindow* w = AfxWin(m_hWnd);
  return AfxIsLive(w) && w->bars && (nBar == SB_HORZ || nBar == SB_VERT) && w->bars->bar[nBar].shown;
}

BOOL CWnd::AfxIsScrollBarEnabled(int nBar) const {
  AfxWindow* w = AfxWin(m_hWnd);
  // The shown check comes first because it also proves that w and its bars exist.
  return AfxIsScrollBarShown(nBar) && w->bars->bar[nBar].enabled;
}

// Moves the child windows and the painted picture of the whole client area; rect and clip have no
// effect.
void CWnd::ScrollWindow(int dx, int dy, LPCRECT rect, LPCRECT clip) {
  (void)rect;
  (void)clip;
  AfxWindow* w = AfxWin(m_hWnd);
  if (!AfxIsLive(w) || !w->widget || (dx == 0 && dy == 0)) return;
  for (AfxWindow* c : w->children)
    if (AfxIsLive(c) && c->widget) c->widget->move(c->widget->pos() + QPoint(dx, dy));
  if (!w->hasBacking) return;
  CRect rc;
  GetClientRect(&rc);
  const QRect client(0, 0, rc.Width(), rc.Height());
  // A separate copy, because source and target overlap in the same image.
  const QImage old = w->backing.copy(client);
  {
    QPainter p(&w->backing);
    p.setClipRect(client);
    p.drawImage(dx, dy, old);
  }
  // The strip that nothing was moved into: scrolling a client 100 high by dy -10 leaves rows 90 to
  // 99 to be painted.
  QRegion uncovered = QRegion(client) - QRegion(client.translated(dx, dy));
  // Areas still waiting to be painted move along with the picture; otherwise the stale pixels
  // would be left at their new place.
  w->invalid = (w->invalid.translated(dx, dy) & QRegion(client)) + uncovered;
  if (!uncovered.isEmpty()) w->erase = true;
  w->widget->update();
}

// Invalidates first, then goes through the children, and paints the window itself last.
BOOL CWnd::RedrawWindow(LPCRECT rect, CRgn* rgn, UINT flags) {
  AfxWindow* w = AfxWin(m_hWnd);
  if (!AfxIsLive(w)) return FALSE;
  if (flags & RDW_INVALIDATE) {
    if (rgn) InvalidateRgn(rgn, (flags & RDW_ERASE) != 0);
    else InvalidateRect(rect, (flags & RDW_ERASE) != 0);
  }
  if (flags & RDW_ALLCHILDREN) {
    // Children as they are now: painting may make or end windows.
    std::vector<HWND> kids;
    for (AfxWindow* c : w->children)
      if (AfxIsLive(c)) kids.push_back(AfxHwnd(c));
    // Each handle is looked up again at its turn, so a child that ended meanwhile is skipped. The
    // children are redrawn whole, as rect and rgn apply to this window only.
    for (HWND k : kids)
      if (AfxWindow* c = AfxWin(k); AfxIsLive(c) && c->wnd)
        c->wnd->RedrawWindow(nullptr, nullptr, flags & (RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN));
  }
  // Checked again, since painting a child may have ended this window.
  if ((flags & RDW_UPDATENOW) && AfxIsLive(w)) UpdateWindow();
  return TRUE;
}

// Grows a client rectangle to the window around it. The edges add up: a client edge of 2 and a
// border of 1 widen each side by 3.
void CWnd::CalcWindowRect(LPRECT r, UINT nAdjustType) {
  (void)nAdjustType;
  if (!r) return;
  const DWORD style = GetStyle(), ex = GetExStyle();
  int edge = 0;
  if (ex & WS_EX_CLIENTEDGE) edge += GetSystemMetrics(SM_CXEDGE);
  if (ex & WS_EX_STATICEDGE) edge += GetSystemMetrics(SM_CXBORDER);
  if (style & WS_BORDER) edge += GetSystemMetrics(SM_CXBORDER);
  InflateRect(r, edge, edge);
}

void CView::CalcWindowRect(LPRECT r, UINT nAdjustType) {
  // Room for the bars is added on the right and bottom only, and only for adjustOutside; the base
  // class then adds the edges all round.
  if (r && nAdjustType == adjustOutside) {
    const DWORD style = GetStyle();
    if (style & WS_VSCROLL) r->right += GetSystemMetrics(SM_CXVSCROLL);
    if (style & WS_HSCROLL) r->bottom += GetSystemMetrics(SM_CYHSCROLL);
  }
  CWnd::CalcWindowRect(r, nAdjustType);
}
