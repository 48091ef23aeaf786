// Inside the wave-device layer: the queue of one open handle, which every
// backend's device thread drains or fills, and what a backend offers.
#pragma once

#include <semaphore.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "MmWave.h"

namespace mm {

// The buffers of one open handle. The application's threads queue buffers
// (under a mutex only they take); one device thread at a time takes frames
// from them or puts frames into them (Render, Capture) without a lock and
// without allocating; completed buffers go through a bounded ring to the
// handle's delivery thread, which calls back.
//
// The control side changes the queue only while the device side is held off
// (Hold): the device thread then sees silence, so a reset or a stop never
// races a buffer that the device is copying.
class CWaveStream {
public:
  static constexpr size_t kMaxQueued = 1024;   // buffers in flight per handle

  CWaveStream(bool output, HANDLE h, const WAVEFORMATEX& format, DWORD flags, DWORD_PTR callback, DWORD_PTR instance);
  ~CWaveStream();
  CWaveStream(const CWaveStream&) = delete;
  CWaveStream& operator=(const CWaveStream&) = delete;

  bool IsOutput() const { return m_output; }
  const WAVEFORMATEX& Format() const { return m_format; }
  DWORD BlockAlign() const { return m_format.nBlockAlign ? m_format.nBlockAlign : 1; }

  // Control side.
  void StartDelivery();   // the delivery thread; it says OPEN first
  void EndDelivery();     // delivers what is left, says CLOSE, joins
  MMRESULT Queue(LPWAVEHDR hdr);
  bool HasQueued() const { return m_inFlight.load() != 0; }
  void Pause(bool on);    // outputs
  void Start(bool on);    // inputs: recording on or off (off hands the partly filled buffer back)
  void Reset();           // every buffer back, position 0
  uint64_t Position() const { return m_position.load(std::memory_order_acquire); }

  // Device side (one thread at a time, real-time safe).
  // Fills frames × block align bytes: queued data, zeros for the rest.
  // Returns the frames taken from buffers.
  size_t Render(BYTE* dst, size_t frames);
  // Stores the frames in the queued buffers; returns the frames stored.
  size_t Capture(const BYTE* src, size_t frames);
  // Whether frames move now: an output not paused (or one that was written
  // and is told to complete anyway), an input recording.
  bool Running() const;
  // An output that found nothing to play, or an input with no buffer.
  bool Starved() const { return m_starved.load(); }
  void SetCompleteWhilePaused(bool on) { m_completeWhilePaused = on; }
  void SetNeverComplete(bool on) { m_neverComplete = on; }

  // Completions handed to the delivery thread so far, and waiting until it
  // has called back for the first n (not from the delivery thread itself).
  uint64_t Posted() const { return m_posted.load(); }
  void WaitDelivered(uint64_t n);
  // The event a completion sets (CALLBACK_EVENT), or null.
  HANDLE CallbackEvent() const {
    return (m_flags & CALLBACK_TYPEMASK) == CALLBACK_EVENT ? reinterpret_cast<HANDLE>(m_callback) : nullptr;
  }

  static std::atomic<unsigned> s_underruns;
  static std::atomic<unsigned> s_xruns;

private:
  bool Enter();
  void Leave() { m_busy.store(false); }
  void Hold();
  void Unhold() { m_hold.store(false); }
  LPWAVEHDR PopPending();
  size_t Transfer(BYTE* device, size_t frames);
  void Complete(LPWAVEHDR hdr);
  void DeliveryLoop();
  void Call(UINT msg, DWORD_PTR p1);

  const bool m_output;
  const HANDLE m_handle;
  const WAVEFORMATEX m_format;
  const DWORD m_flags;
  const DWORD_PTR m_callback, m_instance;

  std::mutex m_ctl;   // application side: queueing, pause, reset
  // Pending buffers: written under m_ctl, read by the device side.
  LPWAVEHDR m_pending[kMaxQueued] = {};
  std::atomic<uint64_t> m_pendHead{0}, m_pendTail{0};
  // Completed buffers: written by the device side (or the control side while
  // holding it), read by the delivery thread.
  LPWAVEHDR m_done[kMaxQueued] = {};
  std::atomic<uint64_t> m_doneHead{0}, m_doneTail{0};
  std::atomic<size_t> m_inFlight{0};
  sem_t m_wake;

  // Device side's buffer in hand.
  LPWAVEHDR m_cur = nullptr;
  DWORD m_curOff = 0;
  std::atomic<bool> m_hold{false}, m_busy{false};
  std::atomic<bool> m_paused{false}, m_started{false}, m_written{false}, m_starved{false};
  std::atomic<bool> m_completeWhilePaused{false}, m_neverComplete{false};
  std::atomic<uint64_t> m_position{0};

  std::thread m_thread;
  // The delivery thread's id, set by that thread: a stepping thread may ask
  // while the opening thread is still storing m_thread.
  std::atomic<std::thread::id> m_deliveryId{};
  std::atomic<bool> m_quit{false};
  std::atomic<uint64_t> m_posted{0};
  std::mutex m_deliveredLock;
  std::condition_variable m_deliveredCv;
  uint64_t m_delivered = 0;
};

// A backend's open device: while it lives it may call its stream's Render or
// Capture from its own thread; after its destructor returns it never does.
class CWavePort {
public:
  virtual ~CWavePort() = default;
  // Frames the device's position lags behind the frames it took.
  virtual uint64_t PositionLag() const { return 0; }
  // The frames the device has played (or recorded) by its clock now: those
  // it moved and those due since it last moved frames, so that a device that
  // moves frames in steps tells where it is between them. False: it cannot
  // tell, the frames it moved stand.
  virtual bool PositionNow(uint64_t* frames) const { return false; }
};

struct CWaveDeviceInfo {
  std::string name;   // full name; the capabilities get a cut of it
  WORD mid = 0, pid = 0;
  DWORD version = 0;
  DWORD formats = 0;
  WORD channels = 2;
  DWORD support = 0;
  // 0 or WAVERR_BADFORMAT.
  std::function<MMRESULT(const WAVEFORMATEX&)> check;
  // 0 with *port set, or an error (MMSYSERR_ALLOCATED ...).
  std::function<MMRESULT(std::shared_ptr<CWaveStream>, std::unique_ptr<CWavePort>*)> open;
};

// Checks that hold for every device: PCM of 8, 16, 24 or 32 bits or float of
// 32, one to eight channels, block align and bytes per second that agree.
bool IsWellFormed(const WAVEFORMATEX& f);
// The standard-format bits for a device of these rates and channels.
DWORD StandardFormats(const std::vector<DWORD>& rates, WORD channels);
// Manufacturer, product and version numbers made from a name (stable).
void HashIdentity(const std::string& name, WORD* mid, WORD* pid, DWORD* version);

void AddVirtualWaveDevices(std::vector<CWaveDeviceInfo>& outs, std::vector<CWaveDeviceInfo>& ins);
void AddJackWaveDevices(std::vector<CWaveDeviceInfo>& outs, std::vector<CWaveDeviceInfo>& ins);
void AddAlsaWaveDevices(std::vector<CWaveDeviceInfo>& outs, std::vector<CWaveDeviceInfo>& ins);

}  // namespace mm
