/*
 * Binds file, undo and history commands, and mails a song by finding an opener program, saving a
 * copy to a fresh temporary folder and launching the opener on it. If no opener is found or the
 * copy fails, sending ends silently. The undo items take both their state and their text from the
 * document's undo history at every update.
 */
#include "CDocFileCommands.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "AppViews.h"
#include "CCmdTarget.h"
#include "CDocCmdRules.h"
#include "CFile.h"
#include "CSeq.h"
#include "CTarvelinDoc.h"
#include "CUndoHistory.h"
#include "SongCmdRes.h"
#include "UndoRes.h"
#include "AfxFrame.h"
#include "SongFile.h"
#include "win32/Win32Launch.h"

namespace {
// The regular-file test matters because folders usually carry execute permission too, and access
// alone would accept them. stat follows links, so a link to a program counts.
bool IsExecutableFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// A file name from a song title: no folder separators, no leading dot.
std::string FileNameFromTitle(std::string title) {
  // Separators are replaced before the leading dots go: "../x" becomes ".._x" and then "_x". The
  // cast keeps bytes of 128 and above, as in UTF-8 titles, from counting as negative and so as
  // control characters where char is signed.
  for (char& c : title)
    if (c == '/' || c == '\0' || (unsigned char)c < 32) c = '_';
  while (!title.empty() && title[0] == '.') title.erase(0, 1);
  // Reached by an empty title and by one made only of dots.
  if (title.empty()) title = "Song";
  if (title.size() > 200) title.resize(200);
  return title;
}

std::string ExtensionOf(const CString& name) {
  std::string s = (LPCSTR)name;
  size_t dot = s.find_last_of('.');
  // A slash after the last dot means that the dot belongs to a folder: "my.songs/tune" gives
  // ".wrk", while "tune.mid" gives ".mid".
  if (dot == std::string::npos || s.find('/', dot) != std::string::npos) return ".wrk";
  return s.substr(dot);
}
}  // namespace

std::string CDocFileCommands::FindMailOpener() {
  const char* path = getenv("PATH");
  std::string dirs = path && *path ? path : "/usr/local/bin:/usr/bin:/bin";
  size_t start = 0;
  // The last entry sets start to size + 1, which ends the loop. A trailing colon leaves start
  // equal to size, giving one empty entry that the test below skips.
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::string dir = dirs.substr(start, end - start);
    // Only absolute folders: a relative PATH entry would depend on the
    // current folder.
    if (!dir.empty() && dir[0] == '/') {
      std::string candidate = dir + "/xdg-email";
      // The first match wins, as in a shell's own PATH search.
      if (IsExecutableFile(candidate)) return candidate;
    }
    start = end + 1;
  }
  return {};
}

std::string CDocFileCommands::WriteMailCopy(CTarvelinDoc* pDoc) {
  const char* tmp = getenv("TMPDIR");
  std::string dir = std::string(tmp && *tmp == '/' ? tmp : "/tmp") + "/fretmora-mail-XXXXXX";
  // mkdtemp overwrites the six X characters in place, so dir holds the real folder name
  // afterwards; the folder is open to its owner only.
  if (!mkdtemp(dir.data())) return {};
  std::string path = dir + "/" + FileNameFromTitle((LPCSTR)pDoc->GetTitleString()) + ExtensionOf(pDoc->GetFileName());
  CFile f;
  if (!f.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite)) return {};
  int result = pDoc->GetSeq()->Save(f);
  f.Close();
  if (result != SEQFILE_SUCCESS) {
    // The file goes first, since rmdir removes only an empty folder.
    unlink(path.c_str());
    rmdir(dir.c_str());
    return {};
  }
  return path;
}

void CDocFileCommands::OnFileSend(CTarvelinDoc* pDoc) {
  std::string opener = FindMailOpener();
  if (opener.empty()) return;
  std::string path = WriteMailCopy(pDoc);
  if (path.empty()) return;
  FmLaunchProgram(opener, {"--attach", path});
}

void CDocFileCommands::OnFileClose(CTarvelinDoc* pDoc) {
  // Tested here as well as in the update handler, so a close command that arrives during playback
  // does nothing.
  if (CDocCmdRules::IsThisSongPlaying(pDoc)) return;
  pDoc->OnFileClose();
}

void CDocFileCommands::Install(CTarvelinDoc* pDoc) {
  pDoc->OnCommandId(ID_FILE_INFO, [pDoc] { OpenViewOfKind(pDoc, ID_FILE_INFO); });
  pDoc->OnUpdateCommandUI(ID_FILE_INFO, [](CCmdUI* ui) { ui->Enable(HasViewFactory(ID_FILE_INFO)); });

  pDoc->OnCommandId(ID_FILE_CLOSE, [pDoc] { OnFileClose(pDoc); });
  pDoc->OnUpdateCommandUI(ID_FILE_CLOSE, [pDoc](CCmdUI* ui) { ui->Enable(!CDocCmdRules::IsThisSongPlaying(pDoc)); });

  for (UINT id : {ID_FILE_SEND_MAIL, ID_FILE_SEND}) {
    pDoc->OnCommandId(id, [pDoc] { OnFileSend(pDoc); });
    // PATH is searched again at each update, so the item follows an opener that is installed or
    // removed while the program runs.
    pDoc->OnUpdateCommandUI(id, [](CCmdUI* ui) { ui->Enable(!FindMailOpener().empty()); });
  }

  pDoc->OnCommandId(ID_EDIT_UNDO, [pDoc] { pDoc->GetUndoHistory().Undo(); });
  pDoc->OnUpdateCommandUI(ID_EDIT_UNDO, [pDoc](CCmdUI* ui) {
    ui->Enable(pDoc->GetUndoHistory().CanUndo());
    std::string label;
    pDoc->GetUndoHistory().GetUndoMenuText(label);
    ui->SetText(label.c_str());
  });
  pDoc->OnCommandId(ID_EDIT_REDO, [pDoc] { pDoc->GetUndoHistory().Redo(); });
  pDoc->OnUpdateCommandUI(ID_EDIT_REDO, [pDoc](CCmdUI* ui) {
    ui->Enable(pDoc->GetUndoHistory().CanRedo());
    std::string label;
    pDoc->GetUndoHistory().GetRedoMenuText(label);
    ui->SetText(label.c_str());
  });
  pDoc->OnCommandId(ID_EDIT_HISTORY, [pDoc] { pDoc->GetUndoHistory().RunDialog(); });
  pDoc->OnUpdateCommandUI(ID_EDIT_HISTORY, [pDoc](CCmdUI* ui) {
    // The history is of use in either direction, so one undoable or one redoable step is enough.
    ui->Enable(pDoc->GetUndoHistory().CanUndo() || pDoc->GetUndoHistory().CanRedo());
  });

  // No embedded objects exist here: the container entries stay disabled and
  // do nothing if they are sent anyway.
  for (UINT id : {ID_EDIT_PASTE_LINK, ID_OLE_EDIT_LINKS, ID_OLE_EDIT_CONVERT, ID_OLE_VERB_FIRST}) {
    pDoc->OnCommandId(id, [] {});
    pDoc->OnUpdateCommandUI(id, [](CCmdUI* ui) { ui->Enable(FALSE); });
  }

  // Only the enabled state is set here; the command itself gets no handler in this class.
  pDoc->OnUpdateCommandUI(ID_VIEW_VIDEO, [](CCmdUI* ui) { ui->Enable(HasViewFactory(ID_VIEW_VIDEO)); });
}
