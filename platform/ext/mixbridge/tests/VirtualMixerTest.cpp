// The virtual mixer through the driver's interfaces, as the console calls it.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "CMixbridgeVirtualBackend.h"
#include "TestEnv.h"
#include "dshow/PropPages.h"
#include "win32/Win32Registry.h"

namespace {

// Has to run before Open, because the virtual backend loads this file while the mixer is being
// created.
void WriteSettings(const std::string& text) {
  std::filesystem::create_directories(fmtest::SettingsDir() + "/Mixbridge");
  ASSERT_TRUE(fmtest::WriteFile(CMixbridgeVirtualBackend::SettingsFile(), text));
}

// Tells two cases apart: "<unnamed>" is an object without IMixbridgeNamed, "<fails>" one that has
// the interface but whose GetName returns an error.
std::string Name(IUnknown* o) {
  IMixbridgeNamed* n = nullptr;
  if (FAILED(o->QueryInterface(IID_IMixbridgeNamed, (void**)&n))) return "<unnamed>";
  LPOLESTR s = nullptr;
  HRESULT hr = n->GetName(&s);
  // The interface can go before the text is used, since the string is a task-memory block of its
  // own.
  n->Release();
  std::string out = SUCCEEDED(hr) ? MixbridgeUtf8FromString(s) : "<fails>";
  CoTaskMemFree(s);
  return out;
}

// Takes over the enumerator's reference and returns objects that each hold one; ReleaseAll gives
// those back.
std::vector<IUnknown*> Walk(IMixbridgeEnum* e) {
  std::vector<IUnknown*> out;
  IUnknown* o = nullptr;
  while (e && e->Next(1, &o, nullptr) == S_OK) out.push_back(o);
  if (e) e->Release();
  return out;
}

void ReleaseAll(std::vector<IUnknown*>& v) {
  for (IUnknown* o : v) o->Release();
  v.clear();
}

class VirtualMixer : public ::testing::Test {
protected:
  // Only registers. Creating the mixer is left to Open, so that a test can write its settings in
  // between.
  void SetUp() override {
    fmtest::ClearSettingsDir();
    ASSERT_EQ(MixbridgeRegisterBuiltIns(), S_OK);
  }
  void Open() {
    ASSERT_EQ(MixbridgeCreateMixer(CLSID_FretmoraVirtualMixer, &mixer), S_OK);
    // Reaches behind the COM interfaces to the backend itself, whose log and fault switches the
    // tests use. The cast gives null for any other kind of backend.
    backend = std::dynamic_pointer_cast<CMixbridgeVirtualBackend>(MixbridgeBackendOf(mixer));
    ASSERT_TRUE(backend);
  }
  void TearDown() override {
    if (mixer) mixer->Release();
  }
  IMixbridgeMixer* mixer = nullptr;
  std::shared_ptr<CMixbridgeVirtualBackend> backend;
};

TEST_F(VirtualMixer, RegistersItselfUnderTheMixbridgeKeyWithItsUserType) {
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyEx(HKEY_CLASSES_ROOT, "Mixbridge", 0, KEY_READ, &key), ERROR_SUCCESS);
  char name[130] = {};
  bool found = false;
  for (DWORD i = 0; RegEnumKey(key, i, name, sizeof name) == ERROR_SUCCESS; ++i) {
    CLSID c;
    // Compares parsed ids and not text, so the letter case of the key name does not matter.
    if (SUCCEEDED(CLSIDFromString(name, &c)) && c == CLSID_FretmoraVirtualMixer) found = true;
  }
  RegCloseKey(key);
  EXPECT_TRUE(found);
  LPOLESTR type = nullptr;
  ASSERT_EQ(OleRegGetUserType(CLSID_FretmoraVirtualMixer, USERCLASSTYPE_FULL, &type), S_OK);
  EXPECT_EQ(MixbridgeUtf8FromString(type), "Fretmora Virtual Mixer");
  CoTaskMemFree(type);
  EXPECT_TRUE(MixbridgeIsBuiltInClass(CLSID_FretmoraVirtualMixer));
}

TEST_F(VirtualMixer, CreatesOnlyBuiltInClasses) {
  // A class registered with a server library of its own is never created
  // through the Mixbridge path, whatever the registry says.
  const CLSID other = {0x11111111, 0x2222, 0x3333, {0x44, 0x44, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55}};
  ASSERT_EQ(CoRegisterInprocServer(other, "Some Card", "libSomeCard.so"), S_OK);
  IMixbridgeMixer* m = nullptr;
  // The class is known to COM, but it has no factory in g_factories, so the call is refused before
  // COM could look for the library. The out pointer is cleared on this path too.
  EXPECT_EQ(MixbridgeCreateMixer(other, &m), REGDB_E_CLASSNOTREG);
  EXPECT_EQ(m, nullptr);
  CoUnregisterInprocServer(other);
}

TEST_F(VirtualMixer, RemovesItsOwnEntriesOfClassesThatAreGone) {
  // Differs from the virtual mixer's id only in the last byte, and no factory has it. With both
  // keys and the mark in place it looks just like the entry of a card that is gone.
  const char* gone = "{3F7A2C10-6E1B-4D5A-8C3E-F0A1B2C3D4FF}";
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKey(HKEY_CLASSES_ROOT, (std::string("Mixbridge\\") + gone).c_str(), &key), ERROR_SUCCESS);
  RegCloseKey(key);
  ASSERT_EQ(RegCreateKey(HKEY_CLASSES_ROOT, (std::string("CLSID\\") + gone).c_str(), &key), ERROR_SUCCESS);
  // The length 2 is the character "1" and its closing zero.
  RegSetValueEx(key, "FretmoraMixbridge", 0, REG_SZ, (const BYTE*)"1", 2);
  RegCloseKey(key);
  const char* foreign = "{3F7A2C10-6E1B-4D5A-8C3E-F0A1B2C3D4FE}";   // not marked as ours: kept
  // Has no CLSID key at all, so RemoveStaleEntries finds no mark to read and passes over it.
  ASSERT_EQ(RegCreateKey(HKEY_CLASSES_ROOT, (std::string("Mixbridge\\") + foreign).c_str(), &key), ERROR_SUCCESS);
  RegCloseKey(key);
  // The factories exist since SetUp, so no driver is added now, but the entries are written and
  // the sweep runs on every call.
  ASSERT_EQ(MixbridgeRegisterBuiltIns(), S_OK);
  EXPECT_NE(RegOpenKey(HKEY_CLASSES_ROOT, (std::string("Mixbridge\\") + gone).c_str(), &key), ERROR_SUCCESS);
  ASSERT_EQ(RegOpenKey(HKEY_CLASSES_ROOT, (std::string("Mixbridge\\") + foreign).c_str(), &key), ERROR_SUCCESS);
  RegCloseKey(key);
}

TEST_F(VirtualMixer, ObjectsComeFromTheSettingsFileInOrder) {
  // In the source list "~" makes an object without IMixbridgeNamed and "!" one whose GetName
  // fails. Source=2 counts from zero and so picks "Broken". Hidden with NoName=1 is still
  // enumerated, in its place between Main and Aux.
  WriteSettings(
      "[Mixer]\nChannels=Mic, Guitar\nBuses=Main, Hidden, Aux\nReturns=Ret\n"
      "[Mic]\nChannels=1\nSources=Mic In, ~Ghost, !Broken\nSource=2\n"
      "[Hidden]\nNoName=1\n");
  Open();
  std::vector<IUnknown*> ch, bus, ret;
  IMixbridgeEnum* e = nullptr;
  ASSERT_EQ(mixer->EnumChannels(&e), S_OK);
  ch = Walk(e);
  ASSERT_EQ(mixer->EnumBuses(&e), S_OK);
  bus = Walk(e);
  ASSERT_EQ(mixer->EnumReturns(&e), S_OK);
  ret = Walk(e);
  ASSERT_EQ(ch.size(), 2u);
  ASSERT_EQ(bus.size(), 3u);
  ASSERT_EQ(ret.size(), 1u);
  EXPECT_EQ(Name(ch[0]), "Mic");
  EXPECT_EQ(Name(bus[1]), "<unnamed>");
  // Slot 3 of an enumerated object is its own GetName.
  LPOLESTR s = nullptr;
  // The bus does not offer IMixbridgeNamed, yet slot 3 exists in its table; it must return an
  // error there and not an empty name.
  EXPECT_TRUE(FAILED(static_cast<IMixbridgeBus*>(bus[1])->GetName(&s)));
  ASSERT_EQ(static_cast<IMixbridgeBus*>(bus[2])->GetName(&s), S_OK);
  EXPECT_EQ(MixbridgeUtf8FromString(s), "Aux");
  CoTaskMemFree(s);
  LONG n = 0;
  ASSERT_EQ(static_cast<IMixbridgeChannel*>(ch[0])->GetChannelCount(&n), S_OK);
  EXPECT_EQ(n, 1);

  IMixbridgeSourceSelect* sel = nullptr;
  ASSERT_EQ(ch[0]->QueryInterface(IID_IMixbridgeSourceSelect, (void**)&sel), S_OK);
  ASSERT_EQ(sel->EnumSources(&e), S_OK);
  std::vector<IUnknown*> src = Walk(e);
  ASSERT_EQ(src.size(), 3u);
  EXPECT_EQ(Name(src[0]), "Mic In");
  EXPECT_EQ(Name(src[1]), "<unnamed>");
  EXPECT_EQ(Name(src[2]), "<fails>");
  IUnknown* cur = nullptr;
  // GetSource hands out a reference of its own, released separately from those in src.
  ASSERT_EQ(sel->GetSource(&cur), S_OK);
  EXPECT_EQ(Name(cur), "<fails>");
  cur->Release();
  ASSERT_EQ(sel->SetSource(src[0]), S_OK);
  // The whole log is compared, so this also shows that the reads before it leave no entry.
  EXPECT_EQ(backend->TakeLog(), std::vector<std::string>{"Mic.SetSource Mic In"});
  sel->Release();
  ReleaseAll(src);
  ReleaseAll(ch);
  ReleaseAll(bus);
  ReleaseAll(ret);
}

TEST_F(VirtualMixer, SendsAreKeptPerBusAndFaultsFailTheirCallOnly) {
  WriteSettings(
      "[Mixer]\nChannels=Mic\nBuses=A, B\n"
      "[Mic]\nSendLevel=0.5\nSend B=0.25 -0.5 1 1\nFail=GetPan\nSilent=GetSendPrePost\n");
  Open();
  IMixbridgeEnum* e = nullptr;
  mixer->EnumChannels(&e);
  std::vector<IUnknown*> ch = Walk(e);
  mixer->EnumBuses(&e);
  std::vector<IUnknown*> bus = Walk(e);
  auto* c = static_cast<IMixbridgeChannel*>(ch[0]);
  float f = 9.0f;
  // Bus A has no line of its own and gets the channel's SendLevel of 0.5. "Send B" overrides it
  // for B, with the level 0.25 first and the pan -0.5 second.
  ASSERT_EQ(c->GetSendLevel(bus[0], &f), S_OK);
  EXPECT_FLOAT_EQ(f, 0.5f);
  ASSERT_EQ(c->GetSendLevel(bus[1], &f), S_OK);
  EXPECT_FLOAT_EQ(f, 0.25f);
  ASSERT_EQ(c->GetSendPan(bus[1], &f), S_OK);
  EXPECT_FLOAT_EQ(f, -0.5f);
  LONG pre = 7;
  // A call listed under Silent reports success but leaves the out value alone, so the 7 set before
  // must survive. One listed under Fail returns E_FAIL, while its neighbour GetVolume still works.
  EXPECT_EQ(c->GetSendPrePost(bus[1], &pre), S_OK);
  EXPECT_EQ(pre, 7) << "a silent read writes nothing";
  EXPECT_EQ(c->GetPan(&f), E_FAIL);
  EXPECT_EQ(c->GetVolume(&f), S_OK);
  EXPECT_EQ(c->SetSendLevel(bus[1], 2.0f), S_OK);
  EXPECT_EQ(c->SetSendLevel(ch[0], 2.0f), E_INVALIDARG) << "a channel is no send bus";
  // The refused send to a channel is not logged. Taking the log also empties it, which the check
  // after the failed SetVolume relies on.
  EXPECT_EQ(backend->TakeLog(), std::vector<std::string>{"Mic.SetSendLevel B 2"});
  // Faults can also be switched on while the mixer is in use; from here on SetVolume of this one
  // object fails and changes nothing in the log.
  backend->SetFault(backend->Find("Mic"), "SetVolume", true);
  EXPECT_EQ(c->SetVolume(1.0f), E_FAIL);
  EXPECT_TRUE(backend->TakeLog().empty());
  ReleaseAll(ch);
  ReleaseAll(bus);
}

TEST_F(VirtualMixer, EffectChainsInsertRemoveAndKeepLocks) {
  // The parts of an effect are name, label, lock and, for "Raw", a fourth whose 0 leaves out the
  // property pages. Limiter has an empty label and is locked.
  WriteSettings("[Mixer]\nBuses=Main\n[Main]\nEffects=Reverb/Hall/0, Limiter//1, Raw//0/0\n");
  Open();
  IMixbridgeEnum* e = nullptr;
  mixer->EnumBuses(&e);
  std::vector<IUnknown*> bus = Walk(e);
  IMixbridgeEffects* fx = nullptr;
  ASSERT_EQ(bus[0]->QueryInterface(IID_IMixbridgeEffects, (void**)&fx), S_OK);
  LONG n = 0;
  ASSERT_EQ(fx->GetEffectCount(&n), S_OK);
  EXPECT_EQ(n, 3);
  MixbridgeFxInfo* info = nullptr;
  ASSERT_EQ(fx->GetEffectInfo(0, &info), S_OK);
  EXPECT_EQ(MixbridgeUtf8FromString(info->pszName), "Reverb");
  EXPECT_EQ(MixbridgeUtf8FromString(info->pszLabel), "Hall");
  EXPECT_EQ(info->bLocked, 0);
  EXPECT_EQ(fx->RemoveEffect(1, 1), E_ACCESSDENIED) << "a locked effect stays";
  // Index 3 equals the count, so the copy goes to the end: Reverb, Limiter, Raw, Reverb. Removing
  // index 0 then leaves Limiter, Raw, Reverb.
  ASSERT_EQ(fx->InsertEffect(3, info), S_OK);
  ASSERT_EQ(fx->RemoveEffect(0, 1), S_OK);
  // Freed while the inserted effect is still in the chain, which works because the driver keeps
  // its own copy.
  MixbridgeFreeFxInfo(info);
  // The denied removal of the Limiter has no entry; only calls that changed the chain are logged.
  EXPECT_EQ(backend->TakeLog(), (std::vector<std::string>{"Main.InsertEffect 3 Reverb", "Main.RemoveEffect 0 Reverb"}));
  IUnknown* obj = nullptr;
  void* pages = nullptr;
  ASSERT_EQ(fx->GetEffect(0, &obj), S_OK);
  EXPECT_EQ(obj->QueryInterface(IID_ISpecifyPropertyPages, &pages), S_OK);
  // QueryInterface added a reference for the pages pointer, apart from the one on obj, so both are
  // released.
  static_cast<IUnknown*>(pages)->Release();
  obj->Release();
  // Index 1 is "Raw" only because the first Reverb was removed; before that it was the Limiter.
  ASSERT_EQ(fx->GetEffect(1, &obj), S_OK);   // "Raw": no pages
  EXPECT_EQ(obj->QueryInterface(IID_ISpecifyPropertyPages, &pages), E_NOINTERFACE);
  obj->Release();
  fx->Release();
  ReleaseAll(bus);
}

TEST_F(VirtualMixer, MeterReadsDeliverWhatTheSettingsSay) {
  WriteSettings("[Mixer]\nChannels=St, One\n[St]\nMeters=0.5 0.25\n[One]\nMeters=0\nMeterCount=1\n");
  Open();
  IMixbridgeEnum* e = nullptr;
  mixer->EnumChannels(&e);
  std::vector<IUnknown*> ch = Walk(e);
  // Starts at -1, which is no valid level, so an unwritten value stands out.
  float lv[2] = {-1, -1};
  LONG got = 0;
  ASSERT_EQ(static_cast<IMixbridgeChannel*>(ch[0])->GetMeterLevels(2, lv, &got), S_OK);
  EXPECT_EQ(got, 2);
  EXPECT_FLOAT_EQ(lv[1], 0.25f);
  ASSERT_EQ(static_cast<IMixbridgeChannel*>(ch[1])->GetMeterLevels(2, lv, &got), S_OK);
  // Two levels are asked for, but MeterCount=1 delivers one. lv[0] still held 0.5 from the first
  // channel, so the 0 below proves that it was written.
  EXPECT_EQ(got, 1);
  EXPECT_FLOAT_EQ(lv[0], 0.0f);
  ReleaseAll(ch);
}

}  // namespace
