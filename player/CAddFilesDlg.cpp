/*
 * Sets up the file box for picking several play list entries and turns a choice given as text into
 * paths. AddChosenFiles runs the box and passes each path to the play list control until one is
 * refused. ParseChoice works apart from any box and tries its three forms in order: an existing
 * file, a zero-separated list, then quoted names.
 */
#include "CAddFilesDlg.h"

#include <sys/stat.h>

#include "CPlaylistCtrl.h"
#include "resource.h"
#include "win32/Win32Beep.h"

namespace {
bool IsFile(const std::string& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}
}  // namespace

// "Songs^*.wrk^" becomes "Songs|*.wrk||", and so does the same text without its last '^'. An empty
// string gives "||".
std::string CAddFilesDlg::FilterOfString(const std::string& s) {
  std::string f = s;
  for (char& c : f)
    if (c == '^') c = '|';
  // The class library's filter ends with an empty pair.
  if (f.empty() || f.back() != '|') f += '|';
  return f + "|";
}

CAddFilesDlg::CAddFilesDlg(CWnd* owner)
    : CFileDialog(TRUE, "WRK", nullptr, OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY |
                                            OFN_EXPLORER,
                  FilterOfString(AfxLoadResString(IDS_ADD_FILTER)).c_str(), owner) {
  // Static because m_ofn keeps only the pointer, and the text has to outlive the constructor.
  static std::string title;
  title = AfxLoadResString(IDS_ADD_TITLE);
  m_ofn.lpstrTitle = title.c_str();
  SetButtonTexts(AfxLoadResString(IDS_ADD_BUTTON).c_str(), AfxLoadResString(IDS_CLOSE_BUTTON).c_str());
}

int CAddFilesDlg::AddChosenFiles(CPlaylistCtrl* ctrl) {
  if (!ctrl || DoModal() != IDOK) return 0;
  CListBox* list = ctrl->GetList();
  if (list) list->SetRedraw(FALSE);
  int n = 0;
  for (const std::string& path : GetPathNames()) {
    if (!ctrl->AddEntry(path.c_str())) break;  // a full list refuses the rest silently
    // Counts accepted entries, so the one that was refused is left out of the result.
    ++n;
  }
  if (list) {
    list->SetRedraw(TRUE);
    list->Invalidate();
  }
  return n;
}

BOOL CAddFilesDlg::ParseChoice(const std::string& text, const std::string& currentFolder,
                               std::vector<std::string>* paths) {
  paths->clear();
  if (text.empty()) return TRUE;
  // One existing file.
  const size_t end = text.find('\0');
  const std::string head = text.substr(0, end);
  if (end == std::string::npos && IsFile(head)) {
    paths->push_back(head);
    return TRUE;
  }
  // The current folder, then zero-ended names up to an empty one.
  if (head == currentFolder && end != std::string::npos) {
    const std::string folder = head.empty() || head.back() == '/' ? head : head + "/";
    size_t at = end + 1;
    while (at < text.size()) {
      const size_t stop = text.find('\0', at);
      const std::string name = text.substr(at, stop == std::string::npos ? std::string::npos : stop - at);
      if (name.empty()) break;
      paths->push_back(folder + name);
      if (stop == std::string::npos) break;
      at = stop + 1;
    }
    return TRUE;
  }
  // A folder up to its last '/', then quoted names.
  const size_t quote = head.find('"');
  // The search for '/' runs back from the first quote, so a slash inside a quoted name is not
  // taken for the folder's end. /songs/"a.wrk" "b.wrk" gives /songs/a.wrk and /songs/b.wrk; text
  // without quotes gives no paths and still TRUE.
  const size_t slash = head.rfind('/', quote == std::string::npos ? std::string::npos : quote);
  const std::string folder = slash == std::string::npos ? std::string() : head.substr(0, slash + 1);
  size_t at = quote;
  while (at != std::string::npos && at < head.size()) {
    const size_t close = head.find('"', at + 1);
    if (close == std::string::npos) {
      // Names closed before the open quote stay in paths, even though the result is FALSE.
      MessageBeep(MB_OK);
      return FALSE;
    }
    paths->push_back(folder + head.substr(at + 1, close - at - 1));
    // A blank follows each closing quote; the next name opens after it.
    at = head.find('"', close + 1);
  }
  return TRUE;
}
