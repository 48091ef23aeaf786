// The control socket's answers, without a socket: topics, items, executes.
#include <gtest/gtest.h>

#include <cstring>

#include "CDdeServer.h"
#include "CShellHooks.h"
#include "CTarvelinApp.h"

namespace {
// The hooks are one shared object. The tests put lambdas into it that refer to their local
// variables, so the whole set is saved before and restored after; otherwise a later call would
// reach variables that are gone.
class DdeAnswerTest : public ::testing::Test {
protected:
  void SetUp() override { saved = CShellHooks::Get(); }
  void TearDown() override { CShellHooks::Get() = saved; }
  CShellHooks saved;
};
}  // namespace

TEST_F(DdeAnswerTest, ExecutesRunRemotelyAndAFailureAnswersFailedNotBusy) {
  CTarvelinApp app;   // the items read the application's state
  CDdeServer server;
  ASSERT_TRUE(server.Start("", true) == false) << "no folder, no socket";
  CShellHooks& hooks = CShellHooks::Get();
  bool running = false, remote = false;
  std::string ran;
  BOOL result = TRUE;
  hooks.hasActiveSong = [] { return true; };
  hooks.kslIsRunning = [&] { return running; };
  hooks.kslRun = [&](const std::string& text, char* reply, bool bRemote) {
    ran = text;
    remote = bRemote;
    std::strcpy(reply, result ? "done" : "#ERROR#");
    return result;
  };
  bool connected = false;
  // The topic is refused unless the server was started with it; Start failed
  // above, so connect through a server that has it.
  EXPECT_EQ(server.Answer("EXECUTE (x)", &connected), "REFUSED");
  // Set by hand in place of a CONNECT request; from here on the executes get past the topic check.
  connected = true;
  EXPECT_EQ(server.Answer("EXECUTE (= Now 0)", &connected), "ACK");
  EXPECT_EQ(ran, "(= Now 0)");
  EXPECT_TRUE(remote) << "text from outside runs as remote";
  result = FALSE;
  EXPECT_EQ(server.Answer("EXECUTE (bad", &connected), "FAILED");
  running = true;
  // The running program is noticed before the text is run, and the message of the failed execute
  // above is dropped.
  EXPECT_EQ(server.Answer("EXECUTE (any)", &connected), "BUSY");
  EXPECT_EQ(server.GetReturnMessage(), "") << "emptied by the busy execute";
  running = false;
  hooks.hasActiveSong = [] { return false; };
  EXPECT_EQ(server.Answer("EXECUTE (any)", &connected), "NOTPROCESSED");
  app.m_bPlaying = TRUE;
  std::string text;
  // Item names are matched without regard to case: "playing" here, "STATUS" below. An unknown name
  // returns false.
  EXPECT_TRUE(CDdeServer::RequestItem("playing", &text));
  EXPECT_EQ(text, "Yes");
  running = true;
  EXPECT_TRUE(CDdeServer::RequestItem("STATUS", &text));
  EXPECT_EQ(text, "Busy");
  EXPECT_FALSE(CDdeServer::RequestItem("Other", &text));
}

TEST_F(DdeAnswerTest, ReturnMessageKeepsWhatTheLastExecuteLeft) {
  CDdeServer server;
  CShellHooks& hooks = CShellHooks::Get();
  hooks.hasActiveSong = [] { return true; };
  hooks.kslRun = [](const std::string&, char* reply, bool) {
    std::memset(reply, 'm', 64);   // all 64 characters, no terminator of its own
    return FALSE;
  };
  bool connected = true;
  EXPECT_EQ(server.Answer("EXECUTE (x)", &connected), "FAILED");
  // A failed run's reply is kept too, and the server has to end it after 64 characters itself.
  EXPECT_EQ(server.GetReturnMessage(), std::string(64, 'm'));
}
