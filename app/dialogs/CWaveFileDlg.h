// The open dialog for wave files: "Wave" files from the current wave
// folder, which becomes the chosen file's folder on OK. Below the file
// panel it shows the selected file's format tag, attributes and length,
// sets the stereo split switch, and plays the file before it is opened
// (the "waveaudio" device by its command records: the path is a field of
// a record, never part of a command line). A preview it opened is always
// closed: at its end, when Play is pressed again, and when the dialog ends.
#pragma once

#include <string>

#include "CFileDialog.h"

typedef UINT MCIDEVICEID;

// What the dialog shows of a wave file: the format tag's name, the
// attributes and the length, each laid out by the template's formats.
struct WaveFileInfo {
  CString tag, attributes, length;
};

class CWaveFileDlg : public CFileDialog {
 public:
  explicit CWaveFileDlg(CWnd* pParent = nullptr);
  ~CWaveFileDlg() override;

  // Asks for a wave file; FALSE on Cancel.
  static BOOL Ask(std::string& path);

  // The three fields for a file: on any failure to read its format and its
  // data chunk, the no-format text and two empty fields.
  static WaveFileInfo Describe(LPCSTR pszPath, LPCSTR pszNoFormat, LPCSTR pszAttributesFormat, LPCSTR pszLengthFormat);
  // The name of a format tag; null when it has none.
  static LPCSTR FormatTagName(WORD wTag);

  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM w, LPARAM l) override;
  void OnFileNameChange() override;
  void OnTypeChange() override;
  void OnExplorerEnd(int nResult) override;

  BOOL IsPlaying() const { return m_bPlaying; }

 private:
  void ShowInfo();
  void OnPlay();
  // Closes the preview's device (when open) and puts "&Play" back.
  void ClosePreview();
  LRESULT OnMciNotify(WPARAM w, LPARAM l);

  CString m_strNoFormat, m_strAttributesFormat, m_strLengthFormat;
  BOOL m_bPlaying = FALSE;
  MCIDEVICEID m_wDevice = 0;
};
