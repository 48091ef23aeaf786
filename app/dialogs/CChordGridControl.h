// The clickable grid of the Chord Properties dialog: draws the edited chord
// as a diagram, sets a string's fret and finger where it is clicked, asks
// for a base fret beside the grid, and sounds the strings under the mouse
// while the button is held (the audition). The strum of the dialog sounds
// and highlights strings through it too, so that every note of the chord
// leaves by one path.
#pragma once

#include <functional>

#include "Afx.h"
#include "CEvent.h"
#include "ChordGridLayout.h"

class CFont;
class CTrack;

class CChordGridControl : public CWnd {
 public:
  // The strings a strum or an audition can sound, lowest first: MIDI notes
  // of the open strings.
  static constexpr int kStrings = 6;
  static constexpr int kOpenNotes[kStrings] = {40, 45, 50, 55, 59, 64};
  static constexpr int kVelocity = 100;

  CChordGridControl() = default;
  ~CChordGridControl() override;

  // Takes the place of the dialog's frame control, inset by 2 pixels on the
  // left and right, 8 at the top and 2 at the bottom.
  BOOL CreateOver(UINT nFrameId, CWnd* pParent);
  // What the grid edits and sounds through (the caller's, not owned).
  CEvent* m_pChord = nullptr;
  int* m_pFinger = nullptr;  // the finger a click sets: 1..5, 0 open, -1 muted
  CTrack* m_pTrack = nullptr;
  CFont* m_pFont = nullptr;
  // Called after a click changed the chord or the finger choice.
  std::function<void()> m_onEdit;

  // A string's note on (velocity 100, highlighted) or off through the
  // track's output; a string still sounding is turned off before it sounds
  // again. The grid is repainted at once.
  void SoundString(int nString, BOOL bOn);
  // Every sounding string off and the highlights cleared; ends an audition.
  void Silence();
  BOOL IsAuditioning() const { return m_bAuditioning; }
  BOOL IsSounding(int nString) const { return nString >= 0 && nString < kStrings && m_bSounding[nString]; }
  const ChordGridLayout& GetLayout() const { return m_layout; }
  // The note a string of the edited chord sounds (fret plus the open note).
  int StringNote(int nString) const;

  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  void OnSize(UINT nType, int cx, int cy) override;
  void OnLButtonDown(UINT nFlags, CPoint p) override;
  void OnMouseMove(UINT nFlags, CPoint p) override;
  void OnLButtonUp(UINT nFlags, CPoint p) override;
  void OnDestroy() override;

 private:
  // The string under the point sounds when it is another than the last one.
  void AuditionAt(CPoint p);
  // Beside the grid on a fret row: asks for the fret of that row and moves
  // every fingered string by the difference.
  void AskBaseFret(int nRow);
  void Edited();

  ChordGridLayout m_layout;
  BOOL m_bHighlight[kStrings] = {};
  BOOL m_bSounding[kStrings] = {};
  BOOL m_bAuditioning = FALSE;
  int m_nAuditionString = -1;
};
