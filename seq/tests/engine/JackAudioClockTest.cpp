// A song on the audio clock through a real JACK server: its audio (a click
// at every beat) plays through the driver's JACK wave output, its MIDI (a
// note at every beat) through a JACK MIDI output, and the engine follows
// the audio's position. A test client connected to both hears each click at
// the first one's frame plus the click's song sample, to the frame, and each
// note-on the same distance from its click, first beat to last. Skips when
// no server answers.
#include <jack/jack.h>
#include <jack/midiport.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "CAudEvent.h"
#include "CAudTransport.h"
#include "CAudioTimerManager.h"
#include "CMidiOutDev.h"
#include "CRegion.h"
#include "ISeqAudTransport.h"
#include "PlayTestSupport.h"
#include "SeqPorts.h"
#include "TestEnv.h"
#include "mme/MmWaveDevices.h"
#include "../../../Aud/tests/WaveTestSupport.h"

using playtest::Add;
using playtest::Note;
using playtest::PlayTest;

namespace {

// A JACK client with an audio and a MIDI input: the server frames at which
// a click begins (a sample rising above half scale after one below) and at
// which each note-on arrives, kept in memory fixed at its start.
class CSyncListener {
public:
  static constexpr size_t kMax = 4096;
  CSyncListener() {
    m_c = jack_client_open("clock-listener", JackNoStartServer, nullptr);
    if (!m_c) return;
    m_audio = jack_port_register(m_c, "audio", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    m_midi = jack_port_register(m_c, "midi", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
    jack_set_process_callback(m_c, &CSyncListener::Process, this);
    if (jack_activate(m_c) != 0) {
      jack_client_close(m_c);
      m_c = nullptr;
    }
  }
  ~CSyncListener() {
    if (m_c) jack_client_close(m_c);
  }
  bool Ok() const { return m_c && m_audio && m_midi; }
  std::string AudioPort() const { return jack_port_name(m_audio); }
  jack_nframes_t Period() const { return jack_get_buffer_size(m_c); }
  std::string MidiPort() const { return jack_port_name(m_midi); }
  std::vector<uint64_t> Clicks() const { return std::vector<uint64_t>(m_clicks, m_clicks + m_nClicks.load()); }
  std::vector<uint64_t> Notes() const { return std::vector<uint64_t>(m_notes, m_notes + m_nNotes.load()); }

private:
  static int Process(jack_nframes_t n, void* arg) {
    auto* self = static_cast<CSyncListener*>(arg);
    const uint64_t base = jack_last_frame_time(self->m_c);
    const auto* a = static_cast<const float*>(jack_port_get_buffer(self->m_audio, n));
    for (jack_nframes_t i = 0; i < n; i++) {
      const bool high = std::fabs(a[i]) > 0.3f;
      if (high && !self->m_high) self->Push(self->m_clicks, self->m_nClicks, base + i);
      self->m_high = high;
    }
    void* m = jack_port_get_buffer(self->m_midi, n);
    const jack_nframes_t events = jack_midi_get_event_count(m);
    for (jack_nframes_t e = 0; e < events; e++) {
      jack_midi_event_t ev;
      if (jack_midi_event_get(&ev, m, e) == 0 && ev.size == 3 && (ev.buffer[0] & 0xF0) == 0x90 && ev.buffer[2])
        self->Push(self->m_notes, self->m_nNotes, base + ev.time);
    }
    return 0;
  }
  static void Push(uint64_t* to, std::atomic<size_t>& count, uint64_t frame) {
    size_t i = count.load(std::memory_order_relaxed);
    if (i >= kMax) return;
    to[i] = frame;
    count.store(i + 1, std::memory_order_release);
  }

  jack_client_t* m_c = nullptr;
  jack_port_t* m_audio = nullptr;
  jack_port_t* m_midi = nullptr;
  bool m_high = false;
  uint64_t m_clicks[kMax] = {}, m_notes[kMax] = {};
  std::atomic<size_t> m_nClicks{0}, m_nNotes{0};
};

class JackAudioClock : public PlayTest {
protected:
  JackAudioClock() {
    m_bStepped = false;
    m_strOut = "JACK MIDI Out";
  }
  void SetUp() override {
    if (!FmJackSampleRate()) GTEST_SKIP() << "no JACK server";
    PlayTest::SetUp();
  }
  // The driver plays to the JACK wave output alone, at the server's rate.
  void BeforeOpen() override {
    enginetest::MatchDriverRateToJack();
    const int jackOut = FmWaveFindOutDevice(kFmWaveJackOutName);
    ASSERT_GE(jackOut, 0);
    for (UINT i = 0; i < waveOutGetNumDevs(); i++)
      WritePrivateProfileString("DriverMap", ("UseWaveOut" + std::to_string(i + 1)).c_str(),
                                (int)i == jackOut ? "1" : "0", "Sonadrive.INI");
    WritePrivateProfileString("Wave", "Profiled", "1", "Sonadrive.INI");
  }
};

}  // namespace

TEST_F(JackAudioClock, ClicksAndNotesKeepTheirDistanceOnTheAudioClock) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "real time through the server: run in the optimised build";
#endif
  ASSERT_TRUE(SeqGetAudTransport()->IsHardwareInstalled());
  const LONG rate = (LONG)FmJackSampleRate();
  const int beats = 24;   // 12 s at 120 BPM
  ASSERT_TRUE(song->SetTimebase(120));
  std::vector<LONG> samples;
  for (int k = 0; k < beats; k++) samples.push_back(song->GetTempoMap()->TicksToSamples(120 * (k + 1), rate));
  // The clicks' clip on audio track 1, the notes on MIDI track 2.
  std::vector<int> v((size_t)(samples.back() + rate), 0);
  for (LONG s : samples)
    for (int i = 0; i < 8; i++) v[(size_t)s + (size_t)i] = 24000;
  std::string path = fmtest::MakeTempDir("jackclock") + "/clicks.wav";
  {
    // At the server's rate: a mono 16-bit file made like the helper's.
    std::string data;
    for (int x : v) data += std::string{(char)(x & 0xFF), (char)((x >> 8) & 0xFF)};
    fmtest::WriteFile(path, wavetest::Riff(wavetest::Chunk("fmt ", wavetest::FormatBytes(WAVE_FORMAT_PCM, 1, (DWORD)rate, 16)) +
                                           wavetest::Chunk("data", data)));
  }
  CTrack* at = nullptr;
  song->FindOrCreateTrack(1, &at, TRUE);
  at->SetPort(-1);
  CEvent w;
  w.Init(CEvent::Audio, 0);
  CRegion r;
  ASSERT_TRUE(r.Init(song->m_pAudDoc, path.c_str()));
  ASSERT_TRUE(w.GetAudEvent()->GetImp()->PasteRegion(r, 0));
  ASSERT_TRUE(CStream::Create(at, 1, TRUE)->InsertEvent(0, w));
  CStream* c = Clip(Track(2, 0));
  for (int k = 0; k < beats; k++) Add(c, Note(120 * (k + 1), 0, 60, 100, 20));
  song->m_eClock = CSeq::ClockAudio;

  ASSERT_EQ(SeqGetMidiOutPortCount(), 1);
  const std::string midiOut = FmJackOutPortName(SeqGetMidiOutPort(0)->GetDeviceId());
  // The distances hold frame-exactly only for a run in which the server
  // missed no cycle: a run with an xrun is played once more.
  for (int attempt = 1;; ++attempt) {
    auto ear = std::make_unique<CSyncListener>();
    ASSERT_TRUE(ear->Ok());
    ASSERT_TRUE(FmJackConnect(midiOut, ear->MidiPort()));
    const unsigned xruns = FmJackXrunCount(), underruns = FmWaveUnderrunCount();
    song->SetNow(0);
    ASSERT_TRUE(Start());
    ASSERT_NE(dynamic_cast<CAudioTimerManager*>(g_SeqEngine.pTimerManager), nullptr);
    bool joined = false;
    for (int i = 0; i < 200 && !joined; i++) {
      joined = FmJackConnect(FmWaveJackPortName(true, 0), ear->AudioPort());
      if (!joined) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(joined) << "the driver's JACK output";
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(1000 * (beats + 2) / 2);
    while (std::chrono::steady_clock::now() < deadline && ear->Notes().size() < (size_t)beats) {
      SeqPollTransport();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    SeqStopPlay(FALSE);
    const unsigned missed = FmJackXrunCount() - xruns;
    const bool clean = missed == 0;
    EXPECT_EQ(FmWaveUnderrunCount(), underruns) << "a buffer ran dry";
    std::vector<uint64_t> clicks = ear->Clicks(), notes = ear->Notes();
    const double period = ear->Period();
    ear.reset();
    if (!clean && attempt == 1) continue;
    ASSERT_EQ(clicks.size(), (size_t)beats);
    ASSERT_EQ(notes.size(), (size_t)beats);
    // The MIDI: every note-on the same distance from its click, to the
    // output's resolution (the timing core's period and the JACK period the
    // MIDI output adds), the last beat as the first (no drift). A missed
    // server cycle moves the audio by a period, which the MIDI follows.
    const double resolution = 0.002 * rate + period * (1 + missed);
    std::vector<int64_t> offset;
    for (int k = 0; k < beats; k++) offset.push_back((int64_t)notes[k] - (int64_t)clicks[k]);
    const auto [lo, hi] = std::minmax_element(offset.begin(), offset.end());
    EXPECT_LE((double)(*hi - *lo), resolution) << "note-on to click: " << *lo << " to " << *hi << " frames";
    EXPECT_LE(std::fabs((double)(offset.back() - offset.front())), resolution) << "drift";
    if (!clean) GTEST_SKIP() << "the server missed cycles in both runs: the frame-exact check needs a clean one";
    // The audio: click k at the first one's frame plus its song sample.
    for (int k = 1; k < beats; k++)
      EXPECT_EQ((int64_t)(clicks[k] - clicks[0]), (int64_t)(samples[k] - samples[0])) << "click " << k;
    break;
  }
}
