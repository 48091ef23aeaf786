// The ALSA backend on a fake card (a test-only external control plugin),
// checked from outside with amixer, which reads the same card.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "CMixbridgeAlsaBackend.h"
#include "TestEnv.h"
#include "win32/Win32Registry.h"

namespace {

// alsa-lib reads its configuration once per process: the fake card's must
// be in place before any test touches ALSA.
std::string g_dir;
// Runs while the program's statics are initialised, before main and so before the tests. It must
// stay below g_dir, since statics of one file are initialised in order and this one assigns to it.
const bool g_configured = [] {
  g_dir = fmtest::MakeTempDir("alsa");
  fmtest::WriteFile(g_dir + "/asound.conf", "ctl.fmfake {\n  type fmfake\n  state \"" + g_dir + "/state\"\n}\n");
  setenv("ALSA_CONFIG_PATH", (g_dir + "/asound.conf").c_str(), 1);
  setenv("ALSA_PLUGIN_DIR", FM_FAKE_CARD_DIR, 1);
  return true;
}();

// Reads the control from a separate process, so a value seen here has really reached the card and
// is not just remembered by the backend. Error output is merged in, so it shows up in the messages
// of failed checks.
std::string Amixer(const std::string& control) {
  std::string out;
  const std::string env = "ALSA_CONFIG_PATH='" + g_dir + "/asound.conf' ALSA_PLUGIN_DIR='" FM_FAKE_CARD_DIR "' ";
  fmtest::RunCommand(env + "amixer -D fmfake sget '" + control + "' 2>&1", &out);
  return out;
}

// Consumes the enumerator's reference, which is why callers can reuse their pointer for the next
// Enum call. Each object in the result carries a reference the caller must release; a null
// enumerator gives an empty list.
std::vector<IUnknown*> Walk(IMixbridgeEnum* e) {
  std::vector<IUnknown*> out;
  IUnknown* o = nullptr;
  while (e && e->Next(1, &o, nullptr) == S_OK) out.push_back(o);
  if (e) e->Release();
  return out;
}

class AlsaMixer : public ::testing::Test {
protected:
  // The order matters: the old state file goes first so that the card starts from its initial
  // values, and ALSA.ini must name the extra device before registration, which lists the cards.
  void SetUp() override {
    FM_NEED(fmtest::HaveProgram("amixer"), "alsa-utils");
    fmtest::ClearSettingsDir();
    std::filesystem::remove(g_dir + "/state");
    std::filesystem::create_directories(fmtest::SettingsDir() + "/Mixbridge");
    fmtest::WriteFile(fmtest::SettingsDir() + "/Mixbridge/ALSA.ini", "[Devices]\nExtra=fmfake\n");
    ASSERT_EQ(MixbridgeRegisterBuiltIns(), S_OK);
    const std::vector<SMixbridgeAlsaCard> cards = MixbridgeAlsaCards();
    for (const SMixbridgeAlsaCard& c : cards)
      if (c.device == "fmfake") card = c;
    // If no listed card has the device "fmfake", card keeps its default id and the test stops
    // here.
    ASSERT_EQ(card.id, "FmFake");
    ASSERT_EQ(MixbridgeCreateMixer(MixbridgeAlsaClassId(card.id.c_str()), &mixer), S_OK);
    IMixbridgeEnum* e = nullptr;
    mixer->EnumBuses(&e);
    buses = Walk(e);
    mixer->EnumChannels(&e);
    channels = Walk(e);
  }
  // GoogleTest calls this even when SetUp stopped early, so the lists may be empty and mixer still
  // null.
  void TearDown() override {
    for (IUnknown* o : buses) o->Release();
    for (IUnknown* o : channels) o->Release();
    if (mixer) mixer->Release();
  }
  SMixbridgeAlsaCard card;
  IMixbridgeMixer* mixer = nullptr;
  std::vector<IUnknown*> buses, channels;
};

TEST_F(AlsaMixer, TheCardIsEnteredByANameBasedClassIdWithItsName) {
  const CLSID id = MixbridgeAlsaClassId("FmFake");
  EXPECT_EQ(id, MixbridgeAlsaClassId("FmFake"));
  EXPECT_NE(id, MixbridgeAlsaClassId("FmFake2"));
  // The top four bits of Data3 hold the version of a UUID; a value such as 0x5ABC shifted right by
  // 12 leaves 5.
  EXPECT_EQ((id.Data3 >> 12) & 0xF, 5) << "a name-based id of SHA-1";
  LPOLESTR type = nullptr;
  // Reads the default value of the CLSID key, which is the name WriteEntry stored.
  ASSERT_EQ(OleRegGetUserType(id, USERCLASSTYPE_FULL, &type), S_OK);
  EXPECT_EQ(MixbridgeUtf8FromString(type), "Fretmora Fake Card");
  CoTaskMemFree(type);
}

TEST_F(AlsaMixer, RolesByDefaultAndAMasterAtUnityReadsZeroDecibels) {
  ASSERT_EQ(buses.size(), 1u);
  ASSERT_EQ(channels.size(), 1u) << "the capture source's switches are no channels";
  auto* master = static_cast<IMixbridgeBus*>(buses[0]);
  LPOLESTR name = nullptr;
  ASSERT_EQ(master->GetName(&name), S_OK);
  EXPECT_EQ(MixbridgeUtf8FromString(name), "Master");
  CoTaskMemFree(name);
  float lo = 0, hi = 0, v = 0;
  ASSERT_EQ(master->GetVolumeRange(&lo, &hi), S_OK);
  // Minus 96 dB would be about 0.000016 as a gain. The backend must report the bottom of the scale
  // as exactly 0, so that the lowest setting is true silence.
  EXPECT_FLOAT_EQ(lo, 0.0f) << "-96 dB is silence";
  // 10^(24/20) is 15.849, and likewise the first volume below is 10^(-20/20) = 0.1.
  EXPECT_NEAR(hi, 15.85f, 0.01f) << "+24 dB";
  ASSERT_EQ(master->GetVolume(&v), S_OK);
  EXPECT_NEAR(v, 0.1f, 0.001f) << "-20 dB at first";
  ASSERT_EQ(master->SetVolume(1.0f), S_OK);
  EXPECT_NE(Amixer("Master").find("[0.00dB]"), std::string::npos) << Amixer("Master");
}

TEST_F(AlsaMixer, MuteIsTheInvertedSwitchAndPanBalancesTheTwoSides) {
  auto* master = static_cast<IMixbridgeBus*>(buses[0]);
  // Starts at a value that is neither 0 nor 1, so a call that succeeds without writing is noticed.
  LONG mute = 7;
  ASSERT_EQ(master->GetMute(&mute), S_OK);
  EXPECT_EQ(mute, 0);
  ASSERT_EQ(master->SetMute(1), S_OK);
  EXPECT_NE(Amixer("Master").find("[off]"), std::string::npos);
  ASSERT_EQ(master->SetMute(0), S_OK);
  EXPECT_EQ(Amixer("Master").find("[off]"), std::string::npos);
  ASSERT_EQ(master->SetVolume(1.0f), S_OK);
  // Panning right leaves the right side at the base volume and scales the left by 1 - 0.5 = 0.5,
  // about -6.02 dB. The card has steps of 1 dB with 0 dB at raw 96, so the left side lands on raw
  // 90, shown as -6.00 dB.
  ASSERT_EQ(master->SetPan(0.5f), S_OK);
  const std::string out = Amixer("Master");
  EXPECT_NE(out.find("Front Left: Playback 90 [75%] [-6.00dB]"), std::string::npos) << out;
  EXPECT_NE(out.find("Front Right: Playback 96 [80%] [0.00dB]"), std::string::npos) << out;
  float pan = 0, vol = 0;
  ASSERT_EQ(master->GetPan(&pan), S_OK);
  // The exact 0.5 cannot come from the card's rounded steps alone: -6 dB is a gain of 0.501, which
  // would give a pan of 0.499.
  EXPECT_FLOAT_EQ(pan, 0.5f);
  ASSERT_EQ(master->GetVolume(&vol), S_OK);
  EXPECT_FLOAT_EQ(vol, 1.0f) << "the base volume is kept beside the pan";
  LONG phase = 0;
  EXPECT_TRUE(FAILED(master->GetPhase(&phase))) << "no inversion switch on this card";
}

TEST_F(AlsaMixer, TheSourceMenuSetsTheCaptureSourceAndSendsFail) {
  auto* capture = static_cast<IMixbridgeChannel*>(channels[0]);
  float v = 0;
  ASSERT_EQ(capture->GetVolume(&v), S_OK);
  EXPECT_NEAR(v, 0.5f, 0.001f) << "linear over the raw range without a dB scale";
  ASSERT_EQ(capture->SetVolume(0.25f), S_OK);
  EXPECT_NE(Amixer("Capture").find("Capture 16 [25%]"), std::string::npos) << Amixer("Capture");
  IMixbridgeSourceSelect* sel = nullptr;
  ASSERT_EQ(capture->QueryInterface(IID_IMixbridgeSourceSelect, (void**)&sel), S_OK);
  IMixbridgeEnum* e = nullptr;
  ASSERT_EQ(sel->EnumSources(&e), S_OK);
  std::vector<IUnknown*> sources = Walk(e);
  ASSERT_EQ(sources.size(), 3u);
  // Borrowed from sources without a reference of its own, so it is valid only until that list is
  // released below.
  IUnknown* line = nullptr;
  std::vector<std::string> names;
  for (IUnknown* s : sources) {
    IMixbridgeNamed* n = nullptr;
    ASSERT_EQ(s->QueryInterface(IID_IMixbridgeNamed, (void**)&n), S_OK);
    LPOLESTR text = nullptr;
    n->GetName(&text);
    names.push_back(MixbridgeUtf8FromString(text));
    if (names.back() == "Line") line = s;
    CoTaskMemFree(text);
    n->Release();
  }
  // Sorted because the order in which the card reports its sources is no part of the check.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"CD", "Line", "Mic"}));
  ASSERT_NE(line, nullptr);
  ASSERT_EQ(sel->SetSource(line), S_OK);
  // Choosing one source must also switch the others off, so both the new and a previous candidate
  // are looked at from outside.
  EXPECT_NE(Amixer("Line").find("Capture [on]"), std::string::npos) << Amixer("Line");
  EXPECT_NE(Amixer("Mic").find("Capture [off]"), std::string::npos) << Amixer("Mic");
  IUnknown* cur = nullptr;
  ASSERT_EQ(sel->GetSource(&cur), S_OK);
  IMixbridgeNamed* named = nullptr;
  ASSERT_EQ(cur->QueryInterface(IID_IMixbridgeNamed, (void**)&named), S_OK);
  LPOLESTR name = nullptr;
  named->GetName(&name);
  EXPECT_EQ(MixbridgeUtf8FromString(name), "Line");
  CoTaskMemFree(name);
  named->Release();
  cur->Release();
  for (IUnknown* s : sources) s->Release();
  sel->Release();
  float level = 0;
  // This card has no sends or meters, so these calls have to fail instead of reporting made-up
  // levels. Effects are missing as a whole interface, so QueryInterface refuses them.
  EXPECT_TRUE(FAILED(capture->GetSendLevel(buses[0], &level)));
  LONG got = 0;
  EXPECT_TRUE(FAILED(capture->GetMeterLevels(2, &level, &got)));
  IMixbridgeEffects* fx = nullptr;
  EXPECT_EQ(capture->QueryInterface(IID_IMixbridgeEffects, (void**)&fx), E_NOINTERFACE);
}

TEST_F(AlsaMixer, ARoleMapInTheSettingsFolderChoosesTheElements) {
  // Written after the class was registered and the fixture's mixer created. The second mixer picks
  // up the new map without another registration, because the map is read when a mixer is opened.
  fmtest::WriteFile(fmtest::SettingsDir() + "/Mixbridge/ALSA.ini",
                    "[Devices]\nExtra=fmfake\n[FmFake]\nBuses=Capture\nChannels=\nReturns=Master\n");
  IMixbridgeMixer* m = nullptr;
  ASSERT_EQ(MixbridgeCreateMixer(MixbridgeAlsaClassId("FmFake"), &m), S_OK);
  IMixbridgeEnum* e = nullptr;
  m->EnumChannels(&e);
  std::vector<IUnknown*> ch = Walk(e);
  m->EnumReturns(&e);
  std::vector<IUnknown*> ret = Walk(e);
  m->EnumBuses(&e);
  std::vector<IUnknown*> bus = Walk(e);
  // "Channels=" with nothing after it means no channels; only a missing key falls back to the
  // default roles.
  EXPECT_TRUE(ch.empty());
  EXPECT_EQ(ret.size(), 1u);
  EXPECT_TRUE(bus.empty()) << "a bus is a playback element";
  for (auto* v : {&ch, &ret, &bus})
    for (IUnknown* o : *v) o->Release();
  m->Release();
}

}  // namespace
