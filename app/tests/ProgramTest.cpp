// The real program, started offscreen with fresh settings and runtime
// folders: the control socket, a second start, SIGTERM, a killed program.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <QImage>

#include "AfxImageCompare.h"
#include "RoadSong.h"
#include "TestEnv.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

struct Program {
  std::string root, config, runtime, boxes, dataDir, suppressions;
  std::vector<std::pair<std::string, std::string>> env;   // more for the program
  pid_t pid = -1;

  explicit Program(bool systemTopic) {
    root = fmtest::MakeTempDir("prog");
    config = root + "/cfg";
    runtime = root + "/run";
    boxes = root + "/boxes.log";
    fs::create_directories(config);
    fs::create_directories(runtime);
    fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
    if (systemTopic) std::ofstream(config + "/TARVELIN.INI") << "[WINTARV]\nEnableSystemTopic=1\n";
    suppressions = root + "/lsan.supp";
    std::ofstream(suppressions) << "leak:libfontconfig.so.1\n";
  }
  ~Program() { Kill(); }

  std::string Folder() const { return runtime + "/fretmora"; }
  std::string Socket() const { return Folder() + "/control"; }
  std::string Lock() const { return Folder() + "/instance.lock"; }

  pid_t Spawn(const std::vector<std::string>& args = {}) {
    pid_t p = fork();
    if (p == 0) {
      setenv("FRETMORA_CONFIG_DIR", config.c_str(), 1);
      setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
      setenv("QT_QPA_PLATFORM", "offscreen", 1);
      setenv("FRETMORA_NO_JACK", "1", 1);
      setenv("FRETMORA_MSGBOX_LOG", boxes.c_str(), 1);
      if (!dataDir.empty()) setenv("FRETMORA_DATA_DIR", dataDir.c_str(), 1);
      for (auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
      // A sanitized build: fontconfig's lasting cache is not the program's leak.
      setenv("LSAN_OPTIONS", ("suppressions=" + suppressions).c_str(), 1);
      int devnull = open("/dev/null", O_WRONLY);
      dup2(devnull, 2);
      std::vector<char*> argv{const_cast<char*>(FM_PROGRAM), const_cast<char*>("--no-splash")};
      for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(FM_PROGRAM, argv.data());
      _exit(127);
    }
    return p;
  }
  // Starts the program and waits until its socket answers.
  bool Start();
  static int Wait(pid_t p, std::chrono::milliseconds limit = 15000ms) {
    auto end = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (std::chrono::steady_clock::now() < end) {
      pid_t r = waitpid(p, &status, WNOHANG);
      if (r == p) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      std::this_thread::sleep_for(10ms);
    }
    kill(p, SIGKILL);
    waitpid(p, &status, 0);
    return -1;
  }
  void Kill() {
    if (pid > 0) {
      kill(pid, SIGKILL);
      Wait(pid);
    }
    pid = -1;
  }
  std::string Boxes() const {
    std::ifstream f(boxes);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
  }
};

// One connection to the socket: requests and their one-line answers.
struct Client {
  int fd = -1;
  explicit Client(const std::string& path) {
    fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::strncpy(a.sun_path, path.c_str(), sizeof a.sun_path - 1);
    if (connect(fd, (sockaddr*)&a, sizeof a) != 0) {
      close(fd);
      fd = -1;
    }
  }
  ~Client() {
    if (fd >= 0) close(fd);
  }
  // The answer, "" when the connection ended or nothing came.
  std::string Ask(const std::string& line) {
    std::string req = line + "\n";
    if (fd < 0 || send(fd, req.data(), req.size(), MSG_NOSIGNAL) != (ssize_t)req.size()) return "";
    std::string in;
    while (in.find('\n') == std::string::npos) {
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, 5000) <= 0) return "";
      char buf[256];
      ssize_t n = recv(fd, buf, sizeof buf, 0);
      if (n <= 0) return "";
      in.append(buf, (size_t)n);
    }
    return in.substr(0, in.find('\n'));
  }
};

bool Program::Start() {
  pid = Spawn();
  for (int i = 0; i < 500; ++i) {
    Client c(Socket());
    if (c.fd >= 0) return true;
    std::this_thread::sleep_for(20ms);
  }
  return false;
}

}  // namespace

TEST(Program, AnswersTheSystemTopicAndClosesInOrderOnSigterm) {
  Program prog(true);
  ASSERT_TRUE(prog.Start());
  struct stat st {};
  ASSERT_EQ(stat(prog.Socket().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(stat(prog.Folder().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  {
    Client c(prog.Socket());
    EXPECT_EQ(c.Ask("CONNECT Other"), "REFUSED");
    EXPECT_EQ(c.Ask("REQUEST Status"), "REFUSED") << "no topic yet";
    ASSERT_EQ(c.Ask("CONNECT System"), "OK");
    EXPECT_EQ(c.Ask("REQUEST Status"), "DATA Ready");
    EXPECT_EQ(c.Ask("REQUEST status"), "DATA Ready");
    EXPECT_EQ(c.Ask("REQUEST Playing"), "DATA No");
    EXPECT_EQ(c.Ask("REQUEST Formats"), "DATA TEXT");
    EXPECT_EQ(c.Ask("REQUEST Topics"), "DATA System");
    EXPECT_EQ(c.Ask("REQUEST SysItems"),
              "DATA Topics\tSysItems\tFormats\tTopicItemList\tPlaying\tReturnMessage\tStatus");
    EXPECT_EQ(c.Ask("REQUEST Status RTF"), "NODATA");
    EXPECT_EQ(c.Ask("REQUEST Nothing"), "NODATA");
    EXPECT_EQ(c.Ask("EXECUTE (= Now 0)"), "NOTPROCESSED") << "no song is active";
    // A line past the bound ends the connection.
    EXPECT_EQ(c.Ask("REQUEST " + std::string(8000, 'x')), "");
  }

  kill(prog.pid, SIGTERM);
  EXPECT_EQ(Program::Wait(prog.pid), 0);
  prog.pid = -1;
  EXPECT_FALSE(fs::exists(prog.Socket()));
  EXPECT_FALSE(fs::exists(prog.Lock()));
  std::ifstream reg(prog.config + "/HKEY_CURRENT_USER.reg");
  std::stringstream text;
  text << reg.rdbuf();
  EXPECT_NE(text.str().find("\"Main Window\"=hex:2c,00,00,00"), std::string::npos) << "a 44-byte placement";
}

// Offscreen, a box answers its default at once and the start goes on; the
// test sees the box through the program's log of boxes.
TEST(Program, MessageBoxesAnswerTheirDefaultAndReachTheTest) {
  Program prog(false);
  prog.dataDir = prog.root + "/nodata";   // no shipped MASTER.INS
  fs::create_directories(prog.dataDir);
  ASSERT_TRUE(prog.Start());
  EXPECT_NE(prog.Boxes().find("Tarvelin Fretmora\tCannot open MASTER.INS. No instrument definitions will be available."),
            std::string::npos)
      << prog.Boxes();
  Client c(prog.Socket());
  EXPECT_EQ(c.Ask("ACTIVATE"), "OK") << "the start went on";
}

TEST(Program, SystemTopicIsOffUnlessEnabled) {
  Program prog(false);
  ASSERT_TRUE(prog.Start());
  Client c(prog.Socket());
  EXPECT_EQ(c.Ask("CONNECT System"), "REFUSED");
  EXPECT_EQ(c.Ask("REQUEST Status"), "REFUSED");
  EXPECT_EQ(c.Ask("ACTIVATE"), "OK") << "activation is always served";
  EXPECT_EQ(c.Ask("OPEN relative.wrk"), "FAILED");
}

TEST(Program, ASecondStartActivatesTheFirstAndExitsZero) {
  Program prog(false);
  ASSERT_TRUE(prog.Start());
  pid_t second = prog.Spawn({"/nowhere/song.wrk"});
  EXPECT_EQ(Program::Wait(second), 0);
  EXPECT_EQ(waitpid(prog.pid, nullptr, WNOHANG), 0) << "the first still runs";
  EXPECT_TRUE(fs::exists(prog.Socket()));
}

TEST(Program, AfterAKilledProgramTheNextStartWorks) {
  Program prog(false);
  ASSERT_TRUE(prog.Start());
  prog.Kill();
  EXPECT_TRUE(fs::exists(prog.Socket())) << "a killed program leaves its socket";
  ASSERT_TRUE(prog.Start());
  Client c(prog.Socket());
  EXPECT_EQ(c.Ask("ACTIVATE"), "OK");
}

TEST(Program, AClientOfAnotherUserIsRefused) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to start a client of another user";
  Program prog(true);
  ASSERT_TRUE(prog.Start());
  // Opened for the test only, so that the other user can reach the socket.
  chmod(prog.runtime.c_str(), 0711);
  chmod(prog.Folder().c_str(), 0711);
  chmod(prog.Socket().c_str(), 0666);
  int pipefd[2];
  ASSERT_EQ(pipe(pipefd), 0);
  pid_t child = fork();
  if (child == 0) {
    close(pipefd[0]);
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(3);
    Client c(prog.Socket());
    std::string answer = c.fd < 0 ? "NOCONNECT" : c.Ask("CONNECT System");
    ssize_t n = write(pipefd[1], answer.data(), answer.size());
    (void)n;
    _exit(0);
  }
  close(pipefd[1]);
  char buf[64] = {};
  ssize_t n = read(pipefd[0], buf, sizeof buf - 1);
  close(pipefd[0]);
  EXPECT_EQ(Program::Wait(child), 0);
  std::string got(buf, n > 0 ? (size_t)n : 0);
  EXPECT_TRUE(got.empty() || got == "NOCONNECT") << "served: " << got;
  Client mine(prog.Socket());
  EXPECT_EQ(mine.Ask("CONNECT System"), "OK") << "the owner still is";
}

// The real program under QT_SCALE_FACTOR=2 draws its Standard bar as the
// program at scale 1 does, with the glyphs of the strip drawn at that size.
TEST(Program, ToolBarIsSharpAtTwiceTheScale) {
  QImage grabs[2];
  for (int scale : {1, 2}) {
    Program prog(false);
    std::string file = prog.root + "/bar.png";
    prog.env = {{"QT_SCALE_FACTOR", std::to_string(scale)}, {"FRETMORA_GRAB_TOOLBAR", file}};
    ASSERT_TRUE(prog.Start());
    for (int i = 0; i < 1000 && !fs::exists(file); ++i) std::this_thread::sleep_for(10ms);
    ASSERT_TRUE(fs::exists(file)) << "scale " << scale;
    grabs[scale - 1] = QImage(QString::fromStdString(file)).convertToFormat(QImage::Format_RGB32);
  }
  const QImage& one = grabs[0];
  const QImage& two = grabs[1];
  ASSERT_FALSE(one.isNull());
  ASSERT_EQ(two.size(), one.size() * 2);
  // The same bar with twice the pixels: faces, frames and separators are the
  // small bar's doubled, the glyphs the strip's own drawing at that size.
  int differ = 0;
  for (int y = 0; y < one.height(); ++y)
    for (int x = 0; x < one.width(); ++x)
      for (int d = 0; d < 4; ++d) differ += two.pixel(2 * x + d % 2, 2 * y + d / 2) != one.pixel(x, y);
  EXPECT_GT(differ, 200) << "glyphs drawn afresh";
  EXPECT_LT(differ, two.width() * two.height() / 4) << "the bar's layout and look kept";
}


// The real program, fresh settings: a Standard MIDI File named on the
// command line opens in its track view (the tracks with name, port, channel
// and patch in the grid, one clip per track, the measure numbers in the
// ruler), as the reference pictures show, at scale 1 and 2.
TEST(Program, ASongOpensInItsTrackView) {
  if (!fmtest::HavePythonModule("mido")) GTEST_SKIP() << "python3-mido (tools/deps.sh --test)";
  for (int scale : {1, 2}) {
    SCOPED_TRACE(scale);
    Program prog(false);
    std::string song = prog.root + "/song.mid", file = prog.root + "/view.png";
    ASSERT_TRUE(roadsong::Make(song));
    prog.env = {{"QT_SCALE_FACTOR", std::to_string(scale)}, {"FRETMORA_GRAB_ACTIVE_VIEW", file}};
    prog.pid = prog.Spawn({song});
    for (int i = 0; i < 1500 && !fs::exists(file); ++i) std::this_thread::sleep_for(10ms);
    ASSERT_TRUE(fs::exists(file)) << prog.Boxes();
    QImage img = QImage(QString::fromStdString(file)).convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(AfxCompareWithReference(img, std::string(FM_TEST_DATA_DIR) +
                                                (scale == 2 ? "/trackview@2x.png" : "/trackview.png"),
                                      24, 300),
              "");
  }
}
