// Thread messages: a worker's post reaches its object on the UI thread.
#include <gtest/gtest.h>

#include <thread>

#include "Afx.h"
#include "CThreadMsg.h"
#include "win32/Win32Message.h"
#include "win32/Win32PostQueue.h"

namespace {
// Keeps each payload in arrival order, while on holds the thread of the last delivery. Neither has
// a lock, as delivery happens in the pumping thread.
class CInputObserver : public CThreadMsg {
public:
  explicit CInputObserver(LPCSTR name) : CThreadMsg(name) {}
  std::vector<std::pair<WPARAM, LPARAM>> got;
  std::thread::id on;

protected:
  void OnThreadMessage(WPARAM w, LPARAM l) override {
    got.push_back({w, l});
    on = std::this_thread::get_id();
  }
};

// A stand-in application whose filter is the one the program's is.
class CFilterApp : public CWinApp {
public:
  // The test on hwnd comes first, so a window's message never gets to Dispatch here. TRUE tells
  // the pump that the message is used up.
  BOOL PreTranslateMessage(MSG* msg) override { return !msg->hwnd && CThreadMsg::Dispatch(msg); }
};

int g_freed = 0;
}  // namespace

TEST(ThreadMsg, AWorkersMessageReachesItsObjectOnTheUiThread) {
  CFilterApp app;
  AfxEnsureApplication();
  CInputObserver obs("ConsoleInputMessage");
  EXPECT_EQ(obs.GetMessage(), RegisterWindowMessage("consoleinputmessage")) << "names compare without case";
  std::thread worker([&] {
    for (int i = 1; i <= 3; ++i) EXPECT_TRUE(obs.Post((WPARAM)i, (LPARAM)(i * 10)));
  });
  // The join comes before the pump, so all three posts are already queued and a single pump
  // delivers them in posting order.
  worker.join();
  AfxPumpMessages();
  std::vector<std::pair<WPARAM, LPARAM>> expected{{1, 10}, {2, 20}, {3, 30}};
  EXPECT_EQ(obs.got, expected);
  EXPECT_EQ(obs.on, std::this_thread::get_id());
}

TEST(ThreadMsg, UnknownMessagesPassOnAndAGoneObjectsPayloadIsFreed) {
  MSG unknown{nullptr, RegisterWindowMessage("NobodysMessage"), 0, 0, 0, {}};
  EXPECT_FALSE(CThreadMsg::Dispatch(&unknown));
  MSG window{reinterpret_cast<HWND>(1), 0xC123, 0, 0, 0, {}};
  EXPECT_FALSE(CThreadMsg::Dispatch(&window)) << "a message of a window is no thread message";

  // The function belongs to the message name, not to an object, so it still applies after the
  // observer below is gone. It captures nothing, hence the count at file scope.
  CThreadMsg::SetPayloadFree("PanelInputMessage", [](WPARAM, LPARAM l) {
    delete reinterpret_cast<int*>(l);
    ++g_freed;
  });
  UINT number;
  {
    CInputObserver obs("PanelInputMessage");
    number = obs.GetMessage();
    EXPECT_EQ(CThreadMsg::GetObjectCount(), 1);
  }
  EXPECT_EQ(CThreadMsg::GetObjectCount(), 0);
  // The number outlives the observer. Dispatch finds no object for it, hands the int to the free
  // function and still returns TRUE.
  MSG late{nullptr, number, 0, (LPARAM) new int(5), 0, {}};
  EXPECT_TRUE(CThreadMsg::Dispatch(&late)) << "dropped, not passed on";
  EXPECT_EQ(g_freed, 1);
}
