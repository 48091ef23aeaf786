// The drag-and-drop options: one record for the whole program, kept under
// the settings key "DragDrop", bound to the options page and asked at a
// drop while "AskEveryTime" is on. How dropped material treats what is
// already there (as Paste's Existing), whether audio events are split at the
// range's edges, whether a replace or slide aligns to whole measures, and
// whether copies of whole clips become linked clips.
#pragma once

#include "CPropPlain.h"

class ISongDocument;

struct CDragDropOptions {
  CPropEnum m_DropBehavior{0, 0, 2};
  CPropBool m_SplitAudio{TRUE};
  CPropBool m_MeasureAlign{FALSE};
  CPropBool m_AskEveryTime{TRUE};
  CPropBool m_LinkedClipsWhenPossible{FALSE};
  // LinkedClipsWhenPossible as last loaded: a page that had that choice
  // disabled saves it back unchanged.
  BOOL m_bKeptLinked = FALSE;
  BOOL m_bLoaded = FALSE;  // loaded since the program started
};

CDragDropOptions& DragDropOptions();
// The settings key, under the program's root.
inline constexpr char kDragDropKey[] = "DragDrop";

// The page's modes: asked at the drop of a move, of a copy, opened from
// the menu.
enum { kDragDropAskMove = 0, kDragDropAskCopy = 1, kDragDropFromMenu = 2 };

void LoadDragDropOptions();
// In the menu's mode, or at a copy whose notes are not transposed, all five
// values as they are; otherwise LinkedClipsWhenPossible as it was loaded.
void SaveDragDropOptions(int nMode, BOOL bTransposing);
// The options sheet with the page alone (loaded first, saved on OK); TRUE
// on OK. pDoc: the document whose selection the page looks at (may be null).
BOOL ShowDragDropOptions(ISongDocument* pDoc, int nMode, BOOL bTransposing);

// Tools > Drag & Drop Options (the clips pane's menu): the sheet from the
// menu, through the document's hook.
void InstallDragDropOptions();
