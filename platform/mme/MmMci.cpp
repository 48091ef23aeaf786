/*
 * Runs play, stop and close commands on wave files, with one thread and one ALSA handle per
 * playing file. FmMciSendSafeString splits the command, resolves the path and checks it against
 * the allowed folders; for a play it then reads the samples into memory, opens the device and
 * hands both to the Play thread. Sessions live in a map under g_lock. Play never takes that lock
 * and reports through its Session's atomics, so StopLocked can join it with the lock held.
 * FmMciCloseAll must run before the map is destroyed, because destroying an unjoined std::thread
 * terminates the process.
 */
#include "MmMci.h"

#include <alsa/asoundlib.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <atomic>

namespace {

struct WaveData {
  unsigned channels = 0;
  unsigned rate = 0;
  unsigned bits = 0;
  std::vector<unsigned char> pcm;
};

// The player thread works on a raw pointer to its Session, so a Session may be destroyed only
// after StopLocked has joined the thread.
struct Session {
  std::thread player;
  std::atomic<bool> stop{false};
  std::atomic<bool> playing{false};
};

std::mutex g_lock;
// Keyed by resolved path, so a link and its target share one session. An entry outlives its sound:
// it stays after the end or a stop until a close, a new play or FmMciCloseAll removes it.
std::map<std::string, std::unique_ptr<Session>> g_sessions;

std::string Lower(std::string s) {
  for (char& c : s) c = (char)std::tolower((unsigned char)c);
  return s;
}

// Splits into words; a word in double quotes keeps its blanks. FALSE for an
// unbalanced quote.
bool Words(const char* text, std::vector<std::string>& out) {
  const char* p = text;
  while (*p) {
    while (*p == ' ' || *p == '\t') ++p;
    if (!*p) break;
    std::string w;
    if (*p == '"') {
      ++p;
      while (*p && *p != '"') w.push_back(*p++);
      if (*p != '"') return false;
      ++p;
    } else {
      while (*p && *p != ' ' && *p != '\t') w.push_back(*p++);
    }
    out.push_back(w);
  }
  return true;
}

std::string RealPath(const std::string& p) {
  char buf[PATH_MAX];
  return realpath(p.c_str(), buf) ? std::string(buf) : std::string();
}

bool Inside(const std::string& file, const std::string& folder) {
  std::string f = RealPath(folder);
  if (f.empty()) return false;
  // The slash keeps /music from matching /music2/a.wav. The file must come in already resolved,
  // since the comparison is plain text.
  if (f.back() != '/') f.push_back('/');
  return file.compare(0, f.size(), f) == 0;
}

// Reads exactly n bytes; false at the end of the file or on an error.
bool ReadExactly(int fd, void* buf, size_t n) {
  auto* p = static_cast<unsigned char*>(buf);
  while (n > 0) {
    ssize_t r = ::read(fd, p, n);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    p += r;
    n -= (size_t)r;
  }
  return true;
}

// Only a regular file is read. The open itself never waits (a named pipe or
// a device named like a wave file would block it for ever while the caller
// holds the lock, on the user-interface thread).
bool ReadWave(const std::string& path, WaveData& w) {
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  struct FdCloser {
    int fd;
    ~FdCloser() { ::close(fd); }
  } closer{fd};
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
  // Widening to 32 bits before the shift keeps a high top byte out of the sign bit of an int.
  // Bytes 44 AC 00 00 read as 0xAC44, which is 44100.
  auto u32 = [](const unsigned char* b) { return (uint32_t)b[0] | (uint32_t)b[1] << 8 | (uint32_t)b[2] << 16 | (uint32_t)b[3] << 24; };
  unsigned char hdr[12];
  if (!ReadExactly(fd, hdr, 12) || std::memcmp(hdr, "RIFF", 4) != 0 || std::memcmp(hdr + 8, "WAVE", 4) != 0) return false;
  bool haveFmt = false;
  unsigned char ch[8];
  while (ReadExactly(fd, ch, 8)) {
    uint32_t size = u32(ch + 4);
    if (std::memcmp(ch, "fmt ", 4) == 0) {
      if (size < 16 || size > 1024) return false;
      std::vector<unsigned char> f(size);
      if (!ReadExactly(fd, f.data(), size)) return false;
      unsigned tag = f[0] | f[1] << 8;
      w.channels = f[2] | f[3] << 8;
      w.rate = u32(&f[4]);
      w.bits = f[14] | f[15] << 8;
      if (tag != 1 || w.channels < 1 || w.channels > 8 || w.rate < 1000 || w.rate > 384000) return false;
      if (w.bits != 8 && w.bits != 16 && w.bits != 24 && w.bits != 32) return false;
      haveFmt = true;
      // Chunks are padded to an even length, so a 17-byte one is followed by one byte to skip.
      if (size & 1 && ::lseek(fd, 1, SEEK_CUR) < 0) return false;
    } else if (std::memcmp(ch, "data", 4) == 0) {
      if (!haveFmt || size > (256u << 20)) return false;
      // A data chunk longer than the file plays what there is.
      off_t at = ::lseek(fd, 0, SEEK_CUR);
      size_t have = at < 0 || st.st_size < at ? 0 : (size_t)(st.st_size - at);
      w.pcm.resize(std::min<size_t>(size, have));
      size_t got = 0;
      while (got < w.pcm.size()) {
        ssize_t r = ::read(fd, w.pcm.data() + got, w.pcm.size() - got);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        got += (size_t)r;
      }
      w.pcm.resize(got);
      size_t frame = (size_t)w.channels * (w.bits / 8);
      // Drops a partial last frame: 16-bit stereo has 4-byte frames, so 1003 bytes become 1000.
      // The checks on channels and bits keep the divisor above zero.
      w.pcm.resize(w.pcm.size() / frame * frame);
      return true;
    } else if (::lseek(fd, (off_t)size + (size & 1), SEEK_CUR) < 0) {
      return false;
    }
  }
  return false;
}

snd_pcm_format_t Format(unsigned bits) {
  switch (bits) {
    case 8: return SND_PCM_FORMAT_U8;
    case 16: return SND_PCM_FORMAT_S16_LE;
    case 24: return SND_PCM_FORMAT_S24_3LE;
    default: return SND_PCM_FORMAT_S32_LE;
  }
}

void Play(Session* s, snd_pcm_t* pcm, std::shared_ptr<WaveData> w) {
  size_t frame = (size_t)w->channels * (w->bits / 8);
  size_t frames = w->pcm.size() / frame, done = 0;
  while (!s->stop && done < frames) {
    // Small pieces let the loop see a stop soon: 1024 frames at 44100 Hz last about 23 ms.
    snd_pcm_uframes_t n = frames - done < 1024 ? frames - done : 1024;
    snd_pcm_sframes_t r = snd_pcm_writei(pcm, w->pcm.data() + done * frame, n);
    // After an underrun or a suspend that ALSA recovers from, r becomes 0 and the same piece is
    // written again; an error it can not recover from ends the play.
    if (r < 0) r = snd_pcm_recover(pcm, (int)r, 1) < 0 ? -1 : 0;
    if (r < 0) break;
    done += (size_t)r;
  }
  if (s->stop)
    snd_pcm_drop(pcm);
  else
    snd_pcm_drain(pcm);
  snd_pcm_close(pcm);
  s->playing = false;
}

// The caller holds g_lock. A thread that has run to its end still needs the join; a second call
// finds nothing joinable and goes straight through.
void StopLocked(Session& s) {
  s.stop = true;
  if (s.player.joinable()) s.player.join();
  s.playing = false;
}

}  // namespace

std::vector<std::string> FmMciMediaFolders() {
  std::vector<std::string> out;
  if (const char* dirs = std::getenv("FRETMORA_MEDIA_DIRS")) {
    std::string all = dirs;
    size_t pos = 0;
    // After a trailing colon pos equals the length; substr then yields an empty entry, which is
    // dropped like a relative one. /a:b:/c gives /a and /c.
    while (pos <= all.size()) {
      size_t c = all.find(':', pos);
      std::string d = all.substr(pos, c == std::string::npos ? std::string::npos : c - pos);
      if (!d.empty() && d[0] == '/') out.push_back(d);
      if (c == std::string::npos) break;
      pos = c + 1;
    }
    return out;
  }
  const char* music = std::getenv("XDG_MUSIC_DIR");
  const char* videos = std::getenv("XDG_VIDEOS_DIR");
  const char* home = std::getenv("HOME");
  if (music && music[0] == '/')
    out.push_back(music);
  else if (home && home[0] == '/')
    out.push_back(std::string(home) + "/Music");
  if (videos && videos[0] == '/')
    out.push_back(videos);
  else if (home && home[0] == '/')
    out.push_back(std::string(home) + "/Videos");
  return out;
}

MCIERROR FmMciSendSafeString(const char* pszCommand, const char* pszSongFolder) {
  std::vector<std::string> w;
  if (!pszCommand || !Words(pszCommand, w) || w.empty()) return MCIERR_UNRECOGNIZED_COMMAND;
  std::string verb = Lower(w[0]);
  if (verb != "play" && verb != "stop" && verb != "close") return MCIERR_UNRECOGNIZED_COMMAND;
  // A name with blanks needs quotes: play my song.wav makes three words and is refused here.
  if (w.size() != 2) return MCIERR_UNRECOGNIZED_KEYWORD;
  std::string song = pszSongFolder ? pszSongFolder : "";
  std::string name = w[1];
  if (name.empty()) return MCIERR_FILE_NOT_FOUND;
  // A relative name is taken from the song's folder, and only when there is one.
  if (name[0] != '/') {
    if (song.empty() || song[0] != '/') return MCIERR_ACCESS_DENIED;
    name = song + "/" + name;
  }
  // Links and .. are resolved before the folder check, so it judges the place the file really lies
  // in.
  std::string full = RealPath(name);
  if (full.empty()) return MCIERR_FILE_NOT_FOUND;
  bool allowed = !song.empty() && song[0] == '/' && Inside(full, song);
  for (const std::string& d : FmMciMediaFolders()) allowed = allowed || Inside(full, d);
  if (!allowed) return MCIERR_ACCESS_DENIED;

  std::lock_guard<std::mutex> lock(g_lock);
  auto it = g_sessions.find(full);
  if (verb != "play") {
    if (it == g_sessions.end()) return MCIERR_NOT_OPEN;
    StopLocked(*it->second);
    if (verb == "close") g_sessions.erase(it);
    return MCIERR_NOERROR;
  }
  auto wave = std::make_shared<WaveData>();
  if (!ReadWave(full, *wave)) return MCIERR_UNSUPPORTED_FILE;
  const char* dev = std::getenv("FRETMORA_MCI_PCM");
  snd_pcm_t* pcm = nullptr;
  if (snd_pcm_open(&pcm, dev && *dev ? dev : "default", SND_PCM_STREAM_PLAYBACK, 0) < 0) return MCIERR_DEVICE_NOT_READY;
  if (snd_pcm_set_params(pcm, Format(wave->bits), SND_PCM_ACCESS_RW_INTERLEAVED, wave->channels, wave->rate, 1, 200000) < 0) {
    snd_pcm_close(pcm);
    return MCIERR_DEVICE_NOT_READY;
  }
  // An earlier play of this file goes on until the new one has its samples and device, so a play
  // that fails above leaves it untouched.
  if (it != g_sessions.end()) {
    StopLocked(*it->second);
    g_sessions.erase(it);
  }
  auto s = std::make_unique<Session>();
  // Set before the thread starts; set later, it could overwrite the false that a very short play
  // has already stored.
  s->playing = true;
  Session* raw = s.get();
  s->player = std::thread(Play, raw, pcm, wave);
  g_sessions[full] = std::move(s);
  return MCIERR_NOERROR;
}

BOOL FmMciIsPlaying(const char* pszPath) {
  std::string full = pszPath ? RealPath(pszPath) : std::string();
  std::lock_guard<std::mutex> lock(g_lock);
  // A null or unresolvable path gives an empty key, which no session has, since a play refuses a
  // path that does not resolve.
  auto it = g_sessions.find(full);
  return it != g_sessions.end() && it->second->playing;
}

int FmMciOpenCount() {
  std::lock_guard<std::mutex> lock(g_lock);
  return (int)g_sessions.size();
}

void FmMciCloseAll() {
  std::lock_guard<std::mutex> lock(g_lock);
  for (auto& kv : g_sessions) StopLocked(*kv.second);
  g_sessions.clear();
}
