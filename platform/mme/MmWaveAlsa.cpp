// Wave devices on ALSA PCMs: every PCM of every card (as "plughw", which
// converts what the card can not take itself) and every PCM the
// configuration names with a hint, each that opens when the list is made.
// "null" is left out: it takes and gives frames without a clock.
//
// An open handle has an I/O thread of its own. A period is the handle's DMA
// size (FmWaveSetAlsaPeriodBytes; 1024 frames when none is set), the buffer
// two periods, each as the PCM grants it. Between its calls into alsa-lib
// the thread neither allocates nor locks: the period's buffer is made at
// open. A PCM without a clock of its own (a file over "null") is paced by
// the monotonic clock. The position is the frames taken from the buffers
// less what the PCM still holds (snd_pcm_delay).
#include <alsa/asoundlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include "MmBackend.h"
#include "MmWaveBackend.h"
#include "MmWaveDevices.h"

namespace mm {
namespace {

std::atomic<DWORD> g_periodBytes{0};

snd_pcm_format_t AlsaFormat(const WAVEFORMATEX& f) {
  if (f.wFormatTag == WAVE_FORMAT_IEEE_FLOAT) return SND_PCM_FORMAT_FLOAT_LE;
  switch (f.nBlockAlign / f.nChannels) {
  case 1:
    return SND_PCM_FORMAT_U8;
  case 2:
    return SND_PCM_FORMAT_S16_LE;
  case 3:
    return SND_PCM_FORMAT_S24_3LE;
  default:
    return SND_PCM_FORMAT_S32_LE;   // 24 bits in 32 read left-justified, as on JACK
  }
}

// Sets the handle's format, a period and a buffer of two periods.
int SetParams(snd_pcm_t* pcm, const WAVEFORMATEX& f, snd_pcm_uframes_t* period) {
  snd_pcm_hw_params_t* hw;
  snd_pcm_hw_params_alloca(&hw);
  int rc;
  if ((rc = snd_pcm_hw_params_any(pcm, hw)) < 0) return rc;
  if ((rc = snd_pcm_hw_params_set_access(pcm, hw, SND_PCM_ACCESS_RW_INTERLEAVED)) < 0) return rc;
  if ((rc = snd_pcm_hw_params_set_format(pcm, hw, AlsaFormat(f))) < 0) return rc;
  if ((rc = snd_pcm_hw_params_set_channels(pcm, hw, f.nChannels)) < 0) return rc;
  if ((rc = snd_pcm_hw_params_set_rate(pcm, hw, f.nSamplesPerSec, 0)) < 0) return rc;
  DWORD bytes = g_periodBytes.load();
  snd_pcm_uframes_t p = bytes ? std::max<DWORD>(16, bytes / f.nBlockAlign) : 1024;
  int dir = 0;
  snd_pcm_hw_params_set_period_size_near(pcm, hw, &p, &dir);
  snd_pcm_uframes_t buffer = 2 * p;
  snd_pcm_hw_params_set_buffer_size_near(pcm, hw, &buffer);
  if ((rc = snd_pcm_hw_params(pcm, hw)) < 0) return rc;
  snd_pcm_hw_params_get_period_size(hw, &p, &dir);
  *period = p;
  return 0;
}

class CAlsaPort : public CWavePort {
public:
  CAlsaPort(snd_pcm_t* pcm, std::shared_ptr<CWaveStream> s, snd_pcm_uframes_t period)
      : m_pcm(pcm), m_stream(std::move(s)), m_period(period), m_buf(period * m_stream->BlockAlign()) {
    m_thread = std::thread([this] { Loop(); });
  }
  ~CAlsaPort() override {
    m_quit.store(true);
    m_thread.join();
    snd_pcm_drop(m_pcm);
    snd_pcm_close(m_pcm);
  }
  uint64_t PositionLag() const override { return m_delay.load(); }

private:
  // Waits while the frames moved run ahead of the time since the start by
  // more than the buffer: only a PCM without a clock ever does.
  void Pace(uint64_t moved) {
    const uint64_t rate = m_stream->Format().nSamplesPerSec;
    for (;;) {
      auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - m_start).count();
      uint64_t due = (uint64_t)ns * rate / 1000000000ull + 2 * m_period;
      if (moved <= due || m_quit.load()) return;
      std::this_thread::sleep_for(std::chrono::nanoseconds((moved - due) * 1000000000ull / rate));
    }
  }

  void Idle() {
    std::this_thread::sleep_for(std::chrono::nanoseconds(m_period * 1000000000ull / m_stream->Format().nSamplesPerSec));
  }

  void Loop() {
    m_start = std::chrono::steady_clock::now();
    uint64_t moved = 0;
    const bool out = m_stream->IsOutput();
    while (!m_quit.load()) {
      if (out) {
        size_t got;
        {
          CRealtimeSection rt;
          got = m_stream->Render(m_buf.data(), m_period);
        }
        if (!got) {   // nothing to play: the PCM runs dry as a card does
          Idle();
          continue;
        }
        if (!Write(got)) break;
        moved += got;
        snd_pcm_sframes_t delay = 0;
        m_delay.store(snd_pcm_delay(m_pcm, &delay) == 0 && delay > 0 ? (uint64_t)delay : 0);
      } else {
        if (!m_stream->Running()) {
          if (snd_pcm_state(m_pcm) == SND_PCM_STATE_RUNNING) snd_pcm_drop(m_pcm);
          Idle();
          continue;
        }
        snd_pcm_sframes_t n = snd_pcm_readi(m_pcm, m_buf.data(), m_period);
        if (n < 0) {
          if (n == -EPIPE) CWaveStream::s_xruns.fetch_add(1);
          if (snd_pcm_recover(m_pcm, (int)n, 1) < 0) break;
          continue;
        }
        {
          CRealtimeSection rt;
          m_stream->Capture(m_buf.data(), (size_t)n);
        }
        moved += (uint64_t)n;
      }
      Pace(moved);
    }
  }

  bool Write(size_t frames) {
    const DWORD a = m_stream->BlockAlign();
    size_t done = 0;
    while (done < frames && !m_quit.load()) {
      snd_pcm_sframes_t n = snd_pcm_writei(m_pcm, m_buf.data() + done * a, frames - done);
      if (n < 0) {
        if (n == -EPIPE && m_full) CWaveStream::s_xruns.fetch_add(1);
        if (snd_pcm_recover(m_pcm, (int)n, 1) < 0) return false;
        continue;
      }
      done += (size_t)n;
    }
    m_full = frames == m_period;
    return true;
  }

  snd_pcm_t* m_pcm;
  std::shared_ptr<CWaveStream> m_stream;
  const snd_pcm_uframes_t m_period;
  std::vector<BYTE> m_buf;
  std::atomic<bool> m_quit{false};
  std::atomic<uint64_t> m_delay{0};
  bool m_full = false;
  std::chrono::steady_clock::time_point m_start;
  std::thread m_thread;
};

snd_pcm_stream_t Dir(bool output) { return output ? SND_PCM_STREAM_PLAYBACK : SND_PCM_STREAM_CAPTURE; }

MMRESULT Check(const std::string& pcmName, bool output, const WAVEFORMATEX& f) {
  snd_pcm_t* pcm;
  int rc = snd_pcm_open(&pcm, pcmName.c_str(), Dir(output), SND_PCM_NONBLOCK);
  if (rc == -EBUSY) return MMSYSERR_NOERROR;   // open here or elsewhere: can not tell now
  if (rc < 0) return WAVERR_BADFORMAT;
  snd_pcm_hw_params_t* hw;
  snd_pcm_hw_params_alloca(&hw);
  bool ok = snd_pcm_hw_params_any(pcm, hw) >= 0 &&
            snd_pcm_hw_params_test_access(pcm, hw, SND_PCM_ACCESS_RW_INTERLEAVED) == 0 &&
            snd_pcm_hw_params_test_format(pcm, hw, AlsaFormat(f)) == 0 &&
            snd_pcm_hw_params_test_channels(pcm, hw, f.nChannels) == 0 &&
            snd_pcm_hw_params_test_rate(pcm, hw, f.nSamplesPerSec, 0) == 0;
  snd_pcm_close(pcm);
  return ok ? MMSYSERR_NOERROR : WAVERR_BADFORMAT;
}

MMRESULT Open(const std::string& pcmName, bool output, std::shared_ptr<CWaveStream> s,
              std::unique_ptr<CWavePort>* port) {
  snd_pcm_t* pcm;
  int rc = snd_pcm_open(&pcm, pcmName.c_str(), Dir(output), SND_PCM_NONBLOCK);
  if (rc == -EBUSY) return MMSYSERR_ALLOCATED;
  if (rc < 0) return MMSYSERR_NODRIVER;
  snd_pcm_nonblock(pcm, 0);
  snd_pcm_uframes_t period = 0;
  if (SetParams(pcm, s->Format(), &period) < 0 || !period) {
    snd_pcm_close(pcm);
    return WAVERR_BADFORMAT;
  }
  *port = std::make_unique<CAlsaPort>(pcm, std::move(s), period);
  return MMSYSERR_NOERROR;
}

bool Opens(const std::string& pcmName, bool output) {
  snd_pcm_t* pcm;
  int rc = snd_pcm_open(&pcm, pcmName.c_str(), Dir(output), SND_PCM_NONBLOCK);
  if (rc == 0) snd_pcm_close(pcm);
  return rc == 0 || rc == -EBUSY;
}

void Add(std::vector<CWaveDeviceInfo>& list, const std::string& name, const std::string& pcmName, bool output) {
  if (!Opens(pcmName, output)) return;
  CWaveDeviceInfo d;
  d.name = name;
  HashIdentity(name, &d.mid, &d.pid, &d.version);
  d.channels = 2;
  d.formats = StandardFormats({11025, 22050, 44100, 48000, 96000}, 2);
  d.check = [pcmName, output](const WAVEFORMATEX& f) { return Check(pcmName, output, f); };
  d.open = [pcmName, output](std::shared_ptr<CWaveStream> s, std::unique_ptr<CWavePort>* port) {
    return Open(pcmName, output, std::move(s), port);
  };
  list.push_back(std::move(d));
}

std::string Hint(void* h, const char* what) {
  char* v = snd_device_name_get_hint(h, what);
  std::string s = v ? v : "";
  free(v);
  return s;
}

}  // namespace

void AddAlsaWaveDevices(std::vector<CWaveDeviceInfo>& outs, std::vector<CWaveDeviceInfo>& ins) {
  // Cards first, by number.
  for (int card = -1; snd_card_next(&card) == 0 && card >= 0;) {
    snd_ctl_t* ctl;
    if (snd_ctl_open(&ctl, ("hw:" + std::to_string(card)).c_str(), 0) < 0) continue;
    snd_ctl_card_info_t* info;
    snd_ctl_card_info_alloca(&info);
    std::string cardName = snd_ctl_card_info(ctl, info) == 0 ? snd_ctl_card_info_get_name(info) : "Card";
    for (int dev = -1; snd_ctl_pcm_next_device(ctl, &dev) == 0 && dev >= 0;) {
      for (bool output : {true, false}) {
        snd_pcm_info_t* pi;
        snd_pcm_info_alloca(&pi);
        snd_pcm_info_set_device(pi, (unsigned)dev);
        snd_pcm_info_set_stream(pi, Dir(output));
        if (snd_ctl_pcm_info(ctl, pi) < 0) continue;
        std::string name = cardName + " " + snd_pcm_info_get_name(pi);
        std::string pcm = "plughw:" + std::to_string(card) + "," + std::to_string(dev);
        Add(output ? outs : ins, name, pcm, output);
      }
    }
    snd_ctl_close(ctl);
  }
  // Then the PCMs the configuration offers by hint (not the cards' again).
  void** hints;
  if (snd_device_name_hint(-1, "pcm", &hints) < 0) return;
  for (void** h = hints; *h; ++h) {
    std::string pcm = Hint(*h, "NAME"), io = Hint(*h, "IOID");
    if (pcm.empty() || pcm == "null" || pcm.find("CARD=") != std::string::npos) continue;
    if (io != "Input") Add(outs, "ALSA " + pcm, pcm, true);
    if (io != "Output") Add(ins, "ALSA " + pcm, pcm, false);
  }
  snd_device_name_free_hint(hints);
}

}  // namespace mm

void FmWaveSetAlsaPeriodBytes(DWORD bytes) { mm::g_periodBytes.store(bytes); }
