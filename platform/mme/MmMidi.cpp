/*
 * Implements the midiOut and midiIn calls over one process-wide table of devices, gathered once
 * from the backends. Opening creates a record with a port and a handle, and later calls find the
 * record by that handle. Control calls take the table's lock; sends read an atomic slot array
 * inside a reader epoch instead, so a close first empties the slot, then waits for readers, then
 * lets the port go. Input runs the other way: the CMidiIn given to a port turns raw bytes into
 * short messages, fills queued buffers and passes both to the client's callback.
 */
#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "MmBackend.h"
#include "MmDevices.h"
#include "win32/Win32Time.h"

namespace mm {
namespace {

// Handle values: kind in bits 28-31 (1 output, 2 input), a generation in
// bits 12-27 so that a stale handle is refused, the slot in bits 0-11.
constexpr uintptr_t kOutKind = 1, kInKind = 2;
// Must stay a power of two, because look-ups mask with kSlots - 1, and must fit the 12 slot bits
// of a handle.
constexpr uintptr_t kSlots = 4096;

// One open output. Control calls hold it by shared_ptr, so it outlives a close on another thread;
// senders hold a bare pointer that only the reader epoch keeps valid.
struct COut {
  UINT id = 0;
  HMIDIOUT h = nullptr;
  std::unique_ptr<COutPort> port;
  LPMIDIOUTPROC cb = nullptr;
  DWORD_PTR instance = 0;
  std::mutex pendingLock;
  std::vector<LPMIDIHDR> pending;   // long messages the device still holds
};

// One open input. The port is declared last and so destroyed first, before this record gives up
// its share of the CMidiIn the port was opened with.
struct CIn {
  std::shared_ptr<CMidiIn> in;
  std::unique_ptr<CInPort> port;
};

// The device and name lists are filled once and never change afterwards, so they are read without
// the lock; an index into them is the device id.
struct CTable {
  std::once_flag once;
  std::vector<COutDevice> outs;
  std::vector<CInDevice> ins;
  std::vector<std::string> outNames, inNames;   // as the capabilities give them (MakeDeviceNames)
  std::mutex lock;   // the control side: opening, closing, the maps below
  // Open outputs own their records here; the send path reads them only
  // through outSlots (by the handle's slot), which the control side changes
  // under `lock` and readers see under outReaders, without any lock.
  std::map<uintptr_t, std::shared_ptr<COut>> openOuts;
  // A null entry is a free slot. The pointer owns nothing; openOuts does.
  std::atomic<COut*> outSlots[kSlots] = {};
  CReaderEpoch outReaders;
  std::map<uintptr_t, std::shared_ptr<CIn>> openIns;
  std::vector<bool> inOpen;   // one input handle per input device
  uint32_t gen = 1;
  uintptr_t nextSlot = 0;
};

// The order of the Add calls fixes the device ids, virtual devices first. The name lists are built
// in the same order, so one index serves both a device and its name.
CTable& Table() {
  static CTable* t = new CTable;   // lives to the end of the process: callbacks may run late
  std::call_once(t->once, [] {
    AddVirtualDevices(t->outs, t->ins);
    AddAlsaDevices(t->outs, t->ins);
    AddJackDevices(t->outs, t->ins);
    AddSynthDevices(t->outs, t->ins);
    std::vector<std::string> names;
    for (auto& d : t->outs) names.push_back(d.name);
    t->outNames = MakeDeviceNames(names);
    names.clear();
    for (auto& d : t->ins) names.push_back(d.name);
    t->inNames = MakeDeviceNames(names);
    t->inOpen.assign(t->ins.size(), false);
  });
  return *t;
}

// For example, the first handle, if an output, has generation 1 and slot 0: 0x10000000 | 0x1000 |
// 0 = 0x10001000. An input opened next gets 0x20002001. Returns 0 only when open outputs hold all
// 4096 slots.
uintptr_t NewHandle(CTable& t, uintptr_t kind) {
  // Caller holds t.lock. An output takes a slot no open output holds.
  uintptr_t slot = t.nextSlot++ % kSlots;
  // Inputs skip this search: they are found by their whole handle in a map, so they may share a
  // slot number. Relaxed loads are enough because slots are written only under t.lock.
  for (uintptr_t n = 0; kind == kOutKind && n < kSlots && t.outSlots[slot].load(std::memory_order_relaxed); ++n)
    slot = t.nextSlot++ % kSlots;
  if (kind == kOutKind && t.outSlots[slot].load(std::memory_order_relaxed)) return 0;
  uint32_t gen = t.gen++ & 0xFFFF;
  if (gen == 0) gen = t.gen++ & 0xFFFF;
  return (kind << 28) | ((uintptr_t)gen << 12) | slot;
}

// The returned copy keeps the record alive after the lock is released, even if the handle is
// closed meanwhile.
std::shared_ptr<COut> FindOut(HMIDIOUT h) {
  CTable& t = Table();
  std::lock_guard<std::mutex> g(t.lock);
  auto it = t.openOuts.find((uintptr_t)h);
  return it == t.openOuts.end() ? nullptr : it->second;
}

// The send path's look-up: call only inside a CReaderEpoch::CRead of
// outReaders. No lock, no allocation; the record stays valid until the read
// ends.
COut* ReadOut(CTable& t, HMIDIOUT h) {
  uintptr_t v = (uintptr_t)h;
  // Refuses null and input handles: 0x20002001 >> 28 is 2.
  if ((v >> 28) != kOutKind) return nullptr;
  COut* o = t.outSlots[v & (kSlots - 1)].load(std::memory_order_acquire);
  // The slot alone is not proof: after a close it may hold a newer output, whose handle differs in
  // the generation bits.
  return o && o->h == h ? o : nullptr;
}

std::shared_ptr<CIn> FindIn(HMIDIIN h) {
  CTable& t = Table();
  std::lock_guard<std::mutex> g(t.lock);
  auto it = t.openIns.find((uintptr_t)h);
  return it == t.openIns.end() ? nullptr : it->second;
}

void CopyName(CHAR* dst, const std::string& name) {
  size_t n = std::min(name.size(), (size_t)MAXPNAMELEN - 1);
  memcpy(dst, name.data(), n);
  dst[n] = 0;
}

// The flags change before the callback, so the client may unprepare or resend the header from
// inside it. The header is not touched afterwards.
void MarkDone(COut& o, LPMIDIHDR hdr) {
  hdr->dwFlags = (hdr->dwFlags & ~MHDR_INQUEUE) | MHDR_DONE;
  if (o.cb) o.cb(o.h, MOM_DONE, o.instance, (DWORD_PTR)hdr, 0);
}

// The list is swapped out under the lock and the callbacks run without it, because a callback may
// send another long message, which can take pendingLock again.
void ReleasePending(COut& o) {
  std::vector<LPMIDIHDR> done;
  {
    std::lock_guard<std::mutex> g(o.pendingLock);
    done.swap(o.pending);
  }
  for (LPMIDIHDR hdr : done) MarkDone(o, hdr);
}

}  // namespace

// Waits for the readers counted under the old epoch: going from 6 to 7, it waits until
// m_readers[0] is zero. A thread that is itself inside a read must not call this, as it would wait
// for itself.
void CReaderEpoch::Synchronize() {
  // Sequentially consistent throughout: a reader that counted itself before
  // the flip is seen here, and one that counts itself after it sees what was
  // unpublished before the flip.
  unsigned e = m_epoch.fetch_add(1);
  while (m_readers[e & 1].load() != 0) std::this_thread::yield();
}

namespace {
thread_local bool t_inRealtime = false;
}

// The former value is kept so that sections nest: the end of an inner one leaves the outer one in
// force.
CRealtimeSection::CRealtimeSection() : m_was(t_inRealtime) { t_inRealtime = true; }
CRealtimeSection::~CRealtimeSection() { t_inRealtime = m_was; }

// The records are collected under t.lock but released outside it, since the callbacks may call
// functions that take that lock.
void ReleaseHeldLong() {
  CTable& t = Table();
  std::vector<std::shared_ptr<COut>> all;
  {
    std::lock_guard<std::mutex> g(t.lock);
    for (auto& [k, o] : t.openOuts) all.push_back(o);
  }
  for (auto& o : all) ReleasePending(*o);
}

// ---- CMidiIn ----

void CMidiIn::Call(UINT msg, DWORD_PTR p1, DWORD_PTR p2) {
  if (m_cb && !m_closed) m_cb(m_h, msg, m_instance, p1, p2);
}

// Times count from Start. The unsigned subtraction stays right when the clock wraps: a start at
// 0xFFFFFFF0 and a message at 0x10 give 32 ms. The lock is recursive so that a callback may stop
// or reset its own input.
void CMidiIn::DeliverShort(DWORD msg, DWORD timeMs) {
  std::lock_guard<std::recursive_mutex> g(m_deliver);
  if (!m_started || m_closed) return;
  BYTE st = (BYTE)msg;
  if (st == 0xF0 || st == 0xF7) return;   // system-exclusive comes as bytes
  Call(MIM_DATA, msg, timeMs - m_startMs);
}

// Hands the oldest buffer back, or does nothing when none is queued. m_bufLock is released before
// the callback, which may queue the buffer again through AddBuffer.
void CMidiIn::ReturnBuffer(UINT msg, DWORD timeMs) {
  LPMIDIHDR hdr = nullptr;
  {
    std::lock_guard<std::mutex> g(m_bufLock);
    if (m_buffers.empty()) return;
    hdr = m_buffers.front();
    m_buffers.erase(m_buffers.begin());
  }
  hdr->dwFlags = (hdr->dwFlags & ~MHDR_INQUEUE) | MHDR_DONE;
  Call(msg, (DWORD_PTR)hdr, timeMs - m_startMs);
}

// Appends to the oldest buffer and returns it at the end byte or when full, so a long message
// spans several. With 4-byte buffers, F0 01 02 03 04 F7 arrives as F0 01 02 03 and then 04 F7.
void CMidiIn::SysexByte(BYTE b, DWORD timeMs) {
  LPMIDIHDR hdr = nullptr;
  {
    // The lock covers only the look at the front. The header stays queued while it is filled,
    // because only ReturnBuffer removes one and its callers hold m_deliver.
    std::lock_guard<std::mutex> g(m_bufLock);
    if (!m_buffers.empty()) hdr = m_buffers.front();
  }
  if (!hdr) return;   // no buffer queued: the data is lost, as on any port
  if (hdr->dwBytesRecorded < hdr->dwBufferLength) hdr->lpData[hdr->dwBytesRecorded++] = (CHAR)b;
  if (b == 0xF7 || hdr->dwBytesRecorded >= hdr->dwBufferLength) ReturnBuffer(MIM_LONGDATA, timeMs);
}

// Parses a byte stream whose state lives in members, so a message may be split between calls.
// Running status is expanded: 90 3C 64 3E 64 gives 0x00643C90 and then 0x00643E90.
void CMidiIn::DeliverBytes(const BYTE* data, size_t n, DWORD timeMs) {
  std::lock_guard<std::recursive_mutex> g(m_deliver);
  if (!m_started || m_closed) return;
  for (size_t i = 0; i < n; ++i) {
    BYTE b = data[i];
    if (b >= 0xF8) {   // real-time: anywhere, even inside system-exclusive data
      Call(MIM_DATA, b, timeMs - m_startMs);
      continue;
    }
    if (m_inSysex) {
      if (b < 0x80 || b == 0xF7) {
        // Every buffer completed here carries the time of the opening F0, not that of the piece
        // that filled it.
        SysexByte(b, m_sysexTime);
        if (b == 0xF7) m_inSysex = false;
        continue;
      }
      // A status byte ends the message early: hand back what arrived.
      m_inSysex = false;
      // The interrupting byte is not consumed: it goes on below and starts its own message.
      ReturnBuffer(MIM_LONGERROR, timeMs);
    }
    if (b == 0xF0) {
      m_inSysex = true;
      m_sysexTime = timeMs;
      m_status = 0;
      SysexByte(b, timeMs);
      continue;
    }
    if (b >= 0x80) {
      // A new status byte discards the data bytes of an unfinished message.
      m_have = 0;
      if (b >= 0xF0) {
        m_status = 0;   // system common ends running status
        // F6 has no data bytes and is complete at once. F4 and F5 leave m_status at 0, so data
        // after them is skipped.
        if (b == 0xF6) Call(MIM_DATA, b, timeMs - m_startMs);
        else if (b == 0xF1 || b == 0xF2 || b == 0xF3) m_status = b;
        continue;
      }
      m_status = b;
      continue;
    }
    if (!m_status) continue;   // data without status
    m_data[m_have++] = b;
    // F2 takes two data bytes, F1 and F3 one; program change (Cx) and channel pressure (Dx) take
    // one, the other channel messages two. So C5 07 becomes 0x000007C5.
    int need = (m_status >= 0xF0) ? (m_status == 0xF2 ? 2 : 1)
               : ((m_status & 0xF0) == 0xC0 || (m_status & 0xF0) == 0xD0) ? 1 : 2;
    if (m_have >= need) {
      DWORD msg = m_status | ((DWORD)m_data[0] << 8) | (need > 1 ? (DWORD)m_data[1] << 16 : 0);
      Call(MIM_DATA, msg, timeMs - m_startMs);
      m_have = 0;
      // A channel status stays for running status; a system common one serves a single message.
      if (m_status >= 0xF0) m_status = 0;
    }
  }
}

// Starting an input that already runs keeps its time origin.
MMRESULT CMidiIn::Start() {
  std::lock_guard<std::recursive_mutex> g(m_deliver);
  if (!m_started) m_startMs = timeGetTime();
  m_started = true;
  return MMSYSERR_NOERROR;
}

// Returns only the buffer of a system-exclusive message in progress; the other buffers stay queued
// for the next Start.
MMRESULT CMidiIn::Stop() {
  std::lock_guard<std::recursive_mutex> g(m_deliver);
  m_started = false;
  if (m_inSysex) {
    m_inSysex = false;
    ReturnBuffer(MIM_LONGDATA, timeGetTime());
  }
  return MMSYSERR_NOERROR;
}

// Unlike Stop, returns every queued buffer, unfilled ones with dwBytesRecorded 0, and forgets
// running status.
MMRESULT CMidiIn::Reset() {
  std::lock_guard<std::recursive_mutex> g(m_deliver);
  m_started = false;
  m_inSysex = false;
  m_status = 0;
  DWORD now = timeGetTime();
  while (HasBuffers()) ReturnBuffer(MIM_LONGDATA, now);
  return MMSYSERR_NOERROR;
}

MMRESULT CMidiIn::AddBuffer(LPMIDIHDR hdr) {
  if (!hdr || !hdr->lpData || !hdr->dwBufferLength) return MMSYSERR_INVALPARAM;
  if (!(hdr->dwFlags & MHDR_PREPARED)) return MIDIERR_UNPREPARED;
  if (hdr->dwFlags & MHDR_INQUEUE) return MIDIERR_STILLPLAYING;
  hdr->dwBytesRecorded = 0;
  // The flags are set before the header is queued, since a delivering thread may take it as soon
  // as it is in the list.
  hdr->dwFlags = (hdr->dwFlags & ~MHDR_DONE) | MHDR_INQUEUE;
  std::lock_guard<std::mutex> g(m_bufLock);
  m_buffers.push_back(hdr);
  return MMSYSERR_NOERROR;
}

bool CMidiIn::HasBuffers() {
  std::lock_guard<std::mutex> g(m_bufLock);
  return !m_buffers.empty();
}

// Taking m_deliver waits for a delivery running on another thread; after that Call stays silent.
void CMidiIn::Close() {
  std::lock_guard<std::recursive_mutex> g(m_deliver);
  m_closed = true;
}

}  // namespace mm

using namespace mm;

// ---- output ----

UINT midiOutGetNumDevs() { return (UINT)Table().outs.size(); }

MMRESULT midiOutGetDevCaps(UINT_PTR id, LPMIDIOUTCAPS caps, UINT size) {
  CTable& t = Table();
  if (!caps || size < sizeof(MIDIOUTCAPS)) return MMSYSERR_INVALPARAM;
  if (id == MIDI_MAPPER && !t.outs.empty()) {
    // The mapper plays through the first device.
    memset(caps, 0, sizeof(*caps));
    caps->wMid = 0xFFFF;
    CopyName(caps->szPname, "MIDI Mapper");
    caps->wTechnology = MOD_MAPPER;
    caps->wChannelMask = 0xFFFF;
    return MMSYSERR_NOERROR;
  }
  if (id >= t.outs.size()) return MMSYSERR_BADDEVICEID;
  memset(caps, 0, sizeof(*caps));
  caps->wMid = 0xFFFF;
  caps->wPid = (WORD)id;
  caps->vDriverVersion = 0x0100;
  CopyName(caps->szPname, t.outNames[id]);
  caps->wTechnology = t.outs[id].technology;
  caps->wChannelMask = 0xFFFF;
  return MMSYSERR_NOERROR;
}

MMRESULT midiOutOpen(LPHMIDIOUT out, UINT id, DWORD_PTR callback, DWORD_PTR instance, DWORD flags) {
  if (!out) return MMSYSERR_INVALPARAM;
  *out = nullptr;
  CTable& t = Table();
  // The id is replaced here, so midiOutGetID later reports 0 for an output opened through the
  // mapper.
  if (id == MIDI_MAPPER) id = t.outs.empty() ? id : 0;   // the mapper plays through the first device
  if (id >= t.outs.size()) return MMSYSERR_BADDEVICEID;
  DWORD kind = flags & 0x70000;
  if (kind != CALLBACK_NULL && kind != CALLBACK_FUNCTION) return MMSYSERR_INVALFLAG;
  auto o = std::make_shared<COut>();
  o->id = id;
  // The port is opened outside t.lock, so other control calls do not wait for the device.
  o->port = t.outs[id].open();
  if (!o->port) return MMSYSERR_ALLOCATED;
  if (kind == CALLBACK_FUNCTION) {
    o->cb = (LPMIDIOUTPROC)callback;
    o->instance = instance;
  }
  {
    std::lock_guard<std::mutex> g(t.lock);
    o->h = (HMIDIOUT)NewHandle(t, kOutKind);
    if (!o->h) return MMSYSERR_NOMEM;
    t.openOuts[(uintptr_t)o->h] = o;
    // The release store pairs with the acquire load in ReadOut: a sender that sees the pointer
    // also sees the finished record.
    t.outSlots[(uintptr_t)o->h & (kSlots - 1)].store(o.get(), std::memory_order_release);
  }
  *out = o->h;
  if (o->cb) o->cb(o->h, MOM_OPEN, o->instance, 0, 0);
  return MMSYSERR_NOERROR;
}

MMRESULT midiOutClose(HMIDIOUT h) {
  auto o = FindOut(h);
  if (!o) return MMSYSERR_INVALHANDLE;
  {
    std::lock_guard<std::mutex> g(o->pendingLock);
    // Long messages still held must first be given back, for instance by midiOutReset.
    if (!o->pending.empty()) return MIDIERR_STILLPLAYING;
  }
  CTable& t = Table();
  {
    std::lock_guard<std::mutex> g(t.lock);
    if (!t.openOuts.erase((uintptr_t)h)) return MMSYSERR_INVALHANDLE;   // closed meanwhile
    t.outSlots[(uintptr_t)h & (kSlots - 1)].store(nullptr, std::memory_order_release);
  }
  // A send that found the record may still be in its port: the port goes
  // (here, on the closing thread) only after it has left.
  t.outReaders.Synchronize();
  if (o->cb) o->cb(o->h, MOM_CLOSE, o->instance, 0, 0);
  return MMSYSERR_NOERROR;
}

// The send path, called from real-time threads: no lock of the control side,
// no allocation in this layer.
MMRESULT midiOutShortMsg(HMIDIOUT h, DWORD msg) {
  CTable& t = Table();
  CReaderEpoch::CRead read(t.outReaders);
  COut* o = ReadOut(t, h);
  if (!o) return MMSYSERR_INVALHANDLE;
  if (!(msg & 0x80)) return MMSYSERR_INVALPARAM;   // no running status on this call
  // The port reports no result, so success means only that the message was handed over.
  o->port->Short(msg);
  return MMSYSERR_NOERROR;
}

MMRESULT midiOutPrepareHeader(HMIDIOUT h, LPMIDIHDR hdr, UINT size) {
  if (!FindOut(h)) return MMSYSERR_INVALHANDLE;
  if (!hdr || size < sizeof(MIDIHDR) || !hdr->lpData) return MMSYSERR_INVALPARAM;
  hdr->dwFlags |= MHDR_PREPARED;
  return MMSYSERR_NOERROR;
}

MMRESULT midiOutUnprepareHeader(HMIDIOUT h, LPMIDIHDR hdr, UINT size) {
  if (!FindOut(h)) return MMSYSERR_INVALHANDLE;
  if (!hdr || size < sizeof(MIDIHDR)) return MMSYSERR_INVALPARAM;
  if (hdr->dwFlags & MHDR_INQUEUE) return MIDIERR_STILLPLAYING;
  hdr->dwFlags &= ~MHDR_PREPARED;
  return MMSYSERR_NOERROR;
}

MMRESULT midiOutLongMsg(HMIDIOUT h, LPMIDIHDR hdr, UINT size) {
  CTable& t = Table();
  CReaderEpoch::CRead read(t.outReaders);
  COut* o = ReadOut(t, h);
  if (!o) return MMSYSERR_INVALHANDLE;
  if (!hdr || size < sizeof(MIDIHDR)) return MMSYSERR_INVALPARAM;
  if (!(hdr->dwFlags & MHDR_PREPARED)) return MIDIERR_UNPREPARED;
  if (hdr->dwFlags & MHDR_INQUEUE) return MIDIERR_STILLPLAYING;
  hdr->dwFlags = (hdr->dwFlags & ~MHDR_DONE) | MHDR_INQUEUE;
  // True means the port is done with the data, and MOM_DONE is raised on this thread before the
  // call returns. Otherwise the header waits in pending for ReleasePending.
  if (o->port->Long((const BYTE*)hdr->lpData, hdr->dwBufferLength)) {
    MarkDone(*o, hdr);
  } else {
    std::lock_guard<std::mutex> g(o->pendingLock);
    o->pending.push_back(hdr);
  }
  return MMSYSERR_NOERROR;
}

MMRESULT midiOutReset(HMIDIOUT h) {
  auto o = FindOut(h);
  if (!o) return MMSYSERR_INVALHANDLE;
  ReleasePending(*o);
  o->port->Reset();
  return MMSYSERR_NOERROR;
}

MMRESULT midiOutCachePatches(HMIDIOUT h, UINT bank, LPPATCHARRAY patches, UINT flags) {
  if (!FindOut(h)) return MMSYSERR_INVALHANDLE;
  return MMSYSERR_NOTSUPPORTED;   // no device of this layer caches patches
}

MMRESULT midiOutCacheDrumPatches(HMIDIOUT h, UINT patch, LPKEYARRAY keys, UINT flags) {
  if (!FindOut(h)) return MMSYSERR_INVALHANDLE;
  return MMSYSERR_NOTSUPPORTED;
}

MMRESULT midiOutGetID(HMIDIOUT h, UINT* id) {
  auto o = FindOut(h);
  if (!o) return MMSYSERR_INVALHANDLE;
  if (!id) return MMSYSERR_INVALPARAM;
  *id = o->id;
  return MMSYSERR_NOERROR;
}

// ---- input ----

UINT midiInGetNumDevs() { return (UINT)Table().ins.size(); }

MMRESULT midiInGetDevCaps(UINT_PTR id, LPMIDIINCAPS caps, UINT size) {
  CTable& t = Table();
  if (!caps || size < sizeof(MIDIINCAPS)) return MMSYSERR_INVALPARAM;
  if (id >= t.ins.size()) return MMSYSERR_BADDEVICEID;
  memset(caps, 0, sizeof(*caps));
  caps->wMid = 0xFFFF;
  caps->wPid = (WORD)id;
  caps->vDriverVersion = 0x0100;
  CopyName(caps->szPname, t.inNames[id]);
  return MMSYSERR_NOERROR;
}

MMRESULT midiInOpen(LPHMIDIIN in, UINT id, DWORD_PTR callback, DWORD_PTR instance, DWORD flags) {
  if (!in) return MMSYSERR_INVALPARAM;
  *in = nullptr;
  CTable& t = Table();
  if (id >= t.ins.size()) return MMSYSERR_BADDEVICEID;
  DWORD kind = flags & 0x70000;
  if (kind != CALLBACK_NULL && kind != CALLBACK_FUNCTION) return MMSYSERR_INVALFLAG;
  HMIDIIN h;
  {
    std::lock_guard<std::mutex> g(t.lock);
    if (t.inOpen[id]) return MMSYSERR_ALLOCATED;
    // The device is reserved before its port is opened outside the lock, so a second open fails at
    // once; a failed open gives the reservation back below.
    t.inOpen[id] = true;
    h = (HMIDIIN)NewHandle(t, kInKind);
  }
  auto rec = std::make_shared<CIn>();
  rec->in = std::make_shared<CMidiIn>(h, id, kind == CALLBACK_FUNCTION ? (LPMIDIINPROC)callback : nullptr,
                                      instance);
  rec->port = t.ins[id].open(rec->in);
  std::lock_guard<std::mutex> g(t.lock);
  if (!rec->port) {
    t.inOpen[id] = false;
    return MMSYSERR_ALLOCATED;
  }
  t.openIns[(uintptr_t)h] = rec;
  *in = h;
  return MMSYSERR_NOERROR;
}

MMRESULT midiInClose(HMIDIIN h) {
  auto rec = FindIn(h);
  if (!rec) return MMSYSERR_INVALHANDLE;
  // Queued buffers block the close; midiInReset returns them.
  if (rec->in->HasBuffers()) return MIDIERR_STILLPLAYING;
  rec->in->Close();
  CTable& t = Table();
  std::lock_guard<std::mutex> g(t.lock);
  // rec still holds the record and is destroyed after g, so the port is never torn down here under
  // t.lock.
  t.openIns.erase((uintptr_t)h);
  t.inOpen[rec->in->Id()] = false;
  return MMSYSERR_NOERROR;
}

MMRESULT midiInStart(HMIDIIN h) {
  auto rec = FindIn(h);
  return rec ? rec->in->Start() : MMSYSERR_INVALHANDLE;
}

MMRESULT midiInStop(HMIDIIN h) {
  auto rec = FindIn(h);
  return rec ? rec->in->Stop() : MMSYSERR_INVALHANDLE;
}

MMRESULT midiInReset(HMIDIIN h) {
  auto rec = FindIn(h);
  return rec ? rec->in->Reset() : MMSYSERR_INVALHANDLE;
}

MMRESULT midiInPrepareHeader(HMIDIIN h, LPMIDIHDR hdr, UINT size) {
  if (!FindIn(h)) return MMSYSERR_INVALHANDLE;
  if (!hdr || size < sizeof(MIDIHDR) || !hdr->lpData) return MMSYSERR_INVALPARAM;
  hdr->dwFlags |= MHDR_PREPARED;
  return MMSYSERR_NOERROR;
}

MMRESULT midiInUnprepareHeader(HMIDIIN h, LPMIDIHDR hdr, UINT size) {
  if (!FindIn(h)) return MMSYSERR_INVALHANDLE;
  if (!hdr || size < sizeof(MIDIHDR)) return MMSYSERR_INVALPARAM;
  if (hdr->dwFlags & MHDR_INQUEUE) return MIDIERR_STILLPLAYING;
  hdr->dwFlags &= ~MHDR_PREPARED;
  return MMSYSERR_NOERROR;
}

MMRESULT midiInAddBuffer(HMIDIIN h, LPMIDIHDR hdr, UINT size) {
  auto rec = FindIn(h);
  if (!rec) return MMSYSERR_INVALHANDLE;
  if (size < sizeof(MIDIHDR)) return MMSYSERR_INVALPARAM;
  return rec->in->AddBuffer(hdr);
}

MMRESULT midiInGetID(HMIDIIN h, UINT* id) {
  auto rec = FindIn(h);
  if (!rec) return MMSYSERR_INVALHANDLE;
  if (!id) return MMSYSERR_INVALPARAM;
  *id = rec->in->Id();
  return MMSYSERR_NOERROR;
}

// Accepts either the name shown in the capabilities or the backend's own; the first match wins,
// and null or an unknown name gives -1.
int FmMidiFindOutDevice(const char* name) {
  CTable& t = Table();
  for (size_t i = 0; name && i < t.outs.size(); ++i)
    if (t.outNames[i] == name || t.outs[i].name == name) return (int)i;
  return -1;
}

int FmMidiFindInDevice(const char* name) {
  CTable& t = Table();
  for (size_t i = 0; name && i < t.ins.size(); ++i)
    if (t.inNames[i] == name || t.ins[i].name == name) return (int)i;
  return -1;
}

size_t FmMidiOpenHandleCount() {
  CTable& t = Table();
  std::lock_guard<std::mutex> g(t.lock);
  return t.openOuts.size() + t.openIns.size();
}

bool FmInRealtimeSection() { return mm::t_inRealtime; }
