// Global Options: the program-wide settings (General, MIDI, Folders, and
// the drag-and-drop page when its part registered it). Values are read from
// where they live when the sheet opens and written back on OK, each only
// when it changed, with its registry value at the same moment.
#pragma once

#include <functional>

class CFrameWnd;

// nStartPage -1 opens the page remembered from the last close and remembers
// the active one again. applyToolTips re-applies the tooltip switch to the
// frame's bars.
void ShowGlobalOptions(CFrameWnd* pFrame, int nStartPage, std::function<void()> applyToolTips = {});
int GetRememberedGlobalOptionsPage();
