// The play list's controller: the list box holds the play list (its lines in
// order, each an entry "path[ mode]", the last line always the end line) and
// this class edits, searches, sorts, reads and writes it. Playback of the
// entries lives beside it in the same class.
#pragma once

#include <memory>
#include <string>

#include "Afx.h"
#include "CDocument.h"

class CCarousetOptions;
class CMediaFile;
class CSeq;

// Timers of the main frame the controller runs: 1 every 300 ms (started by
// the application), 2 the one-second countdown of a delayed entry, 3 the
// 25 ms transport poll while an entry plays.
constexpr UINT_PTR kTimerTick = 1, kTimerDelay = 2, kTimerPoll = 3;

// Kinds of entry, by extension.
enum PlaylistKind : int {
  PLKIND_NONE = 0,      // not playable
  PLKIND_WAVE = 2,      // wav, wa~
  PLKIND_MIDIFILE = 3,  // mid, mff, rmi
  PLKIND_SONG = 4,      // wrk
  PLKIND_BUNDLE = 6,    // bun
};

// Modes: 0 plays at once when reached, -1 waits for the user, n >= 1 starts
// n seconds after it is reached. Other negative values behave like 0.
constexpr int PLMODE_AUTO = 0;
constexpr int PLMODE_WAIT = -1;

// Longest path or line of the list, in bytes.
constexpr int kPlaylistMaxLine = 259;
// Lines of a full list: 999 entries and the end line.
constexpr int kPlaylistMaxLines = 1000;

// Kinds of the single undo step.
enum PlaylistUndoKind : int {
  PLUNDO_NONE = 0,
  PLUNDO_ADDFILES = 1,
  PLUNDO_DELETE = 2,
  PLUNDO_MOVE = 3,
  PLUNDO_CUT = 4,
  PLUNDO_DUPLICATE = 5,
  PLUNDO_PASTE = 6,
};

// Splits an entry line at its last '.': the extension runs to the first blank
// or the end; a blank ending it starts the mode (atoi of the rest) and ends
// the path. Returns the kind; path and mode may be null.
int ParseEntryLine(const std::string& line, std::string* path, int* mode);

class CPlaylistCtrl {
public:
  CPlaylistCtrl();
  ~CPlaylistCtrl();

  // The list box that stores the lines, the options that steer showing,
  // looping and sorting, and the document marked modified by edits. None is
  // owned.
  void Attach(CListBox* list, const CCarousetOptions* options, CDocument* doc);
  CListBox* GetList() const { return m_pList; }
  CDocument* GetDocument() const { return m_pDoc; }

  static std::string EndLineText();
  // Entries, not counting the end line.
  int GetEntryCount() const;
  // The selected line, or the end line when nothing is selected.
  int GetSelection() const;
  void AppendEndLine();

  BOOL AddEntry(LPCSTR path);
  void InsertEntryText(LPCSTR text);
  void SelectEntry(int index);
  void DeleteCurrentEntry();
  void CutEntry(int index);
  void CopyEntry(int index);
  void PasteEntry(int index);
  void MoveEntry(int source, int target);
  void DuplicateEntry(int source, int target);
  void SetModeForEntries(int mode, BOOL all);

  void RecordUndo(int kind, int index, int second);
  void UndoEdit();
  void RedoEdit();
  BOOL CanUndo() const { return m_nUndoKind != PLUNDO_NONE && m_bUndoState; }
  BOOL CanRedo() const { return m_nUndoKind != PLUNDO_NONE && m_nUndoKind != PLUNDO_ADDFILES && !m_bUndoState; }
  BOOL HasClipboard() const { return m_bClipFull && !m_strClip.empty(); }

  int FindEntry(LPCSTR text);
  int FindNextEntry();
  const std::string& GetSearchText() const { return m_strSearch; }
  void SortEntries();

  // The raw line (split off); else its path (withPath) or its file name
  // without folder and extension.
  std::string EntryText(int index, BOOL split, BOOL withPath) const;

  // Replaces the lines by the entries of text; entries without a folder are
  // taken to be in folder. The end line is not appended.
  BOOL ParsePlaylistText(const char* text, const std::string& folder);
  BOOL ReadPlaylistFile(LPCSTR path);
  BOOL WritePlaylistFile(LPCSTR path) const;

  // Set by the main frame before the time-delay box runs for all entries.
  BOOL m_bDelayForAll = FALSE;

  // --- playback ---
  // The window whose timers drive playback (the main frame), the time
  // display, and the document's current song that sequence players replace.
  void AttachPlayback(CWnd* timerWnd, CWnd* timeDisplay, CSeq** ppSong);
  BOOL OpenCurrentEntry();
  BOOL StartPlayback();
  void StopPlayback();
  void CloseEntry();
  void ResetDelay();
  void MoveSelection(BOOL forward, BOOL randomAllowed);
  void AdvanceWhilePlaying(BOOL forward);
  void UpdatePosition();
  // The player's time text at the stored position, in the time display.
  void ShowTimeAt();
  void PollTransport();
  // The position bar (range 0..100) that UpdatePosition moves and whose
  // scroll codes seek.
  void AttachPositionBar(CScrollBar* bar) { m_pPositionBar = bar; }
  void OnPositionScroll(UINT code, UINT thumb);
  // An MCI notification of the wave player: the end of the entry, unless
  // the controller stopped it itself or a seek is under way.
  void OnMciNotify();
  void OnTimer(UINT_PTR id);
  // The engine reported that the song stopped by itself.
  void OnSequenceEnded();
  // The list's notifications: a new selection opens its entry (and plays it
  // at the next tick when one was playing); a double click plays it.
  void OnListSelChange();
  void OnListDblClk();
  // A drag in the list moves the selection: those changes open nothing
  // until the drag ends. The entry dragged counts as the one last played.
  void BeginDragSelect(int lastPlayed);
  void EndDragSelect() { m_bDragSelect = FALSE; }
  BOOL IsDragSelect() const { return m_bDragSelect; }
  // To the line a find gave (-1: the selection stays): while playing, that
  // entry plays instead.
  void GoToFound(int index);
  // Transport commands.
  void OnPlay();
  void OnStop();
  void OnNext();
  void OnPrev();
  // Back to the start of the selected entry (nothing while playing).
  void OnRewind();

  BOOL IsPlaying() const { return m_bPlaying; }
  BOOL IsOpen() const { return m_bOpen; }
  BOOL IsDelayRunning() const { return m_bDelayRunning; }
  BOOL IsSeeking() const { return m_bSeeking; }
  int GetPosition() const { return m_nPosition; }
  CMediaFile* GetPlayer() const { return m_pPlayer.get(); }
  std::string GetTimeText() const { return m_strTimeShown; }

private:
  std::string LineText(int index) const;
  void MarkModified();
  void SwapLines(int a, int b);

  CListBox* m_pList = nullptr;
  const CCarousetOptions* m_pOptions = nullptr;
  CDocument* m_pDoc = nullptr;

  std::string m_strClip;
  BOOL m_bClipFull = FALSE;

  int m_nUndoKind = PLUNDO_NONE;
  int m_nUndoIndex = 0;
  int m_nUndoSecond = 0;
  std::string m_strUndoText;
  BOOL m_bUndoState = TRUE;  // TRUE: undo available; FALSE: redo available

  std::string m_strSearch;

  void ShowTime(const std::string& text);
  void MoveThumb(int pos);

  CWnd* m_pTimerWnd = nullptr;
  CWnd* m_pTimeDisplay = nullptr;
  CSeq** m_ppSong = nullptr;
  std::unique_ptr<CMediaFile> m_pPlayer;
  BOOL m_bOpen = FALSE, m_bPlaying = FALSE, m_bStopped = FALSE;
  BOOL m_bEndedSequence = FALSE, m_bPendingPlay = FALSE, m_bRefresh = FALSE, m_bResume = FALSE;
  BOOL m_bDelayRunning = FALSE;
  BOOL m_bEndedWave = FALSE, m_bWaveStopPending = FALSE, m_bSeeking = FALSE;
  CScrollBar* m_pPositionBar = nullptr;
  int m_nThumbShown = -1;
  BOOL m_bDragSelect = FALSE;
  int m_nLastPlayed = -1, m_nPosition = 0, m_nDelayCount = 0, m_nDelaySeconds = 0;
  std::string m_strTimeShown;
};
