/*
 * Shows tips for whole controls and for rectangles inside them by way of Qt. A fixed text for a
 * whole control is handed to its widget, which shows it unaided. Rectangle tools and callback
 * texts need an event filter, which looks up the tool or asks the control's parent when a tip is
 * due. The two maps, m_tools and m_rectTools, are the record of what is wanted: change them first,
 * then call Refilter to bring the filters into line.
 */
#include "CToolTipCtrl.h"

#include <QHelpEvent>
#include <QObject>
#include <QToolTip>
#include <QWidget>

#include "AfxText.h"
#include "AfxWndImpl.h"

namespace {
// The widget whose coordinates are the window's client coordinates.
QWidget* ClientWidget(HWND h) {
  AfxWindow* w = AfxWin(h);
  if (!AfxIsLive(w)) return nullptr;
  return w->client ? w->client.data() : w->widget.data();
}

// The control's own widget, the one that carries its tip.
QWidget* ToolWidget(HWND h) {
  AfxWindow* w = AfxWin(h);
  return AfxIsLive(w) ? w->widget.data() : nullptr;
}
}  // namespace

// Answers the toolkit's tip requests of the controls with rectangle tools
// or callback tips.
class CToolTipCtrl::CFilter : public QObject {
public:
  explicit CFilter(CToolTipCtrl* owner) : m_owner(owner) {}
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() != QEvent::ToolTip) return QObject::eventFilter(o, e);
    auto* widget = qobject_cast<QWidget*>(o);
    auto* help = static_cast<QHelpEvent*>(e);
    // Rectangles are tried before the tool of the whole control, so they win where both exist.
    for (auto& [h, tools] : m_owner->m_rectTools) {
      if (ClientWidget(h) != widget) continue;
      const CPoint p(help->pos().x(), help->pos().y());
      for (auto& [id, tool] : tools)
        if (m_owner->m_bActive && tool.rc.PtInRect(p)) {
          // Qt takes the tip down once the mouse leaves this rectangle, so a neighbouring one can
          // show its own.
          const QRect r(tool.rc.left, tool.rc.top, tool.rc.Width(), tool.rc.Height());
          QToolTip::showText(help->globalPos(), AfxToQString(CString(tool.text.c_str())), widget, r);
          return true;
        }
      // Outside all rectangles the request ends here, unless the control also has a tool of its
      // own; then the search goes on below.
      if (!m_owner->m_tools.count(h)) {
        QToolTip::hideText();
        e->ignore();
        return true;
      }
    }
    for (auto& [h, tool] : m_owner->m_tools) {
      // Fixed texts are left to the widget, which answers the event itself after the base call.
      if (!tool.callback || ToolWidget(h) != widget) continue;
      const CString text = m_owner->m_bActive ? m_owner->AskText(h) : CString();
      if (text.IsEmpty()) {
        QToolTip::hideText();
        e->ignore();
      } else {
        QToolTip::showText(help->globalPos(), AfxToQString(text), widget);
      }
      return true;
    }
    return QObject::eventFilter(o, e);
  }

private:
  CToolTipCtrl* m_owner;
};

CToolTipCtrl::CToolTipCtrl() = default;

CToolTipCtrl::~CToolTipCtrl() {
  // Clearing the flag makes Apply blank the texts handed to the widgets, which may outlive this
  // object.
  m_bActive = FALSE;
  Apply();
  if (!m_filter) return;
  for (auto& [h, tools] : m_rectTools)
    if (QWidget* w = ClientWidget(h)) w->removeEventFilter(m_filter.get());
  for (auto& [h, tool] : m_tools)
    if (QWidget* w = ToolWidget(h); w && tool.callback) w->removeEventFilter(m_filter.get());
}

BOOL CToolTipCtrl::Create(CWnd* parent, DWORD style) {
  return CreateEx(0, "tooltips_class32", "", WS_POPUP | style, CRect(0, 0, 0, 0), parent, 0);
}

BOOL CToolTipCtrl::AddTool(CWnd* control, LPCSTR text) {
  if (!control || !control->m_hWnd) return FALSE;
  const HWND h = control->m_hWnd;
  // The marker is a special pointer value, not text, so it is compared by address and must not be
  // read or copied.
  const bool callback = text == LPSTR_TEXTCALLBACK;
  auto it = m_tools.find(h);
  // A callback given again: nothing to do (an owner says so at each change).
  if (callback && it != m_tools.end() && it->second.callback) return TRUE;
  if (it == m_tools.end()) it = m_tools.emplace(h, STool{}).first;
  STool& tool = it->second;
  const bool was = tool.callback;
  tool.callback = callback;
  tool.text = callback || !text ? "" : text;
  // The other tools keep the texts they show.
  ApplyTo(h, tool);
  // The filter is needed for callbacks alone, so a change from one fixed text to another leaves it
  // as it is.
  if (was != callback) Refilter(h);
  return TRUE;
}

BOOL CToolTipCtrl::AddTool(CWnd* control, LPCSTR text, LPCRECT rect, UINT_PTR id) {
  if (!control || !control->m_hWnd || !rect) return FALSE;
  if (!ClientWidget(control->m_hWnd)) return FALSE;
  auto& tools = m_rectTools[control->m_hWnd];
  // Taken before the insertion: the first rectangle alone needs the filter installed. A known id
  // replaces its rectangle and text.
  const bool first = tools.empty();
  tools[id] = SRectTool{CRect(*rect), text && text != LPSTR_TEXTCALLBACK ? text : ""};
  if (first) Refilter(control->m_hWnd);
  return TRUE;
}

void CToolTipCtrl::DelTool(CWnd* control) {
  if (!control) return;
  const HWND h = control->m_hWnd;
  // The map entries go first, because Refilter decides from what is left in them.
  const bool rect = m_rectTools.erase(h) > 0;
  const auto it = m_tools.find(h);
  const bool tool = it != m_tools.end();
  const bool callback = tool && it->second.callback;
  if (tool) m_tools.erase(it);
  if (rect || callback) Refilter(h);
  if (!tool) return;
  AfxWindow* w = AfxWin(h);
  if (AfxIsLive(w) && w->widget) w->widget->setToolTip(QString());
}

void CToolTipCtrl::DelTool(CWnd* control, UINT_PTR id) {
  if (!control) return;
  auto rt = m_rectTools.find(control->m_hWnd);
  // The erase happens inside this test. The filter is looked at again only when the last rectangle
  // of the control has gone.
  if (rt == m_rectTools.end() || !rt->second.erase(id) || !rt->second.empty()) return;
  m_rectTools.erase(rt);
  Refilter(control->m_hWnd);
}

// Compares the two maps with the control's widgets and installs or removes the filter to match.
// Client and own widget can be the same one; then both rounds of the loop reach the same answer,
// since want joins both reasons.
void CToolTipCtrl::Refilter(HWND h) {
  QWidget* client = ClientWidget(h);
  QWidget* own = ToolWidget(h);
  const auto t = m_tools.find(h);
  const bool wantClient = m_rectTools.count(h) > 0;
  const bool wantOwn = t != m_tools.end() && t->second.callback;
  if (!m_filter && (wantClient || wantOwn)) m_filter = std::make_unique<CFilter>(this);
  if (!m_filter) return;
  // Installing again moves the filter to the front: never twice on a widget.
  for (QWidget* w : {client, own}) {
    if (!w) continue;
    const bool want = (w == client && wantClient) || (w == own && wantOwn);
    if (want) w->installEventFilter(m_filter.get());
    else w->removeEventFilter(m_filter.get());
  }
}

void CToolTipCtrl::Activate(BOOL active) {
  m_bActive = active;
  Apply();
  // Takes down a tip that is already on the screen; Apply changes only what later requests show.
  if (!active && m_filter) QToolTip::hideText();
}

void CToolTipCtrl::Apply() {
  for (auto& [h, tool] : m_tools) ApplyTo(h, tool);
}

void CToolTipCtrl::ApplyTo(HWND h, const STool& tool) const {
  AfxWindow* w = AfxWin(h);
  if (!AfxIsLive(w) || !w->widget) return;
  // A callback tool's widget gets an empty text, as its tip comes from the filter.
  w->widget->setToolTip(m_bActive && !tool.callback ? AfxToQString(CString(tool.text.c_str())) : QString());
}

CString CToolTipCtrl::AskText(HWND h) const {
  const HWND parent = ::GetParent(h);
  if (!parent) return CString();
  NMTTDISPINFO nm{};
  nm.hdr.hwndFrom = m_hWnd;
  nm.hdr.idFrom = (UINT_PTR)h;
  nm.hdr.code = TTN_GETDISPINFO;
  nm.uFlags = TTF_IDISHWND;
  // Offers the handler the built-in buffer; it may fill that or point lpszText at its own text.
  nm.lpszText = nm.szText;
  ::SendMessage(parent, WM_NOTIFY, (WPARAM)::GetDlgCtrlID(h), (LPARAM)&nm);
  // The owner may answer with a text of its own in place of the buffer.
  if (nm.lpszText && nm.lpszText != LPSTR_TEXTCALLBACK && nm.lpszText != nm.szText) return CString(nm.lpszText);
  // A handler may have filled the buffer to the last byte, so the end is forced before it is read
  // as a string.
  nm.szText[sizeof nm.szText - 1] = 0;
  return CString(nm.szText);
}

CString CToolTipCtrl::GetShownText(CWnd* control) const {
  AfxWindow* w = control ? AfxWin(control->m_hWnd) : nullptr;
  if (!AfxIsLive(w) || !w->widget) return CString();
  // Follows the filter's choice: a callback is asked afresh, other texts are read back from the
  // widget.
  const auto t = m_tools.find(control->m_hWnd);
  if (t != m_tools.end() && t->second.callback) return m_bActive ? AskText(control->m_hWnd) : CString();
  return AfxFromQString(w->widget->toolTip());
}

// The point is in client coordinates, as the rectangles are. Where none contains it, the tip of
// the whole control counts.
CString CToolTipCtrl::GetTextAt(CWnd* control, CPoint point) const {
  if (!control || !m_bActive) return CString();
  auto rt = m_rectTools.find(control->m_hWnd);
  if (rt != m_rectTools.end())
    for (const auto& [id, tool] : rt->second)
      if (tool.rc.PtInRect(point)) return CString(tool.text.c_str());
  return GetShownText(control);
}
