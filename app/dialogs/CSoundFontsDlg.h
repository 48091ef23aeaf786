// SoundFont Banks: the 128 MIDI banks of a song, each row the bank's number
// and the file the song names for it ("General MIDI" for bank 0, the
// device's own set, which is never attached or detached). Attach..., Detach
// and Locations... act on the dialog's own song.
#pragma once

#include "CGenDialog.h"

class CTarvelinDoc;
class CListBox;

class CSoundFontsDlg : public CGenDialog {
 public:
  CSoundFontsDlg(CTarvelinDoc* pDoc, CWnd* pParent = nullptr);

  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM w, LPARAM l) override;
  void OnMeasureItem(int id, LPMEASUREITEMSTRUCT mis) override;
  void OnDrawItem(int id, LPDRAWITEMSTRUCT dis) override;

  CListBox* List() const;
  // The text of a row: "General MIDI", the song's entry, or "<blank>".
  CString RowText(int nBank) const;
  void UpdateButtons();

  CTarvelinDoc* m_pDoc;

 private:
  void AfterAction();
};
