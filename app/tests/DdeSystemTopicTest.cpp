// The control socket's topic "System" in the started program: executes run
// KSL on the active song and leave their reply, the status follows a run,
// and a process of another user is not served.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "AppTestSupport.h"
#include "CDdeServer.h"
#include "CTarvelinDoc.h"
#include "CTarvelinDocTemplate.h"
#include "TestEnv.h"

using apptest::ShellTest;

TEST_F(ShellTest, SystemTopicExecutesRunKslOnTheActiveSongAndLeaveTheirReply) {
  ASSERT_TRUE(Start());
  CDdeServer server;
  bool connected = true;
  EXPECT_EQ(server.Answer("EXECUTE (format \"x=\" 5)", &connected), "NOTPROCESSED") << "no song yet";
  ASSERT_NE(GetDocTemplate()->OpenDocumentFile(nullptr), nullptr);
  AfxPumpMessages();
  EXPECT_EQ(server.Answer("EXECUTE (format \"x=\" 5)", &connected), "ACK");
  std::string text;
  // The items read the application's own server.
  EXPECT_EQ(server.GetReturnMessage(), "x=5 ");
  // A program that fails answers "failed" and leaves the error mark.
  AfxClearMessageBoxLog();
  EXPECT_EQ(server.Answer("EXECUTE (nosuchproc 1)", &connected), "FAILED");
  EXPECT_EQ(server.GetReturnMessage(), "#ERROR#");
  // Text from outside may not load libraries.
  AfxClearMessageBoxLog();
  EXPECT_EQ(server.Answer("EXECUTE (DLL \"KslTestLib\" \"Add\" 1 2)", &connected), "FAILED");
  ASSERT_FALSE(AfxMessageBoxLog().empty());
  EXPECT_EQ(AfxMessageBoxLog().back().text.rfind("KSL Error 018", 0), 0u) << AfxMessageBoxLog().back().text;

  // While a program runs (here: inside its pause box) the status is busy and
  // a second execute is refused as busy.
  std::string status, second;
  AfxMessageBoxHook old = AfxSetMessageBoxHook([&](const AfxMessageBoxRecord&) {
    bool c = true;
    CDdeServer::RequestItem("Status", &status);
    second = server.Answer("EXECUTE (beep)", &c);
    return IDOK;
  });
  EXPECT_EQ(server.Answer("EXECUTE (pause \"wait\")", &connected), "ACK");
  AfxSetMessageBoxHook(old);
  EXPECT_EQ(status, "Busy");
  EXPECT_EQ(second, "BUSY");
  ASSERT_TRUE(CDdeServer::RequestItem("status", &text));
  EXPECT_EQ(text, "Ready");
}

namespace {
// Connects to the socket and asks for the topic; the answer, "" when the
// connection was closed without one.
std::string AskOnce(const std::string& path) {
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return "nosocket";
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
  if (connect(fd, (sockaddr*)&addr, sizeof addr) != 0) {
    close(fd);
    return "noconnect";
  }
  const char req[] = "CONNECT System\n";
  (void)!send(fd, req, sizeof req - 1, MSG_NOSIGNAL);
  char buf[64];
  ssize_t n = recv(fd, buf, sizeof buf - 1, 0);
  close(fd);
  return n > 0 ? std::string(buf, (size_t)n) : std::string();
}
}  // namespace

TEST(DdeSocket, AProcessOfAnotherUserIsNotServed) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  AfxEnsureApplication();
  std::string folder = fmtest::MakeTempDir("dde");
  chmod(folder.c_str(), 0755);
  CDdeServer server;
  ASSERT_TRUE(server.Start(folder, true));
  // Opened to everybody here, so that only the peer check stands in the way.
  chmod(server.GetSocketPath().c_str(), 0666);
  auto askAs = [&](uid_t uid) {
    int pipefd[2];
    if (pipe(pipefd) != 0) return std::string("nopipe");
    pid_t pid = fork();
    if (pid == 0) {
      close(pipefd[0]);
      if (uid != 0 && (setgid(65534) != 0 || setuid(uid) != 0)) _exit(2);
      std::string a = AskOnce(server.GetSocketPath());
      (void)!write(pipefd[1], a.data(), a.size());
      _exit(0);
    }
    close(pipefd[1]);
    // The server answers on this thread's event loop.
    int status = 0;
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (waitpid(pid, &status, WNOHANG) == 0 && std::chrono::steady_clock::now() < until) {
      AfxPumpMessages();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    char buf[64];
    ssize_t n = read(pipefd[0], buf, sizeof buf);
    close(pipefd[0]);
    return n > 0 ? std::string(buf, (size_t)n) : std::string();
  };
  EXPECT_EQ(askAs(0), "OK\n") << "the same user is served";
  EXPECT_EQ(askAs(65534), "") << "another user's connection is closed unanswered";
  server.Stop();
}
