// The open dialog for wave files: "Wave" files from the current wave
// folder, which becomes the chosen file's folder on OK.
#pragma once

#include <string>

#include "CFileDialog.h"

class CWaveFileDlg : public CFileDialog {
 public:
  explicit CWaveFileDlg(CWnd* pParent = nullptr);

  // Asks for a wave file; FALSE on Cancel.
  static BOOL Ask(std::string& path);
};
