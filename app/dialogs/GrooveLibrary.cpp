/*
 * Reads groove files into memory, searches them, and rewrites them for the groove lists and for
 * saving and deleting. The lookup walks the records itself; the other operations go through
 * Library, which loads the bytes, detects the format and hands grooves one at a time to a
 * callback. Saving and deleting build the whole new content in a string first and replace the file
 * only when every record has been read and appended. All of them share the program-wide groove
 * error state, which is cleared at the start or end of an operation and decides whether a reading
 * that stopped had failed.
 */
#include "GrooveLibrary.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <strings.h>

#include "AfxCtrl.h"
#include "AfxMsgBox.h"
#include "AfxRes.h"
#include "CAppShell.h"
#include "CBaseApp.h"
#include "CClipboardSeq.h"
#include "CSeq.h"
#include "CStream.h"
#include "CTrack.h"
#include "CWaitCursor.h"
#include "GrooveRes.h"

CString g_strGrooveFileName;
CString g_strGroovePatternName;

namespace {

// How deep the file list looks below the groove folder.
constexpr int kMaxFolderDepth = 16;

// The whole file; FALSE when it cannot be opened or read.
BOOL LoadFile(const std::string& path, std::vector<BYTE>& out) {
  out.clear();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return FALSE;
  struct stat st {};
  // Opening a folder for reading succeeds on Linux, so the file type has to be checked before
  // anything is read.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return FALSE;
  }
  try {
    // The size is only a hint for the allocation; the loop reads until the end, so a file that
    // grows meanwhile is still taken as far as it goes.
    out.reserve((size_t)st.st_size);
    BYTE buf[65536];
    for (;;) {
      const ssize_t n = ::read(fd, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        ::close(fd);
        return FALSE;
      }
      if (n == 0) break;
      out.insert(out.end(), buf, buf + n);
    }
  } catch (const std::bad_alloc&) {
    ::close(fd);
    // Memory is the one failure here that sets the error state. A file that is missing or cannot
    // be read returns FALSE with the state unchanged, and SaveGrooveToFile relies on that
    // difference.
    SetGrooveError(GROOVE_ERR_MEMORY);
    return FALSE;
  }
  ::close(fd);
  return TRUE;
}

void ShowText(const std::string& text) {
  if (CBaseApp* app = CBaseApp::Get())
    app->MessageBoxText(text.c_str(), 0);
  else
    AfxMessageBox(text.c_str(), MB_OK | MB_ICONEXCLAMATION);
}

void ShowCannotModify(const std::string& path) {
  CString text;
  text.Format(AfxLoadResString(IDS_GROOVE_CANNOT_MODIFY).c_str(), path.c_str());
  ShowText(text.GetString());
}

// The folder part for the temporary file: "/lib/a.grv" gives "/lib", "/a.grv" gives "/", and
// "a.grv" gives ".".
std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Writes the bytes into a new file beside the path and renames it over
// the path. A file that cannot be made or written is a write error; a
// rename that fails shows "Cannot modify file". The temporary file never
// stays behind, and the old file is untouched until the rename.
BOOL ReplaceFileWith(const std::string& path, const std::string& bytes) {
  // The temporary file has to be in the target's own folder, because rename works only within one
  // file system.
  std::string tmpl = FolderOf(path) + "/GRVXXXXXX";
  std::vector<char> name(tmpl.begin(), tmpl.end());
  name.push_back(0);
  // mkstemp writes the chosen name over the X's in place, hence the writable, zero-terminated
  // copy.
  const int fd = ::mkstemp(name.data());
  if (fd < 0) {
    SetGrooveError(GROOVE_ERR_WRITE);
    return FALSE;
  }
  // mkstemp creates the file with access for its owner only, so the old file's permission bits are
  // carried over, or 0644 is set when there is no old file.
  struct stat old {};
  ::fchmod(fd, ::stat(path.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644);
  bool ok = true;
  size_t done = 0;
  while (ok && done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // A write of 0 bytes counts as a failure too, otherwise the loop could run forever without
    // progress.
    if (n <= 0)
      ok = false;
    else
      done += (size_t)n;
  }
  // The data must reach the disk before the rename; otherwise a crash could leave the library's
  // name on an incomplete file. The close is checked as well, since some file systems report a
  // failed write only there.
  if (ok && ::fsync(fd) != 0) ok = false;
  if (::close(fd) != 0) ok = false;
  if (!ok) {
    ::unlink(name.data());
    SetGrooveError(GROOVE_ERR_WRITE);
    return FALSE;
  }
  if (std::rename(name.data(), path.c_str()) != 0) {
    ::unlink(name.data());
    // The error state stays unset here because the message has already been shown; a write error
    // would make the caller's ReportGrooveError show a second one.
    ShowCannotModify(path);
    return FALSE;
  }
  return TRUE;
}

// Appends a groove in the format; a write error when it does not fit.
BOOL AppendGroove(std::string& out, GrooveData& g, BOOL bOwn) {
  if (bOwn ? WriteGroove(out, g) : WritePlainGroove(out, g)) return TRUE;
  SetGrooveError(GROOVE_ERR_WRITE);
  return FALSE;
}

// An open library: its bytes and whether it is in the own format.
struct Library {
  std::vector<BYTE> bytes;
  BOOL bOwn = FALSE;
  int nVersion = 0;
  size_t nFirst = 0;  // where the first groove begins
  BOOL Open(const std::string& path) {
    if (!LoadFile(path, bytes)) return FALSE;
    CGrooveReader f(bytes.data(), bytes.size());
    // Without the signature the reader is back at the start, so nFirst is 0, the version is 0 and
    // the file is taken as plain.
    bOwn = ReadGrooveFileHeader(f, &nVersion);
    nFirst = f.GetPos();
    return TRUE;
  }
  // The grooves in order as stored, until fn returns FALSE; FALSE when a
  // record would not read. With bWhole a plain record that ends the reading
  // before the end of the file is a read error too: a library rewritten
  // from what was read would lose what follows it.
  template <class Fn>
  BOOL Each(Fn fn, BOOL bWhole = FALSE) const {
    CGrooveReader f(bytes.data(), bytes.size());
    f.Seek(nFirst);
    for (;;) {
      // Noted before the read, since a read that returns null may already have moved the position.
      const BOOL bAtEnd = f.Left() == 0;
      // Timebase 0 keeps the stored ticks, so a library that is rewritten does not have its other
      // grooves converted.
      GrooveData* g = bOwn ? ReadGroove(f, 0) : ReadPlainGroove(f, 0);
      if (!g) {
        // Null stands for both the end and a damaged record, and only the error state tells them
        // apart. An error left over from earlier would therefore count as a failed read.
        if (GetGrooveError() != GROOVE_ERR_NONE) return FALSE;
        if (bWhole && !bAtEnd) {
          SetGrooveError(GROOVE_ERR_READ);
          return FALSE;
        }
        return TRUE;
      }
      // The groove is only lent to fn and is freed right after, so a callback must copy what it
      // wants to keep. A stop asked for by fn still returns TRUE.
      const BOOL more = fn(*g);
      FreeGroove(g);
      if (!more) return TRUE;
    }
  }
};

BOOL HasNote(CStream* c) { return c->FindFirstNote() != nullptr; }

CStream* FirstClipWithNote() {
  CSeq* s = g_ClipboardSeq.m_pSeq;
  if (!s) return nullptr;
  for (int i = 0; i < s->m_Tracks.GetCount(); i++) {
    CTrack* t = s->m_Tracks.GetValueAt(i);
    for (int c = 0; t && c < t->GetClipCount(); c++)
      if (HasNote(t->GetClip(c))) return t->GetClip(c);
  }
  return nullptr;
}

bool EndsWithGrv(const char* name) {
  const size_t n = std::strlen(name);
  // Something must come before the extension: a file named just ".grv" has length 4 and is not
  // listed.
  return n > 4 && strcasecmp(name + n - 4, ".grv") == 0;
}

void ListFolder(const std::string& root, const std::string& rel, int depth, std::vector<std::string>& out) {
  const std::string dir = rel.empty() ? root : root + "/" + rel;
  DIR* d = ::opendir(dir.c_str());
  if (!d) return;
  std::vector<std::string> files, folders;
  while (dirent* e = ::readdir(d)) {
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    struct stat st {};
    // lstat: a link to a folder is not followed (it could lead in a circle).
    if (::lstat((dir + "/" + e->d_name).c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode))
      folders.push_back(e->d_name);
    else if (EndsWithGrv(e->d_name) && (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)))
      files.push_back(e->d_name);
  }
  ::closedir(d);
  std::sort(files.begin(), files.end());
  std::sort(folders.begin(), folders.end());
  for (const std::string& f : files) out.push_back(rel.empty() ? f : rel + "/" + f);
  // The root has depth 0, so files 16 levels below it are still listed, but the folders beside
  // them are not entered.
  if (depth >= kMaxFolderDepth) return;
  for (const std::string& f : folders) ListFolder(root, rel.empty() ? f : rel + "/" + f, depth + 1, out);
}

// The box's shown text when it has entries, and the box emptied.
CString TakeBoxText(CComboBox* pBox) {
  CString text;
  if (pBox->GetCount() > 0) pBox->GetWindowText(text);
  pBox->ResetContent();
  return text;
}

void SelectTextOrFirst(CComboBox* pBox, const CString& text) {
  int i = text.IsEmpty() ? -1 : pBox->FindStringExact(-1, text.GetString());
  if (i >= 0) {
    CString at;
    pBox->GetLBText(i, at);
    if (at != text) i = -1;  // the platform's match ignores case; the choice does not
  }
  // In an empty box i stays -1, which leaves nothing selected.
  if (i < 0 && pBox->GetCount() > 0) i = 0;
  pBox->SetCurSel(i);
}
}  // namespace

CString GetGrooveFolder() {
  CAppShell* app = CAppShell::Get();
  return app ? app->m_pathGrooves.GetCurrent() : CString();
}

// Only a dot after the last slash starts an extension: "swing.txt" becomes "swing.grv", while
// "a.b/swing" becomes "a.b/swing.grv".
std::string SetGrooveExtension(const std::string& name) {
  const size_t slash = name.find_last_of('/');
  const size_t dot = name.find_last_of('.');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) return name.substr(0, dot) + ".grv";
  return name + ".grv";
}

std::string GrooveFilePath(LPCSTR pszName) {
  std::string folder = GetGrooveFolder().GetString();
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder + SetGrooveExtension(pszName ? pszName : "");
}

// Returns the first match, which the caller owns and releases with FreeGroove. Reading stops
// there, so a damaged record further on goes unnoticed, while one before the match ends the search
// with null.
GrooveData* LookUpGroove(const std::string& path, const std::string& name, LONG nTimebase) {
  ClearGrooveError();
  std::vector<BYTE> bytes;
  if (!LoadFile(path, bytes)) {
    ReportGrooveError();
    return nullptr;
  }
  CGrooveReader f(bytes.data(), bytes.size());
  const BOOL bOwn = ReadGrooveFileHeader(f, nullptr);
  GrooveData* found = nullptr;
  while (!found) {
    GrooveData* g = bOwn ? ReadGroove(f, nTimebase) : ReadPlainGroove(f, nTimebase);
    if (!g) break;
    if (g->strName == name)
      found = g;
    else
      FreeGroove(g);
  }
  ReportGrooveError();
  return found;
}

BOOL ConfirmOlderFormat(const std::string& path) {
  CString text;
  text.Format(AfxLoadResString(IDS_GROOVE_NEWER_VERSION).c_str(), path.c_str());
  return AfxMessageBox(text.GetString(), MB_OKCANCEL | MB_ICONQUESTION) == IDOK;
}

BOOL SaveGrooveToFile(const std::string& path, GrooveData& g, BOOL bOwnFormat) {
  ClearGrooveError();
  Library old;
  const BOOL bExists = old.Open(path);
  // Out of memory says nothing about whether a library exists, so going on could replace a full
  // library with a file holding one groove.
  if (!bExists && GetGrooveError() == GROOVE_ERR_MEMORY) {
    ReportGrooveError();
    return FALSE;
  }
  if (bExists && old.bOwn && old.nVersion >= 2 && !ConfirmOlderFormat(path)) return FALSE;
  std::string out;
  // The whole library is written in the requested format, whatever it had before. If one of its
  // old grooves does not fit the plain format, the save fails and the file stays as it was.
  if (bOwnFormat) WriteGrooveFileHeader(out);
  BOOL bWritten = FALSE, bOk = TRUE;
  if (bExists) {
    bOk = old.Each([&](GrooveData& og) {
      // Only the first groove of the name is replaced; later ones of the same name are copied
      // unchanged.
      if (!bWritten && og.strName == g.strName) {
        bWritten = TRUE;
        return AppendGroove(out, g, bOwnFormat);
      }
      // FALSE from a failed append only stops Each, which still returns TRUE; the error state
      // checked after the loop is what reveals the failure.
      return AppendGroove(out, og, bOwnFormat);
    }, TRUE);
    // A library that no longer reads is not rewritten: its unread grooves would be lost.
    if (bOk && GetGrooveError() != GROOVE_ERR_NONE) bOk = FALSE;
  }
  if (bOk && !bWritten) bOk = AppendGroove(out, g, bOwnFormat);
  if (bOk) bOk = ReplaceFileWith(path, out);
  ReportGrooveError();
  return bOk;
}

BOOL DeleteGrooveFromFile(const std::string& path, const std::string& name) {
  ClearGrooveError();
  Library old;
  if (!old.Open(path)) {
    // LoadFile leaves no error for a missing or unreadable file, so one is set here to give the
    // user a message.
    if (GetGrooveError() == GROOVE_ERR_NONE) SetGrooveError(GROOVE_ERR_WRITE);
    ReportGrooveError();
    return FALSE;
  }
  if (old.bOwn && old.nVersion >= 2 && !ConfirmOlderFormat(path)) return FALSE;
  std::string out;
  if (old.bOwn) WriteGrooveFileHeader(out);
  int nKept = 0, nLeftOut = 0;
  BOOL bOk = old.Each([&](GrooveData& og) {
    // Unnamed grooves count as left out too, so a file holding one is rewritten and the result can
    // be TRUE even if no groove has the given name.
    if (og.strName.empty() || og.strName == name) {
      nLeftOut++;
      return TRUE;
    }
    nKept++;
    return AppendGroove(out, og, old.bOwn);
  }, TRUE);
  // Catches an append that failed inside the callback, for which Each returns TRUE.
  if (bOk && GetGrooveError() != GROOVE_ERR_NONE) bOk = FALSE;
  if (bOk && nLeftOut == 0) bOk = FALSE;
  if (bOk) {
    // With nothing kept the file is removed rather than replaced by one without grooves.
    if (nKept == 0) {
      if (::unlink(path.c_str()) != 0) {
        ShowCannotModify(path);
        bOk = FALSE;
      }
    } else {
      bOk = ReplaceFileWith(path, out);
    }
  }
  ReportGrooveError();
  return bOk;
}

void GrooveExists(const std::string& path, LPCSTR pszName, BOOL* pbFileExists, BOOL* pbOwnFormat, BOOL* pbGrooveExists) {
  Library lib;
  *pbGrooveExists = FALSE;
  // When the file cannot be opened, *pbOwnFormat is not written and keeps the caller's value.
  if (!lib.Open(path)) {
    *pbFileExists = FALSE;
    ClearGrooveError();
    return;
  }
  *pbFileExists = TRUE;
  *pbOwnFormat = lib.bOwn;
  const std::string name = pszName ? pszName : "";
  lib.Each([&](GrooveData& g) {
    if (name.empty() || g.strName == name) *pbGrooveExists = TRUE;
    return !*pbGrooveExists;
  });
  ClearGrooveError();
}

BOOL ClipboardHasNote() { return FirstClipWithNote() != nullptr; }

GrooveData* MakeClipboardGroove(LONG nResolution, LPCSTR pszName) {
  CStream* clip = FirstClipWithNote();
  if (!clip) return nullptr;
  const LONG start = clip->GetStartTime();
  // The end time is counted in, hence the + 1. The 64-bit type keeps this difference and the
  // rounding below from overflowing.
  const LONGLONG L0 = (LONGLONG)clip->GetEndTime() - start + 1;
  const LONG r = nResolution > 0 ? nResolution : 1;
  const CSeq* active = GetActiveSeq();
  const LONG tb = active && active->m_nTimebase > 0 ? active->m_nTimebase : g_ClipboardSeq.m_pSeq->m_nTimebase;
  // The period is rounded up to a whole number of resolution units. With a length of 471 and r =
  // 60, (471 + 59) / 60 * 60 = 480; at timebase 120 that makes 8 beats of beat unit 4 * 120 / 60 =
  // 8.
  const LONGLONG L = (L0 + r - 1) / r * r;
  const int n = clip->GetEventCount();
  // The distinct times in event order, each with its first event's index.
  std::vector<std::pair<LONG, int>> times;
  for (int i = 0; i < n; i++) {
    const LONG t = clip->GetEventTime(i) - start;
    if (times.empty() || times.back().first != t) times.push_back({t, i});
  }
  // A last step places no point, so when the last time lies before the period's end an extra step
  // is needed to close it.
  const bool closing = times.empty() || times.back().first < L;
  const int count = (int)times.size() + (closing ? 1 : 0);
  if (count < 2 || L < 1 || L / r > INT_MAX) return nullptr;
  GrooveData* g = NewGroove(tb, (LONG)(L / r), 4 * tb / r, count, pszName, nullptr);
  if (!g) return nullptr;
  auto noteVelocity = [&](int idx) -> BYTE {
    const CEvent* e = clip->GetEventRef(idx);
    return e->GetType() == CEvent::Note ? (BYTE)e->GetVelocity() : 0;
  };
  LONG prev = 0;
  size_t k = 0;
  for (int i = 0; i < n; i++) {
    const CEvent* e = clip->GetEventRef(i);
    const LONG t = clip->GetEventTime(i) - start;
    if (k < times.size() && times[k].second == i) {
      GrooveStep& s = g->steps[k];
      s.nLength = t - prev;
      s.nDuration = e->GetType() == CEvent::Note ? e->GetNoteDuration() : 0;
      // A point's velocity is stored one step later than its duration. Notes at 0 and 240 with
      // velocities 100 and 80 in a period of 480 give lengths 0, 240, 240 and velocities 0, 100,
      // 80.
      s.nVelocity = k == 0 ? 0 : noteVelocity(times[k - 1].second);
      prev = t;
      k++;
    } else if (k > 0 && e->GetType() == CEvent::Note && g->steps[k - 1].nDuration == 0) {
      // A further event at the same time: while the point has no duration yet, the next note there
      // supplies it.
      g->steps[k - 1].nDuration = e->GetNoteDuration();
    }
  }
  if (closing) {
    GrooveStep& s = g->steps.back();
    s.nLength = (LONG)(L - prev);
    s.nVelocity = times.empty() ? 0 : noteVelocity(times.back().second);
  }
  // Events out of time order would give negative lengths, which Groove Quantize cannot walk; such
  // a groove is freed and null returned.
  if (!IsGrooveUsable(*g)) {
    FreeGroove(g);
    return nullptr;
  }
  return g;
}

std::vector<std::string> ListGrooveFiles(const std::string& folder) {
  std::vector<std::string> out;
  if (!folder.empty()) ListFolder(folder, "", 0, out);
  return out;
}

int FillGrooveFileList(CComboBox* pBox, BOOL bOfferClipboard) {
  const CString text = TakeBoxText(pBox);
  // Added before the files so that it is the first entry, the one selected when the earlier text
  // is not found.
  if (bOfferClipboard && ClipboardHasNote()) pBox->AddString(AfxLoadResString(IDS_GROOVE_CLIPBOARD).c_str());
  {
    CWaitCursor wait;
    for (const std::string& f : ListGrooveFiles(GetGrooveFolder().GetString())) pBox->AddString(f.c_str());
  }
  SelectTextOrFirst(pBox, text);
  return pBox->GetCount();
}

std::vector<std::string> GroovePatternNames(const std::string& path) {
  std::vector<std::string> names;
  Library lib;
  if (lib.Open(path))
    lib.Each([&](GrooveData& g) {
      if (!g.strName.empty()) names.push_back(g.strName);
      return TRUE;
    });
  // A damaged record just ends the list; the names read before it are still returned and no
  // message appears.
  ClearGrooveError();
  return names;
}

void FillGroovePatternList(CComboBox* pBox, const std::string& path) {
  const CString text = TakeBoxText(pBox);
  for (const std::string& n : GroovePatternNames(path)) pBox->AddString(n.c_str());
  SelectTextOrFirst(pBox, text);
}
