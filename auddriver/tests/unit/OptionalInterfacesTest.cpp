// The driver's optional interfaces on the device set of virtual cards: the
// controller list and table reset, the input meters and input monitoring,
// and which interfaces the driver hands out.
#include <cmath>
#include <cstring>

#include "AudIds.h"
#include "CDXWave.h"
#include "DriverFixture.h"
#include "win32/Win32Time.h"

namespace {

class OptionalInterfaces : public DriverFixture {
protected:
  void SetUp() override {
    DriverFixture::SetUp();
    SetMonotonicClock(&m_clock);
  }
  void TearDown() override {
    delete m_wave;
    m_wave = nullptr;
    theWaveDevices.Stop();
    theWaveDevices.m_bMonitor = FALSE;
    theWaveDevices.m_bTakeVault = TRUE;
    DriverFixture::TearDown();
    SetMonotonicClock(nullptr);
  }
  void Make(int cards, const std::vector<std::pair<std::string, std::string>>& wave = {}) {
    std::vector<FmWaveVirtualCard> v((size_t)cards);
    for (int i = 0; i < cards; ++i) v[(size_t)i].name = "Card " + std::to_string(i + 1);
    Build(v, wave);
    ASSERT_EQ(theWaveDevices.Initialize(), S_OK);
    m_wave = new CDXWave(&m_owner);
  }
  static std::vector<BYTE> Constant16(int frames, int channels, int16_t left, int16_t right) {
    std::vector<BYTE> b((size_t)frames * channels * 2);
    for (int i = 0; i < frames; ++i) {
      memcpy(&b[(size_t)i * channels * 2], &left, 2);
      if (channels == 2) memcpy(&b[(size_t)i * 4 + 2], &right, 2);
    }
    return b;
  }
  CSteppedClock m_clock;
  CDXWave* m_wave = nullptr;
};

TEST_F(OptionalInterfaces, TheControllerListGrowsWithTheMainBusses) {
  struct Case {
    int cards, count;
  } cases[] = {{1, 9}, {8, 9}, {9, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.cards) + " outputs");
    ASSERT_NO_FATAL_FAILURE(Make(c.cards));
    IMidiController* mc = m_wave;
    EXPECT_EQ(mc->GetControllerCount(), c.count);
    int controller = -1;
    char name[64];
    ASSERT_EQ(mc->GetControllerInfo(c.count - 1, &controller, name, sizeof name), S_OK);
    EXPECT_EQ(controller, c.count - 1 + 32);
    EXPECT_STREQ(name, "Main Volume");
    EXPECT_EQ(mc->GetControllerInfo(c.count, &controller, name, sizeof name), E_INVALIDARG);
    EXPECT_EQ(mc->GetControllerInfo(-1, &controller, name, sizeof name), E_INVALIDARG);
    delete m_wave;
    m_wave = nullptr;
    TearDown();
    SetUp();
  }
}

TEST_F(OptionalInterfaces, TheFixedControllersAndTheirNames) {
  ASSERT_NO_FATAL_FAILURE(Make(1));
  const struct {
    int controller;
    const char* name;
  } want[8] = {{7, "Track Volume"},  {10, "Track Pan"},      {91, "Send Volume"}, {94, "Send Pan"},
               {92, "Return Volume"}, {93, "Return Balance"}, {95, "Send Volume"}, {96, "Send Balance"}};
  for (int i = 0; i < 8; ++i) {
    int controller = -1;
    char name[64];
    ASSERT_EQ(m_wave->GetControllerInfo(i, &controller, name, sizeof name), S_OK);
    EXPECT_EQ(controller, want[i].controller) << i;
    EXPECT_STREQ(name, want[i].name) << i;
  }
  char cut[6];
  int controller = 0;
  ASSERT_EQ(m_wave->GetControllerInfo(0, &controller, cut, sizeof cut), S_OK);
  EXPECT_STREQ(cut, "Track") << "the name is cut to the buffer";
}

TEST_F(OptionalInterfaces, AResetLeavesOnlyTrackVolumesAndPans) {
  ASSERT_NO_FATAL_FAILURE(Make(1));
  DXCONTROLLERS& t = *theCore32.GetControllers();
  m_wave->SendController(0, 3, 0xB0 | 7 << 8 | 5 << 16);
  EXPECT_EQ(t.entry[3][0], 5) << "the message reaches the core's table";
  t.send[2][7][1] = 99;
  t.aux[1][0] = t.aux[1][1] = t.aux[1][2] = t.aux[1][3] = 44;
  t.wLink = 1;
  ASSERT_EQ(m_wave->ResetControllers(), S_OK);
  for (int i = 0; i < kDXEntries; ++i) {
    ASSERT_EQ(t.entry[i][0], 127) << i;
    ASSERT_EQ(t.entry[i][1], 64) << i;
  }
  for (int a = 0; a < kDXAux; ++a) {
    for (int i = 0; i < kDXEntries; ++i) ASSERT_EQ(t.send[a][i][1], 0) << a << " " << i;
    for (int k = 0; k < 4; ++k) EXPECT_EQ(t.aux[a][k], 0) << a;
  }
  EXPECT_EQ(t.wLink, 0);
}

TEST_F(OptionalInterfaces, OnlyTheDriversOwnInterfacesAreHandedOut) {
  ASSERT_NO_FATAL_FAILURE(Make(1));
  struct Case {
    const IID* iid;
    void* want;
  } cases[] = {
      {&IID_IMidiController, static_cast<IMidiController*>(m_wave)},
      {&IID_IScrub, static_cast<IScrub*>(m_wave)},
      {&IID_IVUMeter, static_cast<IVUMeter*>(m_wave)},
      {&IID_IOfflineMixdown, static_cast<IOfflineMixdown*>(m_wave)},
      {&IID_ISmpte, nullptr},
      {&IID_IMixdown, nullptr},
      {&IID_IWaveDev, nullptr},
  };
  for (const Case& c : cases) {
    void* out = reinterpret_cast<void*>(1);
    HRESULT hr = m_wave->GetInterface(*c.iid, &out);
    if (c.want) {
      EXPECT_EQ(hr, S_OK);
      EXPECT_EQ(out, c.want);
    } else {
      EXPECT_EQ(hr, E_NOINTERFACE);
      EXPECT_EQ(out, reinterpret_cast<void*>(1)) << "left untouched";
    }
  }
  // Slot 8 of the factory only records the request.
  EXPECT_EQ(m_wave->DisableTakeVault(), 1);
  EXPECT_FALSE(theWaveDevices.m_bTakeVault);
  EXPECT_EQ(m_wave->GetFxMasterCount(), 1);
}

TEST_F(OptionalInterfaces, InputMetersByFormat) {
  struct Case {
    const char* fs;      // below 5 stereo, from 5 mono
    int16_t left, right;
    float wantLeft, wantRight;   // dB; the mono format gives one value, the larger
  } cases[] = {
      {"1", 32767, 0, 0.0f, -1e30f},
      {"1", 0, 0, -1e30f, -1e30f},
      {"1", 3277, -16384, -20.0f, -6.02f},
      {"6", 32767, 0, 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("Fs ") + c.fs + " peaks " + std::to_string(c.left) + "/" + std::to_string(c.right));
    ASSERT_NO_FATAL_FAILURE(Make(2, {{"Fs", c.fs}, {"WaveBufferSize", "1"}, {"WaveInBuffers", "4"}}));
    const int channels = theWaveDevices.GetFormat()->nChannels;
    ASSERT_EQ(m_wave->GetInputMeterCount(), 2 * channels);
    ASSERT_EQ(m_wave->GetOutputMeterCount(), 2 * channels);
    // The mono case feeds the right value on the odd frames.
    std::vector<BYTE> feed = Constant16(20000, channels, c.left, c.right);
    if (channels == 1)
      for (size_t i = 1; i < 20000; i += 2) memcpy(&feed[i * 2], &c.right, 2);
    FmWaveFeedInput(0, feed);
    ASSERT_EQ(theWaveDevices.ArmInput(0, TRUE), S_OK);
    ASSERT_EQ(theWaveDevices.ArmInput(1, TRUE), S_OK);
    ASSERT_EQ(m_wave->EnableInputMonitor(TRUE), S_OK);
    EXPECT_EQ(theWaveDevices.GetOutputRecord(0)->IsOpen(), false) << "monitoring runs the inputs alone";
    ASSERT_TRUE(theWaveDevices.GetInputRecord(0)->IsOpen());
    float levels[4] = {1, 1, 1, 1};
    for (int k = 0; k < 20; ++k) {
      m_clock.Advance(300ull * 1000000000ull / 44100);
      ASSERT_EQ(m_wave->GetInputMeters(levels), S_OK);
    }
    auto near = [](float got, float want) { return want < -1e29f ? got == -1e30f : std::fabs(got - want) < 0.01f; };
    EXPECT_TRUE(near(levels[0], c.wantLeft)) << levels[0];
    if (channels == 2) {
      EXPECT_TRUE(near(levels[1], c.wantRight)) << levels[1];
      EXPECT_EQ(levels[2], -1e30f) << "the second card got nothing";
      EXPECT_EQ(levels[3], -1e30f);
    } else {
      EXPECT_EQ(levels[1], -1e30f) << "one value per port: the second card's";
    }
    ASSERT_EQ(m_wave->EnableInputMonitor(FALSE), S_OK);
    EXPECT_FALSE(theWaveDevices.GetInputRecord(0)->IsOpen());
    EXPECT_EQ(m_wave->EnableInputMonitor(FALSE), S_OK) << "no change";
    delete m_wave;
    m_wave = nullptr;
    TearDown();
    SetUp();
  }
}

TEST_F(OptionalInterfaces, AMeterWindowWiderThanTheBufferStaysInsideIt) {
  ASSERT_NO_FATAL_FAILURE(Make(1, {{"WaveBufferSize", "1"}, {"WaveInBuffers", "4"}}));
  // A record profile whose window is far longer than one buffer.
  int rate = 0;
  const int fi = theWaveDevices.GetFormatIndex(&rate);
  ASSERT_GE(fi, 0);
  Cfg().m_recProfile.group[fi].nSizeUnit = 1;   // frames
  Cfg().m_recProfile.group[fi].lSize = 100000;
  ASSERT_GT(theWaveDevices.GetDmaBytes(TRUE), theWaveDevices.m_cbInBuf);
  FmWaveFeedInput(0, Constant16(20000, 2, -32767, 16384));
  ASSERT_EQ(theWaveDevices.ArmInput(0, TRUE), S_OK);
  ASSERT_EQ(m_wave->EnableInputMonitor(TRUE), S_OK);
  float levels[2] = {1, 1};
  for (int k = 0; k < 10; ++k) {
    m_clock.Advance(300ull * 1000000000ull / 44100);
    ASSERT_EQ(m_wave->GetInputMeters(levels), S_OK);
  }
  EXPECT_NEAR(levels[0], 0.0f, 0.01f) << "the whole buffer is the window";
  EXPECT_NEAR(levels[1], -6.02f, 0.01f);
  m_wave->EnableInputMonitor(FALSE);
}

}  // namespace
