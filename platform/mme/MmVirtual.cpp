// The virtual devices: a loopback cable and a capture device.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "MmBackend.h"
#include "MmDevices.h"
#include "win32/Win32Time.h"

namespace mm {
namespace {

// The loopback's input end, while it is open.
std::mutex g_loopLock;
std::shared_ptr<CMidiIn> g_loopIn;

// Hands out a copy of the pointer, so the input stays alive through a delivery even if the
// loopback is closed meanwhile, and g_loopLock is not held while the delivery runs.
std::shared_ptr<CMidiIn> LoopIn() {
  std::lock_guard<std::mutex> g(g_loopLock);
  return g_loopIn;
}

class CLoopOut : public COutPort {
public:
  void Short(DWORD msg) override {
    if (auto in = LoopIn()) {
      BYTE st = (BYTE)msg;
      // A short message of system-exclusive status travels as bytes.
      if (st == 0xF0 || st == 0xF7) {
        // Low byte first, always three bytes: 0x00017EF0 travels as F0 7E 01.
        BYTE b[3] = {(BYTE)msg, (BYTE)(msg >> 8), (BYTE)(msg >> 16)};
        in->DeliverBytes(b, 3, timeGetTime());
      } else {
        in->DeliverShort(msg, timeGetTime());
      }
    }
  }
  bool Long(const BYTE* data, size_t n) override {
    // With no input open the data is dropped, and the call still returns true.
    if (auto in = LoopIn()) in->DeliverBytes(data, n, timeGetTime());
    return true;
  }
};

class CLoopIn : public CInPort {
public:
  explicit CLoopIn(std::shared_ptr<CMidiIn> in) {
    std::lock_guard<std::mutex> g(g_loopLock);
    g_loopIn = std::move(in);
  }
  ~CLoopIn() override {
    std::lock_guard<std::mutex> g(g_loopLock);
    g_loopIn.reset();
  }
};

// What the capture device keeps until it is taken: enough for any test, and
// bounded for a user who picks it as an output and never reads it.
constexpr size_t kCaptureLimit = 1 << 20;

struct CCapture {
  std::mutex lock;
  std::condition_variable cv;
  std::vector<FmCapturedMidi> record;
  bool holdLong = false;
};

CCapture& Capture() {
  // Never deleted, so calls made during process exit still find a valid lock and record.
  static CCapture* c = new CCapture;
  return *c;
}

class CCaptureOut : public COutPort {
public:
  void Short(DWORD msg) override { Add(msg, nullptr, 0); }
  bool Long(const BYTE* data, size_t n) override {
    // Add takes and releases the same non-recursive lock, so it has to finish before the guard
    // below. The message is therefore on record even when the result is false because long
    // messages are held.
    Add(0, data, n);
    std::lock_guard<std::mutex> g(Capture().lock);
    return !Capture().holdLong;
  }

private:
  static void Add(DWORD msg, const BYTE* data, size_t n) {
    CCapture& c = Capture();
    FmCapturedMidi m;
    m.nanos = MonotonicNanos();
    // Whole milliseconds, rounded down: 5999999 ns gives 5. The cast wraps after 2^32 ms, about
    // 49.7 days.
    m.timeMs = (DWORD)(m.nanos / 1000000ull);
    m.msg = msg;
    if (data) m.sysex.assign(data, data + n);
    {
      std::lock_guard<std::mutex> g(c.lock);
      // A full record keeps its oldest entries and drops the new one, without waking waiters.
      if (c.record.size() >= kCaptureLimit) return;
      c.record.push_back(std::move(m));
    }
    c.cv.notify_all();
  }
};

}  // namespace

void AddVirtualDevices(std::vector<COutDevice>& outs, std::vector<CInDevice>& ins) {
  outs.push_back({kMmLoopbackName, MOD_MIDIPORT, [] { return std::unique_ptr<COutPort>(new CLoopOut); }});
  outs.push_back({kMmCaptureName, MOD_MIDIPORT, [] { return std::unique_ptr<COutPort>(new CCaptureOut); }});
  ins.push_back({kMmLoopbackName, [](std::shared_ptr<CMidiIn> in) {
                   return std::unique_ptr<CInPort>(new CLoopIn(std::move(in)));
                 }});
}

}  // namespace mm

std::vector<FmCapturedMidi> FmCaptureTake() {
  auto& c = mm::Capture();
  std::lock_guard<std::mutex> g(c.lock);
  std::vector<FmCapturedMidi> out;
  // The swap empties the record in constant time, but also takes its storage along: room set aside
  // by FmCaptureReserve must be reserved again after a take.
  out.swap(c.record);
  return out;
}

size_t FmCaptureCount() {
  auto& c = mm::Capture();
  std::lock_guard<std::mutex> g(c.lock);
  return c.record.size();
}

void FmCaptureReserve(size_t n) {
  auto& c = mm::Capture();
  std::lock_guard<std::mutex> g(c.lock);
  c.record.reserve(std::min(n, mm::kCaptureLimit));
}

bool FmCaptureWait(size_t n, DWORD timeoutMs) {
  auto& c = mm::Capture();
  std::unique_lock<std::mutex> g(c.lock);
  // Counts only entries not yet taken, and returns at once if there are enough. An n above
  // kCaptureLimit can only time out.
  return c.cv.wait_for(g, std::chrono::milliseconds(timeoutMs), [&] { return c.record.size() >= n; });
}

void FmCaptureHoldLong(bool hold) {
  {
    std::lock_guard<std::mutex> g(mm::Capture().lock);
    mm::Capture().holdLong = hold;
  }
  // The flag is cleared first, so long messages sent from here on are not held.
  if (!hold) mm::ReleaseHeldLong();
}

// Leaves holdLong as it is, so later long messages are still held.
void FmCaptureReleaseLong() { mm::ReleaseHeldLong(); }
