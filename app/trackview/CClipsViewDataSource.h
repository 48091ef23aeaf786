// The data of a clip drag from a clips pane: the clip format, which names
// the source pane to panes of this process, and the song formats
// "CF_TARVELIN_40" and "Standard MIDI File", rendered only when a target
// asks (the selection is copied to the clipboard song then, as Edit Copy
// would, events only).
//
// The clip format's name holds the process id, so a pane of another
// process never finds it and takes the song formats. Its data is the
// source pane's token: 16 random bytes made with the pane and looked up in
// the table of live panes, never an address; a token the table does not
// hold stands for a drag from elsewhere.
#pragma once

#include <array>
#include <string>

#include "COleDataSource.h"

class CClipsView;
class COleDataObject;

class CClipsViewDataSource : public COleDataSource {
 public:
  using Token = std::array<unsigned char, 16>;

  explicit CClipsViewDataSource(CClipsView* pPane);
  BOOL OnRenderFileData(LPFORMATETC lpFormatEtc, CFile* pFile) override;

  // "Tarvelin 7.0 ClipsView ProcessID=%x", registered the first time.
  static CLIPFORMAT ClipFormat();
  // A new pane's token, entered in the table until ForgetPane.
  static Token NewToken(CClipsView* pPane);
  static void ForgetPane(const Token& token);
  // The live pane a drag's data names; null for data without the clip
  // format or with a token of no live pane.
  static CClipsView* SourcePane(COleDataObject* pData);

 private:
  CClipsView* m_pPane;
};
