// The JACK MIDI backend: one JACK client "Fretmora" when a server runs. Each
// open device registers a MIDI port of that client; a device that stands for
// another client's port is connected to it on open. Output is placed at the
// frame one period after the moment it was sent, so that the spacing of
// messages is kept to the frame; input is stamped from its frame.
//
// Memory is fixed when a port opens: output goes through a bounded lock-free
// ring with many writers and the process thread as its reader, input through
// one from the process thread to the delivery thread, and the frames that
// tests read are kept in bounded rings too (the newest are dropped when
// nobody reads them).
#include <jack/jack.h>
#include <jack/midiport.h>
#include <semaphore.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>

#include "MmBackend.h"
#include "MmDevices.h"
#include "win32/Win32Time.h"

namespace mm {
namespace {

constexpr int kMaxPorts = 32;
constexpr size_t kFrameRecordSlots = 2048;   // frames kept for the test hooks
constexpr size_t kMaxMessage = 1 << 15;       // longer messages are dropped

// Messages stamped with a frame. Any thread may write (the timer thread, the
// application's threads, the process thread); one thread alone reads.
// Each message takes one or more consecutive slots, claimed at once; a slot
// carries the position it was written for, so that the reader takes a
// message only when it is complete and writers never wait for each other.
class CMidiRing {
public:
  explicit CMidiRing(size_t slots) : m_mask(slots - 1), m_slots(new CSlot[slots]) {
    for (size_t i = 0; i < slots; ++i) m_slots[i].seq.store(i, std::memory_order_relaxed);
  }

  // False when the ring is full (the server has stalled) or the message too long.
  bool Push(uint32_t frame, const BYTE* data, size_t n) {
    size_t k = Slots(n);
    if (!n || n > kMaxMessage || k > (m_mask + 1) / 2) return false;
    uint64_t pos = m_head.load(std::memory_order_relaxed);
    for (;;) {
      // The reader frees slots in order: the last one free means all are.
      uint64_t seq = m_slots[(pos + k - 1) & m_mask].seq.load(std::memory_order_acquire);
      int64_t diff = (int64_t)(seq - (pos + k - 1));
      if (diff == 0) {
        if (m_head.compare_exchange_weak(pos, pos + k, std::memory_order_relaxed)) break;
      } else if (diff < 0) {
        return false;
      } else {
        pos = m_head.load(std::memory_order_relaxed);
      }
    }
    CSlot& first = m_slots[pos & m_mask];
    uint32_t len = (uint32_t)n;
    memcpy(first.bytes, &frame, 4);
    memcpy(first.bytes + 4, &len, 4);
    size_t done = std::min(n, kFirstData);
    memcpy(first.bytes + 8, data, done);
    for (size_t i = 1; i < k; ++i) {
      CSlot& c = m_slots[(pos + i) & m_mask];
      size_t part = std::min(n - done, sizeof c.bytes);
      memcpy(c.bytes, data + done, part);
      done += part;
      c.seq.store(pos + i + 1, std::memory_order_release);
    }
    first.seq.store(pos + 1, std::memory_order_release);   // last: the message is whole
    return true;
  }

  // Reader: the oldest whole message's frame and length.
  bool Front(uint32_t* frame, uint32_t* len) {
    CSlot& first = m_slots[m_tail & m_mask];
    if (first.seq.load(std::memory_order_acquire) != m_tail + 1) return false;
    memcpy(frame, first.bytes, 4);
    memcpy(len, first.bytes + 4, 4);
    return true;
  }

  // Reader: copies the front message (when dst is not null) and frees it.
  void Pop(BYTE* dst) {
    CSlot& first = m_slots[m_tail & m_mask];
    uint32_t n;
    memcpy(&n, first.bytes + 4, 4);
    size_t k = Slots(n);
    size_t done = std::min<size_t>(n, kFirstData);
    if (dst) memcpy(dst, first.bytes + 8, done);
    for (size_t i = 1; i < k; ++i) {
      CSlot& c = m_slots[(m_tail + i) & m_mask];
      size_t part = std::min(n - done, sizeof c.bytes);
      if (dst) memcpy(dst + done, c.bytes, part);
      done += part;
      c.seq.store(m_tail + i + m_mask + 1, std::memory_order_release);
    }
    first.seq.store(m_tail + m_mask + 1, std::memory_order_release);
    m_tail += k;
  }

private:
  struct CSlot {
    std::atomic<uint64_t> seq;
    BYTE bytes[24];
  };
  static constexpr size_t kFirstData = 16;   // after the frame and the length
  static size_t Slots(size_t n) { return n <= kFirstData ? 1 : 1 + (n - kFirstData + 23) / 24; }

  size_t m_mask;
  std::unique_ptr<CSlot[]> m_slots;
  alignas(64) std::atomic<uint64_t> m_head{0};
  alignas(64) uint64_t m_tail = 0;   // the reader's own
};

struct CJackOutState {
  jack_port_t* port = nullptr;
  std::unique_ptr<CMidiRing> ring;
  std::unique_ptr<CMidiRing> placed;   // frames placed, by the process thread, for the test hook
  UINT id = 0;
};

struct CJackInState {
  jack_port_t* port = nullptr;
  std::unique_ptr<CMidiRing> ring;
  std::shared_ptr<CMidiIn> in;
  std::unique_ptr<CMidiRing> received;   // frames received, by the delivery thread, for the test hook
  UINT id = 0;
};

// Ring sizes follow the server's period: room for several periods of very
// dense MIDI (a message every frame), and never less than 64 KB.
size_t RingSlots(jack_client_t* client) {
  size_t want = std::max<size_t>(2048, 8 * (size_t)jack_get_buffer_size(client));
  size_t n = 1;
  while (n < want) n <<= 1;
  return n;
}

// A frame into a bounded record; dropped when the record is full.
void RecordFrame(CMidiRing& r, jack_nframes_t frame) {
  const BYTE mark = 0;
  r.Push(frame, &mark, 1);
}

std::vector<uint64_t> TakeFrames(CMidiRing& r) {
  std::vector<uint64_t> out;
  uint32_t frame, len;
  while (r.Front(&frame, &len)) {
    r.Pop(nullptr);
    out.push_back(frame);
  }
  return out;
}

struct CJack {
  jack_client_t* client = nullptr;
  std::atomic<CJackOutState*> outs[kMaxPorts] = {};
  std::atomic<CJackInState*> ins[kMaxPorts] = {};
  std::atomic<uint64_t> cycles{0};
  sem_t inputReady;
  std::mutex lock;   // opening and closing
  std::vector<std::string> ownOutNames, ownInNames;   // by device id, "" for other layers' ids
  std::vector<UINT> outIds, inIds;
  BYTE delivery[kMaxMessage];   // the delivery thread's buffer
};

CJack& Jack() {
  static CJack* j = new CJack;
  return *j;
}

// Cycles this client began more than a period after the cycle's first frame
// by the server's clock: its devices' frames were late there (a test about
// positions knows when its run was not clean).
std::atomic<unsigned> g_lateCycles{0};

int Process(jack_nframes_t nframes, void*) {
  CRealtimeSection rt;
  CJack& j = Jack();
  if ((int32_t)(jack_frame_time(j.client) - jack_last_frame_time(j.client)) > (int32_t)nframes)
    g_lateCycles.fetch_add(1, std::memory_order_relaxed);
  JackWaveProcess(nframes);
  jack_nframes_t cycleStart = jack_last_frame_time(j.client);
  bool gotInput = false;
  for (auto& slot : j.ins) {
    CJackInState* s = slot.load(std::memory_order_acquire);
    if (!s) continue;
    void* buf = jack_port_get_buffer(s->port, nframes);
    uint32_t n = jack_midi_get_event_count(buf);
    for (uint32_t i = 0; i < n; ++i) {
      jack_midi_event_t ev;
      if (jack_midi_event_get(&ev, buf, i) != 0) continue;
      // A full ring drops the message.
      if (s->ring->Push(cycleStart + ev.time, ev.buffer, ev.size)) gotInput = true;
    }
  }
  for (auto& slot : j.outs) {
    CJackOutState* s = slot.load(std::memory_order_acquire);
    if (!s) continue;
    void* buf = jack_port_get_buffer(s->port, nframes);
    jack_midi_clear_buffer(buf);
    uint32_t last = 0;
    uint32_t frame, len;
    while (s->ring->Front(&frame, &len)) {
      // Frame counters wrap at 32 bits; compare in that width.
      int64_t off = (int32_t)(frame - cycleStart);
      if (off >= (int64_t)nframes) break;   // a later period
      uint32_t at = off < 0 ? 0 : (uint32_t)off;
      if (at < last) at = last;
      jack_midi_data_t* dst = jack_midi_event_reserve(buf, at, len);
      s->ring->Pop(dst);   // no room in the period's buffer: dropped
      if (dst) RecordFrame(*s->placed, cycleStart + at);
      last = at;
    }
  }
  j.cycles.fetch_add(1, std::memory_order_release);
  if (gotInput) sem_post(&j.inputReady);
  return 0;
}

void DeliveryThread() {
  CJack& j = Jack();
  for (;;) {
    timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    ts.tv_nsec += 100000000;
    if (ts.tv_nsec >= 1000000000) {
      ts.tv_sec++;
      ts.tv_nsec -= 1000000000;
    }
    sem_timedwait(&j.inputReady, &ts);
    std::lock_guard<std::mutex> g(j.lock);
    if (!j.client) return;   // closed at exit
    for (auto& slot : j.ins) {
      CJackInState* s = slot.load(std::memory_order_acquire);
      if (!s) continue;
      uint32_t frame, len;
      while (s->ring->Front(&frame, &len)) {
        s->ring->Pop(j.delivery);   // the ring takes no message longer than the buffer
        // The message's age on JACK's clock, taken off our own clock's now.
        jack_time_t at = jack_frames_to_time(j.client, frame);
        jack_time_t now = jack_get_time();
        DWORD ageMs = now > at ? (DWORD)((now - at) / 1000) : 0;
        RecordFrame(*s->received, frame);
        s->in->DeliverBytes(j.delivery, len, timeGetTime() - ageMs);
      }
    }
  }
}

// Waits until the process thread can no longer see a slot just cleared.
void WaitCycles() {
  CJack& j = Jack();
  uint64_t start = j.cycles.load();
  for (int i = 0; i < 200 && j.cycles.load() < start + 2; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

class CJackOut : public COutPort {
public:
  CJackOut(CJackOutState* s, int slot) : m_s(s), m_slot(slot) {}
  ~CJackOut() override {
    CJack& j = Jack();
    j.outs[m_slot].store(nullptr);
    WaitCycles();
    std::lock_guard<std::mutex> g(j.lock);   // the test hook is not reading
    jack_port_unregister(j.client, m_s->port);
    delete m_s;
  }
  void Short(DWORD msg) override {
    BYTE b[3] = {(BYTE)msg, (BYTE)(msg >> 8), (BYTE)(msg >> 16)};
    size_t n = ShortLength(b[0]);
    Put(b, n);
  }
  bool Long(const BYTE* data, size_t n) override {
    Put(data, n);
    return true;
  }
  CJackOutState* State() { return m_s; }

private:
  // Any thread, the real-time ones among them: no lock, no allocation. A
  // full ring (the server has stalled) drops the message.
  void Put(const BYTE* data, size_t n) {
    CJack& j = Jack();
    jack_nframes_t frame = jack_time_to_frames(j.client, jack_get_time()) + jack_get_buffer_size(j.client);
    m_s->ring->Push(frame, data, n);
  }
  CJackOutState* m_s;
  int m_slot;
};

class CJackIn : public CInPort {
public:
  CJackIn(CJackInState* s, int slot) : m_s(s), m_slot(slot) {}
  ~CJackIn() override {
    CJack& j = Jack();
    j.ins[m_slot].store(nullptr);
    WaitCycles();
    std::lock_guard<std::mutex> g(j.lock);   // the delivery thread is not inside it
    jack_port_unregister(j.client, m_s->port);
    delete m_s;
  }

private:
  CJackInState* m_s;
  int m_slot;
};

std::unique_ptr<COutPort> OpenOut(UINT id, const std::string& portName, const std::string& connectTo) {
  CJack& j = Jack();
  std::lock_guard<std::mutex> g(j.lock);
  int slot = -1;
  for (int i = 0; i < kMaxPorts; ++i)
    if (!j.outs[i].load()) {
      slot = i;
      break;
    }
  if (slot < 0) return nullptr;
  jack_port_t* port = jack_port_register(j.client, portName.c_str(), JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
  if (!port) return nullptr;
  auto* s = new CJackOutState;
  s->port = port;
  s->id = id;
  s->ring = std::make_unique<CMidiRing>(RingSlots(j.client));
  s->placed = std::make_unique<CMidiRing>(kFrameRecordSlots);
  j.outs[slot].store(s, std::memory_order_release);
  if (!connectTo.empty()) jack_connect(j.client, jack_port_name(port), connectTo.c_str());
  return std::unique_ptr<COutPort>(new CJackOut(s, slot));
}

std::unique_ptr<CInPort> OpenIn(UINT id, const std::string& portName, const std::string& connectFrom,
                                std::shared_ptr<CMidiIn> in) {
  CJack& j = Jack();
  std::lock_guard<std::mutex> g(j.lock);
  int slot = -1;
  for (int i = 0; i < kMaxPorts; ++i)
    if (!j.ins[i].load()) {
      slot = i;
      break;
    }
  if (slot < 0) return nullptr;
  jack_port_t* port = jack_port_register(j.client, portName.c_str(), JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
  if (!port) return nullptr;
  auto* s = new CJackInState;
  s->port = port;
  s->id = id;
  s->in = std::move(in);
  s->ring = std::make_unique<CMidiRing>(RingSlots(j.client));
  s->received = std::make_unique<CMidiRing>(kFrameRecordSlots);
  j.ins[slot].store(s, std::memory_order_release);
  if (!connectFrom.empty()) jack_connect(j.client, connectFrom.c_str(), jack_port_name(port));
  return std::unique_ptr<CInPort>(new CJackIn(s, slot));
}

// Sanitised short names for our own ports.
std::string ShortName(const std::string& full) {
  std::string s;
  for (char c : full) s += (c == ':' || c == ' ') ? '_' : c;
  return s;
}

// At exit the client leaves the server, so that the server (and its other
// clients) see our ports go, and the library's own memory is released.
// A busy or departing server may never answer the close: the process does
// not wait for it longer than a moment, and then simply goes (the server
// drops a client whose process ended). The client record is never freed, so
// a close still under way touches nothing that exit destroys.
struct CJackClose {
  ~CJackClose() {
    if (!Jack().client) return;
    auto* done = new std::atomic<bool>(false);
    std::thread closer([done] {
      CJack& j = Jack();
      {
        std::lock_guard<std::mutex> g(j.lock);
        if (j.client) {
          jack_deactivate(j.client);
          jack_client_close(j.client);
          j.client = nullptr;
        }
      }
      done->store(true);
    });
    for (int i = 0; i < 300 && !done->load(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (done->load()) {
      closer.join();
      delete done;
    } else {
      closer.detach();   // still waiting on the server; 'done' stays with it
    }
  }
} g_jackClose;

// Cycles the server reported as missed: a test about frames knows when its
// run was not clean.
std::atomic<unsigned> g_xruns{0};
int OnXrun(void*) {
  g_xruns.fetch_add(1, std::memory_order_relaxed);
  JackWaveXrun();
  return 0;
}

}  // namespace

jack_client_t* JackClient() {
  midiOutGetNumDevs();   // the client opens with the MIDI device list
  return Jack().client;
}

void AddJackDevices(std::vector<COutDevice>& outs, std::vector<CInDevice>& ins) {
  // FRETMORA_NO_JACK set to anything but "0" keeps the process off the JACK
  // server (many test programs at once would otherwise all join it).
  if (const char* off = getenv("FRETMORA_NO_JACK"); off && *off && std::strcmp(off, "0") != 0) return;
  CJack& j = Jack();
  jack_status_t status;
  j.client = jack_client_open("Fretmora", JackNoStartServer, &status);
  if (!j.client) return;
  sem_init(&j.inputReady, 0, 0);
  jack_set_process_callback(j.client, Process, nullptr);
  jack_set_xrun_callback(j.client, OnXrun, nullptr);
  if (jack_activate(j.client) != 0) {
    jack_client_close(j.client);
    j.client = nullptr;
    return;
  }
  std::thread(DeliveryThread).detach();
  std::string me = jack_get_client_name(j.client);

  auto addOut = [&](const std::string& device, const std::string& port, const std::string& to) {
    UINT id = (UINT)outs.size();
    if (j.ownOutNames.size() <= id) j.ownOutNames.resize(id + 1);
    j.ownOutNames[id] = me + ":" + port;
    outs.push_back({device, MOD_MIDIPORT, [id, port, to] { return OpenOut(id, port, to); }});
  };
  auto addIn = [&](const std::string& device, const std::string& port, const std::string& from) {
    UINT id = (UINT)ins.size();
    if (j.ownInNames.size() <= id) j.ownInNames.resize(id + 1);
    j.ownInNames[id] = me + ":" + port;
    ins.push_back({device, [id, port, from](std::shared_ptr<CMidiIn> in) { return OpenIn(id, port, from, std::move(in)); }});
  };
  addOut("JACK MIDI Out", "midi_out", "");
  addIn("JACK MIDI In", "midi_in", "");

  // Other clients' MIDI ports.
  if (const char** ports = jack_get_ports(j.client, nullptr, JACK_DEFAULT_MIDI_TYPE, JackPortIsInput)) {
    for (int i = 0; ports[i]; ++i)
      if (std::string(ports[i]).rfind(me + ":", 0) != 0) addOut(ports[i], "to_" + ShortName(ports[i]), ports[i]);
    jack_free(ports);
  }
  if (const char** ports = jack_get_ports(j.client, nullptr, JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput)) {
    for (int i = 0; ports[i]; ++i)
      if (std::string(ports[i]).rfind(me + ":", 0) != 0) addIn(ports[i], "from_" + ShortName(ports[i]), ports[i]);
    jack_free(ports);
  }
}

}  // namespace mm

using namespace mm;

DWORD FmJackSampleRate() {
  midiOutGetNumDevs();   // the backend starts with the device list
  return Jack().client ? jack_get_sample_rate(Jack().client) : 0;
}

unsigned FmJackXrunCount() { return g_xruns.load(std::memory_order_relaxed); }
unsigned FmJackLateCycleCount() { return g_lateCycles.load(std::memory_order_relaxed); }

std::string FmJackOutPortName(UINT id) {
  midiOutGetNumDevs();
  CJack& j = Jack();
  return id < j.ownOutNames.size() ? j.ownOutNames[id] : std::string();
}

std::string FmJackInPortName(UINT id) {
  midiOutGetNumDevs();
  CJack& j = Jack();
  return id < j.ownInNames.size() ? j.ownInNames[id] : std::string();
}

bool FmJackConnect(const std::string& from, const std::string& to) {
  midiOutGetNumDevs();
  CJack& j = Jack();
  if (!j.client) return false;
  int r = jack_connect(j.client, from.c_str(), to.c_str());
  return r == 0 || r == EEXIST;
}

std::vector<uint64_t> FmJackTakeOutFrames(UINT id) {
  CJack& j = Jack();
  std::lock_guard<std::mutex> g(j.lock);
  for (auto& slot : j.outs) {
    CJackOutState* s = slot.load();
    if (s && s->id == id) return TakeFrames(*s->placed);
  }
  return {};
}

std::vector<uint64_t> FmJackTakeInFrames(UINT id) {
  CJack& j = Jack();
  std::lock_guard<std::mutex> g(j.lock);
  for (auto& slot : j.ins) {
    CJackInState* s = slot.load();
    if (s && s->id == id) return TakeFrames(*s->received);
  }
  return {};
}
