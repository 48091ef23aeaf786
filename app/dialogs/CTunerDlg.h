// The "Chromatic Tuner" dialog: the meter face with its needle marks, the
// flat, sharp and in-tune lights, the note's name and a 16-light input
// meter, redrawn by a 50 ms timer from the capture's readout. "Reset"
// restarts the capture; a move of the dialog restarts it five ticks later.
#pragma once

#include "CDialog.h"
#include "CMaskedBitmap.h"

class CTarvelinDoc;

class CTunerDlg : public CDialog {
 public:
  explicit CTunerDlg(CTarvelinDoc* pDoc, CWnd* pParent = nullptr);
  ~CTunerDlg() override;

  BOOL OnInitDialog() override;
  void OnDestroy() override;
  void OnTimer(UINT_PTR nId) override;
  void OnMove(int x, int y) override;
  void OnDrawItem(int nId, LPDRAWITEMSTRUCT pDis) override;

  void StartCapture();
  void StopCapture();
  // One tick of the display (what the timer does when no restart waits):
  // the needle's next value, then a repaint.
  void UpdateDisplay();
  // The whole display: face, level, needle marks, lights and note.
  void Paint(CDC* pDC);

  static constexpr UINT_PTR kTimerId = 1;
  static constexpr UINT kTimerMs = 50;
  static constexpr int kRestartTicks = 5;
  static constexpr int kDisplayWidth = 308;

  CTarvelinDoc* m_pDoc;
  COLORREF m_crNote = RGB(255, 0, 0), m_crNoteBack = RGB(0, 0, 0), m_crNeedle = RGB(255, 255, 0);
  COLORREF m_crGreen = RGB(0, 255, 0), m_crYellow = RGB(255, 255, 0), m_crRed = RGB(255, 0, 0);
  BOOL m_bCapturing = FALSE;
  int m_nRestart = 0;
  UINT_PTR m_nTimer = 0;
  int m_nDrawnCents = 100;  // no reading equals it
  int m_nDrawnNote = 0;
  CString m_strCaption;

 private:
  void DrawFace(CDC* pDC);
  void DrawMark(CDC* pDC, int nCents);
  void DrawLevel(CDC* pDC);
  void DrawNote(CDC* pDC, int nNote);
  CMaskedBitmap m_face, m_flat, m_sharp, m_inTune;
};

// Tools > Tuner: the dialog on the song, modal.
void RunTunerDialog(CTarvelinDoc* pDoc);
void InstallTunerDialog();
