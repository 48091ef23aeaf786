// The File Information box: modeless, owned by the main frame, showing the
// path of the entry and the texts of the current song, with the song's
// statistics on request. Each showing makes a new box; the program knows
// only the last one made, and each box deletes itself when destroyed.
#pragma once

#include <string>

#include "Afx.h"
#include "CDialog.h"

class CSeq;

class CFileInfoDlg : public CDialog {
public:
  CFileInfoDlg(const std::string& path, CSeq* song);

  // Makes and shows a new box and makes it the one the program knows.
  static CFileInfoDlg* Show(CWnd* owner, const std::string& path, CSeq* song);
  // The box the program knows, when it is still open.
  static CFileInfoDlg* Current();
  static void CloseCurrent();

  // The statistics text of a song: FALSE when it has no FILESTATS block;
  // *empty when the block holds no data.
  static BOOL StatisticsText(const CSeq* song, std::string* text, BOOL* empty);
  // "&Stats...": the text in a box, a beep for an empty block, nothing
  // without one.
  void ShowFileStatistics();

  BOOL OnInitDialog() override;
  void OnCancel() override;

protected:
  void OnSize(UINT type, int cx, int cy) override;
  void OnDestroy() override;
  void PostNcDestroy() override;
  BOOL OnCommand(WPARAM w, LPARAM l) override;

private:
  std::string m_strPath;
  CSeq* m_pSong;
};
