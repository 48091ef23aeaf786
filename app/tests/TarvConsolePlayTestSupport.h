// The track console of a song document whose song the engine plays: the
// fixture the console's playing tests share.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "AppViews.h"
#include "CAudChannels.h"
#include "CMainStrip.h"
#include "CAudDocument.h"
#include "CAudEvent.h"
#include "CRegion.h"
#include "CTarvConsoleView.h"
#include "CTarvConsoleViewFactory.h"
#include "CTarvelinDoc.h"
#include "CTarvelinDocTemplate.h"
#include "PlayTestSupport.h"
#include "TarvelinRes.h"
#include "TestEnv.h"
#include "mme/MmWaveDevices.h"

namespace consoleplay {

// The driver plays on the two virtual cards alone, at 44.1 kHz.
inline void UseTheVirtualCardsAlone() {
  for (UINT i = 0; i < waveOutGetNumDevs(); i++)
    WritePrivateProfileString("DriverMap", ("UseWaveOut" + std::to_string(i + 1)).c_str(),
                              (int)i == FmWaveVirtualOutId(0) || (int)i == FmWaveVirtualOutId(1) ? "1" : "0",
                              "Sonadrive.INI");
  WritePrivateProfileString("Wave", "Fs", "2", "Sonadrive.INI");
}

// The driver plays on the JACK output alone, at the server's 48 kHz; the
// profiler has run.
inline void UseTheJackOutputAlone() {
  const int jackOut = FmWaveFindOutDevice(kFmWaveJackOutName);
  for (UINT i = 0; i < waveOutGetNumDevs(); i++)
    WritePrivateProfileString("DriverMap", ("UseWaveOut" + std::to_string(i + 1)).c_str(),
                              (int)i == jackOut ? "1" : "0", "Sonadrive.INI");
  WritePrivateProfileString("Wave", "Fs", "3", "Sonadrive.INI");
  WritePrivateProfileString("Wave", "Profiled", "1", "Sonadrive.INI");
}

// One channel of the last frames of what the cards played (16-bit stereo).
inline std::vector<int16_t> ChannelOf(const std::vector<BYTE>& played, int channel, size_t frames) {
  const size_t n = played.size() / 4;
  std::vector<int16_t> out;
  for (size_t f = n > frames ? n - frames : 0; f < n; f++)
    out.push_back((int16_t)(played[4 * f + 2 * channel] | played[4 * f + 2 * channel + 1] << 8));
  return out;
}

inline int PeakOf(const std::vector<int16_t>& samples) {
  int peak = 0;
  for (int16_t s : samples) peak = std::max(peak, std::abs((int)s));
  return peak;
}

// A song document whose song the engine plays, with its track console.
class ConsolePlayTest : public playtest::PlayTest {
protected:
  void TearDown() override {
    if (m_doc) {
      if (CWnd* f = m_view ? m_view->GetParentFrame() : nullptr) f->DestroyWindow();
      AfxPumpMessages();
      SeqStopPlay(FALSE);
      SeqSetPlaySong(nullptr);
      song = m_own;
      m_doc->OnCloseDocument();
      CBaseAppViewFactory::InitAll(nullptr);
      DestroyDocTemplate();
      m_doc = nullptr;
      m_view = nullptr;
    }
    PlayTest::TearDown();
  }
  // A new song document; its song takes the fixture's place for playing.
  void OpenSongDocument() {
    AfxEnsureApplication();
    SetSongFrameAndView(nullptr, nullptr);
    m_doc = dynamic_cast<CTarvelinDoc*>(GetDocTemplate()->OpenDocumentFile(nullptr));
    ASSERT_NE(nullptr, m_doc);
    m_own = song;
    song = m_doc->GetSeq();
    CTempoEntry te{0, 12000, 0};
    ASSERT_TRUE(song->GetTempoMap()->Reset(te));
  }
  // A -6 dBFS sine of the given length and rate on an audio track (1
  // unless given), centred, played to the output of the given (negative)
  // port.
  void SineTrack(int nPort, int nSeconds = 8, int nRate = 44100, int nTrack = 1, double fHz = 1000) {
    const std::string wav = fmtest::MakeTempDir("consolesine") + "/sine" + std::to_string(nTrack) + ".wav";
    ASSERT_EQ(0, std::system(("sox -n -r " + std::to_string(nRate) + " -b 16 -c 1 '" + wav + "' synth " + std::to_string(nSeconds) + " sine " + std::to_string(fHz) + " vol 0.5").c_str()));
    CTrack* t = nullptr;
    song->FindOrCreateTrack(nTrack, &t, TRUE);
    t->SetPort(nPort);
    CStream* c = CStream::Create(t, 1, TRUE);
    CEvent w;
    w.Init(CEvent::Audio, 0);
    CRegion r;
    ASSERT_TRUE(r.Init(song->m_pAudDoc, wav.c_str()));
    ASSERT_TRUE(w.GetAudEvent()->GetImp()->PasteRegion(r, 0));
    ASSERT_TRUE(c->InsertEvent(0, w));
  }
  CTarvConsoleView* OpenConsole() {
    m_registry = {{ID_VIEW_CONSOLE, &GetTarvConsoleViewFactory()}};
    CBaseAppViewFactory::InitAll(&m_registry);
    if (!OpenViewOfKind(m_doc, ID_VIEW_CONSOLE)) return nullptr;
    m_view = dynamic_cast<CTarvConsoleView*>(GetTarvConsoleViewFactory().FindView(m_doc));
    return m_view;
  }

  // Audio track n on the audio outputs, recording the given input.
  void AudioTrackOnInput(int nTrack, int nInput) {
    CTrack* t = nullptr;
    song->FindOrCreateTrack(nTrack, &t, TRUE);
    t->SetPort(-1);
    t->m_nRecInput = nInput;
    t->m_nRecInputMask = 0;
  }
  // Plays the stepped clock on a millisecond at a time, the transport polled
  // every 10 ms, adding what the two virtual cards played (16-bit stereo).
  void PlayOnTheTwoCards(DWORD ms, std::vector<BYTE>* pPlayed) {
    for (DWORD i = 1; i <= ms; i++) {
      m_clock.AdvanceMs(1);
      if (!SeqPumpTimerManager()) SeqGetPlayThreadRecord()->bEndOfPlay = TRUE;
      if (i % 10 == 0) SeqPollTransport();
      for (size_t card : {0, 1}) {
        std::vector<BYTE> b = FmWaveTakeOutput(card);
        pPlayed->insert(pPlayed->end(), b.begin(), b.end());
      }
    }
  }
  // The strip of the last main bus.
  CMainStrip* LastMain() {
    for (int i = 0; i < m_view->GetStripCount(); ++i)
      if (auto* m = dynamic_cast<CMainStrip*>(m_view->GetStripAt(i));
          m && m->GetBus() == CAudChannels::GetMainBusCount() - 1)
        return m;
    return nullptr;
  }

  CSeq* m_own = nullptr;
  CTarvelinDoc* m_doc = nullptr;
  CTarvConsoleView* m_view = nullptr;
  CBaseAppViewFactory::Registry m_registry;
};

}  // namespace consoleplay
