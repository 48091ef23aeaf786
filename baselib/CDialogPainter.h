// The painted look of the program's dialogs, as a hook on the dialog's
// window: a face-coloured client area with a shaded strip along the bottom,
// and section headings (a text label beside an etched line, both with id
// 0xFFFF) turned into shaded bars. Property pages get only their headings;
// tool windows only their background.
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

private:
  void MakeHeadings();
  BOOL IsPage() const;
};
