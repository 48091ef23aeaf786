/*
 * Serves a line protocol on a Unix stream socket, and holds the client side that a second start
 * uses to reach the first. Start binds the socket and gives it to a Qt notifier; OnAccept adds a
 * client with its own notifier, and OnReadable gathers bytes, cuts them at newlines and sends back
 * what Answer returns. Clients are keyed by descriptor, and an entry owns its notifier but not the
 * descriptor, so Drop and Stop close that themselves. REQUEST and EXECUTE depend on an earlier
 * CONNECT on the same connection.
 */
#include "CDdeServer.h"

#include <QSocketNotifier>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <strings.h>

#include "CShellHooks.h"
#include "CTarvelinApp.h"

struct CDdeServer::Client {
  std::unique_ptr<QSocketNotifier> notifier;
  // Bytes received but not yet ended by a newline; they wait here for the next read.
  std::string pending;
  bool connected = false;
};

namespace {

// The names are parted by tabs, which is why OneLine lets tabs through.
const char* const kSysItems = "Topics\tSysItems\tFormats\tTopicItemList\tPlaying\tReturnMessage\tStatus";

bool SameName(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }

// Splits at the first space only, so a path keeps its inner spaces: "OPEN /a/my song" gives "OPEN"
// and the rest "/a/my song". Without a space the whole line is the word and the rest is empty.
std::string Word(const std::string& line, std::string* rest) {
  size_t sp = line.find(' ');
  if (rest) *rest = sp == std::string::npos ? std::string() : line.substr(sp + 1);
  return line.substr(0, sp);
}

// An answer is one line: no control characters survive in it but tabs.
std::string OneLine(std::string s) {
  // The cast matters where char is signed: bytes from 0x80 up would be negative there, and UTF-8
  // text would turn into spaces.
  for (auto& c : s)
    if ((unsigned char)c < 0x20 && c != '\t') c = ' ';
  return s;
}

// send may take part of the text, so the loop goes on from the offset. MSG_NOSIGNAL turns a
// vanished peer into an error instead of a SIGPIPE that would end the program. On a non-blocking
// socket a full buffer also returns false, and OnReadable then drops the client.
bool WriteAll(int fd, const std::string& s) {
  size_t off = 0;
  while (off < s.size()) {
    ssize_t n = send(fd, s.data() + off, s.size() - off, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    off += (size_t)n;
  }
  return true;
}

// The kernel supplies the peer's user id, not the peer itself. A failed query counts as a
// stranger.
bool PeerIsUs(int fd) {
  struct ucred cred {};
  socklen_t len = sizeof cred;
  return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && len == sizeof cred && cred.uid == getuid();
}

bool FillAddress(const std::string& path, sockaddr_un* addr) {
  std::memset(addr, 0, sizeof *addr);
  addr->sun_family = AF_UNIX;
  // The bound leaves room for the terminating zero: with the 108 bytes of Linux, a path of 107
  // characters fits and one of 108 is refused.
  if (path.size() >= sizeof addr->sun_path) return false;
  std::memcpy(addr->sun_path, path.c_str(), path.size() + 1);
  return true;
}

}  // namespace

CDdeServer::CDdeServer() = default;
CDdeServer::~CDdeServer() { Stop(); }

// Can be called again, as it stops the running server first. m_listen is set after everything that
// can fail, so a false return leaves the server stopped.
bool CDdeServer::Start(const std::string& folder, bool bSystemTopic) {
  Stop();
  if (folder.empty()) return false;
  m_bSystemTopic = bSystemTopic;
  sockaddr_un addr;
  std::string path = SocketPathIn(folder);
  if (!FillAddress(path, &addr)) return false;
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return false;
  // The caller holds the instance lock: a socket left by an ended program is stale.
  unlink(path.c_str());
  // The mask makes bind create the socket file as 0600 from the start (0777 without 0177), before
  // chmod runs. It applies to the whole process, so it is put back at once.
  mode_t old = umask(0177);
  int rc = bind(fd, (sockaddr*)&addr, sizeof addr);
  umask(old);
  if (rc != 0 || chmod(path.c_str(), 0600) != 0 || listen(fd, 8) != 0) {
    close(fd);
    unlink(path.c_str());
    return false;
  }
  m_listen = fd;
  m_path = path;
  m_notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
  QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] { OnAccept(); });
  return true;
}

// Notifiers go before their descriptors are closed, since a closed number can be reused while
// still being watched. Does nothing harmful when the server is not running.
void CDdeServer::Stop() {
  for (auto& [fd, c] : m_clients) {
    c->notifier.reset();
    close(fd);
  }
  m_clients.clear();
  m_notifier.reset();
  if (m_listen >= 0) {
    close(m_listen);
    unlink(m_path.c_str());
  }
  m_listen = -1;
}

// One notification can stand for several waiting connections, so this accepts until accept4 fails,
// normally because none is left. A connection over the limit is accepted and closed; left waiting,
// it would keep the notifier firing.
void CDdeServer::OnAccept() {
  for (;;) {
    int fd = accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) return;
    // Only the user's own processes are served.
    if (!PeerIsUs(fd) || m_clients.size() >= kMaxClients) {
      close(fd);
      continue;
    }
    auto c = std::make_unique<Client>();
    c->notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    // Captures the descriptor rather than the client, so OnReadable can find out that the entry is
    // gone.
    QObject::connect(c->notifier.get(), &QSocketNotifier::activated, [this, fd] { OnReadable(fd); });
    m_clients[fd] = std::move(c);
  }
}

// May run inside the activated signal of the very notifier it removes, so that object is disabled
// now and deleted later from the event loop.
void CDdeServer::Drop(int fd) {
  auto it = m_clients.find(fd);
  if (it == m_clients.end()) return;
  it->second->notifier->setEnabled(false);
  it->second->notifier.release()->deleteLater();
  m_clients.erase(it);
  close(fd);
}

// Reads once per notification; unread bytes raise the next one. "CONNECT System\nREQ" answers the
// first line and keeps "REQ" pending. A read of zero bytes means the peer has closed.
void CDdeServer::OnReadable(int fd) {
  auto it = m_clients.find(fd);
  if (it == m_clients.end()) return;
  char buf[1024];
  ssize_t n = recv(fd, buf, sizeof buf, 0);
  if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
  if (n <= 0) {
    Drop(fd);
    return;
  }
  Client* c = it->second.get();
  c->pending.append(buf, (size_t)n);
  size_t nl;
  while ((nl = c->pending.find('\n')) != std::string::npos) {
    std::string line = c->pending.substr(0, nl);
    c->pending.erase(0, nl + 1);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string reply = Answer(line, &c->connected) + "\n";
    if (!WriteAll(fd, reply)) {
      Drop(fd);
      return;
    }
    // Running KSL may have ended the connection's world: look it up again.
    it = m_clients.find(fd);
    if (it == m_clients.end()) return;
    c = it->second.get();
  }
  // A line longer than the bound ends the connection.
  if (c->pending.size() > kMaxLine) Drop(fd);
}

// Static, so ReturnMessage is fetched through the application's server and is empty without one.
bool CDdeServer::RequestItem(const std::string& item, std::string* text) {
  CTarvelinApp* app = CTarvelinApp::Get();
  CShellHooks& hooks = CShellHooks::Get();
  if (SameName(item, "Status")) *text = hooks.kslIsRunning() ? "Busy" : "Ready";
  else if (SameName(item, "Playing")) *text = app && app->m_bPlaying ? "Yes" : "No";
  else if (SameName(item, "ReturnMessage")) *text = app && app->GetDdeServer() ? app->GetDdeServer()->m_returnMessage : "";
  else if (SameName(item, "Topics")) *text = "System";
  else if (SameName(item, "SysItems") || SameName(item, "TopicItemList")) *text = kSysItems;
  else if (SameName(item, "Formats")) *text = "TEXT";
  else return false;
  return true;
}

std::string CDdeServer::Answer(const std::string& line, bool* connected) {
  std::string rest;
  std::string verb = Word(line, &rest);
  CTarvelinApp* app = CTarvelinApp::Get();
  if (SameName(verb, "ACTIVATE")) {
    if (app) app->Activate(rest);
    return "OK";
  }
  if (SameName(verb, "OPEN")) {
    // Only absolute paths; the file opens here, as the shell's open would.
    if (rest.empty() || rest[0] != '/' || !app) return "FAILED";
    return app->OpenDocumentFile(rest.c_str()) ? "OK" : "FAILED";
  }
  // A refused CONNECT also ends a topic that was connected before.
  if (SameName(verb, "CONNECT")) {
    *connected = m_bSystemTopic && SameName(rest, "System");
    return *connected ? "OK" : "REFUSED";
  }
  if (!*connected) return "REFUSED";
  if (SameName(verb, "REQUEST")) {
    std::string format;
    std::string item = Word(rest, &format);
    if (!format.empty() && !SameName(format, "TEXT")) return "NODATA";
    std::string text;
    return RequestItem(item, &text) ? "DATA " + OneLine(text) : "NODATA";
  }
  if (SameName(verb, "EXECUTE")) {
    CShellHooks& hooks = CShellHooks::Get();
    if (!hooks.hasActiveSong()) return "NOTPROCESSED";
    // Cleared before the busy test, so a BUSY answer leaves an empty message, while NOTPROCESSED
    // above keeps the previous one.
    m_returnMessage.clear();
    if (hooks.kslIsRunning()) return "BUSY";
    char reply[65] = {};
    // Text from outside the process: KSL refuses what could reach beyond the song.
    BOOL ok = hooks.kslRun(rest, reply, true);
    reply[64] = 0;
    m_returnMessage = reply;
    return ok ? "ACK" : "FAILED";
  }
  return "NOTPROCESSED";
}

bool CDdeServer::SendActivation(const std::string& folder, const std::string& token,
                                const std::vector<std::string>& files) {
  sockaddr_un addr;
  if (folder.empty() || !FillAddress(SocketPathIn(folder), &addr)) return false;
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  if (connect(fd, (sockaddr*)&addr, sizeof addr) != 0 || !PeerIsUs(fd)) {
    close(fd);
    return false;
  }
  std::string req = "ACTIVATE " + OneLine(token) + "\n";
  for (const std::string& f : files) {
    std::string abs = f;
    // The serving program has its own working directory, so a relative name is completed with this
    // one's.
    if (!abs.empty() && abs[0] != '/') {
      char cwd[4096];
      if (getcwd(cwd, sizeof cwd)) abs = std::string(cwd) + "/" + f;
    }
    // A newline in the name would start a second request. The 8 bytes held back cover "OPEN " and
    // the line end.
    if (abs.find('\n') != std::string::npos || abs.size() > kMaxLine - 8) continue;
    req += "OPEN " + abs + "\n";
  }
  bool ok = WriteAll(fd, req);
  // Wait (bounded) for the answers, so the first program has seen everything.
  size_t expected = 1 + files.size(), got = 0;
  std::string in;
  while (ok && got < expected) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 5000) <= 0) break;
    char buf[512];
    ssize_t n = recv(fd, buf, sizeof buf, 0);
    if (n <= 0) break;
    in.append(buf, (size_t)n);
    // Counted afresh over all the text received, since one read can bring part of an answer or
    // several.
    got = 0;
    for (char ch : in) got += ch == '\n';
  }
  close(fd);
  return ok && got > 0;
}
