// The staff layout engine: turns the shown tracks of a song into one laid-
// out line of staves (staff list, clefs, vertical stacking, gathered notes
// and marks, spelled rhythm, spaced measures) in records the painter, the
// printer and the staff tools read. The staff view derives from it; the
// engine itself needs no window, so that it is built and tested alone.
#pragma once

#include <vector>

#include "CDict.h"
#include "StaffRecords.h"
#include "win32/Win32Heap.h"
#include "win32/Win32Types.h"

class CDC;
class CEvent;
class CFont;
class CPercussionMap;
class CSeq;
class CStaffDoc;
class CStaffOptions;
class CTrack;
class CTrackTuning;

// What a layout routine throws when the layout heap cannot give a node; it
// carries the message's string id.
struct CStaffLayoutError {
  UINT nStringId;
};

// Glyph box of one character of the selected font (device units).
struct StaffGlyphBox {
  int cx, cy;    // black box
  int ox, oy;    // origin of the black box from the character origin (y up)
  int advance;   // cell advance
};

// The result of LayoutLine besides a track number.
constexpr WORD STAFF_LAYOUT_ALL = 0xFFFF;
constexpr WORD STAFF_LAYOUT_FAILED = 0xFFFE;

class CStaffLayout {
 public:
  CStaffLayout();
  virtual ~CStaffLayout();
  CStaffLayout(const CStaffLayout&) = delete;
  CStaffLayout& operator=(const CStaffLayout&) = delete;

  // The song and the staff state the engine reads (not owned).
  void AttachSong(CSeq* pSeq, CStaffDoc* pStaffDoc);
  CSeq* GetSeq() const { return m_pSeq; }
  CStaffDoc* GetStaffDoc() const { return m_pStaffDoc; }
  const CStaffOptions& Options() const { return *m_pOptions; }

  // --- records and nodes ---
  VoiceNode* NewVoice(int nNumerator, int nUnit, BOOL bTickMode);
  void FreeSlot(RhythmSlot* pSlot);
  void FreeVoice(VoiceNode* pVoice);
  void FreeVoiceList(VoiceNode* pVoice);
  void FreeMarkList(EventMark* pMark);
  void ClearMeasureStaff(int r, int nStaff, BOOL bTickMode);
  void ResetStaffCarry(int nStaff);
  void FreeAllLayout();
  void AddEventMark(int nStaff, int r, int nOffset, CStream* pClip, int nEvent);

  // --- staff list, clefs, stacking ---
  // Takes ownership of the dictionary (track number to track).
  BOOL BuildStaffList(CDict<int, CTrack*>* pTracks);
  void ChooseClef(int nTrack, int* pClef, int* pSplit);
  void StackStaves(BOOL* pChanged);
  void ScanStaffContent(int nStaff, BOOL* pChords, BOOL* pGrids, BOOL* pLyrics, BOOL* pExpr, BOOL* pPedal) const;
  void RegenerateShownTabs();
  void RegenerateOneTab(int nTrack);
  // The percussion map the layout uses for a track: its own, else the one
  // the staff state made for it; null when neither exists.
  CPercussionMap* GetPercMap(const CTrack* pTrack) const;

  // --- line layout ---
  WORD LayoutLine(int nTrack, int nFirstMeasure, int nLineWidth, CDC* pPrintDC);
  void InitLineMeasures(int nTrack, int nMeasureBefore);
  void AddNoteEvent(const CEvent& e, int nHeader, CStream* pClip, int nEvent, int nStaff, int r, LONG lRecordStart);
  void InsertNoteTicks(int nStaff, int r, int t, int d, const NoteNode& tmpl, int nChannel);
  BOOL PlaceInVoiceTicks(VoiceNode* pVoice, int t, int d, NoteNode* pNote, int nChannel);
  int MapPercussionNote(const CTrack* pTrack, int nPitch, NoteNode* pNote) const;
  int MapPercussionPosition(const CTrack* pTrack, int nDisplay, int n, NoteNode* pNote) const;
  static void MarkGhostNote(NoteNode* pNote, int nVelocity);
  static WORD PitchToStep(int nPitch, int nKey, int nSpelling);

  // --- rhythm spelling ---
  void SpellMeasure(int nStaff, int r);
  void FitToGrid(int nStaff, int r);
  void MergeVoices(int nStaff, int r);
  void FillRests(int nStaff, int r);
  void SplitDurations(int nStaff, int r, BOOL bNotes);
  void OrderVoices(int nStaff, int r);
  void OrderVoicePair(VoiceNode* pA, VoiceNode* pB);
  void ShareRests(int nStaff, int r);
  void MarkAccidentals(int nStaff, int r);
  void MoveChordNotes(RhythmSlot* pFrom, RhythmSlot* pTo);
  static int NoteValueAt(int a, int d, int n, BOOL bCompound, int b, BOOL bNote);

  // --- spacing ---
  BOOL SpaceMeasure(int r, int nFirstMeasure, int nLineWidth, BOOL* pChanged, CDC* pPrintDC);
  void TextSpacing(int nLeft, int nRight, int nOffset, int* pFirstHalf, int* pFirstOffset, int* pPrevRight,
                   int* pPrevOffset, int nGap, int nLineWidth, MeasureRecord& rec, int nPPQ);
  void TextLeadIn(int nFirstHalf, int nFirstOffset, int nLineWidth, MeasureRecord& rec);
  BOOL ShowChordGrids() const;

  // --- fonts and metrics ---
  enum {
    FONT_NOTATION, FONT_TRACKNAME, FONT_MEASNUM, FONT_TUPLET, FONT_TABLATURE, FONT_LYRIC,
    FONT_EXPR, FONT_EXPR_BOLD, FONT_CHORD, FONT_TEXT, FONT_COUNT
  };
  BOOL CreateFonts(CDC* pDC, BOOL bPrinting);
  void DeleteFonts();
  CFont* GetFont(int n) const { return m_pFonts[n]; }
  // Sets the glyph metrics directly (width and height of each StaffGlyph).
  void SetGlyphMetrics(const SHORT metrics[][2]);
  int NoteWidth() const { return m_Glyph[0][0]; }
  int StaffSpace() const { return m_Glyph[0][1]; }
  int GlyphWidth(int g) const { return m_Glyph[g][0]; }
  int GlyphHeight(int g) const { return m_Glyph[g][1]; }

  // --- state (read by the painter, the printer and the tools) ---
  int m_nHeaders = 0;
  StaffHeader m_Headers[STAFF_MAX_HEADERS] = {};
  int m_nStaves = 0;
  StaffRecord m_Staves[STAFF_MAX_STAVES] = {};
  int m_nMeasuresInLine = 0;
  MeasureRecord m_Measures[STAFF_MAX_MEASURES] = {};
  HANDLE m_hHeap = nullptr;
  LONG m_lTimeLeft = 0;
  int m_nXOrigin = 0, m_nYOrigin = 0;
  int m_nFirstVisibleStaff = 1;
  BOOL m_bLineStart = FALSE;
  BOOL m_bPrinting = FALSE;
  int m_nLineHeight = 0;
  int m_nDisplayPointSize = 26;
  // LayoutLine's calls so far (a benchmark counts what printing costs).
  long m_nLinesLaidOut = 0;
  int m_nFirstMeasure = 1;
  SHORT m_nExprTextHeight[2] = {-1, -1};
  CDict<int, CTrack*>* m_pTracks = nullptr;  // owned

 protected:
  // Hooks of the view: closing its frame, the device context of its window
  // (the engine uses its own memory DC without one), a message to the user,
  // the fretboard bar's track, the clip being recorded.
  virtual void CloseFrame() {}
  virtual CDC* GetLayoutDC();
  virtual void ReleaseLayoutDC(CDC*) {}
  virtual void ShowMessage(UINT nStringId);
  virtual void OnStaffListBuilt() {}
  virtual CStream* GetRecordingClip() const { return nullptr; }
  virtual BOOL ShowNotesDuringRecording() const { return TRUE; }

  BOOL m_bClosing = FALSE;  // set once the frame is being closed

 private:
  template <class T>
  T* AllocNode();
  void FreeNode(void* p);
  RhythmSlot* NewSlot(int nDuration, int nScale);
  NoteNode* CopyNote(const NoteNode& n);
  void PassLayout(int nTrack, int nFirstMeasure, int nLineWidth, CDC* pPrintDC, BOOL* pChanged);
  int HeaderOfStaff(int nStaff) const;
  const CTrack* TrackOfStaff(int nStaff) const;
  int RecordTicks(int r) const;
  int GridTicks(int r) const;
  void FitVoice(VoiceNode* pVoice, int nLength32);
  void InsertChord32(int nStaff, int r, RhythmSlot* pChord, int nStartT, int nGroupStartT, int nGroupEndT,
                     int nChannel);
  BOOL PlaceInVoice32(VoiceNode* pVoice, RhythmSlot* pChord, int nStartT, int nGroupStartT, int nGroupEndT,
                      int nChannel);
  void JoinRests(VoiceNode* pVoice);
  int MeasureTextWidth(CDC* pDC, int nFont, const char* psz, int nLen) const;

  CSeq* m_pSeq = nullptr;
  CStaffDoc* m_pStaffDoc = nullptr;
  const CStaffOptions* m_pOptions;  // the staff state's, or defaults without one
  CFont* m_pFonts[FONT_COUNT] = {};
  SHORT m_Glyph[7][2] = {{12, 8}, {12, 8}, {12, 8}, {10, 8}, {24, 24}, {16, 8}, {20, 16}};
  CDC* m_pMemDC = nullptr;  // owned, made on first use
  int m_nPlaceRecord = 0;   // the record notes are being placed in or fitted
  struct {
    std::vector<RhythmSlot*> slotList, kept;
    std::vector<int> ends;
    std::vector<char> freeIt;
  } m_Scratch;
};

// Regenerates a track's tablature with the tablature generator (every
// string when the tuning asks for it, else only notes without a valid one)
// and stores the new regeneration request in its tuning. FALSE, with the
// song unchanged, for a track without a tuning. The guitar views define it.
// *pnChanged: how many notes got another string or flag.
BOOL RegenerateTrackTab(CSeq* pSeq, int nTrack, int nNewRequest, int* pnChanged = nullptr);
// The same as one undoable step of the song's document (none when no note
// changes), with playback suspended meanwhile; without a document, as above.
// bSwitchOn also turns the tuning's automatic switch on, within the step.
BOOL RegenerateTrackTabUndoable(CSeq* pSeq, int nTrack, int nNewRequest, BOOL bSwitchOn = FALSE);
// The string a pitch is shown on when its own does not take it (0 none).
int DefaultStringForPitch(const CTrackTuning* pTuning, int nPitch, int nString);
// A new percussion map: kind 1 the one-line staff's (empty, default 58
// shown as 64), any other the General MIDI drum map; null when memory fails.
CPercussionMap* CreateDefaultPercussionMap(int nKind);
