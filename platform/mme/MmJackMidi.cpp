// The JACK MIDI backend: one JACK client "Fretmora" when a server runs. Each
// open device registers a MIDI port of that client; a device that stands for
// another client's port is connected to it on open. Output is placed at the
// frame one period after the moment it was sent, so that the spacing of
// messages is kept to the frame; input is stamped from its frame.
#include <jack/jack.h>
#include <jack/midiport.h>
#include <jack/ringbuffer.h>
#include <semaphore.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <chrono>
#include <mutex>
#include <thread>

#include "MmBackend.h"
#include "MmDevices.h"
#include "win32/Win32Time.h"

namespace mm {
namespace {

constexpr int kMaxPorts = 32;
constexpr size_t kRingBytes = 1 << 16;

struct CEventHead {
  uint64_t frame;
  uint32_t len;
};

struct CJackOutState {
  jack_port_t* port = nullptr;
  jack_ringbuffer_t* ring = nullptr;
  std::mutex writeLock;         // writers are application threads
  std::mutex framesLock;
  std::vector<uint64_t> placed; // filled outside the process thread
  jack_ringbuffer_t* placedRing = nullptr;   // frames placed, from the process thread
  uint32_t lastOffset = 0;
  UINT id = 0;
};

struct CJackInState {
  jack_port_t* port = nullptr;
  jack_ringbuffer_t* ring = nullptr;
  std::shared_ptr<CMidiIn> in;
  std::mutex framesLock;
  std::vector<uint64_t> received;
  UINT id = 0;
};

struct CJack {
  jack_client_t* client = nullptr;
  std::atomic<CJackOutState*> outs[kMaxPorts] = {};
  std::atomic<CJackInState*> ins[kMaxPorts] = {};
  std::atomic<uint64_t> cycles{0};
  sem_t inputReady;
  std::mutex lock;   // opening and closing
  std::vector<std::string> ownOutNames, ownInNames;   // by device id, "" for other layers' ids
  std::vector<UINT> outIds, inIds;
};

CJack& Jack() {
  static CJack* j = new CJack;
  return *j;
}

void CollectPlaced(CJackOutState* o) {
  uint64_t f;
  std::lock_guard<std::mutex> g(o->framesLock);
  while (jack_ringbuffer_read_space(o->placedRing) >= sizeof(f)) {
    jack_ringbuffer_read(o->placedRing, (char*)&f, sizeof(f));
    o->placed.push_back(f);
  }
}

int Process(jack_nframes_t nframes, void*) {
  CJack& j = Jack();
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
      CEventHead h{(uint64_t)cycleStart + ev.time, (uint32_t)ev.size};
      if (jack_ringbuffer_write_space(s->ring) < sizeof(h) + ev.size) continue;   // full: dropped
      jack_ringbuffer_write(s->ring, (const char*)&h, sizeof(h));
      jack_ringbuffer_write(s->ring, (const char*)ev.buffer, ev.size);
      gotInput = true;
    }
  }
  for (auto& slot : j.outs) {
    CJackOutState* s = slot.load(std::memory_order_acquire);
    if (!s) continue;
    void* buf = jack_port_get_buffer(s->port, nframes);
    jack_midi_clear_buffer(buf);
    uint32_t last = 0;
    for (;;) {
      CEventHead h;
      if (jack_ringbuffer_read_space(s->ring) < sizeof(h)) break;
      jack_ringbuffer_peek(s->ring, (char*)&h, sizeof(h));
      if (jack_ringbuffer_read_space(s->ring) < sizeof(h) + h.len) break;   // still being written
      int64_t off = (int64_t)(h.frame - (uint64_t)cycleStart);
      // Frame counters wrap at 32 bits; compare in that width.
      off = (int32_t)(uint32_t)off;
      if (off >= (int64_t)nframes) break;   // a later period
      uint32_t at = off < 0 ? 0 : (uint32_t)off;
      if (at < last) at = last;
      jack_ringbuffer_read_advance(s->ring, sizeof(h));
      jack_midi_data_t* dst = jack_midi_event_reserve(buf, at, h.len);
      if (dst) {
        jack_ringbuffer_read(s->ring, (char*)dst, h.len);
        uint64_t placed = (uint64_t)cycleStart + at;
        if (jack_ringbuffer_write_space(s->placedRing) >= sizeof(placed))
          jack_ringbuffer_write(s->placedRing, (const char*)&placed, sizeof(placed));
      } else {
        jack_ringbuffer_read_advance(s->ring, h.len);
      }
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
      for (;;) {
        CEventHead h;
        if (jack_ringbuffer_read_space(s->ring) < sizeof(h)) break;
        jack_ringbuffer_peek(s->ring, (char*)&h, sizeof(h));
        if (jack_ringbuffer_read_space(s->ring) < sizeof(h) + h.len) break;
        jack_ringbuffer_read_advance(s->ring, sizeof(h));
        std::vector<BYTE> bytes(h.len);
        jack_ringbuffer_read(s->ring, (char*)bytes.data(), h.len);
        // The message's age on JACK's clock, taken off our own clock's now.
        jack_time_t at = jack_frames_to_time(j.client, (jack_nframes_t)h.frame);
        jack_time_t now = jack_get_time();
        DWORD ageMs = now > at ? (DWORD)((now - at) / 1000) : 0;
        {
          std::lock_guard<std::mutex> fg(s->framesLock);
          s->received.push_back(h.frame);
        }
        s->in->DeliverBytes(bytes.data(), bytes.size(), timeGetTime() - ageMs);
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
    jack_port_unregister(j.client, m_s->port);
    jack_ringbuffer_free(m_s->ring);
    jack_ringbuffer_free(m_s->placedRing);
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
  void Put(const BYTE* data, size_t n) {
    CJack& j = Jack();
    CollectPlaced(m_s);
    CEventHead h{(uint64_t)jack_time_to_frames(j.client, jack_get_time()) + jack_get_buffer_size(j.client),
                 (uint32_t)n};
    std::lock_guard<std::mutex> g(m_s->writeLock);
    if (jack_ringbuffer_write_space(m_s->ring) < sizeof(h) + n) return;   // the server has stalled: dropped
    jack_ringbuffer_write(m_s->ring, (const char*)&h, sizeof(h));
    jack_ringbuffer_write(m_s->ring, (const char*)data, n);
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
    jack_ringbuffer_free(m_s->ring);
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
  s->ring = jack_ringbuffer_create(kRingBytes);
  s->placedRing = jack_ringbuffer_create(1 << 14);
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
  s->ring = jack_ringbuffer_create(kRingBytes);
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

}  // namespace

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
    if (s && s->id == id) {
      CollectPlaced(s);
      std::lock_guard<std::mutex> fg(s->framesLock);
      std::vector<uint64_t> out;
      out.swap(s->placed);
      return out;
    }
  }
  return {};
}

std::vector<uint64_t> FmJackTakeInFrames(UINT id) {
  CJack& j = Jack();
  std::lock_guard<std::mutex> g(j.lock);
  for (auto& slot : j.ins) {
    CJackInState* s = slot.load();
    if (s && s->id == id) {
      std::lock_guard<std::mutex> fg(s->framesLock);
      std::vector<uint64_t> out;
      out.swap(s->received);
      return out;
    }
  }
  return {};
}
