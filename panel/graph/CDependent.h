// A node of a panel's dependency graph: an integer value, typed links to
// other nodes and the two flags of the propagation pass. Widgets,
// variables, expressions, formulas and actions all derive from it; a value
// changes through SetValue and one pass then brings every node that the
// change reaches up to date, sweep by sweep, before each acts on it.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "PanelPool.h"
#include "win32/Win32Types.h"

class CPanel;

class CDependent {
 public:
  // What a node is, as GetKind answers.
  enum { kAlias, kExpression, kFormula, kAction, kWidget };
  // A link's type on the node that holds it: bit 0 the linked node feeds
  // this one, bit 1 this one feeds the linked node.
  enum EDependencyType { kInput = 1, kDependent = 2, kBoth = 3 };

  explicit CDependent(CPanel* panel) : m_pPanel(panel) {}
  CDependent(const CDependent&) = delete;
  CDependent& operator=(const CDependent&) = delete;
  // Nodes come from the panel pool: a panel makes and deletes thousands.
  static void* operator new(size_t bytes) { return panelpool::Allocate(bytes); }
  static void* operator new(size_t bytes, const std::nothrow_t&) noexcept { return panelpool::TryAllocate(bytes); }
  static void operator delete(void* p, size_t bytes) noexcept { panelpool::Free(p, bytes); }
  // A node may still be made in storage of the caller's.
  static void* operator new(size_t, void* where) noexcept { return where; }
  static void operator delete(void*, void*) noexcept {}

  // The virtual operations in their order.
  virtual ~CDependent();
  virtual int AddRef() { return 1; }
  virtual int Release() { return 1; }
  virtual BOOL Query() const { return TRUE; }
  virtual int SetValue(int value, BOOL propagate, CDependent* originator, int force);
  virtual CDependent* GetAssignTarget() { return nullptr; }
  virtual class CVariable* AsVariable() { return nullptr; }
  virtual BOOL IsConstant() const { return FALSE; }
  virtual BOOL IsVariable() const { return FALSE; }
  virtual int GetKind() const = 0;
  virtual const char* GetName() const { return ""; }
  virtual BOOL BeginUpdate();
  virtual BOOL EndUpdate(long now);
  virtual int GetValue() const { return m_nValue; }
  // A variable this node depends on changed: computed nodes wait for the
  // pass; a widget that shows the variable takes the value at once. A kind
  // that overrides it sets m_bTakesVariable, or it is never called.
  virtual void OnVariableChanged(class CVariable* variable, int value, int force) { Queue(); }
  // The kinds that override OnVariableChanged say so: a variable queues
  // every other node it feeds without a call through the node's table.
  bool TakesVariableAtOnce() const { return m_bTakesVariable; }

  // Links, by 1-based handle; a removed link leaves an empty entry so that
  // handles stay valid while the node lives, and a new link takes the
  // first empty entry. AddLink answers 0 when the arrays cannot grow.
  int AddLink(CDependent* node, EDependencyType type) {
    // At the end when nothing was cleared and there is room (nearly always).
    const size_t end = m_links.size();
    if (m_bLinkHoles || end == m_links.capacity() || end == m_linkTypes.capacity()) return AddLinkSlowly(node, type);
    if (node) node->AddRef();
    m_links.push_back(node);
    m_linkTypes.push_back(type);
    if (type & kDependent) m_bFeeds = true;
    return (int)end + 1;
  }
  int RemoveLink(CDependent* node);
  // Answers this node's handle of the new link (0 when none was made).
  int AddInput(CDependent* node, EDependencyType type);
  // Answers the handle this node's link had, 0 when there was none.
  int RemoveInput(CDependent* node);
  CDependent* GetLink(int handle, EDependencyType* type = nullptr) const;
  CDependent* GetInput(int handle) const;
  CDependent* GetDependent(int handle) const;
  int GetLinkCount() const { return (int)m_links.size(); }
  // A node whose whole update is taking the value of one of its inputs
  // says so: the pass then updates it in its own loop, as BeginUpdate here
  // does (the value taken, its dependents queued when it changed), and
  // calls no BeginUpdate of the node's kind. FALSE when the node is not an
  // input of this one; removing that input ends it.
  BOOL Follow(CDependent* input);
  CDependent* GetFollowed() const { return m_pFollowed; }

  // Appends the node to the update queue unless it waits there already or
  // is being updated (known from its flags alone).
  void Queue() {
    if (!(m_bQueued | m_bUpdating | m_bInQueue)) Enqueue();
  }
  void QueueDependents();
  BOOL IsQueued() const { return m_bQueued; }
  BOOL IsUpdating() const { return m_bUpdating; }
  // The pass: nodes queued so far are brought up to date in sweeps; a pass
  // asked for while one runs folds into it. FALSE when a node aborted it
  // or it did not settle within kMaxSweeps (a cycle of formulas whose
  // values never settle); what it had not reached is dropped then.
  static BOOL Propagate(CPanel* panel, CDependent* originator);
  static constexpr int kMaxSweeps = 1000;
  static BOOL IsPropagating();
  // Nodes waiting for the pass (tests look at the order); valid until the
  // queue next changes.
  static std::span<CDependent* const> UpdateQueue();
  // An empty queue and no pass running; nodes still waiting are left idle.
  static void ResetQueue();

  CPanel* GetPanel() const { return m_pPanel; }
  void SetPanel(CPanel* panel) { m_pPanel = panel; }

 protected:
  // Queues the nodes this one feeds, in link order. With a variable, a
  // node that takes a variable's value at once gets it through
  // OnVariableChanged instead; the arrays are read afresh after such a
  // call, which may link or unlink nodes.
  void QueueLinked(class CVariable* variable, int value, int force);

 private:
  // The update of a node that follows an input, its flags already set.
  void TakeFollowedValue();
  // AddLink where it takes a cleared entry or grows the arrays.
  int AddLinkSlowly(CDependent* node, EDependencyType type);
  // Room for n more nodes at the queue's end: where the next one goes, or
  // null when the queue cannot grow. Nodes written there count once
  // CommitQueue names the new end; nothing else may queue in between.
  static CDependent** QueueRoom(size_t n) {
    return s_queue.capacity - s_queue.size >= n || GrowQueue(n) ? s_queue.items + s_queue.size : nullptr;
  }
  static void CommitQueue(CDependent** end) { s_queue.size = (size_t)(end - s_queue.items); }
  // Queueing's test and flags without the append: true when the node is
  // to be appended by the caller.
  bool TakeQueueSlot() {
    if (m_bQueued | m_bUpdating | m_bInQueue) return false;
    m_bQueued = TRUE;
    m_bInQueue = TRUE;
    return true;
  }
  void Enqueue() {
    if (CDependent** at = QueueRoom(1)) {
      m_bQueued = TRUE;
      m_bInQueue = TRUE;
      *at = this;
      ++s_queue.size;
    }
  }
  static bool GrowQueue(size_t n);
  // The process-wide update queue, in the order nodes were queued. Entries
  // of nodes destroyed while a pass runs or while they wait are null, so
  // that positions the running pass holds stay put. Its storage is kept
  // between passes; a loop that appends many nodes asks for room once
  // and keeps the end in a register.
  struct QueueStore {
    CDependent** items = nullptr;
    size_t size = 0;
    size_t capacity = 0;
  };
  static QueueStore s_queue;

 protected:
  // What a pass touches of every node comes first, beside the node's table
  // pointer, and the flags share one byte: a node's queueing test and its
  // change are one load and one store.
  bool m_bQueued : 1 = false;
  bool m_bUpdating : 1 = false;
  // Waiting in the update queue: set when queued, cleared when a sweep
  // takes the node, so that being queued is known without a search.
  bool m_bInQueue : 1 = false;
  // Set by the kinds that override OnVariableChanged (a node taking a
  // variable's value at once); every other node is only queued, without a
  // call through its table.
  bool m_bTakesVariable : 1 = false;
  // Some link has ever been of type kDependent: a node without one has no
  // dependents to queue.
  bool m_bFeeds : 1 = false;
  // The followed input is a variable, whose value is read without a call.
  bool m_bFollowsVariable : 1 = false;
  // Set when a link is cleared: only then can a new link take an old place.
  bool m_bLinkHoles : 1 = false;
  int m_nValue = 0;
  // The input this node follows (Follow), null when its kind updates it.
  CDependent* m_pFollowed = nullptr;
  // A node's first two links and their types are kept in the node itself
  // (an alias a widget and its action read takes no block).
  PanelSmallArray<CDependent*, 2> m_links;
  PanelSmallArray<EDependencyType, 2> m_linkTypes;
  CPanel* m_pPanel;
};
