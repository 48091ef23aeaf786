// The wave calls: the device list, the handles and the header rules. The
// backends (virtual, JACK, ALSA) only move frames.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>

#include "MmBackend.h"
#include "MmWaveBackend.h"
#include "MmWaveDevices.h"

namespace mm {

// Refuses a header whose fields disagree, before a backend sees it. For 24-bit stereo PCM at 48000
// Hz, nBlockAlign may be 6 (packed) or 8 (in 32-bit words), and nAvgBytesPerSec must then be
// exactly 288000 or 384000. The channel check also keeps nChannels from being zero, which matters
// to the ALSA code, as it divides by it.
bool IsWellFormed(const WAVEFORMATEX& f) {
  if (f.nChannels < 1 || f.nChannels > 8 || f.nSamplesPerSec < 1000 || f.nSamplesPerSec > 768000) return false;
  if (f.wFormatTag == WAVE_FORMAT_PCM) {
    if (f.wBitsPerSample != 8 && f.wBitsPerSample != 16 && f.wBitsPerSample != 24 && f.wBitsPerSample != 32)
      return false;
  } else if (f.wFormatTag == WAVE_FORMAT_IEEE_FLOAT) {
    if (f.wBitsPerSample != 32) return false;
  } else {
    return false;
  }
  // Samples wider than 16 bits may also sit in 32-bit words (24 in 32).
  bool packed = f.nBlockAlign == f.nChannels * f.wBitsPerSample / 8;
  // Only PCM has the wide form. At 32 bits both forms give the same block size.
  bool wide = f.wFormatTag == WAVE_FORMAT_PCM && f.wBitsPerSample > 16 && f.nBlockAlign == f.nChannels * 4;
  return (packed || wide) && f.nAvgBytesPerSec == (DWORD)f.nBlockAlign * f.nSamplesPerSec;
}

// Builds the dwFormats mask, taking 8 and 16 bits as given for each listed rate. The ALSA list of
// 11025, 22050, 44100, 48000 and 96000 with two channels gives 0xC0FFF; 48000 adds nothing, as it
// has no bit here.
DWORD StandardFormats(const std::vector<DWORD>& rates, WORD channels) {
  DWORD bits = 0;
  auto has = [&](DWORD r) {
    for (DWORD x : rates)
      if (x == r) return true;
    return false;
  };
  const DWORD mono[] = {WAVE_FORMAT_1M08 | WAVE_FORMAT_1M16, WAVE_FORMAT_2M08 | WAVE_FORMAT_2M16,
                        WAVE_FORMAT_4M08 | WAVE_FORMAT_4M16};
  const DWORD stereo[] = {WAVE_FORMAT_1S08 | WAVE_FORMAT_1S16, WAVE_FORMAT_2S08 | WAVE_FORMAT_2S16,
                          WAVE_FORMAT_4S08 | WAVE_FORMAT_4S16};
  const DWORD r[] = {11025, 22050, 44100};
  for (int i = 0; i < 3; ++i)
    if (has(r[i])) bits |= mono[i] | (channels >= 2 ? stereo[i] : 0);
  if (has(96000)) bits |= WAVE_FORMAT_96M16 | (channels >= 2 ? WAVE_FORMAT_96S16 : 0);
  return bits;
}

// Derives stable ids from the name by a 32-bit FNV-1a hash, so a device keeps its ids wherever it
// stands in the list. The name "a" hashes to 0xE40C292C, which gives mid 0xA92C, pid 0xE40C and
// version 0x0129. Different names can still collide, so the ids are no unique key.
void HashIdentity(const std::string& name, WORD* mid, WORD* pid, DWORD* version) {
  uint32_t h = 2166136261u;
  for (unsigned char c : name) {
    h ^= c;
    h *= 16777619u;
  }
  // Away from the small numbers that real manufacturers were given.
  *mid = (WORD)(0x8000 | (h & 0x7FFF));
  *pid = (WORD)(h >> 16);
  *version = 0x0100 | ((h >> 8) & 0xFF);
}

namespace {

// A device id is an index into outs or ins, and the name vectors run parallel to them. Outputs and
// inputs are numbered separately, each from 0.
struct CTable {
  std::vector<CWaveDeviceInfo> outs, ins;
  std::vector<std::string> outNames, inNames;
};

std::mutex g_tableLock;
std::shared_ptr<CTable> g_table;

// The order of the three Add calls fixes the device ids. MakeDeviceNames gets all names of one
// direction together, and its result is read by the same index as the list.
std::shared_ptr<CTable> MakeTable() {
  auto t = std::make_shared<CTable>();
  AddVirtualWaveDevices(t->outs, t->ins);
  AddJackWaveDevices(t->outs, t->ins);
  AddAlsaWaveDevices(t->outs, t->ins);
  std::vector<std::string> names;
  for (auto& d : t->outs) names.push_back(d.name);
  t->outNames = MakeDeviceNames(names);
  names.clear();
  for (auto& d : t->ins) names.push_back(d.name);
  t->inNames = MakeDeviceNames(names);
  return t;
}

// The list is built under the lock, so threads that arrive together wait for one enumeration. A
// backend must not call Table() while it adds devices, since this mutex is not recursive. The
// returned shared_ptr keeps a list alive for its user even after ResetWaveTable drops it.
std::shared_ptr<CTable> Table() {
  std::lock_guard<std::mutex> g(g_tableLock);
  if (!g_table) g_table = MakeTable();
  return g_table;
}

// Held by the handle map and by each call in progress, so an object found by Find outlives its
// removal from the map.
struct CHandle {
  bool output = false;
  UINT id = 0;
  std::shared_ptr<CWaveStream> stream;
  std::unique_ptr<CWavePort> port;
  std::mutex lock;   // header checks and close
};

// Guards g_handles and g_nextHandle. Where locks nest it is taken after a handle's own lock and
// before g_tableLock; keep that order, or two threads can deadlock.
std::mutex g_handleLock;
std::map<uintptr_t, std::shared_ptr<CHandle>> g_handles;
// Numbers only count up, so a closed handle is not soon mistaken for a newer one.
uintptr_t g_nextHandle = 0x100;

// The direction is part of the lookup: an input handle passed to an output call is as unknown as a
// closed one.
std::shared_ptr<CHandle> Find(const void* h, bool output) {
  std::lock_guard<std::mutex> g(g_handleLock);
  auto it = g_handles.find((uintptr_t)h);
  if (it == g_handles.end() || it->second->output != output) return nullptr;
  return it->second;
}

// Serves both caps structures through the fields they share. dwSupport exists only for outputs, so
// waveOutGetDevCaps adds it afterwards.
template <class Caps>
MMRESULT FillCaps(bool output, UINT_PTR id, Caps* caps, UINT size) {
  if (!caps || size < sizeof(Caps)) return MMSYSERR_INVALPARAM;
  auto t = Table();
  auto& list = output ? t->outs : t->ins;
  // For capabilities the mapper stands for device 0, whereas Open tries the whole list. With no
  // devices, the next check turns this 0 into MMSYSERR_BADDEVICEID.
  if (id == WAVE_MAPPER) id = 0;
  if (id >= list.size()) return MMSYSERR_BADDEVICEID;
  const CWaveDeviceInfo& d = list[id];
  memset(caps, 0, sizeof(Caps));
  caps->wMid = d.mid;
  caps->wPid = d.pid;
  caps->vDriverVersion = d.version;
  const std::string& n = (output ? t->outNames : t->inNames)[id];
  // The structure was zeroed above, so copying at most MAXPNAMELEN - 1 bytes leaves the name
  // terminated.
  memcpy(caps->szPname, n.c_str(), std::min<size_t>(n.size(), MAXPNAMELEN - 1));
  caps->dwFormats = d.formats;
  caps->wChannels = d.channels;
  return MMSYSERR_NOERROR;
}

// Tries the candidate devices in order, and the first that accepts the format and opens wins. The
// stream is made first, then handed to the backend, which returns the port that moves its frames;
// only then does the handle enter the map.
MMRESULT Open(bool output, void** out, UINT id, LPCWAVEFORMATEX format, DWORD_PTR callback, DWORD_PTR instance,
              DWORD flags) {
  if (!format) return MMSYSERR_INVALPARAM;
  const bool query = (flags & WAVE_FORMAT_QUERY) != 0;
  if (!query && !out) return MMSYSERR_INVALPARAM;
  DWORD kind = flags & CALLBACK_TYPEMASK;
  if (kind != CALLBACK_NULL && kind != CALLBACK_FUNCTION && kind != CALLBACK_EVENT && kind != CALLBACK_WINDOW)
    return MMSYSERR_INVALFLAG;
  auto t = Table();
  auto& list = output ? t->outs : t->ins;
  std::vector<UINT> ids;
  if (id == WAVE_MAPPER) {
    for (UINT i = 0; i < list.size(); ++i) ids.push_back(i);
  } else {
    if (id >= list.size()) return MMSYSERR_BADDEVICEID;
    ids.push_back(id);
  }
  // Only the mapper can get here with no candidates; a numbered device was checked above.
  if (ids.empty()) return MMSYSERR_NODRIVER;
  // The caller gets the reason of the last candidate: if the first is busy and the second refuses
  // the format, the result is WAVERR_BADFORMAT.
  MMRESULT last = WAVERR_BADFORMAT;
  for (UINT i : ids) {
    const CWaveDeviceInfo& d = list[i];
    if (!IsWellFormed(*format) || (d.check && d.check(*format) != MMSYSERR_NOERROR)) {
      last = WAVERR_BADFORMAT;
      continue;
    }
    // An output that works synchronously is used only if the caller allowed it; the mapper passes
    // over it otherwise.
    if (output && (d.support & WAVECAPS_SYNC) && !(flags & WAVE_ALLOWSYNC)) {
      last = WAVERR_SYNC;
      continue;
    }
    // A query ends before any stream or handle exists, so success says the format is accepted, not
    // that the device is free.
    if (query) return MMSYSERR_NOERROR;
    auto hd = std::make_shared<CHandle>();
    hd->output = output;
    hd->id = i;
    uintptr_t value;
    {
      std::lock_guard<std::mutex> g(g_handleLock);
      // The stream needs its handle value when it is built, so the number is drawn before the
      // device opens. A failed attempt uses up its number.
      value = g_nextHandle++;
    }
    hd->stream = std::make_shared<CWaveStream>(output, (HANDLE)value, *format, flags, callback, instance);
    MMRESULT rc = d.open ? d.open(hd->stream, &hd->port) : MMSYSERR_NODRIVER;
    // Leaving this round drops hd, and with it this attempt's reference to the stream, before the
    // next candidate is tried.
    if (rc != MMSYSERR_NOERROR) {
      last = rc;
      continue;
    }
    hd->stream->StartDelivery();
    {
      std::lock_guard<std::mutex> g(g_handleLock);
      g_handles[value] = hd;
    }
    *out = (void*)value;
    return MMSYSERR_NOERROR;
  }
  return last;
}

MMRESULT Close(bool output, const void* h) {
  auto hd = Find(h, output);
  if (!hd) return MMSYSERR_INVALHANDLE;
  {
    // Queue takes the same lock, so no buffer can join between the check for queued buffers and
    // the removal from the map. On WAVERR_STILLPLAYING the handle stays open and usable.
    std::lock_guard<std::mutex> g(hd->lock);
    if (hd->stream->HasQueued()) return WAVERR_STILLPLAYING;
    std::lock_guard<std::mutex> gh(g_handleLock);
    g_handles.erase((uintptr_t)h);
  }
  // Both locks are released by now. Destroying an ALSA port joins its I/O thread, and holding
  // g_handleLock through that would stall the calls on every other handle.
  hd->port.reset();              // the device lets go of the stream first
  hd->stream->EndDelivery();     // then CLOSE, from the delivery thread
  return MMSYSERR_NOERROR;
}

// Only changes flags in the header; no memory is pinned or copied. Preparing twice, or unpreparing
// a header that was not prepared, succeeds.
MMRESULT Prepare(bool output, const void* h, LPWAVEHDR hdr, UINT size, bool on) {
  auto hd = Find(h, output);
  if (!hd) return MMSYSERR_INVALHANDLE;
  if (!hdr || size < sizeof(WAVEHDR) || (on && !hdr->lpData)) return MMSYSERR_INVALPARAM;
  std::atomic_ref<DWORD> f(hdr->dwFlags);
  if (on) {
    if (f.load() & WHDR_PREPARED) return MMSYSERR_NOERROR;
    // Replaces the whole word: flags of 0x05 (done, begin loop) become 0x02, so loop flags set
    // before preparing are lost.
    f.store(WHDR_PREPARED);
    return MMSYSERR_NOERROR;
  }
  if (f.load() & WHDR_INQUEUE) return WAVERR_STILLPLAYING;
  // Clears one bit and leaves the rest: 0x03 becomes 0x01, and a finished buffer still reads as
  // done.
  f.fetch_and(~WHDR_PREPARED);
  return MMSYSERR_NOERROR;
}

MMRESULT Queue(bool output, const void* h, LPWAVEHDR hdr, UINT size) {
  auto hd = Find(h, output);
  if (!hd) return MMSYSERR_INVALHANDLE;
  if (!hdr || size < sizeof(WAVEHDR)) return MMSYSERR_INVALPARAM;
  std::atomic_ref<DWORD> f(hdr->dwFlags);
  if (!(f.load() & WHDR_PREPARED)) return WAVERR_UNPREPARED;
  if (f.load() & WHDR_INQUEUE) return WAVERR_STILLPLAYING;
  std::lock_guard<std::mutex> g(hd->lock);
  return hd->stream->Queue(hdr);
}

// Starts from the port's own position if it offers one, otherwise from the stream's count, and
// takes off what the device still holds. With 48000 frames taken at 48000 Hz and a lag of 2048,
// the result is 45952 samples, 957 ms, or 183808 bytes at 4 bytes a frame.
MMRESULT Position(bool output, const void* h, LPMMTIME time, UINT size) {
  auto hd = Find(h, output);
  if (!hd) return MMSYSERR_INVALHANDLE;
  if (!time || size < sizeof(MMTIME)) return MMSYSERR_INVALPARAM;
  uint64_t frames = 0;
  if (!hd->port || !hd->port->PositionNow(&frames)) frames = hd->stream->Position();
  uint64_t lag = hd->port ? hd->port->PositionLag() : 0;
  // Just after a start the lag can exceed the count; the unsigned difference would wrap to a huge
  // position.
  frames = frames > lag ? frames - lag : 0;
  const WAVEFORMATEX& fmt = hd->stream->Format();
  switch (time->wType) {
  case TIME_SAMPLES:
    // The 64-bit count is cut to 32 bits, so at 48000 Hz the sample position wraps after almost 25
    // hours.
    time->u.sample = (DWORD)frames;
    break;
  case TIME_MS:
    time->u.ms = (DWORD)(frames * 1000 / fmt.nSamplesPerSec);
    break;
  default:
    // Any other time type is answered in bytes, and wType is rewritten so that the caller can tell
    // which union member holds the answer.
    time->wType = TIME_BYTES;
    time->u.cb = (DWORD)(frames * hd->stream->BlockAlign());
    break;
  }
  return MMSYSERR_NOERROR;
}

// Runs f on the stream without taking the handle's lock; the reference from Find keeps the stream
// alive meanwhile.
template <class F>
MMRESULT WithStream(bool output, const void* h, F f) {
  auto hd = Find(h, output);
  if (!hd) return MMSYSERR_INVALHANDLE;
  f(*hd->stream);
  return MMSYSERR_NOERROR;
}

// A handle opened through WAVE_MAPPER reports the device that accepted it, not the mapper's
// number.
MMRESULT GetId(bool output, const void* h, UINT* id) {
  auto hd = Find(h, output);
  if (!hd) return MMSYSERR_INVALHANDLE;
  if (!id) return MMSYSERR_INVALPARAM;
  *id = hd->id;
  return MMSYSERR_NOERROR;
}

}  // namespace

// The virtual cards changed: the next call lists the devices again.
bool ResetWaveTable() {
  // Held to the end, so no handle can be registered between the check and the reset. Open handles
  // carry ids that index the present list, hence the refusal.
  std::lock_guard<std::mutex> g(g_handleLock);
  if (!g_handles.empty()) return false;
  std::lock_guard<std::mutex> t(g_tableLock);
  g_table.reset();
  return true;
}

}  // namespace mm

using namespace mm;

UINT waveOutGetNumDevs() { return (UINT)Table()->outs.size(); }
UINT waveInGetNumDevs() { return (UINT)Table()->ins.size(); }

MMRESULT waveOutGetDevCaps(UINT_PTR id, LPWAVEOUTCAPS caps, UINT size) {
  MMRESULT rc = FillCaps(true, id, caps, size);
  // Must choose the same device as FillCaps did, so the mapper is again device 0.
  if (rc == MMSYSERR_NOERROR) caps->dwSupport = Table()->outs[id == WAVE_MAPPER ? 0 : id].support;
  return rc;
}
MMRESULT waveInGetDevCaps(UINT_PTR id, LPWAVEINCAPS caps, UINT size) { return FillCaps(false, id, caps, size); }

MMRESULT waveOutOpen(LPHWAVEOUT out, UINT id, LPCWAVEFORMATEX format, DWORD_PTR callback, DWORD_PTR instance,
                     DWORD flags) {
  return Open(true, (void**)out, id, format, callback, instance, flags);
}
MMRESULT waveInOpen(LPHWAVEIN in, UINT id, LPCWAVEFORMATEX format, DWORD_PTR callback, DWORD_PTR instance,
                    DWORD flags) {
  return Open(false, (void**)in, id, format, callback, instance, flags);
}
MMRESULT waveOutClose(HWAVEOUT h) { return Close(true, h); }
MMRESULT waveInClose(HWAVEIN h) { return Close(false, h); }
MMRESULT waveOutPrepareHeader(HWAVEOUT h, LPWAVEHDR hdr, UINT size) { return Prepare(true, h, hdr, size, true); }
MMRESULT waveOutUnprepareHeader(HWAVEOUT h, LPWAVEHDR hdr, UINT size) { return Prepare(true, h, hdr, size, false); }
MMRESULT waveInPrepareHeader(HWAVEIN h, LPWAVEHDR hdr, UINT size) { return Prepare(false, h, hdr, size, true); }
MMRESULT waveInUnprepareHeader(HWAVEIN h, LPWAVEHDR hdr, UINT size) { return Prepare(false, h, hdr, size, false); }
MMRESULT waveOutWrite(HWAVEOUT h, LPWAVEHDR hdr, UINT size) { return Queue(true, h, hdr, size); }
MMRESULT waveInAddBuffer(HWAVEIN h, LPWAVEHDR hdr, UINT size) { return Queue(false, h, hdr, size); }
MMRESULT waveOutPause(HWAVEOUT h) {
  return WithStream(true, h, [](CWaveStream& s) { s.Pause(true); });
}
MMRESULT waveOutRestart(HWAVEOUT h) {
  return WithStream(true, h, [](CWaveStream& s) { s.Pause(false); });
}
MMRESULT waveOutReset(HWAVEOUT h) {
  return WithStream(true, h, [](CWaveStream& s) { s.Reset(); });
}
MMRESULT waveInStart(HWAVEIN h) {
  return WithStream(false, h, [](CWaveStream& s) { s.Start(true); });
}
MMRESULT waveInStop(HWAVEIN h) {
  return WithStream(false, h, [](CWaveStream& s) { s.Start(false); });
}
MMRESULT waveInReset(HWAVEIN h) {
  return WithStream(false, h, [](CWaveStream& s) { s.Reset(); });
}
MMRESULT waveOutGetPosition(HWAVEOUT h, LPMMTIME time, UINT size) { return Position(true, h, time, size); }
MMRESULT waveInGetPosition(HWAVEIN h, LPMMTIME time, UINT size) { return Position(false, h, time, size); }
MMRESULT waveOutGetID(HWAVEOUT h, UINT* id) { return GetId(true, h, id); }
MMRESULT waveInGetID(HWAVEIN h, UINT* id) { return GetId(false, h, id); }

namespace {
// Returns null for an unknown code, which CopyWaveError turns into MMSYSERR_BADERRNUM.
const char* WaveErrorSentence(MMRESULT err) {
  switch (err) {
    case MMSYSERR_NOERROR: return "The command completed.";
    case MMSYSERR_ERROR: return "The sound device reported an error it did not describe.";
    case MMSYSERR_BADDEVICEID: return "No sound device has that number.";
    case MMSYSERR_NOTENABLED: return "The sound device's driver is not enabled.";
    case MMSYSERR_ALLOCATED: return "The sound device is in use by another program or is not free now.";
    case MMSYSERR_INVALHANDLE: return "The sound device's handle is not valid.";
    case MMSYSERR_NODRIVER: return "No driver is installed for the sound device.";
    case MMSYSERR_NOMEM: return "There is not enough memory for the sound device.";
    case MMSYSERR_NOTSUPPORTED: return "The sound device does not do what was asked.";
    case MMSYSERR_INVALFLAG: return "A flag given to the sound device is not valid.";
    case MMSYSERR_INVALPARAM: return "A value given to the sound device is not valid.";
    case WAVERR_BADFORMAT: return "The sound device does not take this wave format.";
    case WAVERR_STILLPLAYING: return "The sound device still has buffers in its queue.";
    case WAVERR_UNPREPARED: return "A wave buffer was not prepared.";
    case WAVERR_SYNC: return "The sound device cannot be opened synchronously.";
    default: return nullptr;
  }
}

MMRESULT CopyWaveError(MMRESULT err, LPSTR text, UINT size) {
  if (!text || size == 0) return MMSYSERR_INVALPARAM;
  const char* sentence = WaveErrorSentence(err);
  if (!sentence) {
    // Leaves an empty string, so a caller that ignores the result does not read stale text.
    text[0] = 0;
    return MMSYSERR_BADERRNUM;
  }
  // One byte is kept for the terminator: a size of 10 yields "The sound", and a size of 1 an empty
  // string. The zero size refused above would wrap in this subtraction.
  const size_t n = std::min<size_t>(std::strlen(sentence), std::min<UINT>(size, MAXERRORLENGTH) - 1);
  std::memcpy(text, sentence, n);
  text[n] = 0;
  return MMSYSERR_NOERROR;
}
}  // namespace

MMRESULT waveInGetErrorText(MMRESULT err, LPSTR text, UINT size) { return CopyWaveError(err, text, size); }
MMRESULT waveOutGetErrorText(MMRESULT err, LPSTR text, UINT size) { return CopyWaveError(err, text, size); }

// Compares the full backend name, not the szPname that callers see, which may be cut short. The
// first of equal names wins, and the index serves as the id for waveOutOpen until the table is
// reset.
int FmWaveFindOutDevice(const std::string& name) {
  auto t = Table();
  for (size_t i = 0; i < t->outs.size(); ++i)
    if (t->outs[i].name == name) return (int)i;
  return -1;
}

int FmWaveFindInDevice(const std::string& name) {
  auto t = Table();
  for (size_t i = 0; i < t->ins.size(); ++i)
    if (t->ins[i].name == name) return (int)i;
  return -1;
}

// Close removes a handle before it tears down the port, so the count can reach 0 while a device is
// still closing.
size_t FmWaveOpenHandleCount() {
  std::lock_guard<std::mutex> g(g_handleLock);
  return g_handles.size();
}
unsigned FmWaveUnderrunCount() { return CWaveStream::s_underruns.load(); }
// Counts across all handles of the process. ALSA ports add to it when a read overruns, or when a
// write underruns after a full period; running dry after a short one is not counted.
unsigned FmWaveXrunCount() { return CWaveStream::s_xruns.load(); }
