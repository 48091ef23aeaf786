// Clean Audio Disk: finds the wave files of the audio engine's wave folder
// that no song file under the user's folders (the home folder and the song
// and template folders) and no open song refers to, plays one through the
// "waveaudio" device, and deletes the chosen ones after the user asks.
// Only regular files directly in the wave folder are ever deleted, checked
// again as each one goes.
#pragma once

#include <string>
#include <vector>

#include "CGenDialog.h"

typedef UINT MCIDEVICEID;

class CCleanAudioDiskDlg : public CGenDialog {
 public:
  explicit CCleanAudioDiskDlg(CWnd* pParent = nullptr);
  ~CCleanAudioDiskDlg() override;

  // The menu command: TRUE when the dialog ended with OK.
  static BOOL Run(CWnd* pParent);

  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM w, LPARAM l) override;
  void OnDestroy() override;

  // Find without the question: the undo histories and the clipboard song
  // are cleared, then the list is made again (or kept when a song file
  // stopped the search).
  void Search();
  void OnFind();
  void OnPlay();
  void OnDelete();
  void OnDeleteAll();
  BOOL IsPlaying() const { return m_bPlaying; }

  // The folders searched for song files (none when "DriveScanStart" is 26
  // or more) and the wave folder; tests set them.
  std::vector<std::string> m_roots;
  std::string m_strWaveDir;

 private:
  void EnableButtons(BOOL bOn);
  BOOL DeleteItem(int nIndex);
  void ClosePreview();
  LRESULT OnMciNotify(WPARAM w, LPARAM l);

  BOOL m_bPlaying = FALSE;
  MCIDEVICEID m_wDevice = 0;
};
