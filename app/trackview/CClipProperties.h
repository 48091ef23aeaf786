// Clip Properties: name, start and colour of the selected clips as one undo
// step. One class plays two parts: the object that gathers what the
// selected clips have in common and applies the dialog's answer, and the
// undo action of one clip, which swaps the clip's name, colour and start
// with the ones it keeps. A name and a colour live in a clip's events and
// so belong to its linked clips too; a start is the clip's own.
#pragma once

#include "CString.h"
#include "CUndoAction.h"
#include "IForEach.h"

class CStream;
class CTrkEvtSelection;
class CUndoComposite;
class CWnd;

class CClipProperties : public CUndoAction, public IForEachStream {
 public:
  enum { ModeFirst = 0, ModeFurther = 1, ModeApply = 2 };

  // The gathering object (no clip), or the undo action of one clip with the
  // values to give it.
  CClipProperties();
  CClipProperties(CStream* pClip, LPCSTR pszName, COLORREF nColor, LONG nStart);

  LPCSTR GetName() override;
  BOOL CanUndo() override { return m_nState == 1; }
  BOOL CanRedo() override { return m_nState == 2; }
  BOOL Undo() override;
  BOOL Redo() override;
  int OnStream(CTrkEvtSelection* pSel, CStream* pClip) override;

  // The command: gathers, asks (the Clip Properties dialog), applies as one
  // step in the document's undo history. FALSE when cancelled or nothing
  // is selected.
  static BOOL Run(CTrkEvtSelection* pSel, CWnd* pParent);
  // The colour a clip of the kind shows for -1.
  static COLORREF GetDefaultColor(BOOL bAudio);
  static COLORREF GetColorOrDefault(COLORREF nColor, BOOL bAudio);

  int m_nState = 0;
  int m_nMode = ModeFirst;
  CUndoComposite* m_pComposite = nullptr;
  CStream* m_pClip = nullptr;
  CString m_strName;
  COLORREF m_nColor = (COLORREF)-1;
  LONG m_nStart = 0;
  LONG m_nLength = 0;
  BOOL m_bAudio = FALSE;
  BOOL m_bApplyName = FALSE, m_bApplyStart = FALSE, m_bApplyColor = FALSE;
  BOOL m_bSingle = FALSE;
  BOOL m_bSameStart = FALSE;
  int m_nLinked = 0;

 private:
  // Swaps the clip's values with the kept ones and tells the views.
  void Swap();
};
