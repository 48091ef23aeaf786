// Remote control of the track consoles: MIDI input moves the controls bound
// to a message (a note, a controller, the wheel, an RPN or an NRPN on one
// channel) exactly as a mouse move would, group linking and fader recording
// included.
//
// One observer for the program. It listens to the input monitor while at
// least one track console is open and takes only messages of the control
// sources (RemoteSources.h). The input thread puts each channel event into
// a fixed ring (it allocates nothing) and posts "ConsoleInputMessage" once
// for a run of them; the user-interface thread matches the whole run
// against the bound controls of every open console and applies per control
// only the last value the run gave it, so a busy controller moves a control
// once a tick however many messages arrived.
//
// The bindings block of one console (the song's "Console View Remote
// Control"): a 20-byte head (record count, then the block GUID) and one
// 120-byte record per bound control of the console, in bindings order.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

#include "CEvent.h"
#include "CMidiInputMonitor.h"
#include "CThreadMsg.h"
#include "win32/Guid.h"

class CTarvConsoleControl;
class CTarvConsoleView;

class CConsoleEventObserver : public CMidiInputMonitor::CEventObserver, public CThreadMsg {
public:
  static constexpr UINT kHeadSize = 20, kRecordSize = 120;
  static const GUID kBlockGuid;
  static constexpr int kRingSize = 4096;

  // The program's observer, made at the first use (on the user-interface
  // thread, to which it posts).
  static CConsoleEventObserver& Get();

  // ---- the input thread
  // Messages of a control source only: note-offs (and note-ons of velocity
  // 0) go in as notes of velocity 0, everything else through the event
  // conversion of the base.
  void OnMidiMessage(DWORD dwMsg, int nDevice) override;
  void OnEvent(const CEvent* pEvent, int nDevice) override;

  // ---- the user-interface thread
  // FALSE when the console is in the set already, or when the observer
  // cannot listen to the input monitor.
  BOOL AddConsole(CTarvConsoleView* pView);
  // FALSE when the console is not in the set. Its controls lose their
  // bindings; with the last console the observer stops listening.
  BOOL RemoveConsole(CTarvConsoleView* pView);
  // A control joins the head of the bindings (once).
  void AddBinding(CTarvConsoleControl* pControl);
  void RemoveBinding(CTarvConsoleControl* pControl);
  // A control that goes: unbound, when the observer exists.
  static void Forget(CTarvConsoleControl* pControl);
  BOOL IsBound(CTarvConsoleControl* pControl) const;
  // Matches one channel event against the bindings and applies what it
  // gives at once.
  void Dispatch(const CEvent* pEvent);
  // 20 + 120 for each bound control of the console.
  UINT GetBindingsSize(CTarvConsoleView* pView) const;
  // FALSE with a null buffer; else the size and the block.
  BOOL SaveBindings(CTarvConsoleView* pView, BYTE* pBuffer, UINT* pSize) const;
  // Reads a block of nSize bytes: every whole record whose control the
  // console has binds that control (in record order, each at the head).
  // Stored values are clamped into the controls' own ranges. The number of
  // controls bound.
  int LoadBindings(CTarvConsoleView* pView, const BYTE* pBuffer, UINT nSize);
  // The control-surface map's calls: they do nothing.
  BOOL ClearSurfaceMap(CTarvConsoleView*) { return FALSE; }
  BOOL ApplySurfaceMap(CTarvConsoleView*, int) { return TRUE; }

  int GetConsoleCount() const { return (int)m_consoles.size(); }
  const std::vector<CTarvConsoleControl*>& GetBindings() const { return m_bindings; }
  // Handles what the input thread queued (what the posted message does).
  void ProcessInput();

  // What the queue did since the last reset: the largest number of events
  // waiting at once, the values passed over for a later one of the same
  // control, and the events lost to a full ring.
  struct SStats {
    int maxDepth = 0;
    long long coalesced = 0;
    long long dropped = 0;
  };
  SStats GetStats() const;
  void ResetStats();
  // Measurement: called for every value applied, with the arrival time of
  // the event that gave it (steady clock, nanoseconds).
  void SetAppliedHook(std::function<void(CTarvConsoleControl*, float, int64_t)> hook) { m_appliedHook = std::move(hook); }

protected:
  void OnThreadMessage(WPARAM w, LPARAM l) override;

private:
  CConsoleEventObserver();
  ~CConsoleEventObserver() override = default;

  struct SInput {
    CEvent event;
    int64_t arrival;
  };
  struct SPending {
    CTarvConsoleControl* control;
    float value;
    int changed;
    int64_t arrival;
  };
  void Push(const CEvent& e);
  // The values the event gives, onto the pending list (a control already
  // there takes the new value).
  void Match(const CEvent& e, int64_t arrival, std::vector<SPending>& pending);
  void Apply(std::vector<SPending>& pending);

  std::array<SInput, kRingSize> m_ring{};
  std::atomic<int> m_write{0};
  std::atomic<int> m_read{0};
  std::atomic<bool> m_bPosted{false};
  std::atomic<int> m_maxDepth{0};
  std::atomic<long long> m_dropped{0};
  long long m_coalesced = 0;

  std::vector<CTarvConsoleView*> m_consoles;
  std::vector<CTarvConsoleControl*> m_bindings;   // newest first; not owned
  std::vector<SPending> m_pending;
  std::vector<SPending>* m_pApplying = nullptr;
  std::atomic<int> m_nBound{0};   // read by the input thread: nothing is queued without bindings
  std::function<void(CTarvConsoleControl*, float, int64_t)> m_appliedHook;
};
