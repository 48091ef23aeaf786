// The virtual wave devices: cards whose outputs play into memory and whose
// inputs record what a test fed them, moved by the monotonic clock.
#include <algorithm>
#include <chrono>
#include <cstring>
#include <deque>

#include "MmWaveBackend.h"
#include "MmWaveDevices.h"
#include "MmWaveFile.h"
#include "win32/Win32Sync.h"
#include "win32/Win32Time.h"

namespace mm {

bool ResetWaveTable();

namespace {

struct CCardState {
  std::mutex lock;
  std::vector<BYTE> played;
  std::deque<BYTE> feed;
  int outOpen = 0, inOpen = 0;
};

std::mutex g_cardLock;   // the cards and their states
std::vector<FmWaveVirtualCard> g_cards = FmWaveDefaultVirtualCards();
// Never destroyed: a handle still open at exit closes after this file's
// objects are gone, and its port still counts itself out of its card.
std::vector<std::unique_ptr<CCardState>>& g_states = *new std::vector<std::unique_ptr<CCardState>>;

CCardState& State(size_t card) {
  std::lock_guard<std::mutex> g(g_cardLock);
  while (g_states.size() <= card) g_states.push_back(std::make_unique<CCardState>());
  return *g_states[card];
}

class CVirtualPort;
std::mutex g_tickLock;   // the open ports; one tick at a time
std::vector<CVirtualPort*>& g_ports = *new std::vector<CVirtualPort*>;   // never destroyed, as g_states
std::thread g_ticker;
std::atomic<bool> g_tickerStop{false};
bool g_listening = false;
// At exit, with a handle left open, the ticker stops before what it reads goes.
struct CTickerGuard {
  ~CTickerGuard() {
    g_tickerStop.store(true);
    if (g_ticker.joinable()) g_ticker.join();
  }
} g_tickerGuard;

void TickAll();

class CVirtualPort : public CWavePort {
public:
  CVirtualPort(size_t card, const FmWaveVirtualCard& cfg, std::shared_ptr<CWaveStream> s)
      : m_card(card), m_cfg(cfg), m_stream(std::move(s)), m_state(State(card)) {
    m_stream->SetCompleteWhilePaused(cfg.completeWhilePaused);
    m_stream->SetNeverComplete(cfg.neverComplete);
    DWORD a = m_stream->BlockAlign();
    m_chunk = cfg.dmaBytes ? std::max<DWORD>(1, cfg.dmaBytes / a) : 1;
    m_ring = cfg.ringBytes / a;
  }
  ~CVirtualPort() override;

  // The card's wave file: the output's sink, or the input's frames fed
  // ahead of what a test feeds. False when the name is not a plain name in
  // the settings folder, or the file does not open.
  bool OpenFile() {
    const std::string& name = m_stream->IsOutput() ? m_cfg.outFile : m_cfg.inFile;
    if (name.empty()) return true;
    std::string path = VirtualWavePath(name);
    if (path.empty()) return false;
    if (m_stream->IsOutput()) return m_sink.Open(path, m_stream->Format());
    std::vector<BYTE> frames;
    if (!ReadWaveFile(path, m_stream->Format(), &frames)) return false;
    std::lock_guard<std::mutex> g(m_state.lock);
    m_state.feed.insert(m_state.feed.begin(), frames.begin(), frames.end());
    return true;
  }

  uint64_t PositionLag() const override { return m_stream->IsOutput() ? m_cfg.outputDelay + m_ahead.load() : 0; }
  const std::shared_ptr<CWaveStream>& Stream() const { return m_stream; }

  void Start() {
    m_clock = GetMonotonicClock();
    m_last = MonotonicNanos();
  }

  // The frames moved and those the clock has made due since the last tick
  // (the next tick moves them), read under the tick lock as one: a card of
  // single frames is heard frame by frame, not in the ticker's steps. A card
  // that moves chunks, or one that plays nothing now, stands where its last
  // tick left it.
  bool PositionNow(uint64_t* frames) const override {
    std::lock_guard<std::mutex> g(g_tickLock);
    *frames = m_stream->Position();
    IMonotonicClock* clock = GetMonotonicClock();
    if (m_chunk != 1 || clock != m_clock || !m_stream->Running() || m_stream->Starved()) return true;
    uint64_t now = clock->NowNanos();
    if (now <= m_last) return true;
    uint64_t elapsed = std::min<uint64_t>(now - m_last, 60ull * 1000000000ull);
    const int64_t skew = (int64_t)elapsed * m_cfg.clockPpm + m_skewRest;
    elapsed = (uint64_t)((int64_t)elapsed + skew / 1000000);
    *frames += m_due + (elapsed * m_stream->Format().nSamplesPerSec + m_rest) / 1000000000ull;
    return true;
  }

  // Moves the frames that the time since the last tick holds.
  void Tick() {
    IMonotonicClock* clock = GetMonotonicClock();
    uint64_t now = clock->NowNanos();
    if (clock != m_clock || now < m_last) {
      // Another clock: its time has nothing to do with the last one's.
      m_clock = clock;
      m_last = now;
      return;
    }
    uint64_t elapsed = std::min<uint64_t>(now - m_last, 60ull * 1000000000ull);
    m_last = now;
    if (!m_stream->Running()) {
      m_rest = 0;
      m_skewRest = 0;
      return;
    }
    // The card's own time: the elapsed nanoseconds and its millionths more
    // or less (what is left of a nanosecond carried to the next tick).
    int64_t skew = (int64_t)elapsed * m_cfg.clockPpm + m_skewRest;
    m_skewRest = skew % 1000000;
    elapsed = (uint64_t)((int64_t)elapsed + skew / 1000000);
    uint64_t acc = elapsed * m_stream->Format().nSamplesPerSec + m_rest;
    m_rest = acc % 1000000000ull;
    m_due += acc / 1000000000ull;
    uint64_t frames = m_due / m_chunk * m_chunk;
    m_due -= frames;
    const bool ring = m_stream->IsOutput() && m_ring;
    if (ring) frames = FillRing(frames);
    m_taken = 0;
    const DWORD a = m_stream->BlockAlign();
    while (frames) {
      size_t n = (size_t)std::min<uint64_t>(frames, 16384);
      frames -= n;
      m_scratch.resize(n * a);
      if (m_stream->IsOutput()) {
        size_t got = m_stream->Render(m_scratch.data(), n);
        m_taken += got;
        if (m_sink.IsOpen()) {
          m_sink.Write(m_scratch.data(), got * a);
          continue;
        }
        std::lock_guard<std::mutex> g(m_state.lock);
        size_t room = kFmWaveCaptureLimit - std::min(kFmWaveCaptureLimit, m_state.played.size());
        m_state.played.insert(m_state.played.end(), m_scratch.begin(),
                              m_scratch.begin() + (ptrdiff_t)std::min(room, got * a));
      } else {
        {
          std::lock_guard<std::mutex> g(m_state.lock);
          size_t take = std::min(m_state.feed.size(), n * a);
          std::copy(m_state.feed.begin(), m_state.feed.begin() + (ptrdiff_t)take, m_scratch.begin());
          m_state.feed.erase(m_state.feed.begin(), m_state.feed.begin() + (ptrdiff_t)take);
          std::fill(m_scratch.begin() + (ptrdiff_t)take, m_scratch.end(),
                    m_stream->Format().wBitsPerSample == 8 ? 0x80 : 0);
        }
        m_stream->Capture(m_scratch.data(), n);
      }
    }
    if (ring && m_taken > m_heard) m_ahead.fetch_add(m_taken - m_heard);
  }

  size_t m_card;

private:
  // The frames due at the clock come from the ring first; what the ring
  // lacks of its size is taken from the queue with the rest. Returns the
  // frames to take from the queue now. A reset (the position back below the
  // ring) empties the ring.
  uint64_t FillRing(uint64_t due) {
    uint64_t ring = m_ahead.load();
    if (m_stream->Position() < ring) ring = 0;
    const uint64_t fromRing = std::min(ring, due);
    ring -= fromRing;
    const uint64_t take = due - fromRing + (m_ring - ring);
    m_ahead.store(ring);
    m_heard = due - fromRing;   // frames of this take heard now; the rest goes into the ring
    return take;
  }


  FmWaveVirtualCard m_cfg;
  std::shared_ptr<CWaveStream> m_stream;
  CCardState& m_state;
  DWORD m_chunk = 1;
  uint64_t m_ring = 0;   // frames of the output's DMA ring
  IMonotonicClock* m_clock = nullptr;
  uint64_t m_last = 0, m_rest = 0, m_due = 0;
  int64_t m_skewRest = 0;
  std::atomic<uint64_t> m_ahead{0};   // frames in the ring (taken, not yet heard)
  uint64_t m_taken = 0, m_heard = 0;  // this tick's frames from the queue, of them heard now
  std::vector<BYTE> m_scratch;
  CWaveFileSink m_sink;
};

void TickAll() {
  for (CVirtualPort* p : g_ports) p->Tick();
}

// After a stepped clock moved: the frames it moved, then every callback
// they caused, before the stepping thread goes on. An event callback's work
// is done by the thread that waits on the event: the step ends when that
// thread has taken the event and waits again (its pass, such as refilling
// the buffers and reporting the position, belongs to this step). A thread
// that does not come back within a second is not waited for longer.
void OnClockStepped(void*) {
  struct CWait {
    std::shared_ptr<CWaveStream> stream;
    uint64_t before, after;
  };
  std::vector<CWait> waits;
  {
    std::lock_guard<std::mutex> g(g_tickLock);
    for (CVirtualPort* p : g_ports) waits.push_back({p->Stream(), p->Stream()->Posted(), 0});
    TickAll();
    for (CWait& w : waits) w.after = w.stream->Posted();
  }
  for (CWait& w : waits) w.stream->WaitDelivered(w.after);
  for (CWait& w : waits)
    if (HANDLE ev = w.stream->CallbackEvent(); ev && w.after != w.before) FmWaitEventTaken(ev, 1000);
}

void TickerLoop() {
  while (!g_tickerStop.load()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    std::lock_guard<std::mutex> g(g_tickLock);
    TickAll();
  }
}

void AddPort(CVirtualPort* p) {
  std::lock_guard<std::mutex> g(g_tickLock);
  if (!g_listening) {
    AddClockListener(&OnClockStepped, nullptr);
    g_listening = true;
  }
  p->Start();
  g_ports.push_back(p);
  if (!g_ticker.joinable()) {
    g_tickerStop.store(false);
    g_ticker = std::thread(TickerLoop);
  }
}

CVirtualPort::~CVirtualPort() {
  std::thread ticker;
  {
    std::lock_guard<std::mutex> g(g_tickLock);
    g_ports.erase(std::remove(g_ports.begin(), g_ports.end(), this), g_ports.end());
    if (g_ports.empty() && g_ticker.joinable()) {
      g_tickerStop.store(true);
      ticker = std::move(g_ticker);
    }
  }
  if (ticker.joinable()) ticker.join();
  if (m_sink.IsOpen()) m_sink.Commit();
  std::lock_guard<std::mutex> g(m_state.lock);
  (m_stream->IsOutput() ? m_state.outOpen : m_state.inOpen)--;
}

MMRESULT CheckFormat(const FmWaveVirtualCard& c, const WAVEFORMATEX& f) {
  if (f.nChannels > 2) return WAVERR_BADFORMAT;
  if (c.monoOnly && f.nChannels != 1) return WAVERR_BADFORMAT;
  if (c.stereoOnly && f.nChannels != 2) return WAVERR_BADFORMAT;
  for (DWORD r : c.refusedRates)
    if (r == f.nSamplesPerSec) return WAVERR_BADFORMAT;
  for (WORD b : c.refusedBits)
    if (b == f.wBitsPerSample) return WAVERR_BADFORMAT;
  return MMSYSERR_NOERROR;
}

CWaveDeviceInfo MakeInfo(size_t card, const FmWaveVirtualCard& c, bool output) {
  CWaveDeviceInfo d;
  d.name = c.name;
  HashIdentity(c.name, &d.mid, &d.pid, &d.version);
  if (c.mid) d.mid = c.mid;
  if (c.pid) d.pid = c.pid;
  if (c.version) d.version = c.version;
  d.channels = c.monoOnly ? 1 : 2;
  d.formats = StandardFormats({11025, 22050, 44100, 48000, 96000}, d.channels);
  d.support = output ? c.outSupport : 0;
  d.check = [c](const WAVEFORMATEX& f) { return CheckFormat(c, f); };
  d.open = [card, c, output](std::shared_ptr<CWaveStream> s, std::unique_ptr<CWavePort>* port) -> MMRESULT {
    CCardState& st = State(card);
    {
      std::lock_guard<std::mutex> g(st.lock);
      if (c.allocated) return MMSYSERR_ALLOCATED;
      if ((output ? st.outOpen : st.inOpen) > 0) return MMSYSERR_ALLOCATED;
      if (c.halfDuplex && (output ? st.inOpen : st.outOpen) > 0) return MMSYSERR_ALLOCATED;
      (output ? st.outOpen : st.inOpen)++;
    }
    auto p = std::make_unique<CVirtualPort>(card, c, std::move(s));
    if (!p->OpenFile()) return MMSYSERR_ERROR;   // its destructor counts the open back
    AddPort(p.get());
    *port = std::move(p);
    return MMSYSERR_NOERROR;
  };
  return d;
}

}  // namespace

void AddVirtualWaveDevices(std::vector<CWaveDeviceInfo>& outs, std::vector<CWaveDeviceInfo>& ins) {
  std::vector<FmWaveVirtualCard> cards = FmWaveVirtualCards();
  for (size_t i = 0; i < cards.size(); ++i)
    if (cards[i].hasOut) outs.push_back(MakeInfo(i, cards[i], true));
  for (size_t i = 0; i < cards.size(); ++i)
    if (cards[i].hasIn) ins.push_back(MakeInfo(i, cards[i], false));
}

}  // namespace mm

using namespace mm;

bool FmWaveSetVirtualCards(const std::vector<FmWaveVirtualCard>& cards) {
  if (FmWaveOpenHandleCount()) return false;
  {
    std::lock_guard<std::mutex> g(g_cardLock);
    g_cards = cards;
    for (auto& s : g_states) {
      std::lock_guard<std::mutex> gs(s->lock);
      s->played.clear();
      s->feed.clear();
    }
  }
  return ResetWaveTable();
}

std::vector<FmWaveVirtualCard> FmWaveDefaultVirtualCards() {
  std::vector<FmWaveVirtualCard> cards(2);
  cards[0].name = "Fretmora Virtual Wave 1";
  cards[1].name = "Fretmora Virtual Wave 2";
  return cards;
}

std::vector<FmWaveVirtualCard> FmWaveVirtualCards() {
  std::lock_guard<std::mutex> g(g_cardLock);
  return g_cards;
}

int FmWaveVirtualOutId(size_t card) {
  auto cards = FmWaveVirtualCards();
  if (card >= cards.size() || !cards[card].hasOut) return -1;
  int id = 0;
  for (size_t i = 0; i < card; ++i) id += cards[i].hasOut;
  return id;
}

int FmWaveVirtualInId(size_t card) {
  auto cards = FmWaveVirtualCards();
  if (card >= cards.size() || !cards[card].hasIn) return -1;
  int id = 0;
  for (size_t i = 0; i < card; ++i) id += cards[i].hasIn;
  return id;
}

std::vector<BYTE> FmWaveTakeOutput(size_t card) {
  CCardState& s = State(card);
  std::lock_guard<std::mutex> g(s.lock);
  std::vector<BYTE> out;
  out.swap(s.played);
  return out;
}

void FmWaveFeedInput(size_t card, const std::vector<BYTE>& bytes) {
  CCardState& s = State(card);
  std::lock_guard<std::mutex> g(s.lock);
  s.feed.insert(s.feed.end(), bytes.begin(), bytes.end());
}
