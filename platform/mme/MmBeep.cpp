// The speaker beep through the default sound output (ALSA PCM): a square
// tone written in short periods by a thread of its own. Without a sound
// output the beep stays silent.
#include <alsa/asoundlib.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "win32/Win32Beep.h"

namespace {

void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

class CPcmBeep : public IBeepSink {
public:
  void Tone(DWORD freq, DWORD durationMs) override {
    std::lock_guard<std::mutex> g(m_lock);
    if (m_unavailable || m_exit) return;
    m_freq = freq;
    m_until = durationMs == 0xFFFFFFFF ? std::chrono::steady_clock::time_point::max()
                                       : std::chrono::steady_clock::now() + std::chrono::milliseconds(durationMs);
    if (!m_started && freq) {
      m_started = true;
      m_thread = std::thread([this] { Run(); });
    }
    m_cv.notify_all();
  }

  // At exit the thread ends before the process goes on with its exit (a
  // thread still ending then races whatever the exit runs); a sound output
  // that does not answer within the wait is left to the process's end.
  void Shutdown() {
    std::unique_lock<std::mutex> g(m_lock);
    m_exit = true;
    m_cv.notify_all();
    bool ended = m_cv.wait_for(g, std::chrono::seconds(2), [&] { return !m_started || m_ended; });
    g.unlock();
    if (!m_thread.joinable()) return;
    if (ended)
      m_thread.join();
    else
      m_thread.detach();
  }

private:
  void Ended() {
    std::lock_guard<std::mutex> g(m_lock);
    m_ended = true;
    m_cv.notify_all();
  }

  void Run() {
    snd_lib_error_set_handler(QuietAlsa);
    snd_pcm_t* pcm = nullptr;
    const unsigned rate = 48000;
    if (snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, 0) < 0 ||
        snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED, 1, rate, 1, 20000) < 0) {
      if (pcm) snd_pcm_close(pcm);
      {
        std::lock_guard<std::mutex> g(m_lock);
        m_unavailable = true;
      }
      Ended();
      return;
    }
    std::vector<int16_t> buf(rate / 200);   // 5 ms
    double phase = 0;
    for (;;) {
      DWORD freq;
      {
        std::unique_lock<std::mutex> g(m_lock);
        m_cv.wait(g, [&] { return m_exit || (m_freq && std::chrono::steady_clock::now() < m_until); });
        if (m_exit) break;
        freq = m_freq;
      }
      for (auto& s : buf) {
        s = phase < 0.5 ? 6000 : -6000;
        phase += (double)freq / rate;
        if (phase >= 1) phase -= 1;
      }
      if (snd_pcm_writei(pcm, buf.data(), buf.size()) < 0) snd_pcm_prepare(pcm);
      std::lock_guard<std::mutex> g(m_lock);
      if (std::chrono::steady_clock::now() >= m_until) m_freq = 0;
    }
    snd_pcm_close(pcm);
    Ended();
  }

  std::mutex m_lock;
  std::condition_variable m_cv;
  DWORD m_freq = 0;
  std::chrono::steady_clock::time_point m_until;
  bool m_started = false;
  bool m_unavailable = false;
  bool m_exit = false;
  bool m_ended = false;
  std::thread m_thread;
};

CPcmBeep* g_beep = nullptr;   // never destroyed: a beep may still be asked for during the exit

struct CInstall {
  CInstall() {
    g_beep = new CPcmBeep;
    if (IBeepSink* prev = SetBeepSink(g_beep)) SetBeepSink(prev);   // a sink already set stays
  }
  ~CInstall() { g_beep->Shutdown(); }
} g_install;

}  // namespace
