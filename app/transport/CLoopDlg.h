// Loop / Auto Shuttle: the five loop values of a song (rewind on stop, stop
// at the end time, loop continuously, start and end).
#pragma once

#include "CGenDialog.h"
#include "CPropPlain.h"
#include "CPropTime.h"
#include "CSeq.h"

class CTarvelinDoc;

class CLoopDlg : public CGenDialog {
 public:
  explicit CLoopDlg(const SeqAutoShuttle& loop, CWnd* pParent = nullptr);
  // The values as the dialog holds them.
  SeqAutoShuttle GetLoop() const;

  SeqAutoShuttle m_loop;
  CPropBool m_bRewind, m_bStopAtEnd, m_bLoop;
  CPropTime m_start, m_end;
};

// The command of the song document: the dialog over the document's song
// (not while recording); OK writes the values through the engine.
void RunLoopSettings(CTarvelinDoc* pDoc);
