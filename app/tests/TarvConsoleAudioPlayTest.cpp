// The track console's audio strip heard through the audio engine's mixing
// graph: a sine on an audio track played to the virtual wave card under the
// stepped clock, the strip's volume moved while it plays, the card's output
// measured before and after.
#include <QApplication>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "AudGainLaws.h"
#include "AppViews.h"
#include "CAudDocument.h"
#include "CAudEvent.h"
#include "CAudioTrackStrip.h"
#include "CRegion.h"
#include "CTarvConsoleView.h"
#include "CTarvConsoleViewFactory.h"
#include "CTarvelinDoc.h"
#include "CTarvelinDocTemplate.h"
#include "PlayTestSupport.h"
#include "TarvelinRes.h"
#include "TestEnv.h"
#include "mme/MmWaveDevices.h"

namespace {

// Plays a sine through the whole audio path and checks that the console strip's volume scales the
// card's output. The fixture restricts output to the virtual cards, steps the clock by hand and
// gathers the played bytes in one buffer, whose tail is searched for the peak. The test puts its
// document's sequence into the global song, and TearDown puts the earlier one back before the
// document closes.
class TarvConsoleAudioPlay : public playtest::PlayTest {
protected:
  void BeforeOpen() override {
    // The virtual cards alone, 44.1 kHz.
    for (UINT i = 0; i < waveOutGetNumDevs(); i++)
      WritePrivateProfileString("DriverMap", ("UseWaveOut" + std::to_string(i + 1)).c_str(),
                                (int)i == FmWaveVirtualOutId(0) || (int)i == FmWaveVirtualOutId(1) ? "1" : "0",
                                "Sonadrive.INI");
    WritePrivateProfileString("Wave", "Fs", "2", "Sonadrive.INI");
  }
  void TearDown() override {
    // A test that ended before opening a document has nothing here to undo.
    if (m_doc) {
      if (CWnd* f = m_view ? m_view->GetParentFrame() : nullptr) f->DestroyWindow();
      AfxPumpMessages();
      SeqStopPlay(FALSE);
      SeqSetPlaySong(nullptr);
      // Until now the global song is the document's own sequence, so it has to be changed before
      // the document closes.
      song = m_own;
      m_doc->OnCloseDocument();
      CBaseAppViewFactory::InitAll(nullptr);
      DestroyDocTemplate();
    }
    PlayTest::TearDown();
  }
  // Plays the clock on, keeping what the cards played (16-bit stereo).
  void Play(DWORD ms) {
    for (DWORD i = 1; i <= ms; i++) {
      m_clock.AdvanceMs(1);
      // A timer manager with nothing more to run marks the end of play, which the transport poll
      // can then pick up.
      if (!SeqPumpTimerManager()) SeqGetPlayThreadRecord()->bEndOfPlay = TRUE;
      if (i % 10 == 0) SeqPollTransport();
      for (size_t card : {0, 1}) {
        std::vector<BYTE> b = FmWaveTakeOutput(card);
        m_played.insert(m_played.end(), b.begin(), b.end());
      }
    }
  }
  // The peak of a channel over the last frames played.
  int Peak(int channel, size_t frames) const {
    const size_t n = m_played.size() / 4;
    int peak = 0;
    // The sizes are unsigned, so n - frames would wrap round when less has been played than asked
    // for. With 1000 frames played and 22050 wanted, the search starts at 0.
    for (size_t f = n > frames ? n - frames : 0; f < n; f++) {
      // A frame is four bytes, left then right, low byte first. The cast restores the sign: bytes
      // 00 C0 make 0xC000, which is -16384.
      const int16_t s = (int16_t)(m_played[4 * f + 2 * channel] | m_played[4 * f + 2 * channel + 1] << 8);
      peak = std::max(peak, std::abs((int)s));
    }
    return peak;
  }

  CSeq* m_own = nullptr;
  CTarvelinDoc* m_doc = nullptr;
  CTarvConsoleView* m_view = nullptr;
  // The view factories are given this member's address, so it has to live until TearDown resets
  // them.
  CBaseAppViewFactory::Registry m_registry;
  std::vector<BYTE> m_played;
};

}  // namespace

TEST_F(TarvConsoleAudioPlay, TheAudioStripsVolumeScalesWhatTheCardPlays) {
  FM_NEED(fmtest::HaveProgram("sox"), "sox (package sox)");
  AfxEnsureApplication();
  SetSongFrameAndView(nullptr, nullptr);
  m_doc = dynamic_cast<CTarvelinDoc*>(GetDocTemplate()->OpenDocumentFile(nullptr));
  ASSERT_NE(nullptr, m_doc);
  m_own = song;
  song = m_doc->GetSeq();
  ASSERT_NE(nullptr, song->m_pAudDoc);
  CTempoEntry te{0, 12000, 0};
  ASSERT_TRUE(song->GetTempoMap()->Reset(te));
  // A -6 dBFS sine on audio track 1, panned centre.
  const std::string wav = fmtest::MakeTempDir("consoleplay") + "/sine.wav";
  // Eight seconds of sound outlast the three seconds played, so the sine cannot end inside a
  // measurement.
  ASSERT_EQ(0, std::system(("sox -n -r 44100 -b 16 -c 1 '" + wav + "' synth 8 sine 1000 vol 0.5").c_str()));
  CTrack* t = nullptr;
  song->FindOrCreateTrack(1, &t, TRUE);
  t->SetPort(-1);
  CStream* c = CStream::Create(t, 1, TRUE);
  CEvent w;
  w.Init(CEvent::Audio, 0);
  CRegion r;
  ASSERT_TRUE(r.Init(song->m_pAudDoc, wav.c_str()));
  ASSERT_TRUE(w.GetAudEvent()->GetImp()->PasteRegion(r, 0));
  ASSERT_TRUE(c->InsertEvent(0, w));
  m_registry = {{ID_VIEW_CONSOLE, &GetTarvConsoleViewFactory()}};
  CBaseAppViewFactory::InitAll(&m_registry);
  ASSERT_TRUE(OpenViewOfKind(m_doc, ID_VIEW_CONSOLE));
  m_view = dynamic_cast<CTarvConsoleView*>(GetTarvConsoleViewFactory().FindView(m_doc));
  ASSERT_NE(nullptr, m_view);
  auto* strip = dynamic_cast<CAudioTrackStrip*>(m_view->FindTrackStrip(1)->strip);
  ASSERT_NE(nullptr, strip);

  song->m_eClock = CSeq::ClockAudio;
  ASSERT_TRUE(Start());
  Play(1500);
  // 22050 frames are the last half second at 44.1 kHz, some 500 periods of the sine, so the start
  // of play stays out of the peak.
  const int full = Peak(0, 22050);
  // Without this floor, silence would satisfy the comparisons below.
  ASSERT_GT(full, 4000) << "the sine is heard";
  EXPECT_NEAR(full, Peak(1, 22050), 2) << "centred";
  strip->SetVolume(64.0f, 1, &strip->GetVolumeControl(), TRUE);
  Play(1500);
  // The first peak was taken at volume 127, so the ratio of the two gains is the change to expect.
  // Gains common to both passes, such as the pan, cancel out.
  const double want = AudMidiVolToGain(64) / AudMidiVolToGain(127);
  // The peak covers only the last half second of 1.5, so sound from around the volume change is
  // not counted.
  EXPECT_NEAR(full * want, Peak(0, 22050), 1.5) << full;
  EXPECT_NEAR(full * want, Peak(1, 22050), 1.5);
}
