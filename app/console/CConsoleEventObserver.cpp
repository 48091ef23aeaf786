/*
 * Carries MIDI input from the input thread to console controls on the user-interface thread. Push
 * fills a ring with one writer and one reader and posts a message; ProcessInput empties the ring,
 * Match turns each event into at most one pending value per control, and Apply moves the controls.
 * The atomics are what the two threads share, while the bindings, consoles and pending lists
 * belong to the user-interface thread alone. The rest keeps the set of bindings and converts it to
 * and from the stored block.
 */
#include "CConsoleEventObserver.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "CBaseConsoleStrip.h"
#include "CSeq.h"
#include "CTarvConsoleControl.h"
#include "CTarvConsoleView.h"
#include "ConsoleBytes.h"
#include "RemoteSources.h"

// {2E4537A0-BF1D-11D1-9134-00600817CDCA}
const GUID CConsoleEventObserver::kBlockGuid = {0x2E4537A0, 0xBF1D, 0x11D1, {0x91, 0x34, 0x00, 0x60, 0x08, 0x17, 0xCD, 0xCA}};

namespace {

using consolebytes::GetInt;
using consolebytes::PutInt;
using consolebytes::PutGuid;

CConsoleEventObserver* g_pObserver = nullptr;

// The steady clock does not jump when the system time is set, so differences between two arrival
// times stay meaningful.
int64_t NowNanos() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}


// The fixed ranges of the binding's values; a stored range only narrows them.
struct SFixed {
  int min, max;
};
constexpr SFixed kController{0, 119}, kRpn{0, 16383}, kChannel{0, 15}, kKey{0, 127};

void PutRanged(BYTE* p, const CPropInt& v) {
  PutInt(p, v.m_nValue);
  PutInt(p + 4, v.m_nMin);
  PutInt(p + 8, v.m_nMax);
}

// Value, minimum and maximum at p into the property, inside the fixed range.
void GetRanged(const BYTE* p, CPropInt& v, SFixed fixed) {
  int lo = std::max<int>(GetInt(p + 4), fixed.min), hi = std::min<int>(GetInt(p + 8), fixed.max);
  // A stored range that misses the fixed one is dropped whole: a controller range of 120 to 127
  // gives lo 120 and hi 119, so 0 to 119 is used and a value of 125 becomes 119.
  if (lo > hi) lo = fixed.min, hi = fixed.max;
  v.SetRange(lo, hi);
  v.m_nValue = std::clamp<int>(GetInt(p), lo, hi);
}

BOOL OnConsole(CTarvConsoleControl* c, CTarvConsoleView* v) {
  return c && c->m_pStrip && c->m_pStrip->m_pView == static_cast<CBaseConsoleView*>(v);
}

}  // namespace

CConsoleEventObserver& CConsoleEventObserver::Get() {
  static CConsoleEventObserver* s = new CConsoleEventObserver;   // lives to the end of the program
  return *s;
}

CConsoleEventObserver::CConsoleEventObserver() : CThreadMsg("ConsoleInputMessage") { g_pObserver = this; }

// ---- the input thread

void CConsoleEventObserver::OnMidiMessage(DWORD dwMsg, int nDevice) {
  // With nothing bound, or from another device, the message ends here and costs the ring no slot.
  if (m_nBound.load(std::memory_order_relaxed) == 0 || !IsRemoteSource(nDevice)) return;
  const int status = (int)(dwMsg & 0xFF), d1 = (int)((dwMsg >> 8) & 0x7F), d2 = (int)((dwMsg >> 16) & 0x7F);
  // Both forms of note-off become one, so Match can tell a release by velocity 0 alone. The low
  // four bits of the status carry the channel over.
  if ((status & 0xF0) == 0x80 || ((status & 0xF0) == 0x90 && d2 == 0)) {
    CEvent off;
    off.Init(CEvent::Note | (status & 0x0F), 0);
    off.SetKey(d1);
    off.SetVelocity(0);
    Push(off);
    return;
  }
  CMidiInputMonitor::CEventObserver::OnMidiMessage(dwMsg, nDevice);
}

void CConsoleEventObserver::OnEvent(const CEvent* pEvent, int) {
  if (pEvent && pEvent->IsChannelEvent()) Push(*pEvent);
}

void CConsoleEventObserver::Push(const CEvent& e) {
  // Only this thread writes m_write, so a relaxed read is enough; m_read belongs to the other
  // thread and needs the acquire.
  const int w = m_write.load(std::memory_order_relaxed);
  const int next = (w + 1) % kRingSize;
  const int r = m_read.load(std::memory_order_acquire);
  // One slot always stays empty, since equal indexes mean an empty ring. The 4096 slots therefore
  // hold 4095 events, and a further one is counted as dropped.
  if (next == r) {
    m_dropped.fetch_add(1, std::memory_order_relaxed);
  } else {
    // The slot is filled before the release store publishes it; the reader's acquire of m_write
    // then sees the whole event.
    m_ring[w].event = e;
    m_ring[w].arrival = NowNanos();
    m_write.store(next, std::memory_order_release);
    // Adding kRingSize keeps the depth right after a wrap: with next 0 and r 4090 it is 6.
    const int depth = (next - r + kRingSize) % kRingSize;
    int seen = m_maxDepth.load(std::memory_order_relaxed);
    while (depth > seen && !m_maxDepth.compare_exchange_weak(seen, depth, std::memory_order_relaxed)) {
    }
  }
  // One message for a run of events: the handler takes all there are.
  if (!m_bPosted.exchange(true, std::memory_order_acq_rel) && !Post(0, 0))
    m_bPosted.store(false, std::memory_order_release);
}

// ---- the user-interface thread

void CConsoleEventObserver::OnThreadMessage(WPARAM w, LPARAM) {
  if (w == 0) ProcessInput();
}

void CConsoleEventObserver::ProcessInput() {
  // The flag is cleared before the ring is emptied. An event that arrives during the loop then
  // posts again; cleared afterwards, the flag could leave such an event waiting with no message on
  // its way.
  m_bPosted.store(false, std::memory_order_release);
  m_pending.clear();
  int r = m_read.load(std::memory_order_relaxed);
  while (r != m_write.load(std::memory_order_acquire)) {
    // The event is copied out first, because the input thread may reuse the slot as soon as m_read
    // moves on.
    const SInput in = m_ring[r];
    r = (r + 1) % kRingSize;
    m_read.store(r, std::memory_order_release);
    Match(in.event, in.arrival, m_pending);
  }
  Apply(m_pending);
}

void CConsoleEventObserver::Dispatch(const CEvent* pEvent) {
  if (!pEvent || !pEvent->IsChannelEvent()) return;
  // A list of its own keeps this event apart from what ProcessInput is gathering in m_pending.
  std::vector<SPending> pending;
  Match(*pEvent, NowNanos(), pending);
  Apply(pending);
}

void CConsoleEventObserver::Match(const CEvent& e, int64_t arrival, std::vector<SPending>& pending) {
  if (m_bindings.empty()) return;
  const int type = e.GetType(), channel = e.GetChannel();
  for (CTarvConsoleControl* c : m_bindings) {
    if (c->m_propChannel.m_nValue != channel) continue;
    const int kind = c->m_propRemoteType.GetInt();
    float lo = 0, hi = 0, value = 0;
    bool hit = false;
    switch (type) {
      case CEvent::Note:
        c->GetNormalRange(&lo, &hi);
        if (kind == CBaseConsoleControl::RemoteNoteOn && e.GetKey() == (c->m_propNoteOnKey.m_nValue & 0x7F) &&
            e.GetVelocity() != 0) {
          // Each matching note-on picks the other end of the range.
          value = c->m_bNoteOnToggle ? hi : lo;
          // The toggle turns for each note-on, even when only the last value of a run is applied:
          // starting at false, two presses in one run give lo, then hi, and the control receives
          // hi.
          c->m_bNoteOnToggle = !c->m_bNoteOnToggle;
          hit = true;
        } else if (kind == CBaseConsoleControl::RemoteNoteOnOff && e.GetKey() == (c->m_propNoteOnOffKey.m_nValue & 0x7F)) {
          value = e.GetVelocity() > 0 ? hi : lo;
          hit = true;
        }
        break;
      case CEvent::Control:
        if (kind == CBaseConsoleControl::RemoteController && e.GetCtrlNum() == c->m_propController.m_nValue) {
          value = (float)e.GetCtrlValue();
          hit = true;
        }
        break;
      case CEvent::Wheel:
        if (kind == CBaseConsoleControl::RemoteWheel) {
          // Byte 5 is the high part and byte 4 the low: 64 and 0 give 64.0, while the top value
          // 16383 gives 127.99 and is cut to 127.
          value = std::min(127.0f, (float)(e.GetByte(5) * 128 + e.GetByte(4)) / 128.0f);
          hit = true;
        }
        break;
      case CEvent::RPN:
      case CEvent::NRPN:
        // Both parameter kinds move a control by their 14-bit value / 128.
        if ((type == CEvent::RPN && kind == CBaseConsoleControl::RemoteRpn &&
             e.GetCtrlNum() == c->m_propRpn.m_nValue) ||
            (type == CEvent::NRPN && kind == CBaseConsoleControl::RemoteNrpn &&
             e.GetCtrlNum() == c->m_propNrpn.m_nValue)) {
          value = std::min(127.0f, (float)e.GetCtrlValue() / 128.0f);
          hit = true;
        }
        break;
      default:
        break;
    }
    if (!hit) continue;
    // A matching message while the console records fader moves opens the
    // control's record segment, once.
    if (ITarvControlStrip* s = c->GetTarvStrip()) {
      ITarvConsoleRecorder* rec = s->GetRecorder();
      // The segment opens while matching, so it is there before Apply moves the control. Without a
      // song it opens at time 0.
      if (rec && rec->IsFaderRecording() && !c->m_bRecording) {
        CSeq* song = rec->GetRecordSong();
        c->OpenRecordSegment(song, song ? song->GetNow() : 0, TRUE);
      }
    }
    // A control has one entry per run: values 10, 20 and 30 leave a single 30 with the last
    // arrival time, and m_coalesced grows by 2. The entry keeps its first place in the order.
    auto it = std::find_if(pending.begin(), pending.end(), [c](const SPending& p) { return p.control == c; });
    if (it == pending.end()) {
      pending.push_back({c, value, 1, arrival});
    } else {
      it->value = value;
      it->arrival = arrival;
      ++m_coalesced;
    }
  }
}

void CConsoleEventObserver::Apply(std::vector<SPending>& pending) {
  // A value's move may unbind another pending control (its strip goes):
  // RemoveBinding takes it off the list that is being applied too.
  m_pApplying = &pending;
  for (size_t i = 0; i < pending.size(); ++i) {
    // RemoveBinding nulls entries instead of erasing them, so the index and the list's size hold
    // while ApplyRemoteValue runs. The copy keeps the control and value for the hook even if this
    // very entry is nulled meanwhile.
    SPending p = pending[i];
    if (!p.control) continue;
    p.control->ApplyRemoteValue(p.value, p.changed);
    if (m_appliedHook) m_appliedHook(p.control, p.value, p.arrival);
  }
  m_pApplying = nullptr;
  pending.clear();
}

BOOL CConsoleEventObserver::AddConsole(CTarvConsoleView* pView) {
  if (!pView || std::find(m_consoles.begin(), m_consoles.end(), pView) != m_consoles.end()) return FALSE;
  // Only the first console starts the listening; if that fails, the console is not added and the
  // next attempt tries again.
  if (m_consoles.empty()) {
    RefreshRemoteSources();
    if (!CMidiInputMonitor::AddObserver(this)) return FALSE;
  }
  m_consoles.push_back(pView);
  return TRUE;
}

BOOL CConsoleEventObserver::RemoveConsole(CTarvConsoleView* pView) {
  auto it = std::find(m_consoles.begin(), m_consoles.end(), pView);
  if (it == m_consoles.end()) return FALSE;
  m_consoles.erase(it);
  // The controls are gathered first because RemoveBinding erases from m_bindings, which would
  // break a loop running over it.
  std::vector<CTarvConsoleControl*> gone;
  for (CTarvConsoleControl* c : m_bindings)
    if (OnConsole(c, pView)) gone.push_back(c);
  for (CTarvConsoleControl* c : gone) RemoveBinding(c);
  if (m_consoles.empty()) CMidiInputMonitor::RemoveObserver(this);
  return TRUE;
}

void CConsoleEventObserver::AddBinding(CTarvConsoleControl* pControl) {
  if (!pControl || IsBound(pControl)) return;
  m_bindings.insert(m_bindings.begin(), pControl);
  m_nBound.store((int)m_bindings.size(), std::memory_order_relaxed);
}

void CConsoleEventObserver::RemoveBinding(CTarvConsoleControl* pControl) {
  auto it = std::find(m_bindings.begin(), m_bindings.end(), pControl);
  if (it == m_bindings.end()) return;
  m_bindings.erase(it);
  m_nBound.store((int)m_bindings.size(), std::memory_order_relaxed);
  // m_pApplying can be the local list of Dispatch, which m_pending does not cover; when both are
  // the same list, the second pass changes nothing.
  for (std::vector<SPending>* list : {&m_pending, m_pApplying})
    if (list)
      for (SPending& p : *list)
        if (p.control == pControl) p.control = nullptr;
}

void CConsoleEventObserver::Forget(CTarvConsoleControl* pControl) {
  // Going through g_pObserver rather than Get keeps a control's end from creating the observer.
  if (g_pObserver) g_pObserver->RemoveBinding(pControl);
}

BOOL CConsoleEventObserver::IsBound(CTarvConsoleControl* pControl) const {
  return std::find(m_bindings.begin(), m_bindings.end(), pControl) != m_bindings.end();
}

UINT CConsoleEventObserver::GetBindingsSize(CTarvConsoleView* pView) const {
  UINT n = 0;
  for (CTarvConsoleControl* c : m_bindings)
    if (OnConsole(c, pView)) ++n;
  return kHeadSize + kRecordSize * n;
}

// The buffer must hold GetBindingsSize bytes, 380 for three bound controls; its size is not passed
// in, and all of it is written.
BOOL CConsoleEventObserver::SaveBindings(CTarvConsoleView* pView, BYTE* pBuffer, UINT* pSize) const {
  if (!pBuffer) return FALSE;
  const UINT size = GetBindingsSize(pView);
  if (pSize) *pSize = size;
  std::memset(pBuffer, 0, size);   // the reserved words are zero
  PutInt(pBuffer, (int32_t)((size - kHeadSize) / kRecordSize));
  PutGuid(pBuffer + 4, kBlockGuid);
  BYTE* p = pBuffer + kHeadSize;
  for (CTarvConsoleControl* c : m_bindings) {
    if (!OnConsole(c, pView)) continue;
    PutInt(p, c->m_propRemoteType.GetInt());
    PutInt(p + 8, c->m_propNoteOnKey.m_nValue);
    PutInt(p + 12, c->m_propNoteOnKey.m_nKeySig);
    PutInt(p + 20, c->m_propNoteOnOffKey.m_nValue);
    PutInt(p + 24, c->m_propNoteOnOffKey.m_nKeySig);
    // Each PutRanged takes 12 bytes: value, minimum, maximum. LoadBindings reads the same offsets,
    // so a change here has to be made there too.
    PutRanged(p + 32, c->m_propController);
    PutRanged(p + 48, c->m_propRpn);
    PutRanged(p + 64, c->m_propNrpn);
    PutRanged(p + 80, c->m_propRemoteSpare);
    PutRanged(p + 96, c->m_propChannel);
    PutInt(p + 108, CTarvConsoleView::GetStripNumber(c->m_pStrip));
    PutInt(p + 112, c->m_pStrip->GetKind());
    PutInt(p + 116, c->m_nId);
    p += kRecordSize;
  }
  return TRUE;
}

int CConsoleEventObserver::LoadBindings(CTarvConsoleView* pView, const BYTE* pBuffer, UINT nSize) {
  if (!pView || !pBuffer || nSize < kHeadSize) return 0;
  const int64_t count = GetInt(pBuffer);
  int bound = 0;
  UINT at = kHeadSize;
  // Both the count and the bytes present limit the loop: with 259 bytes the record at 20 is read,
  // and the one at 140 would end at 260, so it is left out. A negative count reads nothing.
  for (int64_t i = 0; i < count && at + kRecordSize <= nSize; ++i, at += kRecordSize) {
    const BYTE* p = pBuffer + at;
    auto* c = dynamic_cast<CTarvConsoleControl*>(pView->FindStripControl(GetInt(p + 112), GetInt(p + 116), GetInt(p + 108)));
    // A record whose control this console lacks is passed over, and the following records still
    // load.
    if (!c) continue;
    c->m_nRemoteState = 3;
    c->m_propRemoteType.Set(std::clamp<int>(GetInt(p), CBaseConsoleControl::RemoteNone, CBaseConsoleControl::RemoteNrpn));
    c->m_propNoteOnKey.m_nValue = std::clamp<int>(GetInt(p + 8), kKey.min, kKey.max);
    c->m_propNoteOnKey.m_nKeySig = GetInt(p + 12);
    c->m_propNoteOnOffKey.m_nValue = std::clamp<int>(GetInt(p + 20), kKey.min, kKey.max);
    c->m_propNoteOnOffKey.m_nKeySig = GetInt(p + 24);
    GetRanged(p + 32, c->m_propController, kController);
    GetRanged(p + 48, c->m_propRpn, kRpn);
    GetRanged(p + 64, c->m_propNrpn, kRpn);
    GetRanged(p + 80, c->m_propRemoteSpare, SFixed{INT32_MIN, INT32_MAX});
    GetRanged(p + 96, c->m_propChannel, kChannel);
    AddBinding(c);
    ++bound;
  }
  return bound;
}

CConsoleEventObserver::SStats CConsoleEventObserver::GetStats() const {
  // m_coalesced is a plain number because only the user-interface thread changes it.
  return SStats{m_maxDepth.load(), m_coalesced, m_dropped.load()};
}

void CConsoleEventObserver::ResetStats() {
  m_maxDepth = 0;
  m_coalesced = 0;
  m_dropped = 0;
}
