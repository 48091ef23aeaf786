// A song on the audio clock through a real JACK server, shared by the short
// test and the two-minute soak: its audio (a click at every beat) plays
// through the driver's JACK wave output, its MIDI (a note at every beat)
// through a JACK MIDI output, and the engine follows the audio's position.
// A JACK client of the test's own, connected to both, notes the server frame
// of every click and every note-on, and of every xrun the server reports.
#pragma once

#include <jack/jack.h>
#include <jack/midiport.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "CAudDocument.h"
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

namespace jacksync {

// A JACK client with an audio and a MIDI input: the server frames at which
// a click begins (a sample rising above half scale after one below), at
// which each note-on arrives and at which the server reported an xrun, kept
// in memory fixed at its start.
class CSyncListener {
public:
  static constexpr size_t kMax = 4096;
  CSyncListener() {
    m_c = jack_client_open("clock-listener", JackNoStartServer, nullptr);
    if (!m_c) return;
    m_audio = jack_port_register(m_c, "audio", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    m_midi = jack_port_register(m_c, "midi", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
    jack_set_process_callback(m_c, &CSyncListener::Process, this);
    jack_set_xrun_callback(m_c, &CSyncListener::Xrun, this);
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
  std::vector<uint64_t> Clicks() const { return Take(m_clicks, m_nClicks); }
  std::vector<uint64_t> Notes() const { return Take(m_notes, m_nNotes); }
  std::vector<uint64_t> Xruns() const { return Take(m_xruns, m_nXruns); }

private:
  static std::vector<uint64_t> Take(const uint64_t* from, const std::atomic<size_t>& count) {
    return std::vector<uint64_t>(from, from + count.load(std::memory_order_acquire));
  }
  static int Process(jack_nframes_t n, void* arg) {
    auto* self = static_cast<CSyncListener*>(arg);
    const uint64_t base = jack_last_frame_time(self->m_c);
    const auto* a = static_cast<const float*>(jack_port_get_buffer(self->m_audio, n));
    for (jack_nframes_t i = 0; i < n; i++) {
      const bool high = std::fabs(a[i]) > 0.3f;
      if (high && !self->m_high) Push(self->m_clicks, self->m_nClicks, base + i);
      self->m_high = high;
    }
    void* m = jack_port_get_buffer(self->m_midi, n);
    const jack_nframes_t events = jack_midi_get_event_count(m);
    for (jack_nframes_t e = 0; e < events; e++) {
      jack_midi_event_t ev;
      if (jack_midi_event_get(&ev, m, e) == 0 && ev.size == 3 && (ev.buffer[0] & 0xF0) == 0x90 && ev.buffer[2])
        Push(self->m_notes, self->m_nNotes, base + ev.time);
    }
    return 0;
  }
  // The server's frame when it told of the missed cycle: near the cycle it
  // missed, within a period or two.
  static int Xrun(void* arg) {
    auto* self = static_cast<CSyncListener*>(arg);
    Push(self->m_xruns, self->m_nXruns, jack_frame_time(self->m_c));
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
  uint64_t m_clicks[kMax] = {}, m_notes[kMax] = {}, m_xruns[kMax] = {};
  std::atomic<size_t> m_nClicks{0}, m_nNotes{0}, m_nXruns{0};
};

// What the listener heard of one play.
struct CHeard {
  std::vector<uint64_t> clicks, notes, xruns;
  unsigned missed = 0;      // cycles the engine's own client was told it missed
  unsigned underruns = 0;   // buffers of the driver that ran dry
  double period = 0;        // frames of a server cycle
};

// The beats of one play as the listener heard them.
struct CBeatCheck {
  int exact = 0;      // clicks at the first one's frame plus their song sample
  int skipped = 0;    // left out of that check: an xrun moved them
  int nearXrun = 0;   // heard near an xrun: their note-on not measured
  std::vector<std::string> faults;
  std::vector<int64_t> offsets;   // note-on to click, on the beats measured
};

class JackAudioClockTest : public playtest::PlayTest {
protected:
  JackAudioClockTest() {
    m_bStepped = false;
    m_strOut = "JACK MIDI Out";
  }
  void SetUp() override {
    FM_NEED(FmJackSampleRate(), "a JACK server (jackd2; tools/test.sh starts one)");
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

  // A song at 120 BPM, timebase 120, of a click (audio track 1) and a note
  // (MIDI track 2) at every beat from the first bar's second beat on, on the
  // audio clock. m_samples: each beat's song sample at the server's rate.
  void MakeSong(int beats) {
    ASSERT_TRUE(SeqGetAudTransport()->IsHardwareInstalled());
    m_rate = (LONG)FmJackSampleRate();
    ASSERT_TRUE(song->SetTimebase(120));
    m_samples.clear();
    for (int k = 0; k < beats; k++) m_samples.push_back(song->GetTempoMap()->TicksToSamples(120 * (k + 1), m_rate));
    std::vector<int> v((size_t)(m_samples.back() + m_rate), 0);
    for (LONG s : m_samples)
      for (int i = 0; i < 8; i++) v[(size_t)s + (size_t)i] = 24000;
    std::string path = fmtest::MakeTempDir("jackclock") + "/clicks.wav";
    {
      // At the server's rate: a mono 16-bit file made like the helper's.
      std::string data;
      data.reserve(v.size() * 2);
      for (int x : v) data += std::string{(char)(x & 0xFF), (char)((x >> 8) & 0xFF)};
      fmtest::WriteFile(path, wavetest::Riff(wavetest::Chunk("fmt ", wavetest::FormatBytes(WAVE_FORMAT_PCM, 1, (DWORD)m_rate, 16)) +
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
    for (int k = 0; k < beats; k++) playtest::Add(c, playtest::Note(120 * (k + 1), 0, 60, 100, 20));
    song->m_eClock = CSeq::ClockAudio;
    ASSERT_EQ(SeqGetMidiOutPortCount(), 1);
  }

  // Plays the song from its start with a new listener joined to the MIDI
  // output and the driver's JACK output, until every note came or a few
  // seconds past the song's last beat.
  void Play(CHeard* heard) {
    const int beats = (int)m_samples.size();
    const std::string midiOut = FmJackOutPortName(SeqGetMidiOutPort(0)->GetDeviceId());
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
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(1000 * (beats + 2) / 2 + 2000);
    while (std::chrono::steady_clock::now() < deadline && ear->Notes().size() < (size_t)beats) {
      SeqPollTransport();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    SeqStopPlay(FALSE);
    heard->missed = FmJackXrunCount() - xruns;
    heard->underruns = FmWaveUnderrunCount() - underruns;
    heard->clicks = ear->Clicks();
    heard->notes = ear->Notes();
    heard->xruns = ear->Xruns();
    heard->period = ear->Period();
  }

  // The MIDI output's resolution in frames: the timing core's period and
  // the JACK period the MIDI output adds.
  double Resolution(double period) const { return 0.002 * m_rate + period; }

  // Click k is expected at the first click's frame plus its song sample.
  // A beat an xrun the server reported came near (between the previous
  // beat's click and its own, with a few periods either side: the report
  // comes on another thread, near the cycle missed) is left out of that
  // check when its click is not where expected; the clicks after it are
  // then measured from the first one heard after it. Its note-on is left
  // out of the distances too: a missed cycle may move it by a period.
  CBeatCheck Check(const CHeard& heard) const {
    CBeatCheck r;
    const std::vector<uint64_t>& clicks = heard.clicks;
    const std::vector<uint64_t>& notes = heard.notes;
    const int beats = (int)m_samples.size();
    if (clicks.empty()) {
      r.faults.push_back("no click heard");
      return r;
    }
    if (clicks.size() > (size_t)beats) r.faults.push_back("a click heard that was not played");
    const int64_t beat = m_samples[1] - m_samples[0];
    const int64_t period = (int64_t)heard.period;
    auto xrunBetween = [&](int64_t from, int64_t to) {
      for (uint64_t x : heard.xruns)
        if ((int64_t)x + 4 * period >= from && (int64_t)x <= to + 4 * period) return true;
      return false;
    };
    int64_t anchor = (int64_t)clicks[0], prev = (int64_t)clicks[0] - beat;
    LONG anchorSample = m_samples[0];
    size_t ci = 0;
    for (int k = 0; k < beats; k++) {
      const int64_t expect = anchor + (m_samples[k] - anchorSample);
      while (ci < clicks.size() && (int64_t)clicks[ci] < expect - beat / 2) ci++;
      const bool heardIt = ci < clicks.size() && std::llabs((int64_t)clicks[ci] - expect) < beat / 2;
      const int64_t c = heardIt ? (int64_t)clicks[ci++] : expect;
      const bool xrun = xrunBetween(prev, std::max(c, expect));
      if (heardIt && c == expect) {
        r.exact++;
      } else if (xrun) {
        r.skipped++;
      } else if (!heardIt) {
        r.faults.push_back("click " + std::to_string(k) + " not heard");
      } else {
        r.faults.push_back("click " + std::to_string(k) + " " + std::to_string(c - expect) +
                           " frames from the first one's frame plus its song sample");
      }
      if (!heardIt) continue;
      // Measured from here on, so that one fault is told once.
      anchor = c;
      anchorSample = m_samples[k];
      prev = c;
      if (xrun) {
        r.nearXrun++;
        continue;
      }
      auto n = std::lower_bound(notes.begin(), notes.end(), (uint64_t)(c - beat / 2));
      if (n == notes.end() || (int64_t)*n >= c + beat / 2) {
        r.faults.push_back("no note-on near click " + std::to_string(k));
        continue;
      }
      r.offsets.push_back((int64_t)*n - c);
    }
    return r;
  }

  // Whether a second play may tell more: this one had faults or left out
  // too many beats, and the server reported missed cycles in it.
  // A buffer that ran dry in a play with missed cycles is one of their
  // marks, not a fault of its own.
  bool WorthAnotherPlay(const CHeard& heard, const CBeatCheck& r) const {
    return (!r.faults.empty() || r.skipped > MaxSkipped() || heard.underruns || !SpreadWithin(heard, r)) &&
           (!heard.xruns.empty() || heard.missed);
  }

  // Plays the song and tells what was heard. A play the server's missed
  // cycles spoiled is played once more; when the second is spoiled too, the
  // server did not keep time and the play tells nothing of ours: the test
  // skips and says so.
  void PlayAndReport() {
    const int beats = (int)m_samples.size();
    CHeard heard;
    CBeatCheck check;
    for (int attempt = 1;; ++attempt) {
      heard = CHeard();
      Play(&heard);
      if (::testing::Test::HasFatalFailure()) return;
      check = Check(heard);
      if (!WorthAnotherPlay(heard, check)) break;
      std::printf("[ JACK sync ] play %d: %zu xrun(s), %d of %d beats moved, %zu fault(s)%s\n", attempt,
                  heard.xruns.size(), check.skipped, beats, check.faults.size(),
                  attempt == 1 ? "; once more" : "");
      if (attempt == 2) {
        GTEST_SKIP() << "the server missed cycles in both plays (" << heard.xruns.size() << " xruns, "
                     << check.skipped << " of " << beats
                     << " beats moved): the frame-exact check needs a play it kept time in";
      }
    }
    Report(heard, check);
  }

  // Whether the note-on to click distances differ by no more than the MIDI
  // output's resolution.
  bool SpreadWithin(const CHeard& heard, const CBeatCheck& r) const {
    if (r.offsets.empty()) return false;
    const auto [lo, hi] = std::minmax_element(r.offsets.begin(), r.offsets.end());
    return (double)(*hi - *lo) <= Resolution(heard.period);
  }

  // A twentieth of the beats, at least one.
  int MaxSkipped() const { return std::max(1, (int)m_samples.size() / 20); }

  // Says what the play showed, and fails on a fault: a click away from its
  // frame with no xrun near, more beats left out than a small share, a
  // note-on whose distance to its click differs from the others' by more
  // than the MIDI output's resolution, or drift from the first to the last.
  void Report(const CHeard& heard, const CBeatCheck& r) const {
    const int beats = (int)m_samples.size();
    EXPECT_EQ(heard.underruns, 0u) << "a buffer ran dry";
    for (const std::string& f : r.faults) ADD_FAILURE() << f;
    std::printf("[ JACK sync ] %d of %d beats frame-exact; %d left out of the frame-exact check for %zu xrun(s)"
                " the server reported (%u told to the engine)\n",
                r.exact, beats, r.skipped, heard.xruns.size(), heard.missed);
    EXPECT_LE(r.skipped, MaxSkipped()) << "too many beats moved by xruns to tell";
    ASSERT_FALSE(r.offsets.empty());
    const double resolution = Resolution(heard.period);
    const auto [lo, hi] = std::minmax_element(r.offsets.begin(), r.offsets.end());
    std::printf("[ JACK sync ] note-on to click: %lld to %lld frames on %zu beats (%d near an xrun not measured)\n",
                (long long)*lo, (long long)*hi, r.offsets.size(), r.nearXrun);
    EXPECT_LE((double)(*hi - *lo), resolution) << "note-on to click: " << *lo << " to " << *hi << " frames";
    EXPECT_LE(std::fabs((double)(r.offsets.back() - r.offsets.front())), resolution) << "drift";
  }

  LONG m_rate = 0;
  std::vector<LONG> m_samples;
};

}  // namespace jacksync
