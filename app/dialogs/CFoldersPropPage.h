// The Folders page of the global options: the ten default folders, each
// with a "..." button that browses for a folder in its place.
#pragma once

#include "CGenPropertyPage.h"
#include "CPropPlain.h"

class CFoldersPropPage : public CGenPropertyPage {
public:
  static constexpr int kFolders = 10;
  // The folder browser's title of field n.
  static LPCSTR BrowseTitle(int n);

  CFoldersPropPage();
  BOOL OnCommand(WPARAM w, LPARAM l) override;

  CPropText m_folders[kFolders];
};
