// Effect chains edited as the engine and the host edit them: plug-ins
// created only from the registered effects, inserted, moved and removed by
// index, a plug-in that must know its main bus only in a master's chain, and
// the loop's and master's own values.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AudError.h"
#include "AudIds.h"
#include "CAudAdviseSink.h"
#include "CEffect.h"
#include "CFxInsert.h"
#include "CFxLoop.h"
#include "CFxMaster.h"
#include "CTestGainFilter.h"
#include "DriverGraphIds.h"
#include "GraphTestSupport.h"
#include "TestEnv.h"
#include "com/ObjBase.h"

namespace {

using namespace graphtest;
using sonadrive::CAudAdviseSink;
using sonadrive::CFxChain;
using sonadrive::CFxInsert;
using sonadrive::CFxLoop;
using sonadrive::CFxMaster;

// The test effects' class objects, as their server library would give them.

const CLSID kUnlisted = {0x5E1D0C1F, 0x11AA, 0x4B2C, {0x80, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x4F}};

// ASSERT_EQ returns from this helper alone, so after a failed registration SetUp records the
// failure and goes on with its next line.
void RegisterEffect(REFCLSID clsid, const char* name) { ASSERT_EQ(RegisterTestEffect(clsid, name), S_OK); }

// The fixture keeps two conditions apart: being registered as an effect, and having a class
// object. The three test effects have both. kUnlisted has a class object but is not registered, so
// when a chain refuses it, a missing factory cannot be the reason.
class FxChainTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fmtest::ClearSettingsDir();
    RegisterEffect(CLSID_TestGainHalf, "Gain half");
    RegisterEffect(CLSID_TestBusGain, "Gain on a bus");
    RegisterEffect(CLSID_TestOnePin, "One pin");
    for (size_t i = 0; i < 4; i++) {
      const CLSID& c = i == 0 ? CLSID_TestGainHalf : i == 1 ? CLSID_TestBusGain : i == 2 ? CLSID_TestOnePin : kUnlisted;
      m_factories.push_back(std::make_unique<CTestEffectFactory>(c));
      DWORD cookie = 0;
      // COM gets a plain pointer here while m_factories keeps the ownership. The cookie is what
      // TearDown needs to revoke the registration before the factory is destroyed with the
      // fixture.
      ASSERT_EQ(CoRegisterClassObject(c, m_factories.back().get(), CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie),
                S_OK);
      m_cookies.push_back(cookie);
    }
    // Starts as a failure, so a sink constructor that never reports success fails the check below.
    HRESULT hr = E_FAIL;
    m_sink = std::make_unique<CAudAdviseSink>(&hr);
    ASSERT_EQ(hr, S_OK);
  }
  void TearDown() override {
    m_sink.reset();
    for (DWORD c : m_cookies) CoRevokeClassObject(c);
    // The live count belongs to the filter class and not to the fixture, so a test must release
    // its inserts, masters and loops before it ends, or it fails here.
    EXPECT_EQ(CTestGainFilter::Live().load(), 0) << "every plug-in is released with its chain";
  }
  // The class ids of a chain's entries, in order.
  static std::vector<CLSID> Classes(CFxChain* c) {
    std::vector<CLSID> v;
    for (int i = 0; i < c->GetCount(); i++) v.push_back(c->GetEffect(i)->GetClsid());
    return v;
  }
  std::vector<std::unique_ptr<CTestEffectFactory>> m_factories;
  std::vector<DWORD> m_cookies;
  std::unique_ptr<CAudAdviseSink> m_sink;
};

TEST_F(FxChainTest, InsertGetAndRemoveByIndex) {
  CFxInsert* ins = new CFxInsert;
  aud::IFxChain* c = ins->GetChain();
  ASSERT_EQ(c->GetCount(), 0);
  // Index -1 appends, which also works on an empty chain.
  ASSERT_TRUE(c->Insert(-1, &CLSID_TestGainHalf));
  EXPECT_EQ(c->GetCount(), 1);
  EXPECT_FALSE(c->Insert(0, &CLSID_TestBusGain)) << "a plug-in that needs its bus sits only on a master";
  // A plain effect is taken at the same index that was just refused to the bus plug-in. The count
  // of 2 that follows shows that the refused insert left nothing behind.
  ASSERT_TRUE(c->Insert(0, &CLSID_TestGainHalf));
  EXPECT_EQ(c->GetCount(), 2);
  EXPECT_FALSE(c->Insert(3, &CLSID_TestGainHalf)) << "past the end";
  EXPECT_FALSE(c->Insert(-2, &CLSID_TestGainHalf));

  FXPLUGININFO info{};
  ASSERT_TRUE(c->GetInfo(1, &info));
  EXPECT_STREQ(info.szName, "Gain half");
  EXPECT_EQ(info.clsid, CLSID_TestGainHalf);
  EXPECT_EQ(info.dwFlags, 1u);
  EXPECT_EQ(info.dwReserved, 1u);
  FXPLUGININFO untouched{};
  // 77 is a marker: if the failing GetInfo wrote to the record, this value would be lost.
  untouched.dwFlags = 77;
  EXPECT_FALSE(c->GetInfo(2, &untouched));
  EXPECT_EQ(untouched.dwFlags, 77u) << "an empty entry leaves the record";

  IBaseFilter* f = nullptr;
  ASSERT_TRUE(c->GetObject(0, &f));
  ASSERT_NE(f, nullptr);
  CLSID cls{};
  f->GetClassID(&cls);
  EXPECT_EQ(cls, CLSID_TestGainHalf);
  // GetObject handed out a reference. If it were kept, the filter would outlive Remove(0) below
  // and the live count would be 2 instead of 1.
  f->Release();
  EXPECT_FALSE(c->GetObject(5, &f));

  // Two entries have the indexes 0 and 1, so 2 is the first index with nothing to remove.
  EXPECT_FALSE(c->Remove(2));
  EXPECT_TRUE(c->Remove(0));
  EXPECT_EQ(c->GetCount(), 1);
  EXPECT_EQ(CTestGainFilter::Live().load(), 1);
  c->RemoveAll();
  EXPECT_EQ(c->GetCount(), 0);
  // The insert starts with one reference, and GetChain has added none that the caller must give
  // back, so this release is the last.
  EXPECT_EQ(ins->Release(), 0u);
}

TEST_F(FxChainTest, OnlyTwoPinEffectsOfTheEffectListAreCreated) {
  CFxInsert* ins = new CFxInsert;
  aud::IFxChain* c = ins->GetChain();
  // Insert returns just success or failure, and the reason is left in theAudHR. It is cleared
  // first so that the code read below comes from this insert.
  theAudHR = S_OK;
  // A class id out of a song file that is no registered effect never loads.
  EXPECT_FALSE(c->Insert(-1, &kUnlisted));
  EXPECT_EQ(theAudHR.load(), REGDB_E_CLASSNOTREG);
  EXPECT_FALSE(c->Insert(-1, &CLSID_MainMixer));
  EXPECT_EQ(theAudHR.load(), REGDB_E_CLASSNOTREG);
  // A filter of one pin cannot sit in a chain.
  theAudHR = S_OK;
  // This effect is registered and has a class object, so it gets past the check that stopped the
  // two ids above and fails for its pins.
  EXPECT_FALSE(c->Insert(-1, &CLSID_TestOnePin));
  EXPECT_TRUE(FAILED(theAudHR.load()));
  EXPECT_EQ(c->GetCount(), 0);
  ins->Release();
}

// The destination is a gap in the list as it stands before the entry is taken out. Moving 0 to 2
// puts it in front of old entry 2, giving 1, 0, 2. Moving 0 to 3 puts it at the end, giving 1, 2,
// 0, and so does -1. A source or destination out of range changes nothing.
TEST_F(FxChainTest, MovesCountTheDestinationsPlacesBeforeTheMove) {
  struct Case {
    int from, to;
    std::vector<int> order;   // the entries' first places, after the move
    bool ok;
  };
  const std::vector<Case> cases = {
      {0, 2, {1, 0, 2}, true},  {0, 3, {1, 2, 0}, true},  {2, 0, {2, 0, 1}, true},
      {1, 1, {0, 1, 2}, true},  {0, -1, {1, 2, 0}, true}, {0, 4, {0, 1, 2}, false},
      {3, 0, {0, 1, 2}, false},
  };
  // Each case gets a new chain, since a move would alter the starting order of the next one.
  for (const Case& k : cases) {
    CFxInsert* ins = new CFxInsert;
    CFxChain* c = ins->GetFxChain();
    std::vector<sonadrive::CEffect*> e;
    for (int i = 0; i < 3; i++) {
      ASSERT_TRUE(c->Insert(-1, &CLSID_TestGainHalf));
      // The three plug-ins share one class id, so their addresses are what tells them apart after
      // the move.
      e.push_back(c->GetEffect(i));
    }
    EXPECT_EQ(c->Move(k.from, c, k.to) != FALSE, k.ok) << k.from << "->" << k.to;
    ASSERT_EQ(c->GetCount(), 3);
    for (int i = 0; i < 3; i++) EXPECT_EQ(c->GetEffect(i), e[(size_t)k.order[(size_t)i]]) << k.from << "->" << k.to << " @" << i;
    ins->Release();
  }
}

TEST_F(FxChainTest, AMoveToAnotherChainFollowsItsOwner) {
  CFxInsert* ins = new CFxInsert;
  CFxMaster* master = new CFxMaster;
  CFxLoop* loop = new CFxLoop;
  master->SetOutputBus(0);
  ASSERT_TRUE(master->GetChain()->Insert(-1, &CLSID_TestBusGain));
  ASSERT_TRUE(master->GetChain()->Insert(-1, &CLSID_TestGainHalf));
  ASSERT_TRUE(ins->GetChain()->Insert(-1, &CLSID_TestGainHalf));
  // The bus plug-in may not leave the master for a loop.
  EXPECT_FALSE(master->GetChain()->Move(0, loop->GetChain(), 0));
  // A refused move must leave both chains as they were: the plug-in is neither lost from the
  // source nor left in the destination.
  EXPECT_EQ(master->GetChain()->GetCount(), 2);
  EXPECT_EQ(loop->GetChain()->GetCount(), 0);
  // A plain one may; it goes before the destination's index.
  ASSERT_TRUE(master->GetChain()->Move(1, ins->GetChain(), 0));
  EXPECT_EQ(master->GetChain()->GetCount(), 1);
  EXPECT_EQ(ins->GetChain()->GetCount(), 2);
  // Entry 0 is a plain effect, so its kind is no obstacle. The loop's chain is empty, and index 1
  // lies beyond its end.
  EXPECT_FALSE(ins->GetChain()->Move(0, loop->GetChain(), 1)) << "past the destination's end";
  ins->Release();
  master->Release();
  loop->Release();
}

TEST_F(FxChainTest, AMastersBusPlugInIsToldItsBus) {
  // The fake installs itself as the graph's devices when constructed, so it must exist before the
  // bus is set. With three ports, bus 5 becomes 5 modulo 3, which is 2.
  CFakeDevices dev(3);
  CFxMaster* master = new CFxMaster;
  master->SetOutputBus(5);
  EXPECT_EQ(master->GetOutputBus(), 2) << "modulo the output ports";
  ASSERT_TRUE(master->GetChain()->Insert(-1, &CLSID_TestBusGain));
  IBaseFilter* f = nullptr;
  ASSERT_TRUE(master->GetChain()->GetObject(0, &f));
  EXPECT_EQ(static_cast<CTestGainFilter*>(f)->m_nBus, 2);
  f->Release();
  master->Release();
}

TEST_F(FxChainTest, TheObjectsOwnValues) {
  CFxLoop* loop = new CFxLoop;
  EXPECT_EQ(loop->GetIndex(), -1);
  EXPECT_EQ(loop->GetFlags(), 7u);
  loop->SetIndex(3);
  // The index counts from 0 and the name from 1.
  EXPECT_STREQ(loop->GetName(), "Aux 4");
  loop->SetIndex(0);
  EXPECT_STREQ(loop->GetName(), "Aux 1");
  loop->SetOption(1);
  EXPECT_EQ(loop->GetOption(), 1);
  // No output port in use: the bus is 0 (nothing to divide by).
  loop->SetOutputBus(3);
  EXPECT_EQ(loop->GetOutputBus(), 0);
  {
    // The fake devices last until the closing brace, and the checks after it run without devices
    // again. Here bus 3 becomes 3 modulo 2, which is 1.
    CFakeDevices dev(2);
    loop->SetOutputBus(3);
    EXPECT_EQ(loop->GetOutputBus(), 1);
  }

  IUnknown* u = nullptr;
  EXPECT_EQ(loop->QueryInterface(IID_IFxLoop, (void**)&u), S_OK);
  EXPECT_EQ(u, static_cast<IUnknown*>(loop));
  u->Release();
  // u still holds the address from the query above, so the null found afterwards shows that a
  // refused query clears the caller's pointer.
  EXPECT_EQ(loop->QueryInterface(IID_IFxMaster, (void**)&u), E_NOINTERFACE);
  EXPECT_EQ(u, nullptr);

  aud::IFxChain* c = loop->GetChain();
  EXPECT_EQ(c->GetBypass(), 0);
  c->SetBypass(1);
  EXPECT_EQ(c->GetBypass(), 1);
  EXPECT_EQ(c->DismantleGraph(), S_OK) << "no document, no graph";
  EXPECT_EQ(loop->Release(), 0u);
}

}  // namespace
