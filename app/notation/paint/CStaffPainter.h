// The painter of the staff engine's laid-out line: staves, bar lines and
// line headers, notes, rests, beams and ties, and the rows of lyrics,
// chords, expression and pedal marks below and above each staff; and the
// partial repaints that show the playback position. It reads the layout
// records and never changes them (only each staff's ink extents, which
// the rows below a staff start from). The staff view derives from it; the
// window it paints in is reached through the few hooks below, so that the
// painter draws into any device context (a test's image, a printer page).
//
// Units: device units of the context drawn on; NW the note width, S the
// staff space (CStaffLayout's glyph metrics). Positions within a measure
// are counted in thirds of a 32nd note, so that triplets stay exact.
#pragma once

#include "CRect.h"
#include "CStaffLayout.h"

class CDC;
class CEvent;

// No Now line, no x: the time is not on the line.
constexpr int STAFF_NO_X = (int)0x80000000;
// No time: a playback highlight that has not started or has ended.
constexpr LONG STAFF_NO_TIME = 0x7FFFFFFF;

// A chord's stem and flags as the painter works them out.
struct StaffBeamContext {
  int nUnit;        // the beat in 32nds
  int nNumerator;
  BOOL bCompound;
};

class CStaffPainter : public CStaffLayout {
 public:
  CStaffPainter();

  // --- the line ---
  void PaintStrip(CDC* pDC, int nMeasure, int nXOrigin, int nLineWidth, BOOL bFinalLine);
  void DrawLineHeaders(CDC* pDC, int nFirstMeasure, int x, int nWidth, BOOL bFinalLine);
  void DrawStaffLines(CDC* pDC, int x, int nWidth, int nStartX, BOOL bFinalLine);
  void DrawBarLines(CDC* pDC, int x, BOOL bDouble);
  void DrawClef(CDC* pDC, int x, int nStaffY, int nClef);
  void DrawKeySignature(CDC* pDC, int x, int nKey, int nCount, BOOL bNaturalsOfFlats, int nClef, int nTopStep,
                        int nStaffY, int nAdvance, int S);
  void DrawMeter(CDC* pDC, int x, int yMiddle, int nNumerator, int nDenominator, int NW, int NW2, int S);
  // Where record r's bar line stands (line coordinates).
  int BarX(int r) const;
  // The x origin the window shows the line from: the layout's, or, when the
  // line starts at the song's start, the start of the room of its clefs.
  int ScreenXOrigin() const;

  // --- notes ---
  void PaintNotes(CDC* pDC);
  // Ledger lines and the head of one note; the head's y, -1 for a value
  // that has no head.
  int DrawNote(CDC* pDC, const StaffRecord& st, const NoteNode* pNote, int nDur32, int x, int xChord, int nHeadOffset,
               COLORREF color, BOOL bStemUp = TRUE);
  void DrawHead(CDC* pDC, int xDot, int x, int nHeadOffset, int y, const NoteNode* pNote, char chHead, BOOL bDotted,
                BYTE nAccidental, BOOL bStemUp);
  // The number of flags (0 to 3), 0xFFFF for a value without a stem.
  int DrawStemAndFlag(CDC* pDC, int x, int y1, int y2, const NoteNode* pNote, int nDur32, BOOL bStemUp,
                      BOOL bDrawStem, BOOL bDrawFlags);
  void DrawBeams(CDC* pDC, int x1, int y, int x2, int nCount, BOOL bStemUp);
  // The slots from pSlot that share one beam with it (at most nMax); TRUE
  // when they are more than one. nPos3 is the slot's position in thirds of
  // a 32nd, nTupletEnd3 the end of the triplet it belongs to (0: none).
  BOOL BeamGroup(int nPos3, const RhythmSlot* pSlot, const StaffBeamContext& ctx, int nTupletEnd3, int* pCount) const;
  void DrawRest(CDC* pDC, const MeasureRecord& rec, const StaffRecord& st, int nPos3, int nDur32, BOOL bTriplet,
                int nStep, COLORREF color = 0);
  // The head's horizontal offset; its rectangle (head box around its y).
  int NoteHeadRect(const NoteNode* pNote, int nDur32, const StaffRecord& st, int x, BOOL bStemUp, CRect* pRect) const;
  void TieBelow(CDC* pDC, int x1, int x2, int y);
  void TieAbove(CDC* pDC, int x1, int x2, int y);
  // The head x that continues a tied note (same clip and event in a later
  // slot or record), -1 when the line has none.
  int FindTieEnd(int r, int nStaff, const NoteNode* pNote, int x) const;
  void DrawFretNumber(CDC* pDC, const StaffRecord& st, const NoteNode* pNote, int x, COLORREF color);
  // The colour of a note or mark sounding from lStart for lDur ticks.
  COLORREF NoteColor(CStream* pClip, int nEvent, LONG lStart, LONG lDur, LONG lNow) const;
  void DrawGhostNote(CDC* pDC, const StaffRecord& st, const NoteNode* pNote, int nDur32, int x, int xChord,
                     int nHeadOffset, COLORREF color, BOOL bWithStem, BOOL bStemUp, BOOL bWithTie);
  // The stem rule: up when the chord reaches further below the middle line
  // than above it.
  static BOOL StemGoesUp(int nLowStep, int nHighStep, const StaffRecord& st);
  // The middle line's step of a staff.
  static int MiddleStep(const StaffRecord& st);
  int StepY(const StaffRecord& st, int nStep) const;

  // --- rows of text and marks ---
  void PaintLyrics(CDC* pDC, LONG lOldNow, LONG lNewNow, BOOL bFull);
  void PaintChords(CDC* pDC, LONG lOldNow, LONG lNewNow, BOOL bFull);
  void PaintExpression(CDC* pDC, LONG lOldNow, LONG lNewNow, BOOL bFull);
  void PaintPedal(CDC* pDC, LONG lOldNow, LONG lNewNow, BOOL bFull);
  void DrawHyphens(CDC* pDC, int x1, int x2, int y);
  void DrawExtender(CDC* pDC, int x1, int x2, int y);
  BOOL LeadingHyphen() const;
  // The largest right edge (x + NW) of a chord that starts before the
  // offset (ticks in the measure) in the staff's voices; all chords for 0xFFFF.
  int LastNoteX(int r, int nStaff, int nOffset) const;
  // The partial repaint of playback: the items whose colour differs between
  // the two Now times (everything when bFull).
  void RedrawForNow(CDC* pDC, LONG lOldNow, LONG lNewNow, BOOL bFull, BOOL bMarksOnly);
  // Erases (or restores) the Now line inside a band of y.
  void NowLineSegment(CDC* pDC, int yTop, int yBottom);
  void RedrawToolNote(CDC* pDC);
  void RedrawToolFret(CDC* pDC);
  // The colour of the tool's note, by the rules of NoteColor.
  COLORREF ToolNoteColor(const NoteNode* pNote) const;

  // --- time to x ---
  // x (line coordinates) of a time, or STAFF_NO_X when the line does not
  // show it; with bScroll the line is laid out again at the time once.
  int StaffXForTime(LONG lTime, BOOL bScroll, int* pMeasure = nullptr, int* pTick = nullptr);
  BOOL IsFarFromOrigin(LONG lTime) const;

  // --- state the painter shares with the view ---
  LONG m_lNow = 0;               // the last Now the view was told
  int m_nNowLineX = STAFF_NO_X;  // where the Now line is drawn
  BOOL m_bShowHilite = FALSE;    // the playback highlight is shown
  BOOL m_bFarFromOrigin = FALSE;
  BOOL m_bInLayoutDialog = FALSE;
  BOOL m_bRepaintPending = FALSE;
  // The note the current tool works on (none: null clip).
  CStream* m_pToolClip = nullptr;
  int m_nToolEvent = -1;
  BOOL m_bToolLight = FALSE;
  int m_nToolStaff = -1, m_nToolRecord = -1;
  // The shortest a note counts as while it is highlighted (ticks).
  int HighlightMinTicks() const { return MinHiliteDur(); }
  // What the last RedrawForNow drew (tests count it).
  int m_nItemsRedrawn = 0;

 protected:
  // The window's client rectangle (the print rectangle while printing).
  virtual void GetPaintRect(CRect* pRect) const;
  virtual BOOL IsSongPlaying() const { return FALSE; }
  virtual BOOL IsEventSelected(CStream* pClip, int nEvent) const { return FALSE; }
  // A device context of the window in the view's origins (null: none).
  virtual CDC* GetWindowDC() { return nullptr; }
  virtual void ReleaseWindowDC(CDC*) {}
  // The line was laid out again at a new time by StaffXForTime.
  virtual void OnLineMoved() {}
  virtual void TellFretBoard(CStream* pClip, int nEvent, BOOL bOn) {}

 private:
  struct Row;
  void PaintStaffNotes(CDC* pDC, int r, int s);
  void DrawVoice(CDC* pDC, int r, int s, const VoiceNode* pVoice, int i, int n);
  void DrawChord(CDC* pDC, int r, int s, const RhythmSlot* pSlot, int nPos3, BOOL bStemUp, int yTip, BOOL bBeamed,
                 int* pStemX, int* pFlags, BOOL bManyVoices);
  void WidenInk(StaffRecord& st, int yTop, int yBottom, int r);
  int SlotX(const MeasureRecord& rec, int nPos3) const;
  int MarkX(const MeasureRecord& rec, int nOffset) const;
  LONG MarkEndTime(int r, int nStaff, const EventMark* pMark, int nType) const;
  BOOL ColorChanged(CStream* pClip, int nEvent, LONG lStart, LONG lDur, LONG lOld, LONG lNew, BOOL bFull,
                    COLORREF* pColor) const;
  void DrawDynamicText(CDC* pDC, int x, int y, const char* psz, int nLen, COLORREF color);
  void TextCentred(CDC* pDC, int nFont, int x, int y, const char* psz, int nLen, UINT nAlign, COLORREF color);
  void NowLineInBand(CDC* pDC, int yTop, int yBottom, BOOL* pErased);
  int MinHiliteDur() const;
  const NoteNode* FindToolNote(int* pDur32, int* pX) const;
  BOOL m_bDrawing = FALSE;  // inside PaintNotes of record 0 (nothing shows)
};

// A small meter and key signature (as the transport bar shows them) drawn
// into a rectangle: {numerator, denominator exponent, key}. FALSE, and
// nothing drawn, when the rectangle is too small for the notation font.
struct MeterKeyRecord {
  int nNumerator;
  int nDenominatorExp;
  int nKey;
};
BOOL DrawMeterKeySignature(CDC* pDC, const RECT& rect, const MeterKeyRecord& mk);
