// The program's main frame over the real engine and timing core on a
// stepped clock: the capture device plays port 0, the loopback device is the
// MIDI input and a master output on it plays what the test "performs". The
// song is a new document's, active in the main window.
#pragma once

#include <QTest>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <memory>
#include <string>
#include <vector>

#include "AfxMsgBox.h"
#include "CMainFrame.h"
#include "CSeq.h"
#include "CStream.h"
#include "CTarvelinApp.h"
#include "CTarvelinDoc.h"
#include "CTarvelinDocTemplate.h"
#include "CTrkEvtSelection.h"
#include "CTempoMap.h"
#include "CTrack.h"
#include "CUndoAction.h"
#include "CUndoHistory.h"
#include "EngineTestSupport.h"
#include "PlayTestSupport.h"
#include "RecordTestSupport.h"
#include "SeqEngine.h"
#include "SeqInput.h"
#include "SeqThreads.h"
#include "SeqTransport.h"
#include "TarvelinRes.h"
#include "Transport.h"
#include "TransportRes.h"
#include "mme/MmSystem.h"
#include "mme/MmWaveDevices.h"
#include "win32/Win32Profile.h"
#include "win32/Win32Settings.h"
#include "win32/Win32Time.h"

namespace transporttest {

using playtest::Msg;

// The recording fixture's wait for the input thread.
struct DrainInput : recordtest::RecordTest {
  using RecordTest::Drain;
};

class TransportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SeqClose();
    fmtest::ClearSettingsDir();
    FmCaptureTake();
    AfxEnsureApplication();
    m_answer = std::make_unique<CMessageBoxAnswer>(IDOK);
    SetMonotonicClock(&m_clock);
    enginetest::SetOutPorts({kMmCaptureName});
    enginetest::SetIni("MIDI Input Devices", "0", kMmLoopbackName);
    enginetest::SetIni("MIDI Input Devices", "MaxInPort", "0");
    enginetest::SetIni("Options", "SendLocalOff", "0");
    CTarvelinApp::s_bEngineWithoutPlayThread = TRUE;
    BeforeAppStart();
    app = std::make_unique<CTarvelinApp>();
    char* argv[] = {const_cast<char*>("fretmora"), const_cast<char*>("--no-splash")};
    app->SetCommandLine(2, argv);
    ASSERT_TRUE(app->InitApplication());
    started = true;
    ASSERT_TRUE(app->InitInstance());
    AfxPumpMessages();
    ASSERT_EQ(midiOutOpen(&m_master, (UINT)FmMidiFindOutDevice(kMmLoopbackName), 0, 0, 0), MMSYSERR_NOERROR);
    app->OnCmdMsg(ID_FILE_NEW, CN_COMMAND, nullptr, nullptr);
    AfxPumpMessages();
    doc = dynamic_cast<CTarvelinDoc*>(GetActiveDocument());
    ASSERT_NE(doc, nullptr);
    song = doc->GetSeq();
    CTempoEntry te{0, 12000, 0};
    ASSERT_TRUE(song->GetTempoMap()->Reset(te));
    song->m_MidiOut.bChase = FALSE;
    song->m_MidiOut.bZeroControllers = FALSE;
    song->m_Echo.m_nMode = CMidiEcho::ModeOff;
    song->m_Metronome.nCountIn = 0;
    song->m_Metronome.bRecording = FALSE;
    song->m_Metronome.bPlayback = FALSE;
    Track(1, 0);
    doc->SetCurrentTrack(1);
    FmCaptureTake();
  }
  void TearDown() override {
    if (app) {
      app->m_bPlaying = app->m_bRecording = FALSE;
      SeqStopPlay(FALSE);
    }
    if (m_master) midiOutClose(m_master);
    if (app && app->m_pMainWnd) {
      if (CTarvelinDoc* d = dynamic_cast<CTarvelinDoc*>(GetActiveDocument())) d->SetModifiedFlag(FALSE);
      for (CDocument* d : GetDocTemplate()->GetDocuments()) d->SetModifiedFlag(FALSE);
      app->m_pMainWnd->DestroyWindow();
    }
    if (started) app->ExitInstance();
    AfxPumpMessages();
    app.reset();
    CTarvelinApp::s_bEngineWithoutPlayThread = FALSE;
    SeqClose();
    SetMonotonicClock(nullptr);
    FmTimerCount();
    m_answer.reset();
  }

  // Settings of a derived fixture, written before the program starts.
  virtual void BeforeAppStart() {}

  CTrack* Track(int n, int ch) {
    CTrack* t = song->GetTrack(n) ? song->GetTrack(n) : CTrack::Create(song, n);
    t->SetPort(0);
    t->SetChannel(ch);
    return t;
  }
  static CStream* Clip(CTrack* t) { return CStream::Create(t, 1, TRUE); }
  void Arm(CTrack* t, DWORD mask = 0x80000000) {
    t->SetRecordInputMask(mask, 0xFFFFFFFF);
    t->SetRecordArm(TRUE);
  }
  void Command(UINT id) { GetMainFrame()->SendMessage(WM_COMMAND, id, 0); }
  // Steps the clock a millisecond at a time with the play thread's pump, and
  // the program's idle poll every 10 ms; TRUE when the transport stopped.
  BOOL Run(DWORD ms) {
    for (DWORD i = 1; i <= ms; i++) {
      m_clock.AdvanceMs(1);
      if (app->m_bPlaying && !SeqPumpTimerManager()) SeqGetPlayThreadRecord()->bEndOfPlay = TRUE;
      if (++m_nMs % 10 == 0) {
        Drain();
        if (app->m_bPlaying) PollTransport();
        if (!app->m_bPlaying) return TRUE;
      }
    }
    return FALSE;
  }
  void RunToTick(LONG t) {
    for (int i = 0; i < 200000 && song->GetNow() < t && app->m_bPlaying; i++) Run(1);
  }
  void Send(DWORD msg) { midiOutShortMsg(m_master, msg); }
  // Until the input thread has read everything the core put in the ring.
  static void Drain() { DrainInput::Drain(); }
  // A note played on the loopback at the song's current tick, held for d ticks.
  void Play(int key, LONG d, int ch = 0) {
    Send((DWORD)(0x90 | ch) | (DWORD)key << 8 | 100u << 16);
    RunToTick(song->GetNow() + d);
    Send((DWORD)(0x80 | ch) | (DWORD)key << 8);
    Run(5);
    Drain();
  }
  std::vector<Msg> Captured() {
    std::vector<Msg> out;
    for (const FmCapturedMidi& m : FmCaptureTake())
      if (m.msg) out.push_back({m.timeMs - m_t0, m.msg});
    return out;
  }
  std::vector<std::string> UndoNames() {
    std::vector<std::string> out;
    CUndoHistory& h = doc->GetUndoHistory();
    for (int i = 0; i < h.GetSize(); i++) out.push_back(h[i]->GetName());
    return out;
  }
  std::vector<CStream*> Clips(int n) {
    std::vector<CStream*> out;
    CTrack* t = song->GetTrack(n);
    for (int i = 0; t && i < t->GetClipCount(); i++) out.push_back(t->GetClip(i));
    return out;
  }
  CMainStatusBar& StatusBar() { return GetMainFrame()->m_wndStatusBar; }

  CSteppedClock m_clock;
  std::unique_ptr<CMessageBoxAnswer> m_answer;
  std::unique_ptr<CTarvelinApp> app;
  bool started = false;
  HMIDIOUT m_master = nullptr;
  CTarvelinDoc* doc = nullptr;
  CSeq* song = nullptr;
  DWORD m_t0 = 0;
  DWORD m_nMs = 0;  // stepped so far: the poll comes every 10 ms
};

// The transport over the real engine and wave-device driver, on fresh
// virtual cards that play and record at once.
class CardTransportTest : public TransportTest {
 protected:
  void BeforeAppStart() override {
    ASSERT_TRUE(FmWaveSetVirtualCards(FmWaveDefaultVirtualCards()));
    WritePrivateProfileString("Wave", "Profiled", "1", FmSettingsFile("Sonadrive.INI").c_str());
  }
  void TearDown() override {
    TransportTest::TearDown();
    FmWaveSetVirtualCards(FmWaveDefaultVirtualCards());
  }
  // The stepped clock no faster than real time: the driver's threads keep
  // the devices' buffers moving while it runs.
  void RunPaced(DWORD ms) {
    for (DWORD i = 0; i < ms; i++) {
      Run(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
};

// 16-bit stereo frames of a 1 kHz sine at 44.1 kHz, its peak in dBFS.
inline std::vector<BYTE> SineFrames(double dB, size_t frames) {
  std::vector<BYTE> b;
  const double a = 32767.0 * std::pow(10.0, dB / 20);
  for (size_t f = 0; f < frames; ++f) {
    const auto s = (int16_t)std::lround(a * std::sin(2 * M_PI * 1000.0 * (double)f / 44100.0));
    for (int ch = 0; ch < 2; ++ch) {
      b.push_back((BYTE)(s & 0xFF));
      b.push_back((BYTE)((s >> 8) & 0xFF));
    }
  }
  return b;
}

}  // namespace transporttest
