// Bringing a video file into a song and taking it out again, each one undo
// step: the file dialog, the question before a loaded clip is replaced, the
// clip, and the file's sound as audio clips on the current track and the
// next ones.
#pragma once

#include "win32/Win32Types.h"

class CTarvelinDoc;
class CUndoComposite;
class CWnd;

// TRUE when the song changed.
BOOL ImportVideoFile(CTarvelinDoc* pDoc, CWnd* pParent);
// Removes the clip (the active one) as an action of the composite, or its
// own step of the history without one. FALSE (nothing recorded) on failure.
BOOL DeleteVideoClip(CTarvelinDoc* pDoc, CUndoComposite* pComposite, int nClip);
// Insert > Video File runs ImportVideoFile.
void InstallVideoCommands();
