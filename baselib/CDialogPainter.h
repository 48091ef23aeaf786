// The painted look of the program's dialogs, as a hook on the dialog's
// window: a caption shaded from the highlight into the caption colour with
// its own close button, drawn by the dialog on a frame of its own (the
// window system moves the dialog by that caption), a face-coloured client
// area with a shaded strip along the bottom, and section headings (a text
// label beside an etched line, both with id 0xFFFF) turned into shaded
// bars. Property pages get only their headings; tool windows keep the window
// system's caption and get only their background.
#pragma once

#include "CSubclassWnd.h"

class CDialogPainter : public CSubclassWnd {
public:
  CDialogPainter() = default;
  ~CDialogPainter() override;

  void Attach(CWnd* dialog);
  LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;

  // Fills the background: the face colour, the bottom 10 pixels shaded from
  // the face into the shadow colour (a plain face fill without gradients).
  static void PaintBackground(CWnd* wnd, CDC* dc);

  CWnd* m_pDlg = nullptr;
  BOOL m_bTracking = FALSE;
  BOOL m_bPressed = FALSE;
  BOOL m_bToolWindow = FALSE;

  // The close button's rectangle, in screen coordinates.
  CRect CloseButtonRect() const;

private:
  void MakeHeadings();
  BOOL IsPage() const;
  void PaintFrame();
  void DrawCloseButton(BOOL pressed);
};
