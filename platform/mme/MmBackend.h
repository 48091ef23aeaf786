// Inside the device layer: what a backend offers and how input reaches the
// handle that an application opened.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "MmSystem.h"

namespace mm {

// Lets real-time threads read tables that the control side changes, without
// a lock and without allocating. A reader brackets its use of a published
// pointer with Enter and Leave; the control side unpublishes a pointer
// (stores null or a replacement), then calls Synchronize, and frees what it
// unpublished once that returns: no reader can still hold it.
class CReaderEpoch {
public:
  class CRead {
  public:
    explicit CRead(CReaderEpoch& e) : m_e(e), m_parity(e.Enter()) {}
    ~CRead() { m_e.Leave(m_parity); }
    CRead(const CRead&) = delete;
    CRead& operator=(const CRead&) = delete;

  private:
    CReaderEpoch& m_e;
    unsigned m_parity;
  };

  unsigned Enter() {
    for (;;) {
      unsigned e = m_epoch.load();
      m_readers[e & 1].fetch_add(1);
      // Counted under the epoch the control side will wait for: a change
      // since the load means it may already have looked; count again.
      if (m_epoch.load() == e) return e & 1;
      m_readers[e & 1].fetch_sub(1);
    }
  }
  void Leave(unsigned parity) { m_readers[parity].fetch_sub(1, std::memory_order_release); }
  // Control side only; waits (briefly: readers never block) for the readers
  // that entered before the call.
  void Synchronize();

private:
  std::atomic<unsigned> m_epoch{0};
  alignas(64) std::atomic<unsigned> m_readers[2] = {};
};

// One open output of a backend.
class COutPort {
public:
  virtual ~COutPort() = default;
  virtual void Short(DWORD msg) = 0;
  // The bytes are copied before the call returns. False when the device keeps
  // the buffer for now; the layer marks it done when the device lets it go.
  virtual bool Long(const BYTE* data, size_t n) = 0;
  virtual void Reset() {}
};

class CMidiIn;

// One open input of a backend; it delivers to its CMidiIn until destroyed.
class CInPort {
public:
  virtual ~CInPort() = default;
};

struct COutDevice {
  std::string name;
  WORD technology = MOD_MIDIPORT;
  std::function<std::unique_ptr<COutPort>()> open;
};

struct CInDevice {
  std::string name;
  std::function<std::unique_ptr<CInPort>(std::shared_ptr<CMidiIn>)> open;
};

// An open input handle: buffers for system-exclusive data, the parser of
// incoming bytes and the application's callback. Backends call Deliver* from
// any thread; calls are serialised so that the callback sees one message at a
// time.
class CMidiIn {
public:
  CMidiIn(HMIDIIN h, UINT id, LPMIDIINPROC cb, DWORD_PTR instance) : m_h(h), m_id(id), m_cb(cb), m_instance(instance) {}

  // A complete short message, time in timeGetTime ms.
  void DeliverShort(DWORD msg, DWORD timeMs);
  // Raw bytes as a port produced them (running status, system-exclusive
  // spanning calls, real-time bytes anywhere).
  void DeliverBytes(const BYTE* data, size_t n, DWORD timeMs);

  MMRESULT Start();
  MMRESULT Stop();
  MMRESULT Reset();
  MMRESULT AddBuffer(LPMIDIHDR hdr);
  bool HasBuffers();
  void Close();   // no callback after this returns

  UINT Id() const { return m_id; }
  HMIDIIN Handle() const { return m_h; }

private:
  void SysexByte(BYTE b, DWORD timeMs);
  void ReturnBuffer(UINT msg, DWORD timeMs);
  void Call(UINT msg, DWORD_PTR p1, DWORD_PTR p2);

  HMIDIIN m_h;
  UINT m_id;
  LPMIDIINPROC m_cb;
  DWORD_PTR m_instance;
  std::recursive_mutex m_deliver;      // held while parsing and calling back
  std::mutex m_bufLock;
  std::vector<LPMIDIHDR> m_buffers;    // queued, oldest first
  bool m_started = false;
  bool m_closed = false;
  DWORD m_startMs = 0;
  // Parser state.
  BYTE m_status = 0;
  BYTE m_data[2] = {0, 0};
  int m_have = 0;
  bool m_inSysex = false;
  DWORD m_sysexTime = 0;
};

// Bytes of a short message with this status (1 to 3).
inline size_t ShortLength(BYTE st) {
  if (st >= 0xF8 || st == 0xF6) return 1;
  if (st == 0xF1 || st == 0xF3 || (st & 0xF0) == 0xC0 || (st & 0xF0) == 0xD0) return 2;
  return 3;
}

// Backends add their devices to these lists once, at first use.
void AddVirtualDevices(std::vector<COutDevice>& outs, std::vector<CInDevice>& ins);
void AddAlsaDevices(std::vector<COutDevice>& outs, std::vector<CInDevice>& ins);
void AddJackDevices(std::vector<COutDevice>& outs, std::vector<CInDevice>& ins);
void AddSynthDevices(std::vector<COutDevice>& outs, std::vector<CInDevice>& ins);   // after the others

// The names that fit the capabilities' 32-byte field (31 bytes and the
// terminator), one for each full name, never two alike. A name that fits
// stays as it is; a longer one is cut and ends in "~" and four hex digits
// made from the whole name, so the same device gets the same short name on
// every run whatever the order of the others. A repeated full name gets
// " #2", " #3" ... in list order.
std::vector<std::string> MakeDeviceNames(const std::vector<std::string>& full);

// The capture device marks its held long messages done through this.
void ReleaseHeldLong();

// Marks the calling thread as inside a device's real-time part (the JACK
// process callback, the ALSA loop between its device calls) while it lives;
// FmInRealtimeSection says so to a test that counts allocations and locks.
class CRealtimeSection {
public:
  CRealtimeSection();
  ~CRealtimeSection();
  CRealtimeSection(const CRealtimeSection&) = delete;
  CRealtimeSection& operator=(const CRealtimeSection&) = delete;

private:
  bool m_was;
};

}  // namespace mm

typedef struct _jack_client jack_client_t;

namespace mm {

// The JACK client of this process, which the MIDI backend opens with its
// device list (null without a server). The wave backend's ports live on it:
// its process callback calls JackWaveProcess first in every cycle, and
// JackWaveXrun when the server reports a missed cycle.
jack_client_t* JackClient();
void JackWaveProcess(uint32_t frames);
void JackWaveXrun();

}  // namespace mm
