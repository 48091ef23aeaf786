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
}  // namespace

// Answers the toolkit's tip requests of the controls with rectangle tools.
class CToolTipCtrl::CFilter : public QObject {
public:
  explicit CFilter(CToolTipCtrl* owner) : m_owner(owner) {}
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() != QEvent::ToolTip) return QObject::eventFilter(o, e);
    auto* widget = qobject_cast<QWidget*>(o);
    for (auto& [h, tools] : m_owner->m_rectTools) {
      if (ClientWidget(h) != widget) continue;
      auto* help = static_cast<QHelpEvent*>(e);
      const CPoint p(help->pos().x(), help->pos().y());
      for (auto& [id, tool] : tools)
        if (m_owner->m_bActive && tool.rc.PtInRect(p)) {
          const QRect r(tool.rc.left, tool.rc.top, tool.rc.Width(), tool.rc.Height());
          QToolTip::showText(help->globalPos(), AfxToQString(CString(tool.text.c_str())), widget, r);
          return true;
        }
      if (!m_owner->m_tools.count(h)) {
        QToolTip::hideText();
        e->ignore();
        return true;
      }
    }
    return QObject::eventFilter(o, e);
  }

private:
  CToolTipCtrl* m_owner;
};

CToolTipCtrl::CToolTipCtrl() = default;

CToolTipCtrl::~CToolTipCtrl() {
  m_bActive = FALSE;
  Apply();
  for (auto& [h, tools] : m_rectTools)
    if (QWidget* w = ClientWidget(h)) w->removeEventFilter(m_filter.get());
}

BOOL CToolTipCtrl::Create(CWnd* parent, DWORD style) {
  return CreateEx(0, "tooltips_class32", "", WS_POPUP | style, CRect(0, 0, 0, 0), parent, 0);
}

BOOL CToolTipCtrl::AddTool(CWnd* control, LPCSTR text) {
  if (!control || !control->m_hWnd) return FALSE;
  std::string& tool = m_tools[control->m_hWnd];
  tool = text ? text : "";
  // The other tools keep the texts they show.
  ApplyTo(control->m_hWnd, tool);
  return TRUE;
}

BOOL CToolTipCtrl::AddTool(CWnd* control, LPCSTR text, LPCRECT rect, UINT_PTR id) {
  if (!control || !control->m_hWnd || !rect) return FALSE;
  QWidget* w = ClientWidget(control->m_hWnd);
  if (!w) return FALSE;
  if (!m_filter) m_filter = std::make_unique<CFilter>(this);
  auto& tools = m_rectTools[control->m_hWnd];
  if (tools.empty()) w->installEventFilter(m_filter.get());
  tools[id] = SRectTool{CRect(*rect), text ? text : ""};
  return TRUE;
}

void CToolTipCtrl::DelTool(CWnd* control) {
  if (!control) return;
  auto rt = m_rectTools.find(control->m_hWnd);
  if (rt != m_rectTools.end()) {
    if (QWidget* w = ClientWidget(control->m_hWnd)) w->removeEventFilter(m_filter.get());
    m_rectTools.erase(rt);
  }
  if (!m_tools.erase(control->m_hWnd)) return;
  AfxWindow* w = AfxWin(control->m_hWnd);
  if (AfxIsLive(w) && w->widget) w->widget->setToolTip(QString());
}

void CToolTipCtrl::DelTool(CWnd* control, UINT_PTR id) {
  if (!control) return;
  auto rt = m_rectTools.find(control->m_hWnd);
  if (rt == m_rectTools.end() || !rt->second.erase(id) || !rt->second.empty()) return;
  if (QWidget* w = ClientWidget(control->m_hWnd)) w->removeEventFilter(m_filter.get());
  m_rectTools.erase(rt);
}

void CToolTipCtrl::Activate(BOOL active) {
  m_bActive = active;
  Apply();
  if (!active && !m_rectTools.empty()) QToolTip::hideText();
}

void CToolTipCtrl::Apply() {
  for (auto& [h, text] : m_tools) ApplyTo(h, text);
}

void CToolTipCtrl::ApplyTo(HWND h, const std::string& text) const {
  AfxWindow* w = AfxWin(h);
  if (!AfxIsLive(w) || !w->widget) return;
  w->widget->setToolTip(m_bActive ? AfxToQString(CString(text.c_str())) : QString());
}

CString CToolTipCtrl::GetShownText(CWnd* control) const {
  AfxWindow* w = control ? AfxWin(control->m_hWnd) : nullptr;
  if (!AfxIsLive(w) || !w->widget) return CString();
  return AfxFromQString(w->widget->toolTip());
}

CString CToolTipCtrl::GetTextAt(CWnd* control, CPoint point) const {
  if (!control || !m_bActive) return CString();
  auto rt = m_rectTools.find(control->m_hWnd);
  if (rt != m_rectTools.end())
    for (const auto& [id, tool] : rt->second)
      if (tool.rc.PtInRect(point)) return CString(tool.text.c_str());
  return GetShownText(control);
}
