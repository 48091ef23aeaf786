// The software synthesizer output: FluidSynth playing General MIDI from a
// SoundFont, its sound going to JACK, ALSA, a wave file or nowhere.
//
// Senders (the timing core's threads) never touch the synthesizer: each
// message is stamped with timeGetTime and put in a bounded ring without a
// lock; the one rendering thread (the audio driver's callback, or our own
// thread for a file) takes them and starts each at its own sample within the
// period, so notes stay as even as they were sent.
#include <fluidsynth.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>

#include "MmBackend.h"
#include "MmDevices.h"
#include "win32/Win32Profile.h"
#include "win32/Win32Time.h"

namespace mm {
namespace {

constexpr const char* kProfile = "VNXSEQ.INI";
constexpr const char* kSection = "Synth";

std::string ProfileString(const char* key, const char* def) {
  char buf[1024];
  GetPrivateProfileString(kSection, key, def, buf, sizeof buf, kProfile);
  return buf;
}

FmSynthSettings ReadSettings() {
  FmSynthSettings s;
  s.soundFont = ProfileString("SoundFont", s.soundFont.c_str());
  // The environment may change the default (test programs choose "none" so
  // that they never reach a sound device); the profile's choice wins.
  if (const char* env = getenv("FRETMORA_SYNTH_AUDIO"); env && *env) s.audio = env;
  s.audio = ProfileString("Audio", s.audio.c_str());
  s.file = ProfileString("File", "");
  s.gain = atof(ProfileString("Gain", "0.2").c_str());
  s.sampleRate = (int)GetPrivateProfileInt(kSection, "SampleRate", s.sampleRate, kProfile);
  s.polyphony = (int)GetPrivateProfileInt(kSection, "Polyphony", s.polyphony, kProfile);
  s.reverb = GetPrivateProfileInt(kSection, "Reverb", 1, kProfile) != 0;
  s.chorus = GetPrivateProfileInt(kSection, "Chorus", 1, kProfile) != 0;
  if (s.gain < 0 || s.gain > 10) s.gain = 0.2;
  if (s.sampleRate < 8000 || s.sampleRate > 192000) s.sampleRate = 44100;
  if (s.polyphony < 1 || s.polyphony > 65535) s.polyphony = 256;
  return s;
}

bool ReadableFile(const std::string& path) {
  struct stat st;
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), R_OK) == 0;
}

std::mutex g_errorLock;
std::string g_error;

void Fail(const std::string& text) {
  std::lock_guard<std::mutex> g(g_errorLock);
  if (g_error != text) fprintf(stderr, "Fretmora Synth: %s\n", text.c_str());   // once per distinct fault
  g_error = text;
}

// FluidSynth's own chatter stays out of the program's output; its errors
// still reach stderr.
void QuietFluid() {
  static std::once_flag once;
  std::call_once(once, [] {
    fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
    fluid_set_log_function(FLUID_DBG, nullptr, nullptr);
    fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
  });
}

// One message: a short one packed in msg (n == 0), or up to kLongMax bytes of
// a long one. Longer system-exclusive data (bulk dumps no GM synthesizer
// reads) is dropped.
constexpr size_t kLongMax = 512;
constexpr uint32_t kResetMark = 0xFFFFFFFFu;   // stop every note (midiOutReset)

struct CEvent {
  DWORD ms;
  uint32_t n;
  DWORD msg;
  BYTE data[kLongMax];
};

// Bounded queue, many senders and one renderer, no lock: each cell's
// sequence number says whose turn it is (the sender that reserved it, or the
// renderer once it is filled).
class CEventRing {
public:
  static constexpr size_t kSize = 1024;   // a power of two
  CEventRing() {
    for (size_t i = 0; i < kSize; i++) m_cells[i].seq.store(i, std::memory_order_relaxed);
  }
  // False when full: the renderer is far behind, the message is dropped.
  template <class Fill>
  bool Push(Fill fill) {
    size_t pos = m_tail.load(std::memory_order_relaxed);
    for (;;) {
      CCell& c = m_cells[pos & (kSize - 1)];
      size_t seq = c.seq.load(std::memory_order_acquire);
      intptr_t d = (intptr_t)seq - (intptr_t)pos;
      if (d == 0) {
        if (m_tail.compare_exchange_weak(pos, pos + 1, std::memory_order_relaxed)) {
          fill(c.ev);
          c.seq.store(pos + 1, std::memory_order_release);
          m_count.fetch_add(1, std::memory_order_relaxed);
          return true;
        }
      } else if (d < 0) {
        return false;
      } else {
        pos = m_tail.load(std::memory_order_relaxed);
      }
    }
  }
  // The renderer's view of the oldest message, or null.
  const CEvent* Front() {
    CCell& c = m_cells[m_head & (kSize - 1)];
    return c.seq.load(std::memory_order_acquire) == m_head + 1 ? &c.ev : nullptr;
  }
  void Pop() {
    m_cells[m_head & (kSize - 1)].seq.store(m_head + kSize, std::memory_order_release);
    m_head++;
    m_count.fetch_sub(1, std::memory_order_relaxed);
  }
  // Messages waiting, as any thread may read it.
  size_t Count() const { return m_count.load(std::memory_order_relaxed); }

private:
  struct CCell {
    std::atomic<size_t> seq;
    CEvent ev;
  };
  CCell m_cells[kSize];
  alignas(64) std::atomic<size_t> m_tail{0};
  alignas(64) size_t m_head = 0;
  std::atomic<size_t> m_count{0};
};

class CSynthOut;

// The SoundFonts loaded into MIDI banks 1 to 127 beside the General MIDI one
// (the SoundFont manager's banks): kept here so that a synthesizer opened
// later gets them too, and read for preset names by a synthesizer of their
// own that never sounds.
struct CBanks {
  std::mutex lock;   // control side only; the renderer never takes it
  std::map<int, std::string> files;
  fluid_settings_t* catSettings = nullptr;
  fluid_synth_t* catalogue = nullptr;
  std::map<int, int> catIds;    // bank -> font id in the catalogue
  CSynthOut* live = nullptr;    // the open device
  std::map<int, int> liveIds;   // bank -> font id in the live synthesizer
  bool managerOpen = false;
};

CBanks& Banks() {
  static CBanks* b = new CBanks;
  return *b;
}

class CSynthOut : public COutPort {
public:
  CSynthOut() = default;
  ~CSynthOut() override { Close(); }

  bool Open() {
    QuietFluid();
    m_set = ReadSettings();
    if (!ReadableFile(m_set.soundFont)) {
      Fail("no SoundFont at \"" + m_set.soundFont +
           "\": install timgm6mb-soundfont or fluid-soundfont-gm, or name a file as SoundFont= in the [Synth] "
           "section of VNXSEQ.INI");
      return false;
    }
    // On JACK the server's rate is the synthesizer's: stamps become samples
    // at that rate. "auto" takes JACK only when a server answers (without
    // one the client library would try to start one).
    const std::string& a = m_set.audio;
    DWORD jackRate = (a == "auto" || a == "jack") ? FmJackSampleRate() : 0;
    if (jackRate) m_set.sampleRate = (int)jackRate;
    m_settings = new_fluid_settings();
    fluid_settings_setnum(m_settings, "synth.sample-rate", m_set.sampleRate);
    fluid_settings_setnum(m_settings, "synth.gain", m_set.gain);
    fluid_settings_setint(m_settings, "synth.polyphony", m_set.polyphony);
    fluid_settings_setint(m_settings, "synth.reverb.active", m_set.reverb);
    fluid_settings_setint(m_settings, "synth.chorus.active", m_set.chorus);
    m_synth = new_fluid_synth(m_settings);
    if (!m_synth || fluid_synth_sfload(m_synth, m_set.soundFont.c_str(), 1) == FLUID_FAILED) {
      Fail("the SoundFont \"" + m_set.soundFont + "\" cannot be read");
      Close();
      return false;
    }
    m_rate = m_set.sampleRate;
    m_openMs = timeGetTime();
    bool ok = false;
    if (a == "file" || a == "none") {
      ok = StartOwnThread(a == "file" ? m_set.file : std::string());
    } else {
      if (jackRate) ok = StartDriver("jack");
      if (!ok && (a == "auto" || a == "alsa")) ok = StartDriver("alsa");
      if (!ok) Fail("no audio output (" + a + ") could be opened");
    }
    if (!ok) {
      Close();
      return false;
    }
    AttachBanks();
    return true;
  }

  void Short(DWORD msg) override {
    DWORD now = timeGetTime();
    m_ring.Push([&](CEvent& e) {
      e.ms = now;
      e.n = 0;
      e.msg = msg;
    });
  }
  bool Long(const BYTE* data, size_t n) override {
    DWORD now = timeGetTime();
    if (n < 2 || n > kLongMax) return true;
    m_ring.Push([&](CEvent& e) {
      e.ms = now;
      e.n = (uint32_t)n;
      memcpy(e.data, data, n);
    });
    return true;
  }
  void Reset() override { Short(kResetMark); }

  fluid_synth_t* Synth() { return m_synth; }
  size_t Queued() const { return m_ring.Count(); }

private:
  void Close() {
    DetachBanks();
    if (m_driver) delete_fluid_audio_driver(m_driver);
    m_driver = nullptr;
    if (m_thread.joinable()) {
      m_stop.store(true);
      m_thread.join();
      // Whatever was sent before the close is in the file.
      RenderOwn(timeGetTime());
      FinishFile();
    }
    if (m_synth) delete_fluid_synth(m_synth);
    if (m_settings) delete_fluid_settings(m_settings);
    m_synth = nullptr;
    m_settings = nullptr;
  }

  // -- rendering (one thread) --

  void Apply(const CEvent& e) {
    if (e.n) {
      const BYTE* d = e.data;
      size_t n = e.n;
      if (d[0] == 0xF0) {
        d++, n--;
        if (n && d[n - 1] == 0xF7) n--;
        fluid_synth_sysex(m_synth, (const char*)d, (int)n, nullptr, nullptr, nullptr, 0);
      }
      return;
    }
    if (e.msg == kResetMark) {
      for (int ch = 0; ch < 16; ch++) fluid_synth_all_sounds_off(m_synth, ch);
      return;
    }
    int st = e.msg & 0xFF, ch = st & 0x0F, d1 = (e.msg >> 8) & 0x7F, d2 = (e.msg >> 16) & 0x7F;
    switch (st & 0xF0) {
      case 0x80: fluid_synth_noteoff(m_synth, ch, d1); break;
      case 0x90: d2 ? fluid_synth_noteon(m_synth, ch, d1, d2) : fluid_synth_noteoff(m_synth, ch, d1); break;
      case 0xA0: fluid_synth_key_pressure(m_synth, ch, d1, d2); break;
      case 0xB0: fluid_synth_cc(m_synth, ch, d1, d2); break;
      case 0xC0: fluid_synth_program_change(m_synth, ch, d1); break;
      case 0xD0: fluid_synth_channel_pressure(m_synth, ch, d1); break;
      case 0xE0: fluid_synth_pitch_bend(m_synth, ch, d1 | d2 << 7); break;
      case 0xF0:
        if (st == 0xFF) fluid_synth_system_reset(m_synth);
        break;
    }
  }

  // The sample of the rendered stream where a message stamped ms belongs.
  int64_t SampleOf(DWORD ms) const { return (int64_t)(int32_t)(ms - m_openMs) * m_rate / 1000 + m_base; }

  // Renders n frames into l and r (zeroed by the caller), each message at its
  // sample; a message already due starts at once.
  void Render(float* l, float* r, int n) {
    int done = 0;
    while (done < n) {
      int upto = n;
      while (const CEvent* e = m_ring.Front()) {
        int64_t at = SampleOf(e->ms) - m_rendered;
        if (at > done) {
          if (at < n) upto = (int)at;
          break;
        }
        Apply(*e);
        m_ring.Pop();
      }
      float* fx[4] = {l + done, r + done, l + done, r + done};
      float* out[2] = {l + done, r + done};
      fluid_synth_process(m_synth, upto - done, 4, fx, 2, out);
      m_rendered += upto - done;
      done = upto;
    }
  }

  // The driver's callback: messages of the last moments land one period
  // later than sent, each at its distance from the others. The mapping
  // follows the driver's clock: when the two clocks drift apart by more than
  // two periods it starts again from now.
  static int DriverCallback(void* data, int len, int, float*[], int nout, float* out[]) {
    auto* self = (CSynthOut*)data;
    if (nout < 2) return FLUID_FAILED;
    int64_t nowSample = (int64_t)(int32_t)(timeGetTime() - self->m_openMs) * self->m_rate / 1000;
    int64_t want = self->m_rendered + len - nowSample;   // one period ahead of now
    if (!self->m_started || std::llabs(self->m_base - want) > 2 * (int64_t)len) self->m_base = want;
    self->m_started = true;
    self->Render(out[0], out[1], len);
    return FLUID_OK;
  }

  bool StartDriver(const char* name) {
    fluid_settings_setstr(m_settings, "audio.driver", name);
    if (!strcmp(name, "jack")) {
      fluid_settings_setstr(m_settings, "audio.jack.id", "Fretmora Synth");
      fluid_settings_setint(m_settings, "audio.jack.autoconnect", 1);
    }
    m_driver = new_fluid_audio_driver2(m_settings, DriverCallback, this);
    return m_driver != nullptr;
  }

  // File or no audio: our own thread renders up to a few milliseconds before
  // the clock (later senders may still stamp that far back), in step with the
  // monotonic clock, a stepped one included.
  static constexpr DWORD kGuardMs = 10;
  static constexpr int kBlock = 64;

  bool StartOwnThread(const std::string& file) {
    if (!file.empty()) {
      m_path = file;
      m_tmp = file + ".part";
      SF_INFO info{};
      info.samplerate = m_rate;
      info.channels = 2;
      info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
      m_sf = sf_open(m_tmp.c_str(), SFM_WRITE, &info);
      if (!m_sf) {
        Fail("the wave file \"" + file + "\" cannot be written");
        return false;
      }
      sf_command(m_sf, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    }
    m_stop.store(false);
    m_thread = std::thread([this] {
      while (!m_stop.load()) {
        DWORD now = timeGetTime();
        if ((int32_t)(now - m_openMs) > (int32_t)kGuardMs) RenderOwn(now - kGuardMs);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
    });
    return true;
  }

  void RenderOwn(DWORD untilMs) {
    int64_t target = SampleOf(untilMs);
    float l[kBlock], r[kBlock], lr[2 * kBlock];
    while (m_rendered < target) {
      int n = (int)std::min<int64_t>(kBlock, target - m_rendered);
      memset(l, 0, sizeof l);
      memset(r, 0, sizeof r);
      Render(l, r, n);
      if (m_sf) {
        for (int i = 0; i < n; i++) lr[2 * i] = l[i], lr[2 * i + 1] = r[i];
        sf_writef_float(m_sf, lr, n);
      }
    }
  }

  void FinishFile() {
    if (!m_sf) return;
    bool ok = sf_error(m_sf) == SF_ERR_NO_ERROR;
    ok = sf_close(m_sf) == 0 && ok;
    m_sf = nullptr;
    // The finished file replaces an older one only whole.
    if (!ok || rename(m_tmp.c_str(), m_path.c_str()) != 0) {
      unlink(m_tmp.c_str());
      Fail("the wave file \"" + m_path + "\" could not be written");
    }
  }

  void AttachBanks();
  void DetachBanks();

  FmSynthSettings m_set;
  fluid_settings_t* m_settings = nullptr;
  fluid_synth_t* m_synth = nullptr;
  fluid_audio_driver_t* m_driver = nullptr;
  int m_rate = 44100;
  DWORD m_openMs = 0;
  CEventRing m_ring;
  // Renderer's state.
  int64_t m_rendered = 0;   // frames rendered since open
  int64_t m_base = 0;       // added to a stamp's sample (driver latency)
  bool m_started = false;
  std::thread m_thread;
  std::atomic<bool> m_stop{false};
  SNDFILE* m_sf = nullptr;
  std::string m_path, m_tmp;
};

// The catalogue's copy of a bank's file goes.
void DropCatalogued(CBanks& b, int bank) {
  if (auto it = b.catIds.find(bank); it != b.catIds.end()) {
    fluid_synth_sfunload(b.catalogue, it->second, 0);
    b.catIds.erase(it);
  }
}

// The file into the catalogue, made when first needed: its font id, -2 when
// the catalogue cannot be made, FLUID_FAILED for a file it cannot read.
int Catalogue(CBanks& b, const std::string& path) {
  if (!b.catalogue) {
    b.catSettings = new_fluid_settings();
    b.catalogue = b.catSettings ? new_fluid_synth(b.catSettings) : nullptr;
    if (!b.catalogue) return -2;
  }
  return fluid_synth_sfload(b.catalogue, path.c_str(), 0);
}

int LoadInto(fluid_synth_t* s, const std::string& path, int bank) {
  int id = fluid_synth_sfload(s, path.c_str(), 0);
  if (id != FLUID_FAILED) fluid_synth_set_bank_offset(s, id, bank);
  return id;
}

void CSynthOut::AttachBanks() {
  CBanks& b = Banks();
  std::lock_guard<std::mutex> g(b.lock);
  b.live = this;
  b.liveIds.clear();
  for (auto& [bank, path] : b.files) {
    int id = LoadInto(m_synth, path, bank);
    if (id != FLUID_FAILED) b.liveIds[bank] = id;
    // While this synthesizer is open its copy names the presets.
    if (id != FLUID_FAILED) DropCatalogued(b, bank);
  }
}

void CSynthOut::DetachBanks() {
  CBanks& b = Banks();
  std::lock_guard<std::mutex> g(b.lock);
  if (b.live != this) return;
  b.live = nullptr;
  b.liveIds.clear();
}

}  // namespace

void AddSynthDevices(std::vector<COutDevice>& outs, std::vector<CInDevice>&) {
  outs.push_back({kMmSynthName, MOD_SWSYNTH, []() -> std::unique_ptr<COutPort> {
                    auto s = std::make_unique<CSynthOut>();
                    if (!s->Open()) return nullptr;
                    return s;
                  }});
}

}  // namespace mm

std::string FmSynthLastError() {
  std::lock_guard<std::mutex> g(mm::g_errorLock);
  return mm::g_error;
}

FmSynthSettings FmSynthReadSettings() { return mm::ReadSettings(); }

size_t FmSynthQueued() {
  auto& b = mm::Banks();
  std::lock_guard<std::mutex> g(b.lock);
  return b.live ? b.live->Queued() : 0;
}

// -- the SoundFont banks --

int FmSynthBankOpen() {
  auto& b = mm::Banks();
  std::lock_guard<std::mutex> g(b.lock);
  if (b.managerOpen) return kFmBankInUse;
  b.managerOpen = true;
  return 0;
}

void FmSynthBankClose() {
  auto& b = mm::Banks();
  std::lock_guard<std::mutex> g(b.lock);
  b.managerOpen = false;
}

int FmSynthBankLoad(int bank, const std::string& path) {
  if (bank < 1 || bank > 127) return kFmBankInvalid;
  if (!mm::ReadableFile(path) || !fluid_is_soundfont(path.c_str())) return kFmBankBadPath;
  mm::QuietFluid();
  auto& b = mm::Banks();
  std::lock_guard<std::mutex> g(b.lock);
  mm::DropCatalogued(b, bank);
  b.files.erase(bank);
  if (b.live) {
    // The open synthesizer's own copy names the presets: the file is read
    // once, not once more for the catalogue.
    fluid_synth_t* s = b.live->Synth();
    if (auto it = b.liveIds.find(bank); it != b.liveIds.end()) fluid_synth_sfunload(s, it->second, 1);
    b.liveIds.erase(bank);
    int lid = mm::LoadInto(s, path, bank);
    if (lid == FLUID_FAILED) return kFmBankNoSoundFontMemory;
    b.liveIds[bank] = lid;
  } else {
    int id = mm::Catalogue(b, path);
    if (id == -2) return kFmBankNoMemory;
    if (id == FLUID_FAILED) return kFmBankBadPath;   // not a SoundFont
    b.catIds[bank] = id;
  }
  b.files[bank] = path;
  return 0;
}

bool FmSynthBankInUse(int bank) {
  auto& b = mm::Banks();
  std::lock_guard<std::mutex> g(b.lock);
  return b.files.count(bank) != 0;
}

void FmSynthBankClear(int bank) {
  auto& b = mm::Banks();
  std::lock_guard<std::mutex> g(b.lock);
  b.files.erase(bank);
  if (auto it = b.catIds.find(bank); it != b.catIds.end()) {
    fluid_synth_sfunload(b.catalogue, it->second, 0);
    b.catIds.erase(it);
  }
  if (auto it = b.liveIds.find(bank); b.live && it != b.liveIds.end()) {
    fluid_synth_sfunload(b.live->Synth(), it->second, 1);
    b.liveIds.erase(it);
  }
}

std::string FmSynthBankPresetName(int bank, int preset) {
  auto& b = mm::Banks();
  std::lock_guard<std::mutex> g(b.lock);
  if (preset < 0 || preset > 127 || !b.files.count(bank)) return {};
  fluid_sfont_t* sf = nullptr;
  if (auto it = b.liveIds.find(bank); b.live && it != b.liveIds.end()) {
    sf = fluid_synth_get_sfont_by_id(b.live->Synth(), it->second);
  } else {
    // Without an open synthesizer the catalogue reads the file when first asked.
    auto cat = b.catIds.find(bank);
    if (cat == b.catIds.end()) {
      int id = mm::Catalogue(b, b.files[bank]);
      if (id < 0) return {};
      cat = b.catIds.emplace(bank, id).first;
    }
    sf = fluid_synth_get_sfont_by_id(b.catalogue, cat->second);
  }
  if (!sf) return {};
  // The file's melodic presets (its bank 0) are what the MIDI bank plays.
  fluid_preset_t* p = fluid_sfont_get_preset(sf, 0, preset);
  const char* name = p ? fluid_preset_get_name(p) : nullptr;
  return name ? name : "";
}
