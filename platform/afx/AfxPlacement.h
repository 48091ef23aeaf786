// A dialog or property sheet that places itself before its modal run
// (beside the pointer, say) asks to stay there: the run then does not
// centre it over its owner.
#pragma once

typedef struct HWND__* HWND;

void AfxKeepPlacement(HWND hWnd);
