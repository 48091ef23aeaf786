#include "NumberedBackup.h"

#include <fcntl.h>
#include <unistd.h>

#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {
// Copies to a temporary name beside the target, then links it into place,
// which fails when the target exists: no half-written backup, nothing replaced.
bool CopyNoReplace(const fs::path& from, const fs::path& to) {
  fs::path tmp = to;
  tmp += ".tmp-XXXXXX";
  std::string t = tmp.string();
  int fd = mkstemp(t.data());
  if (fd < 0) return false;
  close(fd);
  std::error_code ec;
  fs::copy_file(from, t, fs::copy_options::overwrite_existing, ec);
  bool ok = !ec && link(t.c_str(), to.c_str()) == 0;
  unlink(t.c_str());
  return ok;
}
}  // namespace

BOOL CopyToNumberedBackup(LPCSTR path) {
  if (!path || !*path) return FALSE;
  fs::path p(path);
  fs::path folder = p.parent_path();
  std::string name = p.filename().string();
  // The extension comes from the file's own name, never from a folder name.
  size_t dot = name.rfind('.');
  std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
  long highest = -1;
  std::error_code ec;
  for (auto& e : fs::directory_iterator(folder.empty() ? fs::path(".") : folder, ec)) {
    std::string n = e.path().filename().string();
    bool match = false;
    long number = 0;
    if (n.size() == stem.size() && strncasecmp(n.c_str(), stem.c_str(), stem.size()) == 0) {
      match = true;   // "NAME.*" matches NAME itself, as the platform's wildcard does
    } else if (n.size() > stem.size() && n[stem.size()] == '.' &&
               strncasecmp(n.c_str(), stem.c_str(), stem.size()) == 0) {
      match = true;
      number = atol(n.c_str() + n.rfind('.') + 1);
    }
    if (match && number > highest) highest = number;
    if (match && highest < 0) highest = 0;
  }
  if (highest < 0) return FALSE;
  char num[24];
  snprintf(num, sizeof num, "%03ld", highest + 1);
  fs::path backup = folder / (stem + "." + num);
  return CopyNoReplace(p, backup) ? TRUE : FALSE;
}
