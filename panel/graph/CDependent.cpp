#include "CDependent.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "CVariable.h"
#include "PanelGraph.h"
#include "PanelNodes.h"

namespace {
bool g_bPassRunning = false;
}  // namespace

CDependent::QueueStore CDependent::s_queue;

std::span<CDependent* const> CDependent::UpdateQueue() { return {s_queue.items, s_queue.size}; }
BOOL CDependent::IsPropagating() { return g_bPassRunning; }

void CDependent::ResetQueue() {
  for (CDependent* d : UpdateQueue())
    if (d && d->m_bInQueue) d->m_bInQueue = d->m_bQueued = d->m_bUpdating = FALSE;
  s_queue.size = 0;
  g_bPassRunning = false;
}

bool CDependent::GrowQueue(size_t n) {
  QueueStore& q = s_queue;
  if (n > ((size_t)-1 / sizeof(CDependent*)) - q.size) return false;
  const size_t grown = std::max({(size_t)64, q.capacity * 2, q.size + n});
  auto* items = new (std::nothrow) CDependent*[grown];
  if (!items) {
    PanelGraphReport(kFaultOutOfMemory, "the update queue could not grow; a node was not updated");
    return false;
  }
  if (q.size) std::memcpy(items, q.items, q.size * sizeof(CDependent*));
  delete[] q.items;
  q.items = items;
  q.capacity = grown;
  return true;
}

CDependent::~CDependent() {
  // The linked node lets go of this one before this one releases it: the
  // release may be its last reference. Entries are read afresh, as a
  // removal clears the entry it finds.
  for (size_t i = 0; i < m_links.size(); ++i)
    if (CDependent* d = m_links[i]) RemoveInput(d);
  m_links.clear();
  m_linkTypes.clear();
  if (m_bInQueue || g_bPassRunning) std::replace(s_queue.items, s_queue.items + s_queue.size, this, (CDependent*)nullptr);
}

int CDependent::SetValue(int value, BOOL propagate, CDependent* originator, int) {
  if (value == m_nValue) return 0;
  Queue();
  m_nValue = value;
  QueueDependents();
  if (propagate) Propagate(m_pPanel, originator);
  return 1;
}

inline void CDependent::TakeFollowedValue() {
  // A variable's class is final: its own GetValue is called without the
  // table.
  const int v = m_bFollowsVariable ? static_cast<const CVariable*>(m_pFollowed)->GetValue() : m_pFollowed->GetValue();
  if (v == m_nValue) return;
  m_nValue = v;
  if (m_bFeeds) QueueDependents();
}

BOOL CDependent::BeginUpdate() {
  if (m_bQueued && !m_bUpdating) {
    m_bQueued = FALSE;
    m_bUpdating = TRUE;
    if (m_pFollowed) TakeFollowedValue();
  }
  return TRUE;
}

BOOL CDependent::Follow(CDependent* input) {
  if (!input) return FALSE;
  for (size_t i = 0; i < m_links.size(); ++i)
    if (m_links[i] == input && (m_linkTypes[i] & kInput)) {
      m_pFollowed = input;
      m_bFollowsVariable = dynamic_cast<CVariable*>(input) != nullptr;
      return TRUE;
    }
  return FALSE;
}

BOOL CDependent::EndUpdate(long) {
  m_bQueued = FALSE;
  m_bUpdating = FALSE;
  return TRUE;
}

int CDependent::AddLinkSlowly(CDependent* node, EDependencyType type) {
  // The first cleared entry is taken again; no live handle names it.
  size_t at = m_links.size();
  if (m_bLinkHoles) {
    at = 0;
    while (at < m_links.size() && (m_links[at] || m_linkTypes[at])) ++at;
    m_bLinkHoles = at < m_links.size();
  }
  if (at == m_links.size()) {
    try {
      if (m_links.size() == m_links.capacity()) {
        const size_t grown = std::max<size_t>(4, m_links.capacity() * 2);
        m_links.reserve(grown);
        m_linkTypes.reserve(grown);
      }
      m_linkTypes.reserve(m_links.size() + 1);
    } catch (const std::bad_alloc&) {
      return 0;
    }
    m_links.push_back(nullptr);
    m_linkTypes.push_back(EDependencyType(0));
  }
  if (node) node->AddRef();
  m_links[at] = node;
  m_linkTypes[at] = type;
  if (type & kDependent) m_bFeeds = true;
  return (int)at + 1;
}

int CDependent::RemoveLink(CDependent* node) {
  if (!node) return 0;
  auto it = std::find(m_links.begin(), m_links.end(), node);
  if (it == m_links.end()) return 0;
  size_t i = (size_t)(it - m_links.begin());
  *it = nullptr;
  m_linkTypes[i] = EDependencyType(0);
  m_bLinkHoles = true;
  if (node == m_pFollowed) {
    m_pFollowed = nullptr;
    m_bFollowsVariable = false;
  }
  // Last: a variable may go with its last reference.
  node->Release();
  return (int)i + 1;
}

int CDependent::AddInput(CDependent* node, EDependencyType type) {
  if (node && type != kDependent) node->AddLink(this, type == kBoth ? kBoth : kDependent);
  return AddLink(node, type);
}

int CDependent::RemoveInput(CDependent* node) {
  if (node) node->RemoveLink(this);
  return RemoveLink(node);
}

CDependent* CDependent::GetLink(int handle, EDependencyType* type) const {
  if (handle < 1 || handle > (int)m_links.size()) return nullptr;
  if (type) *type = m_linkTypes[(size_t)handle - 1];
  return m_links[(size_t)handle - 1];
}

CDependent* CDependent::GetInput(int handle) const {
  EDependencyType t{};
  CDependent* d = GetLink(handle, &t);
  return (t & kInput) ? d : nullptr;
}

CDependent* CDependent::GetDependent(int handle) const {
  EDependencyType t{};
  CDependent* d = GetLink(handle, &t);
  return (t & kDependent) ? d : nullptr;
}

void CDependent::QueueDependents() { QueueLinked(nullptr, 0, 0); }

void CDependent::QueueLinked(CVariable* variable, int value, int force) {
  size_t i = 0;
  while (i < m_links.size()) {
    CDependent* const* links = m_links.data();
    const EDependencyType* types = m_linkTypes.data();
    const size_t count = m_links.size();
    CDependent** out = QueueRoom(count - i);
    if (!out) {
      // The queue cannot grow: node by node (what cannot wait is reported).
      CDependent* d = links[i];
      if (d && (types[i] & kDependent)) {
        if (variable && d->m_bTakesVariable)
          d->OnVariableChanged(variable, value, force);
        else
          d->Queue();
      }
      ++i;
      continue;
    }
    // Up to the next node that takes the value itself, the queued nodes
    // are appended where room was made, the end kept in a register.
    CDependent* takes = nullptr;
    for (; i < count; ++i) {
      CDependent* d = links[i];
      if (!d || !(types[i] & kDependent)) continue;
      if (variable && d->m_bTakesVariable) {
        takes = d;
        ++i;
        break;
      }
      if (d->TakeQueueSlot()) *out++ = d;
    }
    CommitQueue(out);
    if (takes) takes->OnVariableChanged(variable, value, force);
  }
}

BOOL CDependent::Propagate(CPanel* panel, CDependent* originator) {
  if (g_bPassRunning) return TRUE;
  g_bPassRunning = true;
  long now = PanelSongNow(panel);
  // The nodes a sweep takes are read from the queue's storage afresh each
  // time: an update may queue nodes and so move it.
  QueueStore& q = s_queue;
  size_t done = 0;
  BOOL ok = TRUE;
  int sweeps = 0;
  while (ok && done < q.size) {
    if (++sweeps > kMaxSweeps) {
      PanelGraphReport(kFaultEndlessPass, "a pass did not settle (a cycle of aliases); what was left is dropped");
      ok = FALSE;
      break;
    }
    const size_t end = q.size;
    for (size_t i = done; i < end; ++i) {
      CDependent* d = q.items[i];
      if (!d) continue;
      // Taken: from here the node may wait again, for the next sweep
      // (its flags keep it out of this one while it updates). A node that
      // follows an input is updated here as BeginUpdate would, without a
      // call through its table, its flags changed in one store.
      if (d->m_pFollowed) {
        if (d->m_bQueued && !d->m_bUpdating) {
          d->m_bInQueue = d->m_bQueued = FALSE;
          d->m_bUpdating = TRUE;
          d->TakeFollowedValue();
        } else {
          d->m_bInQueue = FALSE;
        }
        continue;
      }
      d->m_bInQueue = FALSE;
      if (!d->BeginUpdate()) {
        ok = FALSE;
        break;
      }
    }
    for (size_t i = done; ok && i < end; ++i) {
      CDependent* d = q.items[i];
      if (!d || d == originator) continue;
      if (!d->EndUpdate(now)) {
        ok = FALSE;
        break;
      }
    }
    done = end;
  }
  // An aborted pass leaves what it had not reached idle, unsent.
  if (!ok)
    for (CDependent* d : UpdateQueue())
      if (d) {
        d->m_bInQueue = FALSE;
        d->m_bQueued = d->m_bUpdating = FALSE;
      }
  q.size = 0;
  g_bPassRunning = false;
  return ok;
}
