// The Mixdown Audio dialog: the first of the destination tracks (256 to
// choose from, each shown with its name or as blank), and the start of the
// mix. Only the offline kind is built: OK switches the mix on for the
// output the song's audio tracks share (every output when they differ) and
// ends the dialog; the command then renders.
#pragma once

#include "CGenDialog.h"

class CSeq;
class CTarvelinDoc;

class CMixdownDlg : public CGenDialog {
 public:
  CMixdownDlg(CTarvelinDoc* pDoc, CWnd* pParent = nullptr);

  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnCommand(WPARAM w, LPARAM l) override;

  // The chosen destination track number (0-based), -1 before a choice.
  int m_nDestination = -1;
  // The outputs the mix was switched on for (one, or every output).
  int m_nBus = -1;

  // The first track number from which two tracks per mixed output are all
  // free (none exists), so that no mix lands in a track the song has; -1
  // when no such run fits in the 256 entries.
  static int ProposeDestination(CSeq* pSeq, int nOutputs);
  // How many outputs a mix of the song's audio covers: the one its tracks
  // share, or every output of the wave device.
  static int MixedOutputCount(CTarvelinDoc* pDoc);
  // The output shared by every track of the song's audio, or -1 when they
  // differ or there are none.
  static int SharedOutput(CTarvelinDoc* pDoc);
  // The song becomes the play song, its audio document the one the engine plays.
  static void MakePlaySong(CSeq* pSeq);
  // Switches the offline mix on or off for the bus (-1: every output).
  static BOOL EnableMix(int nBus, BOOL bOn);

 private:
  CTarvelinDoc* m_pDoc;
};
