/*
 * Carries a widget's value through the panel: SetValue clamps it, writes it to the alias,
 * repaints, sends the action for it, resets the radio group and passes it on. Binding texts are
 * compiled into nodes linked as inputs of the widget, and OnVariableChanged brings later changes
 * back into SetValue or queues the widget. Groups and radio groups are circular lists through the
 * members themselves, and each group member holds the part of its control's travel it covers. The
 * static members are shared by the widgets of all panels: the update depth must return to 0 after
 * each outermost change, and a table of live ids counts the holders of each id.
 */
#include "CWidget.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <utility>

#include "CExpression.h"
#include "CFormula.h"
#include "CPanel.h"
#include "CEvent.h"
#include "CSeq.h"
#include "CStream.h"
#include "CTrack.h"
#include "CVariable.h"
#include "CWCluster.h"
#include "CWidgetCtl.h"
#include "CWidgetCtlFactory.h"
#include "IDialvaneHostApp.h"
#include "PanelLexer.h"
#include "PanelNodes.h"
#include "PanelParser.h"
#include "WidgetIdMap.h"

DWORD CWidget::s_nIdCounter = 0;
unsigned CWidget::s_nStackStamp = 1;
std::vector<DWORD>* CWidget::s_pSaveIds = nullptr;
size_t CWidget::s_nSaveCursor = 0;
BOOL CWidget::s_bKeepRecordIds = FALSE;
int CWidget::s_nUpdateDepth = 0;
long CWidget::s_nUpdateNow = 0;
int CWidget::s_nReading = 0;
CWidget* CWidget::s_pDragged = nullptr;

namespace {
// Panel arithmetic is 32-bit and truncates; values come from files, so an
// overflow wraps instead of being undefined, and a division by 0 gives 0.
int Add32(int a, int b) { return (int)((unsigned)a + (unsigned)b); }
int Sub32(int a, int b) { return (int)((unsigned)a - (unsigned)b); }
// The product wraps to 32 bits before the division. A divisor of -1 is handled apart because the
// lowest int divided by -1 does not fit an int and would be undefined.
int MulDiv32(int a, int b, int c) {
  int prod = (int)((unsigned)a * (unsigned)b);
  if (c == 0) return 0;
  return c == -1 ? (int)(0u - (unsigned)prod) : prod / c;
}
}  // namespace

// With v = 64, 0..127 onto 0..100 gives 100 * 64 / 127 = 50, and either range may run downwards: v
// = 27, 0..127 onto 127..0 gives 127 - 27 = 100. A v outside a..b is carried on past c..d, so a
// caller that needs a limit must clamp the result.
int MapValue(int v, int a, int b, int c, int d) {
  if (a == b || c == d) return c;
  return Add32(c, MulDiv32(Sub32(d, c), Sub32(v, a), Sub32(b, a)));
}

namespace {
bool Blank(const char* t) {
  if (!t) return true;
  for (; *t; ++t)
    if (*t != ' ' && *t != '\t' && *t != '\r' && *t != '\n') return false;
  return true;
}
}  // namespace

// A ring link that points at its own widget means the widget stands alone. The walks over the
// rings rely on that and have no test for null.
CWidget::CWidget(CPanel* panel, CWCluster* parent)
    : CDependent(panel),
      m_pGroupNext(this),
      m_pRadioNext(this),
      m_primary(panel, this, 0),
      m_return(panel, this, CAction::kNone) {
  m_bTakesVariable = true;
  if (m_pPanel) m_pPanel->AddNewWidget(this);
  if (parent) SetParent(parent);
}

// The order matters: the widget leaves its rings, the panel and its parent while its links still
// stand, and the control is deleted after SetAlias, which still reaches it through ShowByAlias.
// Giving up the id comes last.
CWidget::~CWidget() {
  if (s_pDragged == this) s_pDragged = nullptr;
  RemoveFromGroup(this, TRUE);
  RemoveFromRadioGroup(this);
  if (m_pPanel) m_pPanel->RemoveWidget(this);
  SetParent(nullptr);
  m_primary.SetAction(0, nullptr, nullptr, nullptr, 0, 0);
  m_return.SetAction(CAction::kNone, nullptr, nullptr, nullptr, 0, 0);
  // Without a panel nothing is told of the cleared bindings.
  CPanel* panel = std::exchange(m_pPanel, nullptr);
  SetTrack(nullptr);
  SetPort(nullptr);
  SetAlias(nullptr);
  // The pointer is back in place before the control is deleted and the base destructor runs.
  m_pPanel = panel;
  delete std::exchange(m_pCtl, nullptr);
  SetId(0);
}

// ---------------------------------------------------------------------------
// Tree and identity

void CWidget::SetParent(CWCluster* parent) {
  // Giving a widget the parent it already has is not skipped: it is taken out of the children and
  // added anew.
  if (parent == this) return;
  if (m_pParent) m_pParent->RemoveChild(this);
  m_pParent = parent;
  if (parent) {
    parent->AddChild(this);
    if (parent->GetCtl()) {
      // The parent's own state first; when that changed, all its children
      // follow, else only the new one (with what it holds).
      const BOOL was = parent->IsShown();
      const BOOL above = parent->GetParent() ? parent->GetParent()->IsShown() : TRUE;
      // The qualified call works out the parent's own flag alone, bypassing the cluster's
      // override; the virtual call on the next line is made only when that flag changed.
      parent->CWidget::UpdateVisibility(above);
      if (parent->IsShown() != was) parent->UpdateVisibility(above);
      else UpdateVisibility(parent->IsShown());
    }
  }
}

// The widget owns its control from here on. The argument may be null but must not be the control
// already attached, which is deleted first.
void CWidget::AttachCtl(CWidgetCtl* ctl) {
  delete m_pCtl;
  m_pCtl = ctl;
  StackChanged();
  if (m_pParent) UpdateVisibility(m_pParent->IsShown());
}

namespace {
// How many live widgets hold each id (a restore may give an id back while
// its first holder still lives).
WidgetIdMap<int>& LiveIds() {
  // The table is allocated and not destroyed at exit, so widgets that die during static
  // destruction can still give back their ids.
  static auto* ids = new WidgetIdMap<int>;
  return *ids;
}
}  // namespace

BOOL CWidget::IsIdInUse(DWORD id) { return id && LiveIds().Contains(id); }

// Takes the id even when another widget holds it; the count then goes to two and the id stays in
// use until both let go. An id of 0 gives up the present one.
void CWidget::SetId(DWORD id) {
  if (id == m_nId) return;
  if (m_nId) {
    int* holders = LiveIds().Find(m_nId);
    if (holders && --*holders == 0) LiveIds().Erase(m_nId);
  }
  m_nId = id;
  if (id) ++LiveIds().Get(id);
}

BOOL CWidget::TakeIdIfFree(DWORD id) {
  // The widget's own id counts as taken successfully, even when another live widget shares it.
  if (id == m_nId) return TRUE;
  if (!id) return FALSE;
  // One probe finds the id or makes its entry.
  bool made = false;
  int& holders = LiveIds().Get(id, &made);
  if (!made) return FALSE;
  if (m_nId) {
    int* old = LiveIds().Find(m_nId);
    if (old && --*old == 0) LiveIds().Erase(m_nId);
  }
  holders = 1;
  m_nId = id;
  return TRUE;
}

// Asking for the id can change the widget, since the first call draws one; PeekId reads without
// drawing.
DWORD CWidget::GetId() {
  if (!m_nId) SetId(++s_nIdCounter);
  return m_nId;
}

BOOL CWidget::BringToFront() { return m_pParent ? m_pParent->BringChildToFront(this) : FALSE; }
BOOL CWidget::SendToBack() { return m_pParent ? m_pParent->SendChildToBack(this) : FALSE; }

// A control's range may run downwards (m_nMin above m_nMax), hence min and max here. Without a
// control the range is 0..127.
int CWidget::GetMinValue() const { return m_pCtl ? std::min(m_pCtl->m_nMin, m_pCtl->m_nMax) : 0; }
int CWidget::GetMaxValue() const { return m_pCtl ? std::max(m_pCtl->m_nMin, m_pCtl->m_nMax) : 127; }

const char* CWidget::GetLabel() const { return m_pCtl ? m_pCtl->GetLabel() : ""; }

void CWidget::UpdateVisibility(BOOL parentShown) {
  const BOOL shown = parentShown && (!m_pCtl || m_pCtl->m_bVisible);
  // The stamp moves only on a real change, so that what was worked out about overlapping widgets
  // is not thrown away for nothing.
  if (shown != m_bShown) StackChanged();
  m_bShown = shown;
}

BOOL CWidget::GetBounds(RECT* r) const {
  if (!m_pCtl) return FALSE;
  *r = m_pCtl->m_rcFrame;
  return TRUE;
}

CWidget* CWidget::HitTest(int x, int y) {
  return m_pCtl && m_pCtl->IsVisible() && m_pCtl->m_rcFrame.PtInRect(CPoint(x, y)) ? this : nullptr;
}

void CWidget::MoveTo(int x, int y, int cx, int cy) {
  if (m_pCtl) m_pCtl->SetBounds(x, y, cx, cy);
}

void CWidget::PaintBackground(HDC hdc, const RECT* rect) {
  if (m_pParent) m_pParent->PaintBackground(hdc, rect);
}

void CWidget::Draw(HDC hdc, const RECT* clip) {
  if (m_pCtl) m_pCtl->Paint(hdc, clip);
}

// growRight extends the rectangle downwards as well as to the right. Without a control, panel or
// window there is nothing to repaint.
void CWidget::InvalidateCtl(int growRight) {
  if (!m_pCtl || !m_pPanel || !m_pPanel->GetWindowLink()) return;
  CRect r = m_pCtl->m_rcFrame;
  r.right += growRight;
  r.bottom += growRight;
  m_pPanel->GetWindowLink()->InvalidatePanelRect(r);
}

// ---------------------------------------------------------------------------
// Bindings

CVariable* CWidget::GetAliasVariable() const {
  // An alias that compiled to a general expression gives null, since no single variable stands
  // behind it.
  if (!m_pAliasBinding) return nullptr;
  if (m_pAliasBinding->GetKind() == kAlias) return static_cast<CVariable*>(m_pAliasBinding);
  if (m_pAliasBinding->GetKind() == kFormula) return static_cast<CFormula*>(m_pAliasBinding)->GetTarget();
  return nullptr;
}

// Tries a bare name, then a formula, then a general expression, and returns null when none fits.
// Variables are linked both ways because the widget also writes to them, while an expression is
// only read. The node comes back without a reference for the caller, which must add one when it
// keeps the node in a binding slot.
CDependent* CWidget::CompileBinding(const char* text, BOOL keepEmpty) {
  if (!m_pPanel || !text || (!keepEmpty && Blank(text))) return nullptr;
  // A bare name is what an expression of one alias comes to: the alias.
  if (const size_t name = BareNameLength(text)) {
    CVariable* v = m_pPanel->GetAlias(text, name);
    if (v) AddInput(v, kBoth);
    return v;
  }
  CFormula* f = nullptr;
  if (CFormula::MayBeFormula(text) && CFormula::Parse(m_pPanel, text, &f) && f) {
    if (CVariable* target = f->GetTarget()) AddInput(target, kBoth);
    return f;
  }
  CExpression* e = nullptr;
  if (!CExpression::Parse(m_pPanel, text, &e) || !e) return nullptr;
  // An expression that amounts to one variable is replaced by that variable, so the binding is
  // then of the shared, counted kind and ClearBinding releases it instead of deleting it.
  if (CVariable* v = e->AsVariable()) {
    AddInput(v, kBoth);
    delete e;
    return v;
  }
  AddInput(e, kInput);
  return e;
}

void CWidget::ClearBinding(CDependent*& binding) {
  // The slot is emptied before anything is unlinked, so code reached from the unlinking finds no
  // binding. Variables are shared and released; formulas and expressions belong to this widget and
  // are deleted.
  CDependent* b = std::exchange(binding, nullptr);
  if (!b) return;
  // The link to a formula's target goes with the formula.
  if (b->GetKind() == kFormula)
    if (CVariable* t = static_cast<CFormula*>(b)->GetTarget()) RemoveInput(t);
  if (b->GetKind() == kAlias) {
    // The widget's own reference goes last: the unlink may leave the
    // variable with none.
    RemoveInput(b);
    b->Release();
  } else {
    RemoveInput(b);
    delete b;
  }
}

void CWidget::PanelBindingsChanged() {
  if (m_pPanel) m_pPanel->WidgetBindingsChanged();
}

void CWidget::SetAlias(const char* text) {
  // The new binding is made before the old one goes: a variable both name
  // keeps its value.
  CDependent* binding = text ? CompileBinding(text, FALSE) : nullptr;
  if (binding) binding->AddRef();
  ClearBinding(m_pAliasBinding);
  m_pAliasBinding = binding;
  // The text is kept even when it compiled to nothing.
  m_alias = text ? text : "";
  ShowByAlias();
  PanelBindingsChanged();
}

void CWidget::ShowByAlias() {
  if (m_pCtl && m_pCtl->GetKind() == kKindCluster) {
    if (!m_pAliasBinding) {
      m_pCtl->m_bRedraw = FALSE;
      m_pCtl->SetVisible(TRUE);
    } else {
      m_pCtl->m_bRedraw = TRUE;
      // The test uses the raw m_nMin, not GetMinValue. With m_nMin = 0 the value 0 hides the
      // cluster and 1 shows it; with a range of 127..0 it is 127 that hides it. A cluster without
      // a parent stays visible at any value.
      m_pCtl->SetVisible(m_nValue != m_pCtl->m_nMin || !m_pParent);
    }
  }
}

void CWidget::SetDestination(const char* text, BOOL toPort) {
  // A text also decides whether the widget sends to a track or straight to a port. Null clears one
  // binding and leaves that choice alone.
  if (text) m_bDirectToPort = toPort;
  CDependent*& slot = toPort ? m_pPortExpr : m_pTrackExpr;
  bool& constant = toPort ? m_bPortConstant : m_bTrackConstant;
  int& number = toPort ? m_nPortConstant : m_nTrackConstant;
  // Nothing to take away and nothing given (a read clears the other one).
  if (!text && !HasDestination(toPort)) return;
  int digits = 0;
  if (m_pPanel && CExpression::IsDecimalConstant(text, &digits)) {
    // A number needs no node until one is asked for.
    ClearExpressionError();
    ClearBinding(slot);
    constant = true;
    number = digits;
  } else {
    // An empty text still compiles (to nothing) for an action that sends
    // through a track.
    BOOL keep = ActionKindUsesTrack(m_primary.GetActionKind()) || ActionKindUsesTrack(m_return.GetActionKind());
    CDependent* binding = text ? CompileBinding(text, keep) : nullptr;
    if (binding) binding->AddRef();
    ClearBinding(slot);
    slot = binding;
    constant = false;
    number = 0;
  }
  (toPort ? m_port : m_track) = text ? text : "";
  PanelBindingsChanged();
}

// Const to its callers, but it stores the node it makes, so a second call returns the same one.
// The constant flag stays set, so DestinationValue goes on answering from the number without
// evaluating the node.
CDependent* CWidget::DestinationNode(BOOL toPort) const {
  CDependent* node = toPort ? m_pPortExpr : m_pTrackExpr;
  if (node || !(toPort ? m_bPortConstant : m_bTrackConstant)) return node;
  // The constant's node, linked as a compiled number is.
  auto* self = const_cast<CWidget*>(this);
  CExpression* e = CExpression::MakeConstant(m_pPanel, toPort ? m_nPortConstant : m_nTrackConstant);
  if (!e) return nullptr;
  e->AddRef();
  self->AddInput(e, kInput);
  (toPort ? self->m_pPortExpr : self->m_pTrackExpr) = e;
  return e;
}

int CWidget::DestinationValue(BOOL toPort) const {
  if (toPort ? m_bPortConstant : m_bTrackConstant) return toPort ? m_nPortConstant : m_nTrackConstant;
  const CDependent* node = toPort ? m_pPortExpr : m_pTrackExpr;
  return node ? node->GetValue() : -1;
}

void CWidget::SetTrack(const char* text) { SetDestination(text, FALSE); }
void CWidget::SetPort(const char* text) { SetDestination(text, TRUE); }
void CWidget::SetTrackNumber(int n) { SetTrack(std::to_string(n).c_str()); }
void CWidget::SetPortNumber(int n) { SetPort(std::to_string(n).c_str()); }

// The result is clamped: a binding worth 0 gives track 1 and one worth 300 gives 256. A text that
// compiled to nothing gives -1, like a port binding.
int CWidget::GetTrackNumber() const {
  if (m_bDirectToPort || !(m_pTrackExpr || m_bTrackConstant)) return -1;
  return ClampToRange(DestinationValue(FALSE), 1, 256);
}

int CWidget::GetTrackIndex() const {
  if (m_bDirectToPort || !(m_pTrackExpr || m_bTrackConstant)) return -1;
  return ClampToRange(DestinationValue(FALSE) - 1, 0, 255);
}

CTrack* CWidget::GetBoundTrack() const {
  int i = GetTrackIndex();
  CSeq* song = m_pPanel ? m_pPanel->GetSeq() : nullptr;
  return i >= 0 && song ? song->GetTrack(i) : nullptr;
}

int CWidget::GetPort() const {
  if (!m_bDirectToPort) {
    CTrack* t = GetBoundTrack();
    return t ? t->m_nPort : -1;
  }
  return DestinationValue(TRUE);
}

// The enabled flag set here has wide effects: a disabled widget still takes values, but SetValue
// sends no action for it, and MoveGroup and ResetRadioGroup pass it over.
BOOL CWidget::RefreshLive() {
  InvalidateCtl();
  BOOL live;
  if (m_bDirectToPort) {
    live = TRUE;
  } else {
    IDialvaneHostApp* host = m_pPanel ? m_pPanel->GetHost() : nullptr;
    live = GetBoundTrack() && host && host->EnsureTrackExists(GetTrackIndex());
  }
  if (m_pCtl) m_pCtl->m_bEnabled = live;
  return live;
}

void CWidget::SetForegroundBitmap(const CSharedBitmap& b) {
  if (m_pCtl) m_pCtl->SetForeBitmap(b);
}
void CWidget::SetBackgroundBitmap(const CSharedBitmap& b) {
  if (m_pCtl) m_pCtl->SetBackBitmap(b);
}

// ---------------------------------------------------------------------------
// The value

CAction& CWidget::ActionForValue() {
  return m_nValue == GetMinValue() && m_return.GetActionKind() != CAction::kNone ? m_return : m_primary;
}

// Returns 1 when the change was carried through and 0 when it was skipped. m_bUpdating stops a
// change that comes back through the alias or the graph; a non-zero force gets past both tests.
// The comparison is made before clamping: at 127 with a maximum of 127, a value of 200 still runs
// the whole pass though the stored value stays 127.
int CWidget::SetValue(int value, BOOL propagate, CDependent* originator, int force) {
  // The outermost call reads the song time and nested calls share it. The destructor lowers the
  // depth on the early return too.
  struct Depth {
    Depth(CPanel* p) {
      if (++s_nUpdateDepth == 1) s_nUpdateNow = PanelSongNow(p);
    }
    ~Depth() { --s_nUpdateDepth; }
  } depth(m_pPanel);
  if (!force && (m_bUpdating || value == m_nValue)) return 0;
  int old = m_nValue;
  m_bQueued = FALSE;
  m_bUpdating = TRUE;
  m_nValue = ClampToRange(value, GetMinValue(), GetMaxValue());

  // A volume (7) or pan (10) controller changed at song time 0 also becomes the track's own
  // setting, unless the panel itself is setting values. Without a bound track cc is -1 and nothing
  // is written; a bound track implies a panel, so m_pPanel needs no test inside.
  if (s_nUpdateNow == 0 && !s_nReading && m_primary.GetActionKind() == CAction::kController) {
    CTrack* t = GetBoundTrack();
    int cc = t ? m_primary.GetControllerNumber() : -1;
    if (cc == 7 || cc == 10) {
      int v = ClampToRange(m_nValue, -1, 127);
      if (cc == 7) t->SetVolume(v);
      else t->SetPan(v);
      if (IDialvaneHostApp* host = m_pPanel->GetHost()) {
        host->NotifyTrackChanged(GetTrackIndex());
        host->SetModified();
      }
    }
  }
  // The variable is written with propagation off; this widget's own propagation follows further
  // down.
  if (m_pAliasBinding)
    if (CDependent* target = m_pAliasBinding->GetAssignTarget()) target->SetValue(m_nValue, FALSE, nullptr, force);
  if (HasVisibilityAlias() && m_pCtl) {
    BOOL show = m_nValue != m_pCtl->m_nMin || !m_pParent;
    if (show != m_pCtl->m_bVisible) {
      m_pCtl->m_bRedraw = TRUE;
      m_pCtl->SetVisible(show);
    }
  }
  if (m_pCtl && m_pCtl->IsVisible() && old != m_nValue && m_pPanel && m_pPanel->GetWindowLink()) {
    CRect rects[2];
    for (int i = 0, n = m_pCtl->GetValueChangeRects(old, rects); i < n; ++i)
      m_pPanel->GetWindowLink()->InvalidatePanelRect(rects[i]);
  }
  if (m_pCtl && m_pCtl->m_bEnabled) {
    // Chosen after m_nValue is stored, so a change to the minimum picks the return action when
    // there is one.
    CAction& a = ActionForValue();
    a.SetValue(m_nValue, FALSE, nullptr, force);
    a.Queue();
  }
  // Only the outermost change resets the radio group. The resets are themselves SetValue calls at
  // depth 2, so the members do not reset each other in turn.
  if (s_nUpdateDepth == 1 && IsInRadioGroup()) ResetRadioGroup();
  if (propagate) Propagate(m_pPanel, originator);
  if (m_pCtl && m_pCtl->GetKind() == kKindCluster) InvalidateCtl(m_pCtl->m_bRedraw ? 5 : 0);
  m_bQueued = FALSE;
  m_bUpdating = FALSE;
  return 1;
}

BOOL CWidget::BeginUpdate() {
  if (m_bQueued && !m_bUpdating) {
    if (m_pAliasBinding) SetValue(m_pAliasBinding->GetValue(), FALSE, nullptr, 0);
    m_bQueued = FALSE;
    // Set after SetValue, which clears the flag on its way out. It then holds off unforced changes
    // until EndUpdate.
    m_bUpdating = TRUE;
  }
  return TRUE;
}

BOOL CWidget::EndUpdate(long) {
  if (m_pCtl && m_pCtl->GetKind() == kKindCluster) InvalidateCtl(m_pCtl->m_bRedraw ? 5 : 0);
  m_bQueued = FALSE;
  m_bUpdating = FALSE;
  return TRUE;
}

void CWidget::OnVariableChanged(CVariable* v, int value, int force) {
  // A formula's link runs to its target, so the target is compared as well as the binding itself.
  // A variable used as the track text changes which track is bound, not the value; any other input
  // just queues the widget.
  if (v == GetAliasVariable() || v == m_pAliasBinding)
    SetValue(value, FALSE, nullptr, force);
  else if (v == m_pTrackExpr)
    RefreshLive();
  else
    Queue();
}

// ---------------------------------------------------------------------------
// Groups

int CWidget::GetGroupCount() const {
  int n = 1;
  for (const CWidget* p = m_pGroupNext; p != this; p = p->m_pGroupNext) ++n;
  return n;
}

int CWidget::GetRadioCount() const {
  int n = 1;
  for (const CWidget* p = m_pRadioNext; p != this; p = p->m_pRadioNext) ++n;
  return n;
}

// The high end may lie below the low end, and the step then subtracts. With 0..100, 95 and a step
// of 10 stop at 100; with 100..0, 5 and a step of 10 stop at 0. The sum is made in 64 bits so that
// it cannot overflow before it is limited.
int CWidget::StepTowardHigh(int value, int step) const {
  long long v = value, s = step, hi = m_nGroupHi;
  return (int)(m_nGroupLo <= m_nGroupHi ? std::min(v + s, hi) : std::max(v - s, hi));
}

int CWidget::StepTowardLow(int value, int step) const {
  long long v = value, s = step, lo = m_nGroupLo;
  return (int)(m_nGroupLo <= m_nGroupHi ? std::max(v - s, lo) : std::min(v + s, lo));
}

// value is a place in this widget's group range, and each member gets the matching place in its
// own. From 0..127, 64 becomes 64 * 64 / 127 = 32 for a member over 0..64. Disabled members stay
// where they are.
void CWidget::MoveGroup(int value, BOOL force, BOOL skipSelf) {
  CWidget* w = this;
  do {
    // Read before the change, so the walk does not depend on the member's link after SetValue.
    CWidget* next = w->m_pGroupNext;
    if (!(skipSelf && w == this) && w->m_pCtl && w->m_pCtl->m_bEnabled) {
      int v = MapValue(value, m_nGroupLo, m_nGroupHi, w->m_nGroupLo, w->m_nGroupHi);
      v = ClampToRange(v, w->GetMinValue(), w->GetMaxValue());
      if (v != w->m_nValue || force) w->SetValue(v, TRUE, this, force);
    }
    w = next;
  } while (w != this);
}

namespace {
// The control's range fields; both -1 without a control.
void CtlRange(const CWidget* w, int* lo, int* hi) {
  *lo = w->GetCtl() ? w->GetCtl()->m_nMin : -1;
  *hi = w->GetCtl() ? w->GetCtl()->m_nMax : -1;
}
}  // namespace

void CWidget::AddToGroup(CWidget* other, BOOL fit) {
  if (!other || other == this) return;
  // The newcomer leaves its former group first, as a widget has one group link and overwriting it
  // would break the old ring.
  if (other->IsInGroup()) other->m_pGroupNext->RemoveFromGroup(other, TRUE);
  other->NormalizeGroupDirection();
  NormalizeGroupDirection();
  // Must be read before the splice, after which this widget is in a group in any case.
  bool alone = !IsInGroup();
  other->m_pGroupNext = m_pGroupNext;
  m_pGroupNext = other;
  if (!fit) return;
  int lo, hi;
  CtlRange(other, &lo, &hi);
  if (alone) {
    other->m_nGroupLo = lo;
    other->m_nGroupHi = hi;
    return;
  }
  // Any member but the one joining: the newcomer stands at the same place
  // of the travel as it.
  const CWidget* m = this;
  // Take a member at 50 in 0..100 and a newcomer at 30 with a control of 0..127: x = 100 * 30 / 50
  // = 60, so both stand halfway. A member at its low end gives no ratio, and the newcomer keeps
  // the full high end.
  int x = hi;
  if (m->m_nValue != m->m_nGroupLo)
    x = Add32(lo, MulDiv32(Sub32(m->m_nGroupHi, m->m_nGroupLo), Sub32(other->m_nValue, lo),
                           Sub32(m->m_nValue, m->m_nGroupLo)));
  other->m_nGroupLo = lo;
  other->m_nGroupHi = x;
  FitGroupHighs();
}

BOOL CWidget::RemoveFromGroup(CWidget* w, BOOL refit) {
  if (!w) return FALSE;
  // The walk starts at w, so w leaves whatever group it is in, whichever widget the call is made
  // on. It gets its control's full range back.
  CWidget* p = w;
  while (p->m_pGroupNext != w) p = p->m_pGroupNext;
  if (p == w) return FALSE;
  p->m_pGroupNext = w->m_pGroupNext;
  w->m_pGroupNext = w;
  int oldLo = w->m_nGroupLo, oldHi = w->m_nGroupHi;
  int lo, hi;
  CtlRange(w, &lo, &hi);
  w->m_nGroupLo = lo;
  w->m_nGroupHi = hi;
  if (refit) {
    // An end that lay at a limit of the leaving widget's control may have held back the whole
    // group, so the others are stretched again.
    if (oldLo == lo || oldLo == hi) p->FitGroupLows();
    if (oldHi == lo || oldHi == hi) p->FitGroupHighs();
    p->NormalizeGroupDirection();
  }
  return TRUE;
}

namespace {
// The room a member has left toward one end of its group range.
long long RoomAtEnd(const CWidget* w, bool high) {
  // The room is measured in the group's direction and is negative when the end lies beyond the
  // control. On a control of 0..127, the high end of 0..100 has 27 left, and that of 100..20 has
  // 20.
  const CWidgetCtl* c = w->GetCtl();
  long long mn = c ? c->m_nMin : -1, mx = c ? c->m_nMax : -1;
  bool ctlUp = mn <= mx, groupUp = w->m_nGroupLo <= w->m_nGroupHi;
  long long end = high ? w->m_nGroupHi : w->m_nGroupLo;
  if (!high) {
    if (ctlUp && groupUp) return end - mn;
    if (ctlUp) return mx - end;
    if (groupUp) return end - mx;
    return mn - end;
  }
  if (ctlUp && groupUp) return mx - end;
  if (ctlUp) return end - mn;
  if (groupUp) return mn - end;
  return end - mx;
}

CWidget* FindTightest(CWidget* start, bool high) {
  CWidget* best = nullptr;
  long long room = 0;
  CWidget* w = start;
  do {
    // Members with an empty group range are passed over; the result is null when all are empty. Of
    // equals, the last one met wins.
    if (w->m_nGroupLo != w->m_nGroupHi) {
      long long r = RoomAtEnd(w, high);
      if (!best || r <= room) {
        best = w;
        room = r;
      }
    }
    w = w->m_pGroupNext;
  } while (w != start);
  return best;
}

bool SameWay(const CWidget* w) {
  const CWidgetCtl* c = w->GetCtl();
  int mn = c ? c->m_nMin : -1, mx = c ? c->m_nMax : -1;
  return (w->m_nGroupLo <= w->m_nGroupHi) == (mn <= mx);
}
}  // namespace

CWidget* CWidget::FindTightestLow() { return FindTightest(this, false); }
CWidget* CWidget::FindTightestHigh() { return FindTightest(this, true); }

// Moves the low ends out until the tightest member reaches its control's limit, with the high ends
// fixed. A member at 60 in 20..100 goes to 0..100, so span is 100 and pos 40; another at 87 in
// 47..127 gets 127 - 100 * 40 / 40 = 27. Both then stand at 60 percent of their travel.
void CWidget::FitGroupLows() {
  CWidget* m = FindTightestLow();
  if (!m) return;
  int mn, mx;
  CtlRange(m, &mn, &mx);
  m->m_nGroupLo = SameWay(m) ? mn : mx;
  // At its high end the tightest member gives no ratio, so the other members keep their low ends.
  if (m->m_nGroupHi == m->m_nValue) return;
  int span = Sub32(m->m_nGroupHi, m->m_nGroupLo), pos = Sub32(m->m_nGroupHi, m->m_nValue);
  CWidget* w = this;
  do {
    w->m_nGroupLo = Sub32(w->m_nGroupHi, MulDiv32(span, Sub32(w->m_nGroupHi, w->m_nValue), pos));
    w = w->m_pGroupNext;
  } while (w != this);
}

// The mirror of FitGroupLows, with the low ends fixed. Members at 50 in 0..100 and 30 in 0..60,
// both on controls of 0..127, become 0..127 and 0..76: the first has the least room, and 127 * 30
// / 50 truncates to 76.
void CWidget::FitGroupHighs() {
  CWidget* m = FindTightestHigh();
  if (!m) return;
  int mn, mx;
  CtlRange(m, &mn, &mx);
  m->m_nGroupHi = SameWay(m) ? mx : mn;
  if (m->m_nValue == m->m_nGroupLo) return;
  int span = Sub32(m->m_nGroupHi, m->m_nGroupLo), pos = Sub32(m->m_nValue, m->m_nGroupLo);
  CWidget* w = this;
  do {
    w->m_nGroupHi = Add32(w->m_nGroupLo, MulDiv32(span, Sub32(w->m_nValue, w->m_nGroupLo), pos));
    w = w->m_pGroupNext;
  } while (w != this);
}

// Swaps the ends of every member, but only when all of them run against their controls. One member
// running with its control is enough to leave the group as it is, and swapping all together keeps
// the members' directions relative to each other.
void CWidget::NormalizeGroupDirection() {
  CWidget* w = this;
  do {
    if (SameWay(w)) return;
    w = w->m_pGroupNext;
  } while (w != this);
  do {
    std::swap(w->m_nGroupLo, w->m_nGroupHi);
    w = w->m_pGroupNext;
  } while (w != this);
}

// ---------------------------------------------------------------------------
// Radio groups

void CWidget::AddToRadioGroup(CWidget* w) {
  if (!w || w == this) return;
  // Called on w because the search covers only the ring of the widget it is called on.
  if (w->IsInRadioGroup()) w->RemoveFromRadioGroup(w);
  // The value held on joining becomes the one ResetRadioGroup returns w to.
  w->m_nRadioRestValue = w->m_nValue;
  w->m_pRadioNext = m_pRadioNext;
  m_pRadioNext = w;
}

BOOL CWidget::RemoveFromRadioGroup(CWidget* w) {
  if (!w) return FALSE;
  CWidget* p = this;
  do {
    if (p->m_pRadioNext == w && p != w) {
      p->m_pRadioNext = w->m_pRadioNext;
      w->m_pRadioNext = w;
      return TRUE;
    }
    p = p->m_pRadioNext;
  } while (p != this);
  return FALSE;
}

void CWidget::ResetRadioGroup() {
  for (CWidget* m = m_pRadioNext; m != this; m = m->m_pRadioNext) {
    if (!m->m_pCtl || !m->m_pCtl->m_bEnabled) continue;
    int rest = ClampToRange(m->m_nRadioRestValue, m->GetMinValue(), m->GetMaxValue());
    if (rest != m->m_nValue) m->SetValue(rest, TRUE, this, 0);
  }
}

// Only the link is spliced; group ranges and rest values stay as they are. This widget must stand
// alone in that ring beforehand, since its own link is overwritten.
void CWidget::JoinGroup(CWidget* member, BOOL radio) {
  CWidget*& mine = radio ? m_pRadioNext : m_pGroupNext;
  CWidget*& theirs = radio ? member->m_pRadioNext : member->m_pGroupNext;
  mine = theirs;
  theirs = this;
}

void CWidget::LeaveGroup(BOOL radio) {
  auto next = [radio](CWidget* w) -> CWidget*& { return radio ? w->m_pRadioNext : w->m_pGroupNext; };
  CWidget* p = this;
  while (next(p) != this) p = next(p);
  next(p) = next(this);
  next(this) = this;
}

void CWidget::MendRings(const PanelNodeSet<CWidget*>& widgets) {
  // A widget whose walk along its links does not come back to it within as
  // many steps as there are widgets is not in a ring: it stands alone.
  // Walks that stay on a ring never pass through a widget put alone, so
  // what remains are rings.
  for (int radio = 0; radio < 2; ++radio) {
    auto next = [radio](CWidget* w) -> CWidget*& { return radio ? w->m_pRadioNext : w->m_pGroupNext; };
    // Cut only after every walk is done, so the outcome does not depend on the order of the set.
    // With A to B, B to C and C to B, the walk from A never returns to it and A is put alone,
    // while B and C remain a ring. The membership test keeps a walk from following a link out of
    // the set.
    std::vector<CWidget*> alone;
    for (CWidget* w : widgets) {
      CWidget* p = next(w);
      size_t steps = 0;
      while (p != w && steps <= widgets.size() && widgets.count(p)) p = next(p), ++steps;
      if (p != w) alone.push_back(w);
    }
    for (CWidget* w : alone) next(w) = w;
  }
}

// ---------------------------------------------------------------------------
// Copies and the track

void CWidget::CopyFrom(CWidget& s) {
  // The control comes first because the value range and the alias's showing depend on it.
  if (s.m_pCtl) AttachCtl(s.m_pCtl->Clone(this));
  else AttachCtl(nullptr);
  m_bDirectToPort = s.m_bDirectToPort;
  if (s.m_bDirectToPort) SetPort(s.m_port.c_str());
  else SetTrack(s.m_track.c_str());
  m_primary.CopyFrom(s.m_primary);
  m_return.CopyFrom(s.m_return);
  // Stored directly, so copying sends no action and tells no other widget. It must precede
  // SetAlias, which decides a cluster's showing from the value.
  m_nValue = s.m_nValue;
  m_nGroupLo = s.m_nGroupLo;
  m_nGroupHi = s.m_nGroupHi;
  m_nRadioRestValue = s.m_nRadioRestValue;
  if (s.IsInGroup()) JoinGroup(&s, FALSE);
  if (s.IsInRadioGroup()) JoinGroup(&s, TRUE);
  SetAlias(s.m_alias.empty() ? nullptr : s.m_alias.c_str());
  // SetAlias may have changed the control's visible flag, so the effective visibility is worked
  // out again.
  if (m_pCtl) UpdateVisibility(m_pParent ? m_pParent->IsShown() : TRUE);
}

// With a null parent the copy goes beside the original, under the same cluster. It also joins the
// original's group and radio group through CopyFrom.
CWidget* CWidget::Clone(CWCluster* parent) {
  int kind = m_pCtl ? m_pCtl->GetKind() : kKindButton;
  CWidget* w = CWidgetCtlFactory::CreateControl(kind, m_pPanel, parent ? parent : m_pParent);
  if (!w) return nullptr;
  w->CopyFrom(*this);
  return w;
}

