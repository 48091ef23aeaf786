// The ALSA sequencer backend: one sequencer client "Fretmora" for the whole
// process. Each device the application opens gets its own port of that client;
// a device that stands for another program's port is connected to it on open.
// Output ports and the general "In" port are subscribable by other programs;
// an input port that stands for another program's port is not exported.
#include <alsa/asoundlib.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <mutex>
#include <thread>

#include "MmBackend.h"
#include "win32/Win32Time.h"

namespace mm {
namespace {

// State shared by all ports and the input thread. lock guards the maps and threadStarted as well
// as the handle.
struct CAlsaClient {
  snd_seq_t* seq = nullptr;
  int client = -1;
  std::mutex lock;   // alsa-lib's handle is not safe to use from two threads at once
  std::map<int, std::shared_ptr<CMidiIn>> inputs;   // by our port number
  // By our port number, like inputs. An entry is null when its decoder could not be created.
  std::map<int, snd_midi_event_t*> decoders;
  bool threadStarted = false;
};

// The object is never destroyed, so the detached input thread can go on using it while the process
// exits.
CAlsaClient& Client() {
  static CAlsaClient* c = new CAlsaClient;
  return *c;
}

// Serves every input port and never returns. Each round waits for the sequencer, then drains all
// pending events and hands each to the CMidiIn of the port it was sent to.
void InputThread() {
  CAlsaClient& c = Client();
  for (;;) {
    int n;
    {
      std::lock_guard<std::mutex> g(c.lock);
      n = snd_seq_poll_descriptors_count(c.seq, POLLIN);
    }
    // At least one element, so that data() is usable even when the count is 0 or negative.
    std::vector<pollfd> fds(n > 0 ? n : 1);
    {
      std::lock_guard<std::mutex> g(c.lock);
      n = snd_seq_poll_descriptors(c.seq, fds.data(), (unsigned)fds.size(), POLLIN);
    }
    // Waits without the lock, so other threads can send, open and close ports meanwhile. After 200
    // ms without data the descriptors are fetched again.
    if (poll(fds.data(), n, 200) <= 0) continue;
    for (;;) {
      // This shared reference keeps the handle alive through the delivery below, even if its port
      // is closed once the lock is released.
      std::shared_ptr<CMidiIn> in;
      BYTE buf[256];
      long len = 0;
      std::vector<BYTE> sysex;
      {
        std::lock_guard<std::mutex> g(c.lock);
        snd_seq_event_t* ev = nullptr;
        // The handle is opened non-blocking, so an empty queue gives an error here and ends the
        // drain.
        if (snd_seq_event_input(c.seq, &ev) < 0 || !ev) break;
        auto it = c.inputs.find(ev->dest.port);
        // The port has no input registered, for example because it was just closed; the event is
        // dropped.
        if (it == c.inputs.end()) continue;
        in = it->second;
        if (ev->type == SND_SEQ_EVENT_SYSEX) {
          const BYTE* p = (const BYTE*)ev->data.ext.ptr;
          // The event points into alsa-lib's own buffer, which the next read may reuse, so the
          // bytes are copied while the lock is held.
          sysex.assign(p, p + ev->data.ext.len);
        } else {
          snd_midi_event_t* dec = c.decoders[ev->dest.port];
          len = dec ? snd_midi_event_decode(dec, buf, sizeof(buf), ev) : 0;
        }
      }
      // Delivery happens after the lock is released. The application's callback may send MIDI,
      // which takes the same non-recursive lock and would otherwise deadlock.
      DWORD now = timeGetTime();
      if (!sysex.empty()) in->DeliverBytes(sysex.data(), sysex.size(), now);
      else if (len > 0) in->DeliverBytes(buf, (size_t)len, now);
    }
  }
}

// Returns the new port's number or a negative error. It takes the lock itself, so the caller must
// not hold it.
int MakePort(const std::string& name, unsigned caps) {
  CAlsaClient& c = Client();
  std::lock_guard<std::mutex> g(c.lock);
  return snd_seq_create_simple_port(c.seq, name.c_str(), caps,
                                    SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
}

// Owns the port number it is given and deletes that port when destroyed.
class CAlsaOut : public COutPort {
public:
  CAlsaOut(int port) : m_port(port) { snd_midi_event_new(256, &m_enc); }
  ~CAlsaOut() override {
    CAlsaClient& c = Client();
    std::lock_guard<std::mutex> g(c.lock);
    snd_seq_delete_simple_port(c.seq, m_port);
    if (m_enc) snd_midi_event_free(m_enc);
  }
  // The status is the lowest byte: 0x007F3C90 becomes 90 3C 7F, and the encoder completes an event
  // at the third byte. For 0x000005C0 only C0 05 is fed, because ShortLength gives 2.
  void Short(DWORD msg) override {
    BYTE b[3] = {(BYTE)msg, (BYTE)(msg >> 8), (BYTE)(msg >> 16)};
    size_t n = ShortLength(b[0]);
    CAlsaClient& c = Client();
    std::lock_guard<std::mutex> g(c.lock);
    if (!m_enc) return;
    // Drops any partial message or running status left from an earlier call.
    snd_midi_event_reset_encode(m_enc);
    for (size_t i = 0; i < n; ++i) {
      snd_seq_event_t ev;
      snd_seq_ev_clear(&ev);
      if (snd_midi_event_encode_byte(m_enc, b[i], &ev) == 1) Send(ev);
    }
  }
  // System-exclusive data bypasses the encoder. The event only refers to the caller's bytes, and
  // the direct output passes them on before the call returns, so the buffer isn't kept.
  bool Long(const BYTE* data, size_t n) override {
    snd_seq_event_t ev;
    snd_seq_ev_clear(&ev);
    snd_seq_ev_set_sysex(&ev, (unsigned)n, (void*)data);
    CAlsaClient& c = Client();
    std::lock_guard<std::mutex> g(c.lock);
    Send(ev);
    return true;
  }

private:
  // The caller holds the lock. The event goes to whoever is subscribed to the port, with no queue
  // and no output buffering in between.
  void Send(snd_seq_event_t& ev) {
    snd_seq_ev_set_source(&ev, m_port);
    snd_seq_ev_set_subs(&ev);
    snd_seq_ev_set_direct(&ev);
    snd_seq_event_output_direct(Client().seq, &ev);
  }
  int m_port;
  snd_midi_event_t* m_enc = nullptr;
};

// Registers a port with the input thread for as long as it lives.
class CAlsaIn : public CInPort {
public:
  CAlsaIn(int port, std::shared_ptr<CMidiIn> in) : m_port(port) {
    CAlsaClient& c = Client();
    std::lock_guard<std::mutex> g(c.lock);
    snd_midi_event_t* dec = nullptr;
    // Turns running status off in the decoder, so each decoded message carries its own status
    // byte.
    if (snd_midi_event_new(256, &dec) == 0) snd_midi_event_no_status(dec, 1);
    c.decoders[port] = dec;
    c.inputs[port] = std::move(in);
    // The first input opened starts the one thread that serves all later ones. The flag is tested
    // under the lock, so two opens can't start two.
    if (!c.threadStarted) {
      c.threadStarted = true;
      std::thread(InputThread).detach();
    }
  }
  // Once the map entry is gone the thread finds no target for this port. A delivery already under
  // way may still finish on its own reference.
  ~CAlsaIn() override {
    CAlsaClient& c = Client();
    std::lock_guard<std::mutex> g(c.lock);
    c.inputs.erase(m_port);
    if (c.decoders[m_port]) snd_midi_event_free(c.decoders[m_port]);
    c.decoders.erase(m_port);
    snd_seq_delete_simple_port(c.seq, m_port);
  }

private:
  int m_port;
};

// Puts the client's name in front unless the port's name already begins with it: "Synth" with
// "Out" gives "Synth: Out", while "Synth MIDI 1" stays as it is.
std::string PortDeviceName(const char* client, const char* port) {
  std::string name = port;
  if (name.rfind(client, 0) != 0) name = std::string(client) + ": " + port;
  return name;
}

}  // namespace

// Opens the client and lists the devices. Without access to the sequencer it adds none. Ports are
// created only when a device's open function runs.
void AddAlsaDevices(std::vector<COutDevice>& outs, std::vector<CInDevice>& ins) {
  if (access("/dev/snd/seq", R_OK | W_OK) != 0) return;
  CAlsaClient& c = Client();
  if (snd_seq_open(&c.seq, "default", SND_SEQ_OPEN_DUPLEX, SND_SEQ_NONBLOCK) < 0) {
    c.seq = nullptr;
    return;
  }
  snd_seq_set_client_name(c.seq, "Fretmora");
  c.client = snd_seq_client_id(c.seq);

  // Our own ports for other programs to connect to.
  outs.push_back({"ALSA Sequencer Out", MOD_MIDIPORT, [] {
                    // Capabilities are seen from the other program's side: it reads from our
                    // output port and writes to our input port.
                    int p = MakePort("Out", SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ);
                    return p < 0 ? nullptr : std::unique_ptr<COutPort>(new CAlsaOut(p));
                  }});
  ins.push_back({"ALSA Sequencer In", [](std::shared_ptr<CMidiIn> in) {
                   int p = MakePort("In", SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE);
                   return p < 0 ? nullptr : std::unique_ptr<CInPort>(new CAlsaIn(p, std::move(in)));
                 }});

  // The system's other ports, each a device of its own.
  snd_seq_client_info_t* ci;
  snd_seq_port_info_t* pi;
  snd_seq_client_info_alloca(&ci);
  snd_seq_port_info_alloca(&pi);
  // The queries return the next number after the one set, so -1 makes client 0 the first
  // candidate; the ports below start the same way.
  snd_seq_client_info_set_client(ci, -1);
  while (snd_seq_query_next_client(c.seq, ci) >= 0) {
    int client = snd_seq_client_info_get_client(ci);
    // Leaves out our own client and the sequencer's system client, whose ports aren't MIDI
    // devices.
    if (client == c.client || client == SND_SEQ_CLIENT_SYSTEM) continue;
    snd_seq_port_info_set_client(pi, client);
    snd_seq_port_info_set_port(pi, -1);
    while (snd_seq_query_next_port(c.seq, pi) >= 0) {
      unsigned caps = snd_seq_port_info_get_capability(pi);
      if (caps & SND_SEQ_PORT_CAP_NO_EXPORT) continue;
      int port = snd_seq_port_info_get_port(pi);
      std::string name = PortDeviceName(snd_seq_client_info_get_name(ci), snd_seq_port_info_get_name(pi));
      // A device needs both the access right and the right to subscribe. A port that offers both
      // directions appears in both lists.
      if ((caps & SND_SEQ_PORT_CAP_WRITE) && (caps & SND_SEQ_PORT_CAP_SUBS_WRITE)) {
        // Captures plain numbers and a copy of the name, because ci and pi are reused by the loop
        // and are gone when this function returns.
        outs.push_back({name, MOD_MIDIPORT, [client, port, name] {
                          int p = MakePort(name, SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ);
                          if (p < 0) return std::unique_ptr<COutPort>();
                          {
                            // Locked only now, since MakePort has already taken and released the
                            // same lock.
                            std::lock_guard<std::mutex> g(Client().lock);
                            snd_seq_connect_to(Client().seq, p, client, port);
                          }
                          return std::unique_ptr<COutPort>(new CAlsaOut(p));
                        }});
      }
      if ((caps & SND_SEQ_PORT_CAP_READ) && (caps & SND_SEQ_PORT_CAP_SUBS_READ)) {
        // The port that listens to another program's port is ours alone: no
        // third program may connect to it, so what arrives there is that
        // device's (the general "In" port stays open to all).
        ins.push_back({name, [client, port, name](std::shared_ptr<CMidiIn> in) {
                         int p = MakePort(name, SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE |
                                                    SND_SEQ_PORT_CAP_NO_EXPORT);
                         if (p < 0) return std::unique_ptr<CInPort>();
                         {
                           // The connection is made before the CAlsaIn exists; an event arriving
                           // in between finds no registered input and is dropped.
                           std::lock_guard<std::mutex> g(Client().lock);
                           snd_seq_connect_from(Client().seq, p, client, port);
                         }
                         return std::unique_ptr<CInPort>(new CAlsaIn(p, std::move(in)));
                       }});
      }
    }
  }
}

}  // namespace mm
