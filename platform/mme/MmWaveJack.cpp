// Wave devices on the JACK server: one output and one input, each with a
// JACK audio port per channel of the open format, registered on the MIDI
// backend's client "Fretmora" so that MIDI and audio share one frame clock.
// Only the server's rate opens; the process callback converts between the
// handle's samples and JACK's floats (a 16-bit sample v is v / 32768).
//
// The process callback reads the open handles through a reader epoch: it
// takes no lock and allocates nothing; each handle brings its own
// conversion buffer.
//
// The position moves inside a server period: each cycle leaves a mark (the
// cycle's first frame on the server's clock, the frames it moved, the
// stream's position after them), and the position read between cycles is
// the mark's position less the cycle's frames plus the server frames since
// the cycle began, so that it follows the server's clock to the frame
// rather than in steps of a period.
#include <jack/jack.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <mutex>
#include <string>

#include "MmBackend.h"
#include "MmWaveBackend.h"
#include "MmWaveDevices.h"

namespace mm {
namespace {

constexpr int kMaxChannels = 2;
constexpr size_t kChunkFrames = 1024;   // converted at a time; longer periods go in pieces
constexpr size_t kMaxBlockAlign = kMaxChannels * 4;

// The last cycle's mark, written by the process callback under a sequence
// count (odd while it writes), read by any thread without a lock.
struct CCycleMark {
  std::atomic<uint32_t> seq{0};
  std::atomic<uint32_t> cycle{0};    // the cycle's first frame, server clock
  std::atomic<uint32_t> frames{0};   // the cycle's frames
  std::atomic<bool> full{false};     // the stream moved every one of them
  std::atomic<uint64_t> after{0};    // the stream's position after the cycle

  void Write(uint32_t c, uint32_t n, bool all, uint64_t pos) {
    const uint32_t s = seq.load(std::memory_order_relaxed);
    seq.store(s + 1, std::memory_order_relaxed);
    // Each field's release store orders the odd count before it: a reader
    // that sees a new field then sees the count moved (no fences, which the
    // thread sanitizer cannot follow).
    cycle.store(c, std::memory_order_release);
    frames.store(n, std::memory_order_release);
    full.store(all, std::memory_order_release);
    after.store(pos, std::memory_order_release);
    seq.store(s + 2, std::memory_order_release);
  }
  // False while the callback writes it (the caller then does without).
  bool Read(uint32_t* c, uint32_t* n, bool* all, uint64_t* pos) const {
    const uint32_t s = seq.load(std::memory_order_acquire);
    if (s & 1) return false;
    *c = cycle.load(std::memory_order_acquire);
    *n = frames.load(std::memory_order_acquire);
    *all = full.load(std::memory_order_acquire);
    *pos = after.load(std::memory_order_acquire);
    return seq.load(std::memory_order_relaxed) == s;
  }
};

struct CJackWaveHandle {
  std::shared_ptr<CWaveStream> stream;
  jack_client_t* client = nullptr;
  jack_port_t* ports[kMaxChannels] = {};
  WORD channels = 0;
  CCycleMark mark;
  BYTE scratch[kChunkFrames * kMaxBlockAlign];
};

std::mutex g_lock;   // opening and closing
CJackWaveHandle* g_open[2] = {};   // by direction (0 output, 1 input), under g_lock
std::atomic<CJackWaveHandle*> g_live[2] = {};   // what the process callback sees
CReaderEpoch g_readers;

float ToFloat(const BYTE* p, const WAVEFORMATEX& f) {
  if (f.wFormatTag == WAVE_FORMAT_IEEE_FLOAT) {
    float v;
    memcpy(&v, p, 4);
    return v;
  }
  switch (f.nBlockAlign / f.nChannels) {
  case 1:
    return (float)((int)p[0] - 128) / 128.0f;
  case 2: {
    int16_t v;
    memcpy(&v, p, 2);
    return (float)v / 32768.0f;
  }
  case 3: {
    int32_t v = (int32_t)((uint32_t)p[0] << 8 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 24) >> 8;
    return (float)v / 8388608.0f;
  }
  default: {
    // 32-bit words, 24-bit samples among them, are read left-justified.
    int32_t v;
    memcpy(&v, p, 4);
    return (float)((double)v / 2147483648.0);
  }
  }
}

int64_t Scale(float x, double full, int64_t lo, int64_t hi) {
  double v = std::nearbyint((double)x * full);
  if (!(v >= (double)lo)) return lo;   // NaN too
  if (v > (double)hi) return hi;
  return (int64_t)v;
}

void FromFloat(float x, BYTE* p, const WAVEFORMATEX& f) {
  if (f.wFormatTag == WAVE_FORMAT_IEEE_FLOAT) {
    memcpy(p, &x, 4);
    return;
  }
  switch (f.nBlockAlign / f.nChannels) {
  case 1:
    p[0] = (BYTE)(Scale(x, 128.0, -128, 127) + 128);
    break;
  case 2: {
    int16_t v = (int16_t)Scale(x, 32768.0, -32768, 32767);
    memcpy(p, &v, 2);
    break;
  }
  case 3: {
    int32_t v = (int32_t)Scale(x, 8388608.0, -8388608, 8388607);
    p[0] = (BYTE)v;
    p[1] = (BYTE)(v >> 8);
    p[2] = (BYTE)(v >> 16);
    break;
  }
  default: {
    int32_t v = (int32_t)Scale(x, 2147483648.0, INT32_MIN, INT32_MAX);
    memcpy(p, &v, 4);
    break;
  }
  }
}

void ProcessHandle(CJackWaveHandle& h, jack_nframes_t frames) {
  float* bufs[kMaxChannels] = {};
  for (WORD c = 0; c < h.channels; ++c) bufs[c] = (float*)jack_port_get_buffer(h.ports[c], frames);
  const WAVEFORMATEX& f = h.stream->Format();
  const DWORD a = h.stream->BlockAlign();
  const DWORD width = a / f.nChannels;
  size_t moved = 0;
  for (jack_nframes_t off = 0; off < frames;) {
    size_t n = std::min<size_t>(kChunkFrames, frames - off);
    if (h.stream->IsOutput()) {
      moved += h.stream->Render(h.scratch, n);
      for (size_t i = 0; i < n; ++i)
        for (WORD c = 0; c < h.channels; ++c) bufs[c][off + i] = ToFloat(h.scratch + i * a + c * width, f);
    } else {
      for (size_t i = 0; i < n; ++i)
        for (WORD c = 0; c < h.channels; ++c) FromFloat(bufs[c][off + i], h.scratch + i * a + c * width, f);
      moved += h.stream->Capture(h.scratch, n);
    }
    off += (jack_nframes_t)n;
  }
  h.mark.Write(jack_last_frame_time(h.client), frames, moved == frames, h.stream->Position());
}

const char* PortName(bool output, int c) {
  static const char* names[2][kMaxChannels] = {{"wave_in_1", "wave_in_2"}, {"wave_out_1", "wave_out_2"}};
  return names[output ? 1 : 0][c];
}

class CJackWavePort : public CWavePort {
public:
  CJackWavePort(int dir, CJackWaveHandle* h) : m_dir(dir), m_h(h) {}
  ~CJackWavePort() override {
    std::lock_guard<std::mutex> g(g_lock);
    CJackWaveHandle* h = g_open[m_dir];
    g_live[m_dir].store(nullptr);
    g_readers.Synchronize();   // the process callback has let go of it
    g_open[m_dir] = nullptr;
    if (jack_client_t* c = JackClient())
      for (WORD i = 0; i < h->channels; ++i) jack_port_unregister(c, h->ports[i]);
    delete h;
  }

  // The last cycle's mark moved on by the server frames since that cycle
  // began, up to one period past it (a late cycle). A stream that moved
  // less than a whole cycle (stopped, starved, paused) stands where it is;
  // so does one whose position is not the mark's any more (reset since).
  bool PositionNow(uint64_t* frames) const override {
    const CWaveStream& s = *m_h->stream;
    if (!s.Running() || s.Starved()) return false;
    uint32_t cycle = 0, n = 0;
    bool full = false;
    uint64_t after = 0;
    if (!m_h->mark.Read(&cycle, &n, &full, &after) || !full || n == 0) return false;
    const uint64_t pos = s.Position();
    // A cycle in progress has moved the stream by up to its frames.
    if (pos < after || pos > after + n || after < n) return false;
    // Server frames wrap at 32 bits: the distance is taken in that width.
    int64_t since = (int32_t)(jack_frame_time(m_h->client) - cycle);
    since = std::clamp<int64_t>(since, 0, 2 * (int64_t)n);
    *frames = after - n + (uint64_t)since;
    return true;
  }

private:
  int m_dir;
  CJackWaveHandle* m_h;   // owned by the open list; freed by our destructor
};

MMRESULT Check(const WAVEFORMATEX& f) {
  jack_client_t* c = JackClient();
  if (!c || f.nSamplesPerSec != jack_get_sample_rate(c) || f.nChannels > kMaxChannels) return WAVERR_BADFORMAT;
  return MMSYSERR_NOERROR;
}

MMRESULT Open(bool output, std::shared_ptr<CWaveStream> s, std::unique_ptr<CWavePort>* port) {
  jack_client_t* c = JackClient();
  if (!c) return MMSYSERR_NODRIVER;
  const int dir = output ? 0 : 1;
  std::lock_guard<std::mutex> g(g_lock);
  if (g_open[dir]) return MMSYSERR_ALLOCATED;
  auto* h = new CJackWaveHandle;
  h->client = c;
  h->channels = s->Format().nChannels;
  h->stream = std::move(s);
  for (WORD i = 0; i < h->channels; ++i) {
    h->ports[i] = jack_port_register(c, PortName(output, i), JACK_DEFAULT_AUDIO_TYPE,
                                     output ? JackPortIsOutput : JackPortIsInput, 0);
    if (!h->ports[i]) {
      for (WORD k = 0; k < i; ++k) jack_port_unregister(c, h->ports[k]);
      delete h;
      return MMSYSERR_ERROR;
    }
  }
  g_open[dir] = h;
  g_live[dir].store(h, std::memory_order_release);
  // Joined to the machine's own sound ports, as a sound card would be.
  if (const char** phys = jack_get_ports(c, nullptr, JACK_DEFAULT_AUDIO_TYPE,
                                         JackPortIsPhysical | (output ? JackPortIsInput : JackPortIsOutput))) {
    for (WORD i = 0; i < h->channels && phys[i]; ++i) {
      const char* mine = jack_port_name(h->ports[i]);
      if (output)
        jack_connect(c, mine, phys[i]);
      else
        jack_connect(c, phys[i], mine);
    }
    jack_free(phys);
  }
  *port = std::make_unique<CJackWavePort>(dir, h);
  return MMSYSERR_NOERROR;
}

CWaveDeviceInfo MakeInfo(bool output, jack_client_t* c) {
  CWaveDeviceInfo d;
  d.name = output ? kFmWaveJackOutName : kFmWaveJackInName;
  HashIdentity(d.name, &d.mid, &d.pid, &d.version);
  d.channels = kMaxChannels;
  d.formats = StandardFormats({jack_get_sample_rate(c)}, kMaxChannels);
  d.support = output ? WAVECAPS_SAMPLEACCURATE : 0;
  d.check = Check;
  d.open = [output](std::shared_ptr<CWaveStream> s, std::unique_ptr<CWavePort>* port) {
    return Open(output, std::move(s), port);
  };
  return d;
}

}  // namespace

void JackWaveProcess(uint32_t frames) {
  CReaderEpoch::CRead read(g_readers);
  for (auto& live : g_live)
    if (CJackWaveHandle* h = live.load(std::memory_order_acquire)) ProcessHandle(*h, frames);
}

void JackWaveXrun() {
  if (g_live[0].load() || g_live[1].load()) CWaveStream::s_xruns.fetch_add(1);
}

void AddJackWaveDevices(std::vector<CWaveDeviceInfo>& outs, std::vector<CWaveDeviceInfo>& ins) {
  jack_client_t* c = JackClient();
  if (!c) return;
  outs.push_back(MakeInfo(true, c));
  ins.push_back(MakeInfo(false, c));
}

}  // namespace mm

using namespace mm;

std::string FmWaveJackPortName(bool output, unsigned channel) {
  jack_client_t* c = JackClient();
  if (!c || channel >= (unsigned)kMaxChannels) return std::string();
  return std::string(jack_get_client_name(c)) + ":" + PortName(output, (int)channel);
}
