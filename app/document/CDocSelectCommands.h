// The song document's Edit > Select commands: they change the current
// selection directly (no command object, nothing enters the undo history),
// tell every view that the range changed and record themselves for KSL.
#pragma once

#include "win32/Win32Types.h"

class CTarvelinDoc;

class CDocSelectCommands {
 public:
  static void Install(CTarvelinDoc* pDoc);

  static void SelectAll(CTarvelinDoc* pDoc);
  static void SelectNone(CTarvelinDoc* pDoc);
  static void SelectByTime(CTarvelinDoc* pDoc);
  static void FromNow(CTarvelinDoc* pDoc);
  static void ThruNow(CTarvelinDoc* pDoc);
  static void FromStart(CTarvelinDoc* pDoc);
  static void ThruEnd(CTarvelinDoc* pDoc);
  // The loop region (bPunch FALSE) or the punch region.
  static void SelectRegion(CTarvelinDoc* pDoc, BOOL bPunch);
  static void SelectSiblings(CTarvelinDoc* pDoc);
  // Edit > Select > By Filter through its sheet; TRUE on OK.
  static BOOL RunSelectByFilter(CTarvelinDoc* pDoc);
  // Whether a clip of a selected track lies wholly inside From..Thru.
  static BOOL HasWholeClips(CTarvelinDoc* pDoc);

 private:
  // Sets the range (after the active view's tracks were taken over, when
  // asked) and tells every view.
  static void SetRange(CTarvelinDoc* pDoc, LONG nFrom, LONG nThru, BOOL bTakeOverTracks);
};
