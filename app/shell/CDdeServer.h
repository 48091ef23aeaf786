// The program's control socket, in place of the platform's DDE server:
// a Unix socket "control" in the private runtime folder (0600), served on
// the user-interface thread while the run loop runs. Only processes of the
// same user are served (checked by SO_PEERCRED); every request is one line
// of at most kMaxLine bytes, answered by one line.
//
//   ACTIVATE [token]      bring the main window forward       -> OK
//   OPEN <absolute path>  open a file through the song template -> OK | FAILED
//   CONNECT <topic>       the topic "System", when enabled      -> OK | REFUSED
//   REQUEST <item> [fmt]  an item of the topic (format TEXT)    -> DATA <text> | NODATA
//   EXECUTE <KSL text>    run on the active song (remote)       -> ACK | BUSY | FAILED | NOTPROCESSED
//
// Topic "System" is off unless the profile value EnableSystemTopic of
// section WINTARV is set; without it CONNECT is refused.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

class QSocketNotifier;

class CDdeServer {
public:
  static constexpr size_t kMaxLine = 4096;
  static constexpr size_t kMaxClients = 16;

  CDdeServer();
  ~CDdeServer();
  CDdeServer(const CDdeServer&) = delete;
  CDdeServer& operator=(const CDdeServer&) = delete;

  // Listens in the folder (which the caller checked to be private). FALSE
  // when the socket cannot be made: the program runs without it.
  bool Start(const std::string& folder, bool bSystemTopic);
  void Stop();
  bool IsRunning() const { return m_listen >= 0; }
  std::string GetSocketPath() const { return m_path; }
  static std::string SocketPathIn(const std::string& folder) { return folder + "/control"; }

  // One request line of a connection; the answer without its newline. The
  // connection's topic is kept in *connected.
  std::string Answer(const std::string& line, bool* connected);
  // The text of an item of the topic "System", false when there is none.
  static bool RequestItem(const std::string& item, std::string* text);
  // The message the last execute left (at most 64 characters).
  const std::string& GetReturnMessage() const { return m_returnMessage; }

  // A second start: asks the first to come forward and to open the files;
  // FALSE when nobody answered.
  static bool SendActivation(const std::string& folder, const std::string& token,
                             const std::vector<std::string>& files);

private:
  struct Client;
  void OnAccept();
  void OnReadable(int fd);
  void Drop(int fd);
  int m_listen = -1;
  std::string m_path;
  bool m_bSystemTopic = false;
  std::string m_returnMessage;
  std::unique_ptr<QSocketNotifier> m_notifier;
  std::map<int, std::unique_ptr<Client>> m_clients;
};
