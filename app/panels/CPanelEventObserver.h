// The one MIDI input observer of all panels. On the engine's input thread it
// takes each message the input monitor delivers and posts it to the
// user-interface thread as the thread message "PanelInputMessage", where
// every open panel matches it against its widgets' actions. It is
// registered with the monitor exactly while a panel view is open.
//
// Threads: OnMidiMessage, OnSysx and OnEvent run on the input thread; the
// pending system-exclusive message and the writing end of the event ring
// are touched only there. The panel set and the handler run on the
// user-interface thread. Channel events pass through a ring of fixed slots,
// so the input thread allocates nothing for them; when the user interface
// falls a whole ring behind, new events are dropped (and counted) rather
// than queued without bound.
#pragma once

#include <atomic>
#include <vector>

#include "CEvent.h"
#include "CMidiInputMonitor.h"
#include "CSet.h"
#include "CThreadMsg.h"

class CPanel;

class CPanelEventObserver : public CMidiInputMonitor::CEventObserver, public CThreadMsg {
 public:
  // The message codes (first parameter).
  enum { kEvent = 0, kSysx = 1, kNoteOff = 2 };
  static constexpr int kRingSize = 4096;

  static CPanelEventObserver& Get();
  ~CPanelEventObserver() override;

  // User-interface thread: FALSE when the panel is in the set already (or
  // the monitor refused the observer).
  BOOL AddPanel(CPanel* pPanel);
  // FALSE when the panel is not in the set.
  BOOL RemovePanel(CPanel* pPanel);
  int GetPanelCount() const { return m_panels.GetCount(); }

  // Input thread.
  void OnMidiMessage(DWORD dwMsg) override;
  void OnSysx(const BYTE* pData, DWORD dwLength) override { OnSysxData(pData, dwLength); }
  void OnSysxData(const BYTE* pData, DWORD dwLength);
  void OnEvent(const CEvent* pEvent) override;

  // Messages posted and not yet handled, the most there were at once, and
  // the events the full ring turned away.
  int GetQueueDepth() const { return m_nDepth.load(); }
  int GetMaxQueueDepth() const { return m_nMaxDepth.load(); }
  int GetDroppedCount() const { return m_nDropped.load(); }
  void ResetQueueCounts();

 protected:
  void OnThreadMessage(WPARAM w, LPARAM l) override;

 private:
  CPanelEventObserver();
  struct SysxRecord {
    BYTE* data;
    DWORD length;
  };
  static void FreeSysx(SysxRecord* r);
  BOOL PostCounted(WPARAM w, LPARAM l);
  void Deliver(const CEvent& e);

  CSet<CPanel*> m_panels;
  SysxRecord* m_pPendingSysx = nullptr;
  std::vector<CEvent> m_ring;
  std::atomic<unsigned> m_nHead{0};  // written by the input thread
  std::atomic<unsigned> m_nTail{0};  // written by the user-interface thread
  std::atomic<int> m_nDepth{0}, m_nMaxDepth{0}, m_nDropped{0};
};
