// The Add-files box: the file box for several existing files, titled and
// filtered by the program's strings, with "&Add" and "&Close" for its
// buttons; each chosen file is added to the play list in the order chosen.
#pragma once

#include <string>
#include <vector>

#include "CFileDialog.h"

class CPlaylistCtrl;

class CAddFilesDlg : public CFileDialog {
public:
  explicit CAddFilesDlg(CWnd* owner);

  // Runs the box and adds what was chosen (the list is not redrawn between
  // additions); the number of files offered to the list.
  int AddChosenFiles(CPlaylistCtrl* ctrl);

  // The filter of string 15: '^' ends each text and each pattern list.
  static std::string FilterOfString(const std::string& s);

  // A choice as text, in one of three forms: the path of an existing file;
  // the current folder followed by the names, each ended by a zero and the
  // last by an empty name; or a folder up to its last '/' followed by names
  // in double quotes, each closing quote followed by a blank. The paths, in
  // order; a quote left open beeps and ends the list (FALSE).
  static BOOL ParseChoice(const std::string& text, const std::string& currentFolder, std::vector<std::string>* paths);
};
