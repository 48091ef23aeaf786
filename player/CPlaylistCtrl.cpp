/*
 * Keeps a play list directly in the lines of a list box, whose last line is an end line and no
 * entry, and plays the selected entry. A line is a path with an optional mode number, taken apart
 * by ParseEntryLine when needed. An entry goes through OpenCurrentEntry, StartPlayback,
 * StopPlayback and CloseEntry in that order. The flags set on the way are read by OnTimer, which
 * starts delayed entries, resumes after a seek and moves on once OnMciNotify or PollTransport has
 * noted an end.
 */
#include "CPlaylistCtrl.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "AfxRes.h"
#include "CCarousetOptions.h"
#include "CFileInfoDlg.h"
#include "CMciFile.h"
#include "CPlaylistListBox.h"
#include "CSequenceFile.h"
#include "SeqTransport.h"
#include "resource.h"
#include "win32/Win32Beep.h"

namespace {

std::string Lower(std::string s) {
  // The cast matters for bytes above 127: as negative values they are outside what tolower
  // accepts.
  for (char& c : s) c = (char)std::tolower((unsigned char)c);
  return s;
}

void ShowPlaylistMessage(UINT id) {
  std::string caption = AfxLoadResString(IDS_CAROUSET_TITLE);
  std::string text = AfxLoadResString(id);
  MessageBox(nullptr, text.c_str(), caption.c_str(), MB_OK | MB_ICONEXCLAMATION);
}

bool PathExists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

// Folder of a path without its closing separator; empty for a bare name.
std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {};
  // A file directly under the root keeps "/" as its folder, since an empty result means that there
  // is none.
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

}  // namespace

// Splits at the first blank after the last dot: "/m/my song.mid 5" gives the path "/m/my
// song.mid", mode 5 and PLKIND_MIDIFILE. Blanks before that dot stay in the path. Either pointer
// may be null, and the outputs are filled even when the answer is PLKIND_NONE.
int ParseEntryLine(const std::string& line, std::string* path, int* mode) {
  if (path) *path = line;
  if (mode) *mode = 0;
  size_t dot = line.rfind('.');
  if (dot == std::string::npos) return PLKIND_NONE;
  size_t blank = line.find(' ', dot + 1);
  std::string ext = line.substr(dot + 1, blank == std::string::npos ? std::string::npos : blank - dot - 1);
  if (blank != std::string::npos) {
    if (mode) *mode = std::atoi(line.c_str() + blank + 1);
    if (path) *path = line.substr(0, blank);
  }
  if (ext.size() > 255) return PLKIND_NONE;
  ext = Lower(ext);
  if (ext == "wrk") return PLKIND_SONG;
  if (ext == "bun") return PLKIND_BUNDLE;
  if (ext == "mid" || ext == "mff" || ext == "rmi") return PLKIND_MIDIFILE;
  if (ext == "wav" || ext == "wa~") return PLKIND_WAVE;
  return PLKIND_NONE;
}

CPlaylistCtrl::CPlaylistCtrl() = default;
CPlaylistCtrl::~CPlaylistCtrl() = default;

// Must run before any method that touches the lines. Options and document may be null and are
// tested where they are used.
void CPlaylistCtrl::Attach(CListBox* list, const CCarousetOptions* options, CDocument* doc) {
  m_pList = list;
  m_pOptions = options;
  m_pDoc = doc;
}

std::string CPlaylistCtrl::EndLineText() { return AfxLoadResString(IDS_END_OF_LIST); }

// The end line is not counted: 4 lines are 3 entries, with indexes 0 to 2, and the result is also
// the end line's index.
int CPlaylistCtrl::GetEntryCount() const {
  int n = m_pList->GetCount();
  return n > 0 ? n - 1 : 0;
}

int CPlaylistCtrl::GetSelection() const {
  int sel = m_pList->GetCurSel();
  // No selection counts as the end line, so callers that compare with GetEntryCount treat both
  // cases alike.
  return sel < 0 ? m_pList->GetCount() - 1 : sel;
}

void CPlaylistCtrl::AppendEndLine() { m_pList->AddString(EndLineText().c_str()); }

std::string CPlaylistCtrl::LineText(int index) const {
  if (index < 0 || index >= m_pList->GetCount()) return {};
  CString s;
  m_pList->GetText(index, s);
  return std::string(s.GetString());
}

void CPlaylistCtrl::MarkModified() {
  if (m_pDoc) m_pDoc->SetModifiedFlag();
}

BOOL CPlaylistCtrl::AddEntry(LPCSTR path) {
  if (m_pList->GetCount() >= kPlaylistMaxLines) return FALSE;
  std::string p = path ? path : "";
  if ((int)p.size() > kPlaylistMaxLine) return FALSE;
  // A path of an unknown kind is passed over and still answers TRUE; FALSE is kept for a full list
  // or a line that is too long.
  if (ParseEntryLine(p, nullptr, nullptr) == PLKIND_NONE) return TRUE;
  InsertEntryText(p.c_str());
  return TRUE;
}

// Goes in before the selected line, or before the end line when nothing is selected, so the end
// line stays last.
void CPlaylistCtrl::InsertEntryText(LPCSTR text) { m_pList->InsertString(GetSelection(), text); }

void CPlaylistCtrl::SelectEntry(int index) {
  const int count = m_pList->GetCount();
  // With the loop option on, a step from the last entry to the end line wraps to the first entry:
  // with 4 lines, going from 2 to 3 selects 0. The test reads the old selection, so it must come
  // before SetCurSel.
  if (m_pOptions && m_pOptions->m_bPlayLoop && count > 1 && m_pList->GetCurSel() == count - 2 &&
      index >= count - 1)
    m_pList->SetCurSel(0);
  else
    m_pList->SetCurSel(index);
}

void CPlaylistCtrl::DeleteCurrentEntry() {
  // The end line stays: it is the list's last line whatever is edited.
  int sel = GetSelection();
  if (sel >= GetEntryCount()) return;
  m_pList->DeleteString(sel);
  // After the deletion the same index names the line that followed, which may be the end line.
  SelectEntry(sel);
}

void CPlaylistCtrl::CopyEntry(int index) {
  if (GetEntryCount() < 1 || index < 0 || index >= GetEntryCount()) return;
  m_strClip = LineText(index);
  m_bClipFull = TRUE;
}

void CPlaylistCtrl::CutEntry(int index) {
  if (GetEntryCount() < 1 || index < 0 || index >= GetEntryCount()) return;
  CopyEntry(index);
  m_pList->DeleteString(index);
  SelectEntry(index);
}

void CPlaylistCtrl::PasteEntry(int index) {
  if (!HasClipboard() || m_pList->GetCount() >= kPlaylistMaxLines) return;
  m_pList->InsertString(index, m_strClip.c_str());
  SelectEntry(index);
}

void CPlaylistCtrl::MoveEntry(int source, int target) {
  // The target is the line to insert before, counted before the move. Inserting before the source
  // itself or before the line after it would leave the order unchanged.
  if (target == source || target == source + 1) return;
  std::string text = LineText(source);
  m_pList->InsertString(target, text.c_str());
  // The copy inserted above the source has pushed it down by one, so its index follows before the
  // old line is deleted.
  if (target < source) ++source;
  m_pList->DeleteString(source);
  // Deleting a source above the copy pulls the copy up by one. Moving 1 to 4 ends at 3 and is
  // recorded as 1 and 3; moving 4 to 1 is recorded as 5 and 1. UndoEdit and RedoEdit count on
  // these adjusted numbers.
  if (source < target) --target;
  SelectEntry(target);
  MarkModified();
  RecordUndo(PLUNDO_MOVE, source, target);
}

void CPlaylistCtrl::DuplicateEntry(int source, int target) {
  if (target == source || m_pList->GetCount() >= kPlaylistMaxLines) return;
  std::string text = LineText(source);
  m_pList->InsertString(target, text.c_str());
  SelectEntry(target);
  MarkModified();
  RecordUndo(PLUNDO_DUPLICATE, source, target);
}

void CPlaylistCtrl::SetModeForEntries(int mode, BOOL all) {
  const int entries = GetEntryCount();
  if (entries < 1) return;
  m_pList->SetRedraw(FALSE);
  // Selection and scroll position are saved here because deleting and inserting each line disturbs
  // both; they are put back after the loop.
  const int sel = GetSelection();
  const int top = m_pList->GetTopIndex();
  m_pList->SetCurSel(0);
  int first = sel, last = sel;
  if (all) {
    first = 0;
    last = entries - 1;
    m_pList->SetCurSel(0);
  }
  // Paths are the operating system's: their separators stay as they are.
  for (int i = first; i <= last && i < entries; ++i) {
    std::string path;
    // Only the path is kept, so the new mode replaces the old one: "/m/a.mid 5" set to 3 becomes
    // "/m/a.mid 3".
    ParseEntryLine(LineText(i), &path, nullptr);
    m_pList->DeleteString(i);
    char modeText[16];
    std::snprintf(modeText, sizeof modeText, " %d", mode);
    path.append(modeText);
    m_pList->InsertString(i, path.c_str());
  }
  SelectEntry(sel);
  m_pList->SetTopIndex(top);
  m_pList->SetRedraw(TRUE);
  m_pList->Invalidate();
  MarkModified();
  m_bDelayForAll = FALSE;
}

// Holds a single step. For a deletion it must run while the line is still in the list, because the
// text is read from it here. Cut and paste are undone and redone from m_strClip instead.
void CPlaylistCtrl::RecordUndo(int kind, int index, int second) {
  m_nUndoKind = kind;
  m_nUndoIndex = index;
  m_nUndoSecond = second;
  if (kind == PLUNDO_ADDFILES) {
    // Neither undo nor redo: CanUndo wants undo state, CanRedo excludes this kind.
    m_bUndoState = FALSE;
    m_strUndoText.clear();
    return;
  }
  m_strUndoText = LineText(index);
  m_bUndoState = TRUE;
}

void CPlaylistCtrl::UndoEdit() {
  if (!CanUndo()) return;
  const int index = m_nUndoIndex, second = m_nUndoSecond;
  switch (m_nUndoKind) {
    case PLUNDO_DELETE:
      m_pList->InsertString(index, m_strUndoText.c_str());
      SelectEntry(index);
      break;
    case PLUNDO_MOVE:
      // The text is read again from where the line is now, as RecordUndo ran after the move and
      // saw another line at its index.
      m_strUndoText = LineText(second);
      m_pList->InsertString(index, m_strUndoText.c_str());
      m_pList->DeleteString(second > index ? second + 1 : second);
      SelectEntry(second > index ? index : index - 1);
      break;
    case PLUNDO_CUT:
      m_pList->InsertString(index, m_strClip.c_str());
      SelectEntry(index);
      break;
    case PLUNDO_PASTE:
      m_pList->DeleteString(index);
      SelectEntry(index);
      break;
    default:
      break;
  }
  m_bUndoState = FALSE;
}

void CPlaylistCtrl::RedoEdit() {
  if (!CanRedo()) return;
  const int index = m_nUndoIndex, second = m_nUndoSecond;
  switch (m_nUndoKind) {
    case PLUNDO_DELETE:
    case PLUNDO_CUT:
      m_pList->DeleteString(index);
      SelectEntry(index);
      break;
    case PLUNDO_MOVE:
      m_pList->InsertString(second > index ? second + 1 : second, m_strUndoText.c_str());
      m_pList->DeleteString(index);
      SelectEntry(second);
      break;
    case PLUNDO_PASTE:
      m_pList->InsertString(index, m_strClip.c_str());
      SelectEntry(index);
      break;
    default:
      break;
  }
  m_bUndoState = TRUE;
}

// Without split the raw line comes back, mode included. With it, "/m/a.b.mid 5" gives "/m/a.b.mid"
// when the path is wanted and "a.b" when it is not.
std::string CPlaylistCtrl::EntryText(int index, BOOL split, BOOL withPath) const {
  std::string line = LineText(index);
  if (!split) return line;
  std::string path;
  ParseEntryLine(line, &path, nullptr);
  if (withPath) return path;
  size_t slash = path.rfind('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.erase(dot);
  return name;
}

int CPlaylistCtrl::FindEntry(LPCSTR text) {
  const CCarousetSearchOptions opt = CCarousetOptions::ReadSearch();
  m_strSearch = std::string(text ? text : "").substr(0, 256);
  const int count = m_pList->GetCount();
  // At least one line makes the selection a real index; otherwise the walk below would never come
  // round to it.
  if (count < 1) return -1;
  const int sel = GetSelection();
  const int endLine = count - 1;
  std::string wanted = opt.bCaseSensitive ? m_strSearch : Lower(m_strSearch);
  auto step = [&](int i) {
    if (opt.bBackwards) return i == 0 ? endLine : i - 1;
    return i == endLine ? 0 : i + 1;
  };
  // The selection itself is never a candidate: the walk ends when it comes
  // back round to it.
  for (int i = step(sel); i != sel; i = step(i)) {
    std::string key = EntryText(i, TRUE, opt.bIncludePath);
    if (!opt.bCaseSensitive) key = Lower(key);
    if (key.find(wanted) != std::string::npos) return i;
  }
  MessageBeep(MB_OK);
  return -1;
}

int CPlaylistCtrl::FindNextEntry() {
  if (m_strSearch.empty()) return -1;
  // A copy, because FindEntry assigns m_strSearch anew from the text it is given.
  std::string text = m_strSearch;
  return FindEntry(text.c_str());
}

void CPlaylistCtrl::SwapLines(int a, int b) {
  // Both texts are read before anything is changed. Each line is then deleted and inserted at the
  // same index, so the other indexes hold.
  std::string ta = LineText(a), tb = LineText(b);
  m_pList->DeleteString(a);
  m_pList->InsertString(a, tb.c_str());
  m_pList->DeleteString(b);
  m_pList->InsertString(b, ta.c_str());
}

void CPlaylistCtrl::SortEntries() {
  const int n = GetEntryCount();
  if (n < 2) return;
  const BOOL full = m_pOptions && m_pOptions->m_bShowFullPath;
  auto key = [&](int i) { return EntryText(i, TRUE, full); };
  m_pList->SetRedraw(FALSE);
  // A Shell sort on the list box itself: 5 entries are sorted with gap 2, then gap 1, which
  // completes the order. The end line has index n and is not touched.
  for (int gap = n / 2; gap > 0; gap /= 2) {
    for (int i = gap; i < n; ++i) {
      // Read before the inner loop, whose swaps carry this entry towards the front and leave
      // another line at i.
      const std::string k = key(i);
      for (int j = i - gap; j >= 0 && lstrcmpi(key(j).c_str(), k.c_str()) > 0; j -= gap) SwapLines(j, j + gap);
    }
  }
  m_pList->SetCurSel(0);
  m_pList->SetRedraw(TRUE);
  m_pList->Invalidate();
}

// Replaces the list's contents without adding the end line, which AppendEndLine has to supply
// afterwards. FALSE means a line was too long, with the lines before it already added; missing
// files are skipped and still give TRUE.
BOOL CPlaylistCtrl::ParsePlaylistText(const char* text, const std::string& folder) {
  m_pList->ResetContent();
  if (!text) return TRUE;
  bool error = false;
  const char* p = text;
  while (*p) {
    std::string line;
    while (*p && *p != '\r' && *p != '\n') {
      if ((int)line.size() >= kPlaylistMaxLine) return FALSE;
      line += *p++;
    }
    // Steps over one line end character. For "\r\n" the second one yields an empty line, which is
    // dropped below.
    if (*p) ++p;
    if (line.empty()) continue;
    // Only a bare name gets the list's folder; a line with a separator in it stays as written. The
    // root already ends in one, so none is added.
    if (line.find('/') == std::string::npos && !folder.empty())
      line = (folder == "/" ? folder : folder + "/") + line;
    std::string path;
    ParseEntryLine(line, &path, nullptr);
    if (line.rfind('.') == std::string::npos) error = true;
    if (!PathExists(path)) {
      error = true;
      continue;
    }
    m_pList->AddString(line.c_str());
  }
  // One message after the whole text, however many lines were at fault.
  if (error) ShowPlaylistMessage(IDS_PLAYLIST_MISSING_FILES);
  return TRUE;
}

BOOL CPlaylistCtrl::ReadPlaylistFile(LPCSTR path) {
  // Entries without a folder are in the list's own folder; the process's
  // current folder is not changed for them.
  std::string file = path ? path : "";
  std::string folder = FolderOf(file);
  if (folder.empty()) {
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd)) folder = cwd;
  }
  FILE* f = std::fopen(file.c_str(), "rb");
  if (!f) return FALSE;
  struct stat st;
  // Only a regular file has a size that tells how much to read, so folders and pipes are refused.
  if (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode)) {
    std::fclose(f);
    return FALSE;
  }
  std::vector<char> buf;
  try {
    // The extra byte leaves room for the closing zero even when the whole file is read.
    buf.assign((size_t)st.st_size + 1, 0);
  } catch (const std::exception&) {  // bad_alloc or a size past what a vector holds
    std::fclose(f);
    ShowPlaylistMessage(IDS_PLAYLIST_TOO_BIG);
    return FALSE;
  }
  size_t got = std::fread(buf.data(), 1, (size_t)st.st_size, f);
  std::fclose(f);
  // Placed after the bytes really read, in case the file gave fewer than its size.
  buf[got] = 0;
  if (!ParsePlaylistText(buf.data(), folder)) {
    // Drops the lines that were added before the text was refused, so no partial list remains.
    m_pList->ResetContent();
    ShowPlaylistMessage(IDS_PLAYLIST_BAD_FORMAT);
    return FALSE;
  }
  return TRUE;
}

BOOL CPlaylistCtrl::WritePlaylistFile(LPCSTR path) const {
  // Written beside the old list and renamed over it, so that a save that
  // fails half way leaves the old list whole.
  std::string file = path ? path : "";
  std::string tmp = file + ".tmpXXXXXX";
  // mkstemp writes the final name over the X's, so it needs a writable buffer with a closing zero.
  std::vector<char> name(tmp.begin(), tmp.end());
  name.push_back(0);
  int fd = mkstemp(name.data());
  if (fd < 0) return FALSE;
  struct stat old;
  // mkstemp creates the file for its owner only. The old list's permission bits are carried over,
  // or 0644 is used when there was no old list.
  fchmod(fd, ::stat(file.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644);
  std::string text;
  const int lines = m_pList->GetCount();
  // Stops one short of the last line, so the end line is not written to the file.
  for (int i = 0; i + 1 < lines; ++i) text += LineText(i) + "\r\n";
  bool ok = true;
  size_t done = 0;
  while (ok && done < text.size()) {
    // A write may take only part of the text; the loop goes on from there and repeats a call that
    // a signal interrupted.
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) ok = false;
    else done += (size_t)n;
  }
  // The data reaches the disk before the rename, so the list's name does not come to stand for
  // unwritten contents.
  if (ok && ::fsync(fd) != 0) ok = false;
  if (::close(fd) != 0) ok = false;
  if (ok && std::rename(name.data(), file.c_str()) != 0) ok = false;
  if (!ok) ::unlink(name.data());
  return ok ? TRUE : FALSE;
}

// ---- playback

void CPlaylistCtrl::AttachPlayback(CWnd* timerWnd, CWnd* timeDisplay, CSeq** ppSong) {
  m_pTimerWnd = timerWnd;
  m_pTimeDisplay = timeDisplay;
  m_ppSong = ppSong;
}

void CPlaylistCtrl::ShowTime(const std::string& text) {
  // The display is one line: a closing line feed does not show.
  std::string shown = text;
  if (!shown.empty() && shown.back() == '\n') shown.pop_back();
  m_strTimeShown = shown;
  if (m_pTimeDisplay && m_pTimeDisplay->m_hWnd) m_pTimeDisplay->SetWindowText(shown.c_str());
}

BOOL CPlaylistCtrl::OpenCurrentEntry() {
  const int sel = GetSelection();
  if (sel >= GetEntryCount() || !m_ppSong) return FALSE;
  ShowTime("");
  std::string path;
  int mode = 0;
  const int kind = ParseEntryLine(LineText(sel), &path, &mode);
  m_nDelaySeconds = mode;
  auto* listBox = dynamic_cast<CPlaylistListBox*>(m_pList);
  const BOOL clicked = listBox && listBox->m_bSelectedByClick;
  if (listBox) listBox->m_bSelectedByClick = FALSE;
  // The mode is also the delay in seconds. The first entry never counts down.
  if (mode >= 1 && sel != 0) {
    if (m_pTimerWnd) m_pTimerWnd->KillTimer(kTimerDelay);
    // An entry the user clicked waits for Play rather than counting down.
    if (!clicked) m_bDelayRunning = m_pTimerWnd && m_pTimerWnd->SetTimer(kTimerDelay, 1000) != 0;
  }
  if (kind == PLKIND_WAVE) {
    // Assigning a new player destroys the previous one, whose destructor closes a device that is
    // still open.
    m_pPlayer = std::make_unique<CWaveFile>(m_pTimerWnd, path);
  } else if (kind == PLKIND_MIDIFILE || kind == PLKIND_SONG || kind == PLKIND_BUNDLE) {
    m_pPlayer = std::make_unique<CSequenceFile>(path, kind != PLKIND_MIDIFILE, m_ppSong, &m_bPlaying);
  } else {
    return FALSE;
  }
  m_pPlayer->SetIsWave(kind == PLKIND_WAVE);
  if (!m_pPlayer->Open()) {
    std::string caption = AfxLoadResString(IDS_CAROUSET_TITLE);
    std::string text = AfxLoadResString(IDS_CORRUPT_ENTRY);
    MessageBox(nullptr, text.c_str(), caption.c_str(), MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  if (kind != PLKIND_WAVE) {
    if (m_pOptions && m_pOptions->m_bShowTarvFileInfo) {
      CFileInfoDlg::Show(m_pTimerWnd, path, *m_ppSong);
      if (m_pList) m_pList->SetFocus();
    }
    SendSysxBanks(*m_ppSong);
    m_bWaveStopPending = FALSE;
    m_nPosition = 0;
    m_pPlayer->Scan(0);
    m_bRefresh = TRUE;
    ShowTimeAt();
    MoveThumb(0);
  }
  // Set before UpdatePosition, which does nothing for an entry that is not open.
  m_bOpen = TRUE;
  // Needed before the first time text, which a wave player leaves empty while its length is 0.
  m_pPlayer->FindMediaLength();
  m_bSeeking = FALSE;
  m_nPosition = 0;
  m_pPlayer->m_bTimeFormat = m_pOptions ? m_pOptions->m_bHmsfTarvDisplay : TRUE;
  UpdatePosition();
  return TRUE;
}

BOOL CPlaylistCtrl::StartPlayback() {
  // Nothing to start is no failure: FALSE only tells that the player refused to play.
  if (m_bPlaying || !m_bOpen || !m_pPlayer) return TRUE;
  if (!m_pPlayer->Play()) {
    std::string caption = AfxLoadResString(IDS_CAROUSET_TITLE);
    std::string text = AfxLoadResString(IDS_PLAYBACK_ERROR);
    MessageBox(nullptr, text.c_str(), caption.c_str(), MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  m_bPlaying = TRUE;
  m_bStopped = FALSE;
  // The end of a song is noticed by polling the transport on a short timer
  // (and at every message), never by spinning.
  if (m_pTimerWnd) m_pTimerWnd->SetTimer(kTimerPoll, 25);
  return TRUE;
}

void CPlaylistCtrl::StopPlayback() {
  ResetDelay();
  if (m_bPlaying) {
    // Cleared before Stop, so a notification caused by the stop does not find play running and
    // pass for an end in OnMciNotify.
    m_bPlaying = FALSE;
    m_bStopped = TRUE;
    if (m_pPlayer) m_pPlayer->Stop();
  }
  if (m_pTimerWnd) m_pTimerWnd->KillTimer(kTimerPoll);
}

void CPlaylistCtrl::CloseEntry() {
  if (m_bOpen) {
    if (m_pPlayer) m_pPlayer->Close();
    // The player object stays until the next open; m_bOpen alone tells whether it may be used.
    m_bOpen = FALSE;
  }
  if (m_pTimerWnd) m_pTimerWnd->KillTimer(kTimerDelay);
  m_bDelayRunning = FALSE;
}

void CPlaylistCtrl::ResetDelay() {
  // Clears the delay's length as well, so this has to run before OpenCurrentEntry reads the next
  // entry's mode, not after.
  m_nDelayCount = m_nDelaySeconds = 0;
  if (m_pTimerWnd) m_pTimerWnd->KillTimer(kTimerDelay);
  m_bDelayRunning = FALSE;
}

void CPlaylistCtrl::MoveSelection(BOOL forward, BOOL randomAllowed) {
  ResetDelay();
  const int sel = GetSelection();
  const int entries = GetEntryCount();
  if (m_pOptions && m_pOptions->m_bRandomizePlay && randomAllowed) {
    // Uniform over the entries, never the end line, never the one that ended.
    if (entries >= 2) {
      int index;
      do {
        // Adding 1.0 keeps the quotient below 1, so the index is at most entries - 1.
        index = (int)((double)std::rand() / ((double)RAND_MAX + 1.0) * entries);
      } while (index == sel);
      SelectEntry(index);
    }
  } else if (forward) {
    SelectEntry(sel + 1);
  } else if (entries >= 1) {
    SelectEntry(sel - 1 >= 1 ? sel - 1 : 0);
  }
  if (!m_bPlaying) CFileInfoDlg::CloseCurrent();
  // An end that has been dealt with must not make the next tick of OnTimer move on again.
  m_bEndedWave = m_bEndedSequence = FALSE;
}

void CPlaylistCtrl::AdvanceWhilePlaying(BOOL forward) {
  StopPlayback();
  // The stop's notification is still to come: it is no end of the entry.
  if (m_pPlayer && m_pPlayer->GetIsWave()) m_bWaveStopPending = TRUE;
  CloseEntry();
  MoveSelection(forward, FALSE);
  OpenCurrentEntry();
  m_nPosition = 0;
  UpdatePosition();
  m_bPendingPlay = TRUE;
  m_nLastPlayed = GetSelection();
  // On the end line nothing was opened, and StartPlayback answers TRUE without playing.
  if (!StartPlayback()) CloseEntry();
  m_bPendingPlay = FALSE;
}

void CPlaylistCtrl::UpdatePosition() {
  if (!m_bOpen || !m_pPlayer) return;
  // Starts from the stored position because the player leaves it alone when the length is not
  // known.
  int pos = m_nPosition;
  std::string text = m_pPlayer->CurrentTimeText(&pos);
  m_nPosition = pos;
  if (m_bSeeking) {
    // The user holds the thumb: only the stored position follows the player.
    if (m_pPositionBar && m_pPositionBar->m_hWnd) m_pPositionBar->SetScrollPos(pos, FALSE);
    return;
  }
  std::string shown = text;
  if (!shown.empty() && shown.back() == '\n') shown.pop_back();
  // Text and thumb are redrawn only when they change, as this runs at every poll, 25 ms apart.
  if (shown != m_strTimeShown) ShowTime(text);
  if (pos != m_nThumbShown) MoveThumb(pos);
}

void CPlaylistCtrl::MoveThumb(int pos) {
  m_nThumbShown = pos;
  if (m_pPositionBar && m_pPositionBar->m_hWnd) m_pPositionBar->SetScrollPos(pos, TRUE);
}

void CPlaylistCtrl::ShowTimeAt() {
  if (m_bOpen && m_pPlayer) ShowTime(m_pPlayer->TimeTextAt(m_nPosition));
}

void CPlaylistCtrl::OnMciNotify() {
  // Tells an entry's own end from a stop. After Next during a wave, the old stop's notification
  // can arrive while the new entry plays; the pending flag keeps it from counting as an end. Both
  // flags serve for one notification.
  if (m_bPlaying && !m_bWaveStopPending && !m_bSeeking) m_bEndedWave = TRUE;
  else m_bStopped = TRUE;
  m_bWaveStopPending = m_bSeeking = FALSE;
}

void CPlaylistCtrl::OnPositionScroll(UINT code, UINT thumb) {
  if (!m_bOpen || !m_pPlayer) return;
  int value = std::max(m_nPosition, 0);
  auto seek = [this](int to) {
    // A seek during play stops the player; the refresh tick plays on.
    if (m_bPlaying) {
      m_bResume = TRUE;
      StopPlayback();
      m_bSeeking = TRUE;
      m_pPlayer->Scan(to);
      m_bRefresh = TRUE;
    } else {
      m_pPlayer->Scan(to);
    }
    m_bSeeking = FALSE;
  };
  switch (code) {
    case SB_LINELEFT: value = std::max(value - 1, 0); seek(value); break;
    // Clamped at the ends of the range: a page left from 5 gives 0, and a page right from 95 gives
    // 100.
    case SB_PAGELEFT: value = std::max(value - 11, 0); seek(value); break;
    case SB_LINERIGHT: value = std::min(value + 1, 100); seek(value); break;
    case SB_PAGERIGHT: value = std::min(value + 11, 100); seek(value); break;
    // Releasing the thumb does the seek. The value shown stays m_nPosition, which the last
    // SB_THUMBTRACK stored.
    case SB_THUMBPOSITION:
      if (m_bPlaying) {
        m_bResume = TRUE;
        StopPlayback();
      }
      m_bSeeking = FALSE;
      m_pPlayer->Scan(std::clamp((int)thumb, 0, 100));
      m_bRefresh = TRUE;
      break;
    // Dragging changes only the time and thumb shown; the player goes on, and m_bSeeking keeps
    // UpdatePosition from pulling the thumb back.
    case SB_THUMBTRACK:
      m_bSeeking = TRUE;
      value = std::clamp((int)thumb, 0, 100);
      break;
    case SB_LEFT: value = 0; break;
    case SB_RIGHT: value = 100; break;
    default: return;
  }
  m_nPosition = value;
  ShowTimeAt();
  MoveThumb(value);
}

void CPlaylistCtrl::PollTransport() {
  if (SeqPollTransport() == 1) OnSequenceEnded();
}

void CPlaylistCtrl::OnSequenceEnded() {
  // Only notes the end; OnTimer does the closing and moving on. With m_bPlaying off, the
  // StopPlayback there sends the player no Stop.
  m_bEndedSequence = TRUE;
  m_bPlaying = FALSE;
  if (m_pTimerWnd) m_pTimerWnd->KillTimer(kTimerPoll);
}

void CPlaylistCtrl::OnTimer(UINT_PTR id) {
  if (id == kTimerPoll) {
    if (m_bPlaying) {
      // A wave's end comes as a notification; the engine plays nothing then.
      if (!m_pPlayer || !m_pPlayer->GetIsWave()) PollTransport();
      UpdatePosition();
    }
    if (!m_bEndedSequence) return;
    // The end is handled as at a tick of the main timer, at once.
    id = kTimerTick;
  }
  if (id == kTimerDelay && !m_bPlaying) {
    // A delay of 3 shows 3, 2 and 1 on three ticks and starts to play on the fourth.
    if (m_nDelayCount == m_nDelaySeconds) {
      if (m_pTimerWnd) m_pTimerWnd->KillTimer(kTimerDelay);
      m_bDelayRunning = FALSE;
      StartPlayback();
      m_nDelayCount = m_nDelaySeconds = 0;
    } else {
      char text[32];
      std::snprintf(text, sizeof text, AfxLoadResString(IDS_DELAY_COUNT).c_str(), m_nDelaySeconds - m_nDelayCount);
      ShowTime(text);
      ++m_nDelayCount;
    }
    return;
  }
  // The tick after a seek or rewind is used up here: it resumes play if the seek interrupted it
  // and leaves any noted end to a later tick.
  if (m_bRefresh) {
    m_bRefresh = FALSE;
    if (m_bResume) {
      StartPlayback();
      m_bResume = FALSE;
    }
    return;
  }
  if (!m_bEndedWave && !m_bEndedSequence) {
    if (!m_bPlaying && !m_bStopped) return;
    // Carries out the play that OnListSelChange asked for when an entry was picked during play,
    // once the old one has stopped.
    if (m_bPendingPlay && m_bStopped) {
      m_bPendingPlay = FALSE;
      StartPlayback();
    }
    return;
  }
  // The entry ended by itself: on to the next, by its mode.
  StopPlayback();
  CloseEntry();
  MoveSelection(TRUE, TRUE);
  // Fails on the end line, so without the loop option the list stops here after its last entry.
  if (!OpenCurrentEntry()) return;
  if (m_nDelaySeconds == PLMODE_WAIT) {
    m_nLastPlayed = GetSelection();
    return;
  }
  // While a countdown runs, the delay timer's branch above starts the entry instead.
  if (!m_bDelayRunning) StartPlayback();
}

void CPlaylistCtrl::OnListSelChange() {
  if (m_bDragSelect) return;
  ResetDelay();
  // Asked before StopPlayback, which clears m_bPlaying; the request is met by a later tick in
  // OnTimer.
  if (m_bPlaying) m_bPendingPlay = TRUE;
  StopPlayback();
  CloseEntry();
  OpenCurrentEntry();
  m_nPosition = 0;
  UpdatePosition();
  m_nLastPlayed = GetSelection();
}

void CPlaylistCtrl::OnListDblClk() {
  if (m_bPlaying) m_bPendingPlay = TRUE;
  // Relies on the entry being open already; StartPlayback does nothing otherwise.
  StartPlayback();
  m_nPosition = 0;
  UpdatePosition();
  m_nLastPlayed = GetSelection();
}

void CPlaylistCtrl::BeginDragSelect(int lastPlayed) {
  m_nLastPlayed = lastPlayed;
  // While this is set, OnListSelChange ignores changes, so dragging through the list neither stops
  // nor reopens an entry.
  m_bDragSelect = TRUE;
}

void CPlaylistCtrl::GoToFound(int index) {
  if (index < 0) return;
  if (!m_bPlaying) {
    // Only the selection moves. OnPlay later sees that it differs from m_nLastPlayed and opens the
    // found entry.
    SelectEntry(index);
    return;
  }
  StopPlayback();
  if (m_pPlayer && m_pPlayer->GetIsWave()) m_bWaveStopPending = TRUE;
  CloseEntry();
  SelectEntry(index);
  OpenCurrentEntry();
  m_nPosition = 0;
  UpdatePosition();
  StartPlayback();
  m_bEndedWave = m_bEndedSequence = FALSE;
}

void CPlaylistCtrl::OnPlay() {
  if (m_bPlaying) return;
  // An open entry belongs to the line last played; if another line is selected now, it is closed
  // so that the right one is opened.
  if (m_nLastPlayed != GetSelection()) CloseEntry();
  if (!m_bOpen) OpenCurrentEntry();
  if (!StartPlayback()) CloseEntry();
  m_nLastPlayed = GetSelection();
}

void CPlaylistCtrl::OnStop() {
  StopPlayback();
  m_nLastPlayed = GetSelection();
}

// When stopped, only the selection moves, and nothing is opened until Play or Rewind.
void CPlaylistCtrl::OnNext() {
  if (m_bPlaying) AdvanceWhilePlaying(TRUE);
  else MoveSelection(TRUE, FALSE);
}

void CPlaylistCtrl::OnPrev() {
  if (m_bPlaying) AdvanceWhilePlaying(FALSE);
  // In the middle of an entry Prev goes back to its start first.
  else if (m_nPosition != 0) OnRewind();
  else MoveSelection(FALSE, FALSE);
}

void CPlaylistCtrl::OnRewind() {
  if (m_bPlaying) return;
  if (m_nLastPlayed != GetSelection()) CloseEntry();
  if (!m_bOpen) OpenCurrentEntry();
  m_nLastPlayed = GetSelection();
  m_bWaveStopPending = FALSE;
  // With the position at 0, the next Prev moves to the entry before instead of rewinding again.
  m_nPosition = 0;
  if (m_bOpen && m_pPlayer) m_pPlayer->Scan(0);
  // Without m_bResume the next tick only clears this flag, so a rewind does not start play.
  m_bRefresh = TRUE;
  ShowTimeAt();
  MoveThumb(0);
}
