// Loop / Auto Shuttle: the five loop values of a song (rewind on stop, stop
// at the end time, loop continuously, start and end). Looping continuously
// is offered only while the song stops at the end time; greyed, the box
// keeps its value and stores it. An end before the start cannot be
// confirmed; equal times can.
#pragma once

#include "CGenDialog.h"
#include "CPropPlain.h"
#include "CPropTime.h"
#include "CSeq.h"

class CTarvelinDoc;

class CAutoShuttleDlg : public CGenDialog {
 public:
  explicit CAutoShuttleDlg(const SeqAutoShuttle& loop, CWnd* pParent = nullptr);
  // The values as the dialog holds them.
  SeqAutoShuttle GetLoop() const;

  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM w, LPARAM l) override;
  void OnOK() override;
  // The loop box follows the stop-at-end box.
  void UpdateLoopEnable();

  SeqAutoShuttle m_loop;
  CPropBool m_bRewind, m_bStopAtEnd, m_bLoop;
  CPropTime m_start, m_end;
};

// The command of the song document: the dialog over the document's song
// (not while recording); OK writes the values through the engine, inside a
// playback suspension while the song plays, and tells the views (hint 1).
void RunLoopSettings(CTarvelinDoc* pDoc);
