// The "Drag and Drop" options page (dialog 170): what to do with existing
// material (Blend, Replace, Slide), aligning a replace or slide to
// measures, splitting audio events, linked copies of whole clips, and
// whether to ask at every drop. Asked at a drop it sits just above and left
// of the pointer; at a move, or when notes are transposed, linked copies
// cannot be chosen; at a drop whose selection holds no audio, splitting
// cannot either.
#pragma once

#include "CGenPropertyPage.h"

class ISongDocument;
struct CDragDropOptions;

class CDragDropPropPage : public CGenPropertyPage {
  DECLARE_DYNCREATE(CDragDropPropPage)
 public:
  CDragDropPropPage();
  CDragDropPropPage(CDragDropOptions* pOptions, ISongDocument* pDoc, int nMode, BOOL bTransposing);

  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM w, LPARAM l) override;
  // Moves the sheet so that its bottom-right corner lies 10 pixels left of
  // and above the pointer, kept on the screen's left and top edges; only
  // when asked at a drop.
  void PlaceNearPointer(CWnd* pSheet);

  int m_nMode = 2;
  BOOL m_bTransposing = FALSE;
  ISongDocument* m_pDoc = nullptr;

 private:
  void EnableAlign();
  void Bind(CDragDropOptions* pOptions);
};
