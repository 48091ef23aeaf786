#include <cstring>

#include "CDXWave.h"
#include "DriverFixture.h"
#include "SonadriveRes.h"

namespace {

FmWaveVirtualCard Card(const char* name, WORD mid = 0, WORD pid = 0) {
  FmWaveVirtualCard c;
  c.name = name;
  c.mid = mid;
  c.pid = pid;
  return c;
}

using WaveDevices = DriverFixture;

TEST_F(WaveDevices, TwinCardsPairEachOutputWithItsOwnInput) {
  // Same manufacturer, product and version on both: the second output takes
  // the second input because the first is taken.
  Build({Card("Twin A", 7, 9), Card("Twin B", 7, 9), Card("Other", 1, 2)});
  ASSERT_EQ(theWaveDevices.PairPorts(), S_OK);
  EXPECT_EQ(theWaveDevices.GetPairedInput(0), 0);
  EXPECT_EQ(theWaveDevices.GetPairedInput(1), 1);
  EXPECT_EQ(theWaveDevices.GetPairedInput(2), 2);
}

TEST_F(WaveDevices, ASynchronousOutputIsNeverPairedAndFailsTheFormatCheck) {
  FmWaveVirtualCard sync = Card("Sync");
  sync.outSupport = WAVECAPS_SYNC;
  Build({Card("Plain"), sync});
  ASSERT_EQ(theWaveDevices.PairPorts(), S_OK);
  EXPECT_EQ(theWaveDevices.GetPairedInput(1), -1);
  CMessageBoxAnswer answer(IDOK);
  CDialog::SetModalHook([](CDialog* d) { d->SendMessage(WM_COMMAND, IDOK, 0); });
  EXPECT_EQ(theWaveDevices.CheckFormatAtPorts(), S_FALSE) << "ports were disabled";
  CDialog::SetModalHook(nullptr);
  EXPECT_TRUE(Cfg().m_bUseWaveOut[0]);
  EXPECT_FALSE(Cfg().m_bUseWaveOut[1]);
  EXPECT_TRUE(Cfg().m_bUseWaveIn[1]);
  EXPECT_EQ(GetPrivateProfileInt("DriverMap", "UseWaveOut2", 1, Cfg().GetPath()), 0u) << "saved";
}

// A settings folder without a format takes the rate the most ports take (a
// device that takes only its own rate, as a JACK server's, decides it): no
// dialog on the first start. A stored format that a device refuses still
// offers to disable it; with no one to answer the offer is cancelled and the
// start goes on without that device.
TEST_F(WaveDevices, AFreshFolderTakesARateThePortsTakeAndOnlyAStoredOneIsRefused) {
  struct Case {
    const char* what;
    const char* storedFs;   // null: none in the file
    std::vector<DWORD> pickyRefuses;
    bool hook;              // a test answers the dialog with Cancel
    int fs, rate, dialogs, listed;
  } cases[] = {
      {"fresh, all rates everywhere", nullptr, {}, true, 2, 44100, 0, 0},
      {"fresh, one card at 48 kHz only", nullptr, {11025, 22050, 44100, 96000}, true, 3, 48000, 0, 0},
      {"fresh, one card at 96 kHz only", nullptr, {11025, 22050, 44100, 48000}, true, 4, 96000, 0, 0},
      {"fresh, one card at no rate", nullptr, {11025, 22050, 44100, 48000, 96000}, true, 2, 44100, 1, 2},
      {"stored 44.1 kHz, one card at 48 kHz only", "2", {11025, 22050, 44100, 96000}, true, 2, 44100, 1, 2},
      {"stored 44.1 kHz, nobody to answer", "2", {11025, 22050, 44100, 96000}, false, 2, 44100, 0, 0},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.what);
    fmtest::ClearSettingsDir();
    FmWaveVirtualCard picky = Card("Server");
    picky.refusedRates = t.pickyRefuses;
    std::vector<std::pair<std::string, std::string>> wave;
    if (t.storedFs) wave.push_back({"Fs", t.storedFs});
    Build({Card("Any Rate"), picky}, wave);
    int dialogs = 0, listed = -1;
    if (t.hook) {
      CDialog::SetModalHook([&](CDialog* d) {
        ++dialogs;
        listed = (int)::SendMessage(::GetDlgItem(d->m_hWnd, IDC_DX_BADLIST), LB_GETCOUNT, 0, 0);
        d->SendMessage(WM_COMMAND, IDCANCEL, 0);
      });
    }
    EXPECT_EQ(theWaveDevices.Initialize(), S_OK);
    CDialog::SetModalHook(nullptr);
    EXPECT_EQ(dialogs, t.dialogs);
    if (t.dialogs) {
      EXPECT_EQ(listed, t.listed) << "the card's output and input";
    }
    EXPECT_TRUE(AfxMessageBoxLog().empty()) << "no notice";
    EXPECT_EQ(Cfg().m_nFs, t.fs);
    EXPECT_EQ(GetPrivateProfileInt("Wave", "Fs", t.fs, Cfg().GetPath()), (UINT)t.fs) << "the file holds no other";
    int rate = 0;
    theWaveDevices.GetFormatIndex(&rate);
    EXPECT_EQ(rate, t.rate);
    EXPECT_TRUE(Cfg().m_bUseWaveOut[1]) << "Cancel disables nothing";
    theWaveDevices.CloseAll();
    delete m_cfg;
    m_cfg = nullptr;
    while (theCore32.GetOpenCount()) theCore32.Close();
  }
}

TEST_F(WaveDevices, AStereoRefusalFallsBackToMonoAndSaysSo) {
  FmWaveVirtualCard mono = Card("Mono Card");
  mono.monoOnly = true;
  Build({Card("Stereo Card"), mono}, {{"Fs", "3"}});
  CMessageBoxAnswer answer(IDOK);
  ASSERT_EQ(theWaveDevices.Initialize(), S_OK);
  EXPECT_EQ(Cfg().m_nFs, 8) << "the same rate in mono";
  EXPECT_EQ(GetPrivateProfileInt("Wave", "Fs", 0, Cfg().GetPath()), 8u);
  ASSERT_EQ(AfxMessageBoxLog().size(), 1u);
  EXPECT_EQ(AfxMessageBoxLog()[0].caption, "Audio Hardware");
  EXPECT_EQ(AfxMessageBoxLog()[0].text.rfind("One or more sound cards do not support stereo.", 0), 0u);
  CDXWave wave(&m_owner);
  EXPECT_EQ(wave.GetInputCount(), 2) << "two mono inputs";
}

TEST_F(WaveDevices, AnUnsupportedDefaultFallsBackTo44100And16BitsOrDisablesAll) {
  struct Case {
    std::vector<DWORD> refused;
    HRESULT want;
    int fs, bits;
    const char* notice;
  } cases[] = {
      {{96000}, S_OK, 2, 16, "The default has been reset to 44.1kHz and 16 bits per sample."},
      {{96000, 44100}, (HRESULT)0x8CA00006u, 4, 24, "All audio ports have been disabled."},
  };
  for (const Case& t : cases) {
    fmtest::ClearSettingsDir();
    FmWaveVirtualCard c = Card("Picky");
    c.refusedBits = {24};
    Build({c}, {{"Fs", "3"}});
    ASSERT_EQ(theWaveDevices.Initialize(), S_OK);
    // The settings pages ask for 96 kHz at 24 bits.
    Cfg().m_nFs = 4;
    Cfg().m_nBitsPerSample = 24;
    CMessageBoxAnswer answer(IDOK);
    AfxClearMessageBoxLog();
    ASSERT_TRUE(FmWaveSetVirtualCards({[&] {
      FmWaveVirtualCard d = c;
      d.refusedRates = t.refused;
      return d;
    }()}));
    EXPECT_EQ(theWaveDevices.CheckDevices(TRUE), t.want);
    EXPECT_EQ(Cfg().m_nFs, t.fs);
    EXPECT_EQ(Cfg().m_nBitsPerSample, t.bits);
    ASSERT_EQ(AfxMessageBoxLog().size(), 1u);
    EXPECT_NE(AfxMessageBoxLog()[0].text.find(t.notice), std::string::npos);
    theWaveDevices.CloseAll();
    delete m_cfg;
    m_cfg = nullptr;
  }
}

TEST_F(WaveDevices, BufferSizesByCase) {
  struct Case {
    const char* size;       // "WaveBufferSize", KB
    const char* profile;    // DMA group of 44.1 kHz stereo: size, unit, offset, unit
    const char* outBufs;
    DWORD waveBuf;          // expected wave buffer bytes
    int blockBuffers;       // expected buffers in an output block
  } cases[] = {
      {"48", "10000 2 0 1", "2", 40000, 4},   // the largest multiple of the DMA size; 131072 / 42500 + 1
      {"1", "1024 2 0 1", "2", 1024, 32},     // 131072 / 1088 + 1 = 121, capped at 32
      {"4", "100000 2 0 1", "3", 4096, 31},   // a DMA size above the buffer: the buffer
  };
  for (const Case& c : cases) {
    fmtest::ClearSettingsDir();
    Build({Card("Card")}, {{"WaveBufferSize", c.size}, {"WaveOutBuffers", c.outBufs}, {"ScrubMS", "1"}});
    WAVEOUTCAPS caps;
    ASSERT_EQ(CWaveDevices::GetOutPortCaps(0, &caps), MMSYSERR_NOERROR);
    char section[64];
    snprintf(section, sizeof section, "%u.%u.%04x", caps.wMid, caps.wPid, (unsigned)caps.vDriverVersion);
    std::string line = std::string(c.profile) + " " + c.profile + " 0 0";
    WritePrivateProfileString(section, "2", line.c_str(), Cfg().GetPath());
    Cfg().UpdateData(FALSE);
    ASSERT_EQ(theWaveDevices.Initialize(), S_OK) << c.size;
    EXPECT_EQ(theWaveDevices.m_cbWaveBuf, c.waveBuf) << c.size;
    ASSERT_NE(theWaveDevices.GetOutputRecord(0)->m_pBlock, nullptr);
    EXPECT_EQ(theWaveDevices.GetOutputRecord(0)->m_pBlock->nBuffers, c.blockBuffers) << c.size;
    EXPECT_EQ(theWaveDevices.m_lMaxCorrection, (LONG)(c.waveBuf / 4 / 16));
    theWaveDevices.CloseAll();
    delete m_cfg;
    m_cfg = nullptr;
  }
}

TEST_F(WaveDevices, TheWaveDeviceSlotsWithoutAPlayGraph) {
  Build({Card("First"), Card("Second")});
  ASSERT_EQ(theWaveDevices.Initialize(), S_OK);
  CDXWave wave(&m_owner);
  GUID clsid{};
  EXPECT_EQ(wave.GetDriverClass(&clsid), &clsid);
  EXPECT_EQ(wave.GetOutputCount(), 2);
  EXPECT_EQ(wave.GetMainBusCount(), 2);
  EXPECT_EQ(wave.GetInputCount(), 4) << "two stereo inputs";
  char text[256];
  ASSERT_EQ(wave.GetInputDescription(3, text, sizeof text), S_OK);
  EXPECT_STREQ(text, "Right Second");
  ASSERT_EQ(wave.GetInputDescription(4, text, sizeof text), S_OK);
  EXPECT_STREQ(text, "Left First") << "taken modulo the inputs";
  ASSERT_EQ(wave.GetInputDescription(2, text, 6), S_OK);
  EXPECT_STREQ(text, "Left ") << "cut to the caller's length";
  void* out = &text;
  EXPECT_EQ(wave.GetInterface(IID_IUnknown, &out), E_NOINTERFACE);
  EXPECT_EQ(out, (void*)&text) << "left untouched";
  // A 24-bit document while the devices run at 16 bits: they stay at 16.
  EXPECT_EQ(wave.SetFormat(48000, 24), S_OK);
  WAVEFORMATEX f = *theWaveDevices.GetFormat();   // a packed record: copied, not bound
  EXPECT_EQ(+f.wBitsPerSample, 16);
  EXPECT_EQ(+f.nSamplesPerSec, 48000u);
  EXPECT_EQ(wave.Start(), E_FAIL) << "not prerolled";
  EXPECT_EQ(wave.GetPosition(nullptr), E_INVALIDARG);
  EXPECT_EQ(wave.EnableLoopPlay(100, 200), S_OK);
  EXPECT_EQ(wave.EnableLoopPlay(300, 300), E_INVALIDARG);
  LONG from = 0, thru = 0;
  theWaveDevices.GetLoop(&from, &thru);
  EXPECT_EQ(from, 100) << "the old loop stays";
  EXPECT_EQ(thru, 200);
  EXPECT_EQ(theWaveDevices.SetLoop(-1, 5000), S_OK);
  EXPECT_EQ(wave.DisableLoopPlay(), S_OK);
  theWaveDevices.GetLoop(&from, &thru);
  EXPECT_EQ(from, -1);
  EXPECT_EQ(thru, -1);
  // Arming: a port outside the records fails; arming twice counts once.
  EXPECT_EQ(theWaveDevices.ArmInput(3, TRUE), E_INVALIDARG);
  EXPECT_EQ(theWaveDevices.ArmInput(1, TRUE), S_OK);
  EXPECT_EQ(theWaveDevices.ArmInput(1, TRUE), S_OK);
  EXPECT_EQ(theWaveDevices.m_nArmed, 1);
  EXPECT_EQ(wave.GetDefaultSampleRate(), 44100);
  EXPECT_EQ(wave.GetDefaultBitDepth(), 16);
}

TEST_F(WaveDevices, NoOutputOrNoInputIsNoHardware) {
  FmWaveVirtualCard outOnly = Card("Out only");
  outOnly.hasIn = false;
  Build({outOnly});
  EXPECT_EQ((DWORD)theWaveDevices.Initialize(), 0x8CA00006u);
}

TEST_F(WaveDevices, ABusyTimingMasterIsNoHardware) {
  FmWaveVirtualCard busy = Card("Busy");
  busy.allocated = true;
  Build({busy});
  EXPECT_EQ((DWORD)theWaveDevices.Initialize(), 0x8CA00006u);
}

}  // namespace

namespace {
// The JACK server as the driver sees it: its rate from a stand-in, and its
// two wave devices as virtual cards of the JACK devices' names that take
// only that rate.
DWORD g_serverRate = 0;
DWORD StandInServerRate() { return g_serverRate; }

std::vector<FmWaveVirtualCard> CardsWithServerAt(DWORD rate) {
  std::vector<FmWaveVirtualCard> cards{Card("Any Rate")};
  FmWaveVirtualCard out = Card(kFmWaveJackOutName), in = Card(kFmWaveJackInName);
  out.hasIn = false;
  in.hasOut = false;
  for (DWORD r : {11025u, 22050u, 44100u, 48000u, 96000u})
    if (r != rate) {
      out.refusedRates.push_back(r);
      in.refusedRates.push_back(r);
    }
  cards.push_back(out);
  cards.push_back(in);
  return cards;
}
}  // namespace

// Starts one after another in one settings folder, the server's rate and the
// user's answer to the rate notice changing between them: a fresh folder
// takes the server's rate; a stored rate that differs is named beside the
// server's, OK follows the server, Cancel keeps the format and the devices
// and is not asked again until either rate changes. No start offers the
// server's devices for disabling.
TEST_F(WaveDevices, AStoredRateThatIsNotTheServersIsAskedOnceAndTheAnswerHolds) {
  struct Start {
    const char* what;
    const char* fs;         // "Fs" written before the start; null: as the last start left it
    DWORD server;           // 0: no server answers
    int answer;             // the answer to a notice
    bool notice;
    int fs_after;
  } starts[] = {
      {"fresh folder, server at 48 kHz", "", 48000, IDOK, false, 3},
      {"stored 44.1 kHz (a start without a server)", "2", 0, IDOK, false, 2},
      {"server at 48 kHz, Cancel", nullptr, 48000, IDCANCEL, true, 2},
      {"the next start, the same rates", nullptr, 48000, IDOK, false, 2},
      {"and the next", nullptr, 48000, IDOK, false, 2},
      {"the server's rate changes, Cancel again", nullptr, 96000, IDCANCEL, true, 2},
      {"the stored rate changes", "1", 96000, IDOK, true, 4},
      {"the server and the format agree", nullptr, 96000, IDCANCEL, false, 4},
      {"mono stays mono when it follows", "7", 48000, IDOK, true, 8},
  };
  DWORD (*old)() = CWaveDevices::s_pfnServerRate;
  CWaveDevices::s_pfnServerRate = StandInServerRate;
  fmtest::ClearSettingsDir();
  for (const Start& s : starts) {
    SCOPED_TRACE(s.what);
    AfxClearMessageBoxLog();
    g_serverRate = s.server;
    std::vector<std::pair<std::string, std::string>> wave;
    if (s.fs && *s.fs) wave.push_back({"Fs", s.fs});
    if (s.fs && !*s.fs) WritePrivateProfileString("Wave", "Fs", nullptr, FmSettingsFile("Sonadrive.INI").c_str());
    Build(s.server ? CardsWithServerAt(s.server) : std::vector<FmWaveVirtualCard>{Card("Any Rate")}, wave);
    const int before = Cfg().m_nFs;
    int dialogs = 0;
    CDialog::SetModalHook([&](CDialog* d) {
      ++dialogs;
      d->SendMessage(WM_COMMAND, IDCANCEL, 0);
    });
    {
      CMessageBoxAnswer answer(s.answer);
      EXPECT_EQ(theWaveDevices.Initialize(), S_OK);
    }
    CDialog::SetModalHook(nullptr);
    EXPECT_EQ(dialogs, 0) << "the server's devices are not offered for disabling";
    if (s.notice) {
      ASSERT_EQ(AfxMessageBoxLog().size(), 1u);
      const AfxMessageBoxRecord& box = AfxMessageBoxLog()[0];
      EXPECT_EQ(box.caption, "Audio Hardware");
      EXPECT_EQ(box.type, (UINT)(MB_OKCANCEL | MB_ICONQUESTION));
      const std::string server = std::to_string(s.server) + " Hz", stored = std::to_string(CDXConfig::RateOf(before)) + " Hz";
      EXPECT_NE(box.text.find("The JACK server runs at " + server), std::string::npos) << box.text;
      EXPECT_NE(box.text.find("set to " + stored), std::string::npos) << box.text;
    } else {
      EXPECT_TRUE(AfxMessageBoxLog().empty()) << AfxMessageBoxLog()[0].text;
    }
    EXPECT_EQ(Cfg().m_nFs, s.fs_after);
    EXPECT_EQ(GetPrivateProfileInt("Wave", "Fs", 99, Cfg().GetPath()), (UINT)s.fs_after) << "saved";
    for (int d = 0; d < CWaveDevices::GetOutDeviceCount(); ++d) EXPECT_TRUE(Cfg().m_bUseWaveOut[d]) << d;
    for (int d = 0; d < CWaveDevices::GetInDeviceCount(); ++d) EXPECT_TRUE(Cfg().m_bUseWaveIn[d]) << d;
    theWaveDevices.CloseAll();
    delete m_cfg;
    m_cfg = nullptr;
    while (theCore32.GetOpenCount()) theCore32.Close();
  }
  CWaveDevices::s_pfnServerRate = old;
}

// The stand-in finds the devices by the names the JACK layer gives them.
TEST_F(WaveDevices, TheServersDevicesAreFoundByTheirNames) {
  Build(CardsWithServerAt(48000));
  EXPECT_GE(FmWaveFindOutDevice(kFmWaveJackOutName), 0);
  EXPECT_GE(FmWaveFindInDevice(kFmWaveJackInName), 0);
}
