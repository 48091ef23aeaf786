// The main frame's status line: the message pane, the MUTE, SOLO and ARM
// indicators of the active song, the audio disk's free space and the lock
// keys; and the cancel prompt that long waits show in it ("Press ESCAPE to
// cancel..."), which Esc, Enter or Space pressed in the status line answer.
#pragma once

#include "CStatusBar.h"

class CDocument;

class CMainStatusBar : public CStatusBar {
 public:
  CMainStatusBar();

  // The eight panes, sized from the vertical scroll bar's width.
  BOOL CreatePanes();
  // The idle update: disk space (every 5000 ms, 1000 ms while recording),
  // then the indicators of the active song when it changed.
  void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) override;
  BOOL PreTranslateMessage(MSG* msg) override;

  // The indicator flags, and the document last examined with its change
  // counter (-1: none examined).
  BOOL m_bAnyMuted = FALSE, m_bAnySoloed = FALSE, m_bAnyArmed = FALSE;
  CDocument* m_pLastDoc = nullptr;
  int m_nLastChangeCount = -1;
  // A cancel key pressed in the status line while the prompt was active,
  // not yet taken by CheckEscapePressed.
  BOOL m_bCancelKey = FALSE;

  // When the disk pane was last refreshed (tick count); tests move it back.
  static DWORD s_dwLastDiskUpdate;
  // Forgets the document (it closes).
  void ForgetDocument(CDocument* doc);

 protected:
  void DoPaint(CDC* dc) override;
  void UpdateDiskPane();
  void UpdateIndicators();
};

// The cancel prompt (main thread only).
BOOL IsEscapePromptActive();
void BeginEscapePrompt();
void SetEscapePromptText(LPCSTR text);
void EndEscapePrompt();
// Pumps the thread's messages; TRUE at the first Esc, Enter or Space pressed
// in the status line (that key is consumed). FALSE without the prompt.
BOOL CheckEscapePressed();
// Answers the prompt as a cancel key pressed in the status line would: the
// wait behind it ends at its next check.
void CancelEscapePrompt();
