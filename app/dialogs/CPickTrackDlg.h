// Pick Track: one track out of all 256 track numbers of the song of the
// active project window. Row i stands for track index i (shown as i + 1)
// and shows the track's name, or "<blank>" where the song has no track.
// The index given is selected at the start; on OK it becomes the selected
// row's, -1 when none is selected. Cancel leaves it alone.
#pragma once

#include "CGenDialog.h"

class CSeq;

class CPickTrackDlg : public CGenDialog {
 public:
  explicit CPickTrackDlg(int* pnTrack, CWnd* pParent = nullptr);

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnMeasureItem(int id, LPMEASUREITEMSTRUCT mis) override;
  void OnDrawItem(int id, LPDRAWITEMSTRUCT dis) override;

 private:
  int* m_pnTrack;
};

// What the rows of the two track lists share (Pick Track, Pick Tracks).
namespace PickTrackRows {
// Fills the list with a row for each of the 256 track numbers.
void Fill(CListBox* pList);
// The height of a row: the screen font's plus 2 pixels.
UINT RowHeight();
// The name a row shows: the track's, or "<blank>" where the song (null:
// the active project window's) has no track at the index.
CString NameOf(CSeq* pSeq, int nTrack);
// Draws the row: its number at half an average character width, the name
// at five, in the highlight colours when selected.
void Draw(LPDRAWITEMSTRUCT dis);
}  // namespace PickTrackRows
