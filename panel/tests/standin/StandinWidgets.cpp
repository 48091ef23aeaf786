// The stand-in widget layer's code: widgets, clusters, actions, variables
// and shared images, enough for the panel document's tests.
#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <set>

#include "CAction.h"
#include "CFile.h"
#include "CPanel.h"
#include "CSharedBitmap.h"
#include "CVariable.h"
#include "CWCluster.h"
#include "CWidget.h"
#include "CWidgetCtl.h"
#include "CWidgetCtlFactory.h"
#include "PanelString.h"

// ---------------------------------------------------------------------------
// Shared images

namespace {
}
DWORD CSharedBitmap::s_nNextKey = 0x1000;
namespace {
// Never destroyed: images held by static objects go after it at exit.
std::set<DWORD>& LiveKeys() {
  static auto* keys = new std::set<DWORD>;
  return *keys;
}
}

// The key is freed when the last holder of the shared image lets go, so a later FromDib can be
// granted it again.
CSharedBitmap::Image::~Image() { LiveKeys().erase(key); }

// Keys stay unique among live images. A wanted key is granted only when it is nonzero and unused:
// wanting 7 while 7 is live leaves key at 0, and the loop then steps the counter to the next value
// that is neither 0 nor live.
CSharedBitmap CSharedBitmap::FromDib(std::vector<BYTE> dib, DWORD wantedKey) {
  DWORD key = wantedKey && !LiveKeys().count(wantedKey) ? wantedKey : 0;
  while (!key || LiveKeys().count(key)) key = s_nNextKey++;
  LiveKeys().insert(key);
  CSharedBitmap b;
  b.m_p = std::make_shared<Image>(std::move(dib), key);
  return b;
}

// The result is a reference, so an object without an image needs a vector that outlives the call;
// one static empty vector serves them all.
const std::vector<BYTE>& CSharedBitmap::GetDib() const {
  static const std::vector<BYTE> none;
  return m_p ? m_p->dib : none;
}

BOOL CSharedBitmap::ReadBmp(CFile* file, DWORD nLimit, DWORD nWantedKey) {
  BYTE fh[14];
  if (nLimit < 14 + 40 || file->Read(fh, 14) != 14 || fh[0] != 'B' || fh[1] != 'M') return FALSE;
  DWORD total;
  memcpy(&total, fh + 2, 4);
  // The size comes from the file, so it is bounded on both sides before it sizes the buffer: under
  // 54 there is no room for both headers, and total - 14 must not wrap. A total of 1078 gives a
  // DIB of 1064 bytes. This object changes only after the last check.
  if (total < 14 + 40 || total > nLimit) return FALSE;
  std::vector<BYTE> dib(total - 14);
  if (file->Read(dib.data(), (UINT)dib.size()) != dib.size()) return FALSE;
  DWORD header;
  memcpy(&header, dib.data(), 4);
  if (header != 40) return FALSE;
  *this = FromDib(std::move(dib), nWantedKey);
  return TRUE;
}

// ---------------------------------------------------------------------------
// Variables and actions

CVariable::CVariable(CPanel* panel, const char* name) : CDependent(panel), m_name(name ? name : "") {
  if (m_pPanel) m_pPanel->Register(this);
}
CVariable::~CVariable() {
  if (m_pPanel) m_pPanel->RemoveAlias(this);
}

CAction::CAction(CPanel* panel, CWidget* owner, DWORD kind) : CDependent(panel), m_pOwner(owner), m_nKind(kind) {
  if (m_pPanel) m_pPanel->Register(this);
}
CAction::~CAction() {
  if (m_pPanel) m_pPanel->RemoveAction(this);
}

void CAction::Set(DWORD kind, const char* t1, const char* t2, const char* t3, DWORD n1, DWORD n2) {
  m_nKind = kind;
  m_texts[0] = t1 ? t1 : "";
  m_texts[1] = t2 ? t2 : "";
  m_texts[2] = t3 ? t3 : "";
  m_numbers[0] = n1;
  m_numbers[1] = n2;
}

// A script and an MCI command are taken from the second text, a binding from the first number.
// Without a panel, or for a kind not listed, nothing runs and the result is FALSE.
BOOL CAction::Send() {
  if (!m_pPanel) return FALSE;
  switch (m_nKind) {
    case kKsl: return m_pPanel->RunScript(m_texts[1].c_str()) != 0;
    case kBinding: return m_pPanel->RunBinding(m_numbers[0]) != 0;
    case kMci: return m_pPanel->RunMci(m_texts[1].c_str());
    default: return FALSE;
  }
}

// ---------------------------------------------------------------------------
// Widgets

DWORD CWidget::s_nIdCounter = 0;
// While a list is bound it serves two ways: CollectIds fills it and IsInSaveSet filters by it
// during a save, and CreateFromStream deals its ids out again at s_nSaveCursor during a load. Null
// means that every widget counts as saved.
std::vector<DWORD>* CWidget::s_pSaveIds = nullptr;
BOOL CWidget::s_bKeepRecordIds = FALSE;
size_t CWidget::s_nSaveCursor = 0;

namespace {
// Maps the id in a record to the widget built from it, which may carry a different id by then.
// ApplyRecord fills it and ResolveLinks looks links up in it.
std::map<DWORD, CWidget*>& LoadMap() {
  static std::map<DWORD, CWidget*> map;
  return map;
}
// Takes over a new[] string and frees it; null becomes an empty string.
std::string Take(LPSTR s) {
  std::string r = s ? s : "";
  delete[] s;
  return r;
}
}  // namespace

// Call this between loads, after ResolveLinks: emplace keeps an existing entry, so a leftover one
// would win over a new widget with the same recorded id.
void CWidget::ClearLoadMap() { LoadMap().clear(); }

// A widget in no group is a ring of one, linked to itself. The ring walks count on this and do not
// test for null.
CWidget::CWidget(CPanel* panel, CWCluster* parent)
    : CDependent(panel),
      m_pGroupNext(this),
      m_pRadioNext(this),
      m_primary(panel, this, 0),
      m_return(panel, this, CAction::kNone) {
  if (m_pPanel) m_pPanel->Register(this);
  if (parent) SetParent(parent);
}

// The widget leaves both rings first, so that no neighbour keeps a link to it. Its RemoveChild
// call is also what shrinks the parent's list while DeleteAllChildren runs.
CWidget::~CWidget() {
  LeaveGroup(FALSE);
  LeaveGroup(TRUE);
  if (m_pParent) m_pParent->RemoveChild(this);
  if (m_pPanel) m_pPanel->RemoveWidget(this);
  delete m_pCtl;
}

// The old parent's list is left before the new one is joined, so that the widget never stands in
// two lists. Null only detaches it.
void CWidget::SetParent(CWCluster* parent) {
  if (parent == this) return;
  if (m_pParent) m_pParent->RemoveChild(this);
  m_pParent = parent;
  if (parent) parent->AddChild(this);
}

// The widget owns its control and deletes it here or in the destructor, so ctl must not be the one
// already attached.
void CWidget::AttachCtl(CWidgetCtl* ctl) {
  delete m_pCtl;
  m_pCtl = ctl;
}

// Ids are given on first request. 0 means "none yet", and since the counter is raised before use
// the first id is 1.
DWORD CWidget::GetId() {
  if (!m_nId) m_nId = ++s_nIdCounter;
  return m_nId;
}

// The shortcut needs a compiled alias as well as equal text, so a text that gave no alias is tried
// again on the next call. Text of only spaces and tabs is kept, but no alias is asked for.
void CWidget::SetAlias(const char* text) {
  if (text && m_pAlias && m_alias == text) return;  // compiled already
  m_alias = text ? text : "";
  bool blank = m_alias.find_first_not_of(" \t") == std::string::npos;
  m_pAlias = blank || !m_pPanel ? nullptr : m_pPanel->GetAlias(m_alias.c_str());
}

void CWidget::SetTrack(const char* text) { m_track = text ? text : ""; }
void CWidget::SetPort(const char* text) { m_port = text ? text : ""; }
void CWidget::SetTrackNumber(int n) { m_track = std::to_string(n); }

// Puts this widget right after member: with the ring A, B, joining C to A gives A, C, B. This
// widget must be alone in that ring beforehand, since its old link is overwritten.
void CWidget::JoinGroup(CWidget* member, BOOL radio) {
  CWidget*& mine = radio ? m_pRadioNext : m_pGroupNext;
  CWidget*& theirs = radio ? member->m_pRadioNext : member->m_pGroupNext;
  mine = theirs;
  theirs = this;
}

void CWidget::MendRings(const std::set<CWidget*>& widgets) {
  // A widget whose walk along its links does not come back to it within as
  // many steps as there are widgets is not in a ring: it stands alone.
  // Walks that stay on a ring never pass through a widget put alone, so
  // what remains are rings.
  for (int radio = 0; radio < 2; ++radio) {
    auto next = [radio](CWidget* w) -> CWidget*& { return radio ? w->m_pRadioNext : w->m_pGroupNext; };
    // Links are changed only after all walks are done, as a link mended midway would alter the
    // walks still to come. With A to B, B to C and C to B, the walk from A never returns, so A is
    // put alone while B and C stay a ring.
    std::vector<CWidget*> alone;
    for (CWidget* w : widgets) {
      // A link that leads outside the set, null included, ends the walk before it is followed.
      CWidget* p = next(w);
      size_t steps = 0;
      while (p != w && steps <= widgets.size() && widgets.count(p)) p = next(p), ++steps;
      if (p != w) alone.push_back(w);
    }
    for (CWidget* w : alone) next(w) = w;
  }
}

// Finds the predecessor by going once round, so the ring must be closed or the walk would not end;
// MendRings sees to that for a set of widgets. The predecessor is relinked before this widget's
// own link is reset. For a widget alone nothing changes.
void CWidget::LeaveGroup(BOOL radio) {
  auto next = [radio](CWidget* w) -> CWidget*& { return radio ? w->m_pRadioNext : w->m_pGroupNext; };
  CWidget* p = this;
  while (next(p) != this) p = next(p);
  next(p) = next(this);
  next(this) = this;
}

// With a list bound, a widget that has no id yet is not in the set; the test does not give it one.
BOOL CWidget::IsInSaveSet() const {
  if (!s_pSaveIds) return TRUE;
  return m_nId && std::find(s_pSaveIds->begin(), s_pSaveIds->end(), m_nId) != s_pSaveIds->end();
}

void CWidget::CollectIds() {
  if (s_pSaveIds) s_pSaveIds->push_back(GetId());
}

void CWidget::FillRecord(WIDGETRECORD& r) {
  memset(&r, 0, sizeof r);
  r.nId = GetId();
  r.nParentId = m_pParent ? m_pParent->GetId() : 0;
  // Links skip ring members that are not being saved. In the ring A, B, C with only A and C in the
  // set, A's record names C; if only A is saved, it names itself and so loads as a ring of one.
  for (int ring = 0; ring < 2; ++ring) {
    CWidget* start = ring ? m_pRadioNext : m_pGroupNext;
    CWidget* found = this;
    for (CWidget* p = start; p != this; p = ring ? p->m_pRadioNext : p->m_pGroupNext)
      if (p->IsInSaveSet()) {
        found = p;
        break;
      }
    (ring ? r.nRadioNextId : r.nGroupNextId) = found->GetId();
  }
  r.bDirectToPort = m_bDirectToPort;
  r.nGroupLo = m_nGroupLo;
  r.nGroupHi = m_nGroupHi;
  r.nValue = m_nValue;
  r.nRadioValue = m_nRadioRestValue;
  if (m_pCtl) m_pCtl->SaveToRecord(r);
  r.nPrimaryKind = m_primary.GetActionKind();
  r.nPrimaryNumber1 = m_primary.GetNumber(0);
  r.nPrimaryNumber2 = m_primary.GetNumber(1);
  r.nReturnKind = m_return.GetActionKind();
  r.nReturnNumber1 = m_return.GetNumber(0);
  r.nReturnNumber2 = m_return.GetNumber(1);
}

// Writes a header, the record, nine strings and, for a cluster, the child count and each child's
// own chunk in turn. The header is written again at the end, once the whole chunk is out.
BOOL CWidget::Save(CFile* file) {
  ULONGLONG p0 = file->GetPosition();
  try {
    WIDGETCHUNKHEADER h{};
    if (m_pCtl && m_pCtl->GetFactory()) m_pCtl->GetFactory()->GetGUID(&h.guid);
    h.nLength = 196;
    file->Write(&h, sizeof h);
    ULONGLONG p1 = file->GetPosition();
    WIDGETRECORD r;
    FillRecord(r);
    file->Write(&r, sizeof r);
    // Load reads these strings in the same order, so both must change together. The last slot
    // holds either the port or the track, and bDirectToPort in the record tells Load which.
    const char* texts[9] = {m_pCtl ? m_pCtl->GetLabel() : "", m_alias.c_str(),
                            m_primary.GetText(0), m_primary.GetText(1), m_primary.GetText(2),
                            m_return.GetText(0), m_return.GetText(1), m_return.GetText(2),
                            m_bDirectToPort ? m_port.c_str() : m_track.c_str()};
    for (const char* t : texts)
      if (!WritePanelString(file, t)) return FALSE;
    if (CWCluster* c = AsCluster()) {
      DWORD n = (DWORD)c->GetChildren().size();
      file->Write(&n, 4);
      for (CWidget* child : c->GetChildren())
        if (!child->Save(file)) {
          // Each enclosing cluster does the same when its child fails, so the position ends at the
          // start of the outermost chunk.
          file->Seek((LONGLONG)p0, CFile::begin);
          return FALSE;
        }
    }
    RewriteChunkHeader(file, p0, h.guid, p1);
  } catch (const CFileException&) {
    return FALSE;
  }
  return TRUE;
}

void CWidget::ApplyRecord(const WIDGETRECORD& r) {
  // Entered under the recorded id even when the widget keeps another, because the links in the
  // other records use recorded ids.
  LoadMap().emplace(r.nId, this);
  if (s_bKeepRecordIds && r.nId) {
    SetId(r.nId);
    // Keeps GetId from giving out a recorded id again: with the counter at 5 and a record of 9,
    // the next new id is 10.
    s_nIdCounter = std::max(s_nIdCounter, r.nId);
  }
  // Only the ids are kept for now, since the neighbours may not have been read yet; ResolveLinks
  // turns them into pointers.
  m_nGroupNextId = r.nGroupNextId;
  m_nRadioNextId = r.nRadioNextId;
  m_bDirectToPort = r.bDirectToPort != 0;
  m_nRadioRestValue = r.nRadioValue;
  if (m_pCtl) m_pCtl->LoadFromRecord(r);
  m_nGroupLo = ClampToRange(r.nGroupLo, r.nMin, r.nMax);
  m_nGroupHi = ClampToRange(r.nGroupHi, r.nMin, r.nMax);
  // A binding needs only its first number, so the texts and the second number that Load put there
  // are cleared.
  if (r.nPrimaryKind == CAction::kBinding) m_primary.Set(r.nPrimaryKind, "", "", "", r.nPrimaryNumber1, 0);
  if (r.nReturnKind == CAction::kBinding) m_return.Set(r.nReturnKind, "", "", "", r.nReturnNumber1, 0);
  if (m_pCtl) {
    CRect f = m_pCtl->m_rcFrame;
    MoveTo(f.left, f.top, f.Width(), f.Height());
  }
  m_nValue = r.nValue;
}

BOOL CWidget::Load(CFile* file) {
  WIDGETRECORD r;
  if (file->Read(&r, sizeof r) != sizeof r) return FALSE;
  std::string label = Take(ReadPanelString(file, TRUE));
  if (m_pCtl) m_pCtl->SetLabelText(label.c_str());
  std::string alias = Take(ReadPanelString(file, TRUE));
  SetAlias(alias.c_str());
  std::string t[6];
  for (auto& s : t) s = Take(ReadPanelString(file, TRUE));
  m_primary.Set(r.nPrimaryKind, t[0].c_str(), t[1].c_str(), t[2].c_str(), r.nPrimaryNumber1, r.nPrimaryNumber2);
  m_return.Set(r.nReturnKind, t[3].c_str(), t[4].c_str(), t[5].c_str(), r.nReturnNumber1, r.nReturnNumber2);
  std::string binding = Take(ReadPanelString(file, TRUE));
  if (r.bDirectToPort) {
    SetTrack(nullptr);
    SetPort(binding.c_str());
  } else {
    SetTrack(binding.c_str());
    SetPort(nullptr);
  }
  ApplyRecord(r);
  // Does nothing if the first call compiled the alias; otherwise the alias is tried once more, now
  // that the record has been applied.
  SetAlias(alias.c_str());
  if (CWCluster* c = AsCluster()) {
    DWORD n = 0;
    // At 252 bytes a child, 1000 bytes left allow a count of 3 (756) but not 4 (1008). The product
    // is taken in 64 bits so that a huge count cannot wrap past the test.
    if (file->Read(&n, 4) != 4) return FALSE;
    // Every child takes at least its header, record and nine lengths.
    if ((ULONGLONG)n * (20 + 196 + 36) > PanelReadBound::BytesLeft(file)) return FALSE;
    for (DWORD i = 0; i < n; ++i)
      if (!CreateFromStream(file, m_pPanel, c, nullptr)) return FALSE;
  }
  return TRUE;
}

// If ppWidget points to an existing widget, the chunk is loaded into it and its GUID is not looked
// up. Otherwise the GUID picks the kind, and the new widget is handed out before Load, so the
// caller has it even when loading fails.
BOOL CWidget::CreateFromStream(CFile* file, CPanel* panel, CWCluster* parent, CWidget** ppWidget) {
  WIDGETCHUNKHEADER h;
  if (file->Read(&h, sizeof h) != sizeof h) return FALSE;
  CWidget* w = ppWidget ? *ppWidget : nullptr;
  if (!w) {
    CWidgetCtlFactory* f = CWidgetCtlFactory::FindByGUID(h.guid);
    if (!f) return FALSE;
    w = CWidgetCtlFactory::CreateControl(CWidgetCtlFactory::GetKindIndex(f), panel, parent);
    if (!w) return FALSE;
    if (ppWidget) *ppWidget = w;
  }
  // The id is taken before Load goes down into the children, so parents come before children, as
  // in CollectIds. With the list 12, 15 a cluster gets 12 and its first child 15.
  if (s_pSaveIds && s_nSaveCursor < s_pSaveIds->size()) w->SetId((*s_pSaveIds)[s_nSaveCursor++]);
  return w->Load(file);
}

// Run this once all widgets are read and before the map is cleared. An id of 0, or one that was
// not loaded, links the widget to itself. Whether the links form closed rings is not checked here
// but in MendRings.
void CWidget::ResolveLinks() {
  auto find = [this](DWORD id) {
    auto it = LoadMap().find(id);
    return id && it != LoadMap().end() ? it->second : this;
  };
  m_pGroupNext = find(m_nGroupNextId);
  m_pRadioNext = find(m_nRadioNextId);
  if (m_pCtl) m_pCtl->ResolveBitmaps();
}

// The copy takes over neither id nor ring membership: it starts alone and gets its own id on
// request. The alias goes through SetAlias so that the copy obtains it from the panel itself. A
// widget without a control is cloned as a button.
CWidget* CWidget::Clone(CWCluster* parent) {
  int kind = m_pCtl ? m_pCtl->GetKind() : kKindButton;
  CWidget* w = CWidgetCtlFactory::CreateControl(kind, m_pPanel, parent);
  if (!w) return nullptr;
  if (m_pCtl && w->GetCtl()) w->GetCtl()->CopyFrom(*m_pCtl);
  w->m_nValue = m_nValue;
  w->m_nGroupLo = m_nGroupLo;
  w->m_nGroupHi = m_nGroupHi;
  w->m_nRadioRestValue = m_nRadioRestValue;
  w->m_primary.Set(m_primary.GetActionKind(), m_primary.GetText(0), m_primary.GetText(1), m_primary.GetText(2),
                   m_primary.GetNumber(0), m_primary.GetNumber(1));
  w->m_return.Set(m_return.GetActionKind(), m_return.GetText(0), m_return.GetText(1), m_return.GetText(2),
                  m_return.GetNumber(0), m_return.GetNumber(1));
  w->SetAlias(m_alias.c_str());
  w->m_track = m_track;
  w->m_port = m_port;
  w->m_bDirectToPort = m_bDirectToPort;
  return w;
}

void CWidget::MoveTo(int x, int y, int cx, int cy) {
  if (m_pCtl) m_pCtl->SetBounds(x, y, cx, cy);
}

// Without a control *r is left untouched, so callers must check the result.
BOOL CWidget::GetBounds(RECT* r) const {
  if (!m_pCtl) return FALSE;
  *r = m_pCtl->m_rcFrame;
  return TRUE;
}

// PtInRect leaves out the right and bottom edges: a frame from 10 to 20 is hit at 19 but not at
// 20.
CWidget* CWidget::HitTest(int x, int y) {
  return m_bOwnVisible && m_pCtl && m_pCtl->m_rcFrame.PtInRect(CPoint(x, y)) ? this : nullptr;
}

void CWidget::Draw(HDC hdc, const RECT* clip) {
  if (m_pCtl) m_pCtl->Paint(hdc, clip);
}

// ---------------------------------------------------------------------------
// Clusters

CWCluster::CWCluster(CPanel* panel, CWCluster* parent) : CWidget(panel, parent) {}
// The children must go here and not in ~CWidget: each one calls RemoveChild on this cluster, which
// needs m_children still alive.
CWCluster::~CWCluster() { DeleteAllChildren(); }

void CWCluster::RemoveChild(CWidget* w) {
  m_children.erase(std::remove(m_children.begin(), m_children.end(), w), m_children.end());
}

// If after is null or not a child, w goes to the end. Only the list changes; w's parent is not
// set.
void CWCluster::InsertChildAfter(CWidget* w, CWidget* after) {
  auto it = std::find(m_children.begin(), m_children.end(), after);
  m_children.insert(it == m_children.end() ? it : it + 1, w);
}

// Ends only because each child's destructor removes it from this list, so every child's parent
// must be this cluster.
void CWCluster::DeleteAllChildren() {
  while (!m_children.empty()) delete m_children.back();
}

// Index 0 is the front: HitTest asks from there on, and Draw paints it last.
void CWCluster::BringChildToFront(CWidget* w) {
  RemoveChild(w);
  m_children.insert(m_children.begin(), w);
}

void CWCluster::SendChildToBack(CWidget* w) {
  RemoveChild(w);
  m_children.push_back(w);
}

void CWCluster::ExcludeSiblingsInFront(HDC hdc, const CWidget* child) {}

namespace {
void Flatten(CWidget* w, std::vector<CWidget*>& out) {
  out.push_back(w);
  if (CWCluster* c = w->AsCluster())
    for (CWidget* child : c->GetChildren()) Flatten(child, out);
}
}  // namespace

// Compares places in a walk that puts each cluster before its children. For a root holding A,
// which holds C, and then B, the order is root, A, C, B, so C stacks before B. A widget outside
// this tree counts as behind all those in it.
BOOL CWCluster::StacksBefore(CWidget* a, CWidget* b) {
  std::vector<CWidget*> all;
  Flatten(this, all);
  auto ia = std::find(all.begin(), all.end(), a), ib = std::find(all.begin(), all.end(), b);
  return ia < ib;
}

BOOL CWCluster::Save(CFile* file) { return CWidget::Save(file); }
BOOL CWCluster::Load(CFile* file) { return CWidget::Load(file); }

void CWCluster::ResolveLinks() {
  CWidget::ResolveLinks();
  for (CWidget* c : m_children) c->ResolveLinks();
}

// Parent first, then the children in list order, which is the order Save writes them in.
void CWCluster::CollectIds() {
  CWidget::CollectIds();
  for (CWidget* c : m_children) c->CollectIds();
}

CWidget* CWCluster::Clone(CWCluster* parent) {
  CWidget* w = CWidget::Clone(parent);
  if (!w || !w->AsCluster()) return w;
  // Going backwards and bringing each copy to the front keeps the order: from A, B, C the copies
  // grow as C, then B C, then A B C.
  for (auto it = m_children.rbegin(); it != m_children.rend(); ++it) {
    CWidget* c = (*it)->Clone(w->AsCluster());
    if (c) w->AsCluster()->BringChildToFront(c);
  }
  return w;
}

// The cluster's own frame is tested first, so a child's part outside it cannot be hit. The first
// child hit wins, being the one in front.
CWidget* CWCluster::HitTest(int x, int y) {
  if (!CWidget::HitTest(x, y)) return nullptr;
  for (CWidget* c : m_children)
    if (CWidget* hit = c->HitTest(x, y)) return hit;
  return this;
}

CWCluster* CWCluster::HitTestCluster(int x, int y, BOOL skipSelected) {
  if (!CWidget::HitTest(x, y)) return nullptr;
  for (CWidget* c : m_children) {
    // Passing over a selected child leaves out its whole subtree as well. This cluster's own
    // selection is not tested.
    if (skipSelected && m_pPanel && m_pPanel->IsSelected(c)) continue;
    if (CWCluster* hit = c->HitTestCluster(x, y, skipSelected)) return hit;
  }
  return this;
}

CWidget* CWCluster::FindById(DWORD id) {
  if (CWidget* w = CWidget::FindById(id)) return w;
  for (CWidget* c : m_children)
    if (CWidget* w = c->FindById(id)) return w;
  return nullptr;
}

// Checks that each child names this cluster as its parent and is listed just once, then does the
// same further down.
BOOL CWCluster::CheckTree() const {
  for (size_t i = 0; i < m_children.size(); ++i) {
    CWidget* c = m_children[i];
    if (c->GetParent() != this) return FALSE;
    if (std::count(m_children.begin(), m_children.end(), c) != 1) return FALSE;
    if (!c->CheckTree()) return FALSE;
  }
  return TRUE;
}

void CWCluster::Draw(HDC hdc, const RECT* clip) {
  CWidget::Draw(hdc, clip);
  // Painted from back to front, so that children nearer the front cover the others, matching the
  // order of HitTest.
  for (auto it = m_children.rbegin(); it != m_children.rend(); ++it) (*it)->Draw(hdc, clip);
}
