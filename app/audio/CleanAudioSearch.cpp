#include "CleanAudioSearch.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <system_error>

#include "CFile.h"
#include "CMemFile.h"
#include "SongFile.h"

namespace fs = std::filesystem;

namespace {

constexpr int kReadOk = 12;

std::string Lower(std::string s) {
  for (char& c : s) c = (char)std::tolower((unsigned char)c);
  return s;
}

// One spelling of a path: absolute and without "." or ".." or doubled
// separators, so that a reference and a file on disk compare as names.
std::string Normal(const std::string& p) {
  std::error_code ec;
  fs::path a = fs::absolute(fs::path(p), ec);
  if (ec) a = fs::path(p);
  std::string s = a.lexically_normal().string();
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

// The spelling of a file's path with its folder's links resolved (cached
// per folder): a song that names a wave through a linked folder names the
// same file as the wave folder's listing.
class CFileNames {
 public:
  std::string Of(const std::string& p) {
    const std::string n = Normal(p);
    const size_t slash = n.find_last_of('/');
    if (slash == std::string::npos) return n;
    const std::string dir = n.substr(0, slash == 0 ? 1 : slash);
    auto it = m_dirs.find(dir);
    if (it == m_dirs.end()) {
      std::error_code ec;
      std::string c = fs::weakly_canonical(fs::path(dir), ec).string();
      if (ec || c.empty()) c = dir;
      while (c.size() > 1 && c.back() == '/') c.pop_back();
      it = m_dirs.emplace(dir, c).first;
    }
    return (it->second == "/" ? std::string() : it->second) + n.substr(slash);
  }

 private:
  std::map<std::string, std::string> m_dirs;
};

bool IsUnder(const std::string& path, const std::string& root) {
  return path == root || (path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
                          (root.back() == '/' || path[root.size()] == '/'));
}

enum class SongKind { None, Song, Bundle };

SongKind KindOf(const fs::path& p) {
  const std::string ext = Lower(p.extension().string());
  if (ext == ".wrk" || ext == ".tpl") return SongKind::Song;
  if (ext == ".bun") return SongKind::Bundle;
  return SongKind::None;
}

// The references of one song file; CANNOT_OPEN or CANNOT_READ.
int ReadRefs(const std::string& path, SongKind kind, BOOL bActive, std::vector<std::string>& refs) {
  if (kind == SongKind::Bundle) {
    BYTE* data = nullptr;
    DWORD size = 0;
    if (::access(path.c_str(), R_OK) != 0) return CleanAudioSearchResult::CANNOT_OPEN;
    if (!ReadBundleSongChunk(path.c_str(), &data, &size)) {
      // A bundle without its song holds no references of its own.
      std::free(data);
      return CleanAudioSearchResult::OK;
    }
    CMemFile mem;
    mem.Write(data, (UINT)size);
    std::free(data);
    mem.SeekToBegin();
    return GetSongFileAudioRefs(mem, refs, bActive) == kReadOk ? CleanAudioSearchResult::OK
                                                              : CleanAudioSearchResult::CANNOT_READ;
  }
  CFile file;
  if (!file.Open(path.c_str(), CFile::modeRead | CFile::shareDenyWrite)) return CleanAudioSearchResult::CANNOT_OPEN;
  if (file.GetLength() == 0) return CleanAudioSearchResult::OK;
  return GetSongFileAudioRefs(file, refs, bActive) == kReadOk ? CleanAudioSearchResult::OK
                                                             : CleanAudioSearchResult::CANNOT_READ;
}

}  // namespace

bool LessNoCase(const std::string& a, const std::string& b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; i++) {
    const int x = std::tolower((unsigned char)a[i]), y = std::tolower((unsigned char)b[i]);
    if (x != y) return x < y;
  }
  return a.size() < b.size();
}

CleanAudioSearchResult FindUnusedWaveFiles(const std::vector<std::string>& roots, const std::string& strWaveDir,
                                           const std::vector<std::string>& extraRefs, const std::string& strActiveDoc,
                                           const std::function<void(const std::string&)>& status) {
  CleanAudioSearchResult result;
  // A root inside another is walked with it, once.
  std::vector<std::string> walk;
  for (const std::string& r : roots)
    if (!r.empty()) walk.push_back(Normal(r));
  std::sort(walk.begin(), walk.end());
  walk.erase(std::unique(walk.begin(), walk.end()), walk.end());
  std::vector<std::string> outer;
  for (const std::string& r : walk)
    if (std::none_of(outer.begin(), outer.end(), [&](const std::string& o) { return IsUnder(r, o); }))
      outer.push_back(r);

  CFileNames names;
  std::vector<std::string> used;
  for (const std::string& ref : extraRefs) used.push_back(names.Of(ref));
  const std::string active = strActiveDoc.empty() ? std::string() : Lower(Normal(strActiveDoc));
  for (const std::string& root : outer) {
    std::error_code ec;
    // Links are not followed: neither to folders nor as song files.
    fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec), end;
    if (ec) continue;
    if (status) status(root);
    for (; it != end; it.increment(ec)) {
      if (ec) break;
      const fs::directory_entry& e = *it;
      std::error_code sec;
      const fs::file_status st = e.symlink_status(sec);
      if (sec) continue;
      if (fs::is_directory(st)) {
        if (status) status(e.path().string());
        continue;
      }
      if (!fs::is_regular_file(st)) continue;
      const SongKind kind = KindOf(e.path());
      if (kind == SongKind::None) continue;
      const std::string path = e.path().string();
      std::vector<std::string> refs;
      const int r = ReadRefs(path, kind, Lower(Normal(path)) == active, refs);
      if (r != CleanAudioSearchResult::OK) {
        result.nFailure = r;
        result.strFailedFile = path;
        return result;
      }
      result.nSongFiles++;
      for (const std::string& ref : refs) {
        if (!ref.empty() && ref[0] == '/') {
          used.push_back(names.Of(ref));
          continue;
        }
        // A relative name may be the song's folder's or the wave folder's:
        // both count as used.
        used.push_back(names.Of((e.path().parent_path() / ref).string()));
        used.push_back(names.Of(strWaveDir + "/" + ref));
      }
    }
  }

  // Listed as the wave folder spells them, compared by their resolved names.
  std::vector<std::pair<std::string, std::string>> candidates;   // resolved, listed
  const std::string dir = Normal(strWaveDir);
  const std::string resolvedDir = names.Of(dir + "/x");
  const std::string resolvedPrefix = resolvedDir.substr(0, resolvedDir.size() - 1);
  std::error_code ec;
  for (fs::directory_iterator it(dir, fs::directory_options::skip_permission_denied, ec), end; !ec && it != end;
       it.increment(ec)) {
    std::error_code sec;
    if (!fs::is_regular_file(it->symlink_status(sec)) || sec) continue;
    const std::string ext = Lower(it->path().extension().string());
    const std::string name = it->path().filename().string();
    if (ext == ".wav" || ext == ".tmp") candidates.push_back({resolvedPrefix + name, dir + "/" + name});
  }

  // Both lists sorted without case, then one pass of the two takes every
  // used name out of the candidates.
  std::sort(used.begin(), used.end(), LessNoCase);
  std::sort(candidates.begin(), candidates.end(),
            [](const auto& a, const auto& b) { return LessNoCase(a.first, b.first); });
  size_t u = 0;
  for (const auto& c : candidates) {
    while (u < used.size() && LessNoCase(used[u], c.first)) u++;
    if (u < used.size() && !LessNoCase(c.first, used[u])) continue;
    result.unused.push_back(c.second);
  }
  std::sort(result.unused.begin(), result.unused.end(), LessNoCase);
  return result;
}

bool IsDeletableWaveFile(const std::string& strPath, const std::string& strWaveDir) {
  struct stat st{};
  if (::lstat(strPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  const std::string path = Normal(strPath);
  const size_t slash = path.find_last_of('/');
  return slash != std::string::npos && path.substr(0, slash == 0 ? 1 : slash) == Normal(strWaveDir);
}
