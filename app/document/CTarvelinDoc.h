// The document of one open song: it owns the song, its selection holder and
// its undo history, and it is the hub of change notification. Everything
// that changes a song tells the song's document a hint code (DocHints.h)
// with a parameter; the document hands it to the selection, to every view
// but the sender, and marks the song modified for the codes that change it.
// Files: the song is read and written by the song-file code (CSeq::Load and
// CSeq::Save) in the kind of file it came from.
#pragma once

#include <string>
#include <vector>

#include "CBaseDocument.h"
#include "CDocument.h"
#include "CSelectionHolder.h"
#include "CUndoHistory.h"
#include "ISongDocument.h"

class CSeq;

// The song bag of the file statistics, 16 bytes little-endian: its size,
// the creation time (seconds since 1970), the editing time in seconds and
// the revision count.
struct FILESTATS {
  DWORD nSize;
  DWORD nCreated;
  DWORD nEditSeconds;
  DWORD nRevision;
};
static_assert(sizeof(FILESTATS) == 16, "a file record");

// A range an overwrite recording replaces on a track: ticks (end 0x7FFFFFFF
// while open) and samples (0x80000000 while unset).
struct OVERWRITERANGE {
  int nTrack;
  LONG nStartTick, nEndTick;
  LONG nStartSample, nEndSample;
};

class CTarvelinDoc : public CDocument, public CBaseDocument, public ISongDocument {
  DECLARE_DYNCREATE(CTarvelinDoc)
 public:
  CTarvelinDoc();
  ~CTarvelinDoc() override;

  // --- change notification ---
  void NotifyViews(CView* pSender, int nHint, LPARAM lParam) override;
  // Every song document of the song template, in order, with no sender.
  static void NotifyAllDocs(int nHint, LPARAM lParam);
  static CTarvelinDoc* FromSeq(const CSeq* pSeq);
  int GetChangeCount() const { return m_nChangeCount; }

  // --- ISongDocument / CBaseDocument ---
  CSeq* GetSeq() override { return m_pSeq; }
  CUndoHistory& GetUndoHistory() override { return m_undo; }
  CSelectionHolder& GetSelectionHolder() override { return *m_pSelectionHolder; }
  CTrkEvtSelection* GetSelection() override;
  int GetCurrentTrack() override { return m_nCurrentTrack; }
  // The current track; on the play song MIDI echo and recording follow it.
  int SetCurrentTrack(int nTrack) override;
  // The track's output, channel and offsets to the echo (in its automatic
  // mode) and its number to the plug-ins; only for the play song.
  void SetEchoTrack(int nTrack);
  CDocument* GetDocument() override { return this; }
  CDocTemplate* GetDocTemplate() override;

  // --- the document ---
  BOOL IsModified() override { return m_bModified; }
  void SetModifiedFlag(BOOL bModified = TRUE) override;
  void DeleteContents() override;
  void Serialize(CArchive& ar) override;
  BOOL OnNewDocument() override;
  BOOL OnOpenDocument(LPCSTR lpszPathName) override;
  BOOL OnSaveDocument(LPCSTR lpszPathName) override;
  // Marks the document as closing while its frames go (IsClosing).
  void OnCloseDocument() override;
  // The frame of the console that holds recorded fader moves stays open
  // until the transport stops and writes them.
  BOOL CanCloseFrame(CWnd* pFrame) override;
  // TRUE while the document closes all its views with it.
  BOOL IsClosing() const { return m_bClosing; }
  void SetPathName(LPCSTR lpszPathName, BOOL bAddToMRU = TRUE) override;
  void ReportSaveLoadException(LPCSTR lpszPathName, std::exception_ptr e, BOOL bSaving,
                               LPCSTR lpszDefault) override;

  // The file name when the document has a path, else "(Untitled)".
  CString GetDefaultTitle();
  // The song's own title, else the document's, else the default one.
  CString GetTitleString();
  const CString& GetFileName() const { return m_strFileName; }

  // Adds the editing time since the last call (bCountRevision: one more
  // revision when modified); the first call makes the record.
  void UpdateFileStats(BOOL bCountRevision);
  // The song's record; FALSE when it has none of the full size.
  BOOL GetFileStats(FILESTATS* pStats);
  // Fills a new document from a template file; it stays untitled. A
  // missing NORMAL.TPL leaves a plain new song.
  BOOL LoadTemplate(LPCSTR lpszPathName);
  // A new song's author is the machine's "User Name" when it has none; with
  // automatic notices on, an empty notice becomes this year's copyright of
  // the author.
  void InitSongOwner();
  // Tells the audio engine's project sink (when set) of a new project.
  void TellProjectCreated();
  // Reads a song file (null: the one the Open dialog chooses) into the
  // clipboard song, timed from 0, for a paste to merge it; TRUE when it
  // read. A file that does not read says why and leaves no clipboard song.
  BOOL OnFileMerge(LPCSTR lpszPath);
  // The file statistics in a message box (a beep when the song has none).
  void ShowFileStats();

  // The overwrite ranges of the take being recorded (emptied when it is
  // finished) and the counter that numbers the takes.
  std::vector<OVERWRITERANGE> m_overwriteRanges;
  int m_nRecordCounter = 0;

  BOOL m_bLoading = FALSE;  // TRUE while Serialize reads a file
  BOOL m_bModifiedByLoad = FALSE;  // the read changed what the file holds (a bundle)
  int m_nOpenState = 0;
  // The answer to the question before the song's auto-send system-exclusive
  // banks go out: 0 not asked yet, 1 do not send, 2 send. Not saved.
  int m_nSysxAutoSendAnswer = 0;

 private:
  BOOL m_bClosing = FALSE;
  CSeq* m_pSeq;
  CSelectionHolder* m_pSelectionHolder;
  CUndoHistory m_undo;
  int m_nCurrentTrack = 0;
  int m_nChangeCount = 0;
  CString m_strUntitledName;
  CString m_strFileName;
};

// The editing clock: the tick count (milliseconds) when editing time was
// last added to a song. Tests set it.
extern DWORD g_dwFileStatsTick;

// Makes sure the song has the track and that the track has a clip: a
// missing track is made (unmuted), a track without clips gets an empty one,
// with the song's playback suspended meanwhile. *pCreated (when given) is 1
// when anything had to be made. With bNotify the song's document hears of
// the new track and of its clip; with bMessage a failure is shown. FALSE
// when the track or its clip cannot be made.
BOOL EnsureTrackExists(CSeq* pSeq, int nTrack, BOOL bMessage, BOOL bNotify, int* pCreated);
