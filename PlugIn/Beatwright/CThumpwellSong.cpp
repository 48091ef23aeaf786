// The song: entries of style patterns, each played a number of times in a
// row, end to end on one timeline; and its ".bwx" file.
//
// Entry i's repetition k starts at the entry's start plus k pattern lengths
// and carries its events at absolute song times. The next free place after
// an entry is its last repetition's start plus the pattern length, and its
// start measure plus its measures times its repetitions.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "CThumpwell.h"

namespace {

std::string Trim(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t\v\f");
  if (a == std::string::npos) return "";
  const size_t b = s.find_last_not_of(" \t\v\f");
  return s.substr(a, b - a + 1);
}

size_t LastSeparator(const std::string& s) { return s.find_last_of("\\/"); }

}  // namespace

void CThumpwell::NextFree(int nBefore, LONG* plTick, int* pnMeasure) const {
  if (nBefore <= 0 || m_song.empty()) {
    *plTick = 0;
    *pnMeasure = 1;
    return;
  }
  const CPattern& e = m_song[std::min<size_t>((size_t)nBefore, m_song.size()) - 1];
  *plTick = e.End();
  *pnMeasure = e.m_nStartMeasure + e.m_nMeasures * e.GetLoops();
}

void CThumpwell::MoveLater(int nFrom, LONG lTicks, int nMeasures) {
  for (size_t i = (size_t)std::max(nFrom, 0); i < m_song.size(); i++) {
    for (CPattern::CPatLoop& loop : m_song[i].m_loops) Shift(loop, lTicks);
    m_song[i].m_nStartMeasure += nMeasures;
  }
}

void CThumpwell::Append(const CPattern& pattern) {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  CPattern e = pattern;
  e.m_loops.resize(1);   // a style pattern has one repetition
  LONG tick;
  int measure;
  NextFree((int)m_song.size(), &tick, &measure);
  Shift(e.m_loops[0], tick - e.m_loops[0].m_lStart);
  e.m_nStartMeasure = measure;
  m_song.push_back(std::move(e));
}

void CThumpwell::Insert(const CPattern& entry, int nIndex, int nStartMeasure, LONG lStartTick) {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  CPattern e = entry;
  if (e.m_loops.empty()) e.m_loops.resize(1);
  for (CPattern::CPatLoop& loop : e.m_loops) Shift(loop, lStartTick);
  e.m_nStartMeasure = nStartMeasure;
  const int at = std::clamp(nIndex, 0, (int)m_song.size());
  const LONG ticks = (LONG)((int64_t)e.GetLoops() * e.m_lLength);
  const int measures = e.GetLoops() * e.m_nMeasures;
  m_song.insert(m_song.begin() + at, std::move(e));
  MoveLater(at + 1, ticks, measures);
}

BOOL CThumpwell::AddLoops(int nIndex, int n) {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  if (nIndex < 0 || nIndex >= (int)m_song.size() || n <= 0) return FALSE;
  CPattern& e = m_song[nIndex];
  if (e.GetLoops() + n > kMaxLoops) return FALSE;
  for (int k = 0; k < n; k++) {
    CPattern::CPatLoop copy = e.m_loops.back();
    Shift(copy, e.m_lLength);
    e.m_loops.push_back(std::move(copy));
  }
  MoveLater(nIndex + 1, (LONG)((int64_t)n * e.m_lLength), n * e.m_nMeasures);
  return TRUE;
}

BOOL CThumpwell::RemoveLoops(int nIndex, int n) {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  if (nIndex < 0 || nIndex >= (int)m_song.size() || n <= 0) return FALSE;
  CPattern& e = m_song[nIndex];
  if (n >= e.GetLoops()) return FALSE;   // an entry plays at least once
  e.m_loops.resize(e.m_loops.size() - (size_t)n);
  MoveLater(nIndex + 1, (LONG)(-(int64_t)n * e.m_lLength), -n * e.m_nMeasures);
  return TRUE;
}

BOOL CThumpwell::SetLoops(int nIndex, int nLoops) {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  if (nIndex < 0 || nIndex >= (int)m_song.size() || nLoops < 1 || nLoops > kMaxLoops) return FALSE;
  const int have = m_song[nIndex].GetLoops();
  if (nLoops > have) return AddLoops(nIndex, nLoops - have);
  if (nLoops < have) return RemoveLoops(nIndex, have - nLoops);
  return TRUE;
}

BOOL CThumpwell::RemoveEntry(int nIndex) {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  if (nIndex < 0 || nIndex >= (int)m_song.size()) return FALSE;
  const CPattern& e = m_song[nIndex];
  const LONG ticks = (LONG)((int64_t)e.GetLoops() * e.m_lLength);
  const int measures = e.GetLoops() * e.m_nMeasures;
  m_song.erase(m_song.begin() + nIndex);
  MoveLater(nIndex, -ticks, -measures);
  if (m_nPlayingEntry >= (int)m_song.size()) m_nPlayingEntry = -1;
  return TRUE;
}

// The entry comes out, its repetitions made relative again, and goes back
// one place earlier or later, behind the entry that then precedes it.
BOOL CThumpwell::MoveEntry(int nIndex, int nBy) {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  const int to = nIndex + nBy;
  if (nIndex < 0 || nIndex >= (int)m_song.size() || to < 0 || to >= (int)m_song.size()) return FALSE;
  CPattern e = m_song[nIndex];
  RemoveEntry(nIndex);
  const LONG first = e.m_loops[0].m_lStart;
  for (CPattern::CPatLoop& loop : e.m_loops) Shift(loop, -first);
  LONG tick;
  int measure;
  NextFree(to, &tick, &measure);
  Insert(e, to, measure, tick);
  return TRUE;
}

void CThumpwell::ClearSong() {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  m_song.clear();
  m_nPlayingEntry = -1;
}

// --- the song file: two lines per entry, "folder\style" and "count name" ---

BOOL CThumpwell::WriteSongFile(const std::string& path, std::string* pError) const {
  std::string text;
  {
    std::lock_guard<std::recursive_mutex> lock(const_cast<std::recursive_mutex&>(m_lock));
    for (const CPattern& e : m_song) {
      text += m_folder + "\\" + e.m_style + "\r\n";
      text += std::to_string(e.GetLoops()) + " " + e.m_name + "\r\n";
    }
  }
  // Written beside the old file and put in its place whole.
  const std::string temp = path + ".part";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(text.data(), (std::streamsize)text.size());
    out.flush();
    if (!out) {
      if (pError) *pError = "Cannot write the song file " + path + ": " + std::strerror(errno);
      out.close();
      std::remove(temp.c_str());
      return FALSE;
    }
  }
  std::error_code ec;
  std::filesystem::rename(temp, path, ec);
  if (ec) {
    if (pError) *pError = "Cannot write the song file " + path + ": " + ec.message();
    std::remove(temp.c_str());
    return FALSE;
  }
  return TRUE;
}

BOOL CThumpwell::ReadSongFile(const std::string& path) {
  if (path == "<No Arrangement>") return FALSE;
  IThumpwellView* view = m_pView;
  if (!view || !view->IsViewReady()) return FALSE;
  std::ifstream in(path, std::ios::binary);
  if (!in) return FALSE;
  const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> lines;
  for (size_t i = 0; i < all.size();) {
    while (i < all.size() && (all[i] == '\r' || all[i] == '\n')) i++;
    const size_t e = all.find_first_of("\r\n", i);
    const std::string line = Trim(all.substr(i, e == std::string::npos ? std::string::npos : e - i));
    if (!line.empty()) lines.push_back(line);
    i = e == std::string::npos ? all.size() : e;
  }
  if (lines.empty()) return TRUE;

  // The folder the file names: before its first line's last separator, or
  // the song file's own.
  std::string folder = m_folder;
  if (size_t s = LastSeparator(lines[0]); s != std::string::npos)
    folder = lines[0].substr(0, s);
  else if (size_t p = LastSeparator(path); p != std::string::npos)
    folder = path.substr(0, p);
  if (!thumpwell::SameText(folder, m_folder)) {
    // Another folder replaces every loaded pattern and the song: only when
    // the user says so.
    if (folder.size() >= kFolderField || !view->ConfirmFolderSwitch(folder)) return FALSE;
    {
      std::lock_guard<std::recursive_mutex> lock(m_lock);
      m_folder = folder;
      DropPatternsAndSong();
      FillStyleList();
    }
    view->ContentFolderChanged();
  } else {
    ClearSong();
  }
  view->SongCleared();

  for (size_t i = 0; i + 1 < lines.size(); i += 2) {
    const std::string& styleLine = lines[i];
    const std::string& patternLine = lines[i + 1];
    const size_t sp = patternLine.find(' ');
    if (sp == std::string::npos) break;
    const size_t s = LastSeparator(styleLine);
    const std::string style = s == std::string::npos ? styleLine : styleLine.substr(s + 1);
    const int count = std::clamp(std::atoi(patternLine.substr(0, sp).c_str()), 1, (int)kMaxLoops);
    const std::string name = Trim(patternLine.substr(sp + 1));
    int index = FindPattern(style, name);
    if (index < 0 && style.find("..") == std::string::npos) {
      LoadStyle(style);
      index = FindPattern(style, name);
    }
    if (index < 0) {
      char msg[400];
      std::snprintf(msg, sizeof msg, "Missing style file: %s", style.c_str());
      view->ShowMessage(msg);
      continue;
    }
    {
      std::lock_guard<std::recursive_mutex> lock(m_lock);
      Append(m_patterns[index]);
      if (count > 1) AddLoops((int)m_song.size() - 1, count - 1);
    }
    view->SongEntryAdded((int)m_song.size() - 1);
  }
  return TRUE;
}
