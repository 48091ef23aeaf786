// The installed delay in a graph: its wrapper streams while the page's
// thread puts parameters.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "CActiveMovieManager.h"
#include "CDelay.h"
#include "GraphSupport.h"
#include "win32/Win32Module.h"

using namespace pvtest;

namespace {

class DelayStream : public GraphTest {
 protected:
  void SetUp() override {
    GraphTest::SetUp();
    m_lib = GetLibraryFolder() + "/libDelay.so";
    ASSERT_TRUE(RegisterAX(m_lib.c_str()));
  }
  void TearDown() override {
    GraphTest::TearDown();
    CoRegisterServerLibrary(m_lib.c_str(), TRUE);
  }
  std::string m_lib;
};

TEST_F(DelayStream, PutsFromAnotherThreadWhileTheWrapperStreams) {
  IBaseFilter* fx = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_DelayChorus, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter, (void**)&fx), S_OK);
  IDelayParams* p = nullptr;
  ASSERT_EQ(fx->QueryInterface(IID_IDelayParams, (void**)&p), S_OK);
  auto* src = Hold(new CPcmSource(400, 256));
  auto* dst = Hold(new CCollector);
  Chain(src, fx, dst);
  std::atomic<bool> stop{false};
  std::thread page([&] {
    for (int i = 0; !stop; i++) {
      p->put_DelayTime(20.0 + i % 50);
      p->put_ModWidth(i % 8);
      p->put_GainFB((i % 9) * 0.1);
      // A page puts as fast as a hand moves a control, not in a tight loop
      // that would leave the streaming thread no turn at the filter's lock.
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  });
  ASSERT_EQ(m_control->Run(), S_OK);
  long code = 0;
  EXPECT_EQ(m_events->WaitForCompletion(20000, &code), S_OK);
  stop = true;
  page.join();
  EXPECT_EQ(code, EC_COMPLETE);
  EXPECT_GE(dst->Count(), 400u * 256u) << "every buffer, then the tail";
  m_control->Stop();
  p->Release();
  fx->Release();
  src->NonDelegatingRelease();
  dst->NonDelegatingRelease();
}

}  // namespace
