// The Mixdown Audio dialog: the first of the destination tracks (256 to
// choose from, each shown with its name or as blank), and the start of the
// mix. Its default button switches the mix on for the output the song's
// audio tracks share (every output when they differ). For the offline kind
// it reads "OK" and ends the dialog: the command then renders. For the
// real-time kind it reads "Start": the song plays from Now while the driver
// records its mix, the button reads "Stop", and pressing it (or the
// transport stopping) ends the dialog with OK.
#pragma once

#include "CGenDialog.h"

class CSeq;
class CTarvelinDoc;

class CMixdownDlg : public CGenDialog {
 public:
  CMixdownDlg(CTarvelinDoc* pDoc, BOOL bOffline, CWnd* pParent = nullptr);
  ~CMixdownDlg() override;

  INT_PTR DoModal() override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  BOOL OnCommand(WPARAM w, LPARAM l) override;
  void OnMeasureItem(int id, LPMEASUREITEMSTRUCT mis) override;
  void OnDrawItem(int id, LPDRAWITEMSTRUCT dis) override;

  // The run state of a real-time mix.
  enum { kIdle = 0, kStarting = 1, kRecording = 2 };
  int m_nState = kIdle;
  // The chosen destination track number (0-based), -1 before a choice.
  int m_nDestination = -1;
  // The outputs the mix was switched on for (one, or every output).
  int m_nBus = -1;
  // Where the song's mix starts (ticks): the song's Now when a real-time
  // mix starts playing.
  LONG m_lStart = 0;
  const BOOL m_bOffline;

  // The dialog while it runs, else null.
  static CMixdownDlg* GetRunning();
  // The transport stopped: a real-time mix being recorded is taken (as its
  // Stop button would), one whose playback is still starting is cancelled.
  static void EndFromTransport();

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
  // Switches the mix of the kind on or off for the bus (-1: every output).
  static BOOL EnableMix(int nBus, BOOL bOn, BOOL bOffline);

 private:
  void StartRealTimeMix(CSeq* pSeq);
  CTarvelinDoc* m_pDoc;
};
