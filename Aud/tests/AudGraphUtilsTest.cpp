/*
 * Exercises the graph helpers against the real COM layer: the shared reference clock, device
 * listing by category, and the emptying and searching of a filter graph. The clock test steers
 * time through a time master placed in the static CAudTransport::m_pTimeMaster, so that pointer
 * has to be cleared while the master still exists. The device test registers one filter under its
 * own category, reads it back and then turns to the graph of a new document.
 */
#include <gtest/gtest.h>

#include "AudError.h"
#include "CAudDocument.h"
#include "CAudTimeMaster.h"
#include "CAudTransport.h"
#include "CGraphUtils.h"
#include "TestEnv.h"

namespace {

class CFixedMaster : public CAudTimeMaster {
 public:
  DWORD GetClockCount() override { return 0; }
  DWORD GetClockPeriod() override { return 0; }
  DWORD GetClocksPerSec() override { return 0; }
  DWORD GetSampleTime() override { return 0; }
  DWORD GetAbsoluteMsecTime() override { return ms; }
  DWORD ms = 0;
};

TEST(AudGraphUtils, TheReferenceClockFollowsTheTimeMasterAndIsOneForTheProcess) {
  EXPECT_EQ(CGraphUtils::GetReferenceClock(nullptr), E_INVALIDARG);
  IReferenceClock* a = nullptr;
  IReferenceClock* b = nullptr;
  ASSERT_EQ(CGraphUtils::GetReferenceClock(&a), S_OK);
  ASSERT_EQ(CGraphUtils::GetReferenceClock(&b), S_OK);
  EXPECT_EQ(a, b);
  CFixedMaster master;
  master.ms = 1500;
  CAudTransport::m_pTimeMaster = &master;
  REFERENCE_TIME t = 0;
  a->GetTime(&t);
  // REFERENCE_TIME counts units of 100 ns, so one millisecond is 10000 of them: 1500 ms must read
  // as 15,000,000.
  EXPECT_EQ(t, 1500 * 10000LL);
  master.ms = 2000;
  a->GetTime(&t);
  EXPECT_EQ(t, 2000 * 10000LL);
  // The static would otherwise keep pointing at a local that is gone when the test ends.
  CAudTransport::m_pTimeMaster = nullptr;
  // Both references have to go, or the next request would return this same clock, which has
  // already reached 2000 ms.
  b->Release();
  a->Release();
  // Without a master or a playing document it stands still (never going back).
  ASSERT_EQ(CGraphUtils::GetReferenceClock(&a), S_OK);
  a->GetTime(&t);
  EXPECT_EQ(t, 0) << "a new clock after the last reference went";
  a->Release();
  char text[80];
  EXPECT_GT(AudGetDXErrorText(VFW_E_NOT_CONNECTED, text, sizeof text), 0u);
}

TEST(AudGraphUtils, DevicesOfACategoryComeWithTheirNamesAndAGraphEmptiesWhole) {
  fmtest::ClearSettingsDir();
  const CLSID cat = {0x7A1D0C41, 0x11AA, 0x4B2C, {0x80, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x41}};
  const CLSID dev = {0x7A1D0C42, 0x11AA, 0x4B2C, {0x80, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x42}};
  ASSERT_EQ(AMRegisterBuiltInFilter(cat, dev, "Test Encoder", nullptr), S_OK);
  CDict<IMoniker*, CString*> devices;
  ASSERT_EQ(EnumerateDevicesByCategory(cat, devices), S_OK);
  ASSERT_EQ(devices.GetCount(), 1);
  EXPECT_STREQ((LPCSTR)*devices.GetValueAt(0), "Test Encoder");
  // The dictionary frees neither side: the moniker key carries a reference to release, and the
  // name is a heap string to delete.
  devices.GetKeyAt(0)->Release();
  delete devices.GetValueAt(0);
  AMUnregisterBuiltInFilter(cat, dev);

  CAudDocument* doc = CAudDocument::Create();
  ASSERT_NE(doc, nullptr);
  IGraphBuilder* graph = doc->GetGraphBuilder();
  IBaseFilter* f = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter, (void**)&f),
            E_NOINTERFACE) << "a graph is no filter";
  EXPECT_EQ(CGraphUtils::DisconnectAndRemoveAllFilters(graph), S_OK);
  IEnumFilters* e = nullptr;
  ASSERT_EQ(graph->EnumFilters(&e), S_OK);
  // An emptied graph gives the enumerator nothing to return, so the search ends without a match.
  EXPECT_EQ(CGraphUtils::FindFilterByInterface(IID_IBaseFilter, &f, &e), E_NOINTERFACE);
  EXPECT_EQ(CGraphUtils::FindFilterByInterface(IID_IBaseFilter, nullptr, &e), E_INVALIDARG);
  e->Release();
  graph->Release();
  delete doc;
}

}  // namespace
