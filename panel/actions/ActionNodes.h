// What actions ask of the panel that holds them: the song, the program's
// services behind the panel (scripts, bindings, track notifications, the
// transport) and whether the panel is live and trusted. The panel document
// defines them; an action without a panel asks nothing and gets nothing.
#pragma once

#include "win32/Win32Types.h"

class CPanel;
class CSeq;

CSeq* PanelGetSong(CPanel* panel);
// FALSE while the panel is being read or built: nothing fires then.
BOOL PanelIsLive(CPanel* panel);
// TRUE when the panel has a host to run things through.
BOOL PanelHasHost(CPanel* panel);
// Runs a KSL program for the panel (after the panel's one question, for a
// panel that came from outside); with a name, *value goes in as that
// alias's value and comes back as the program left it. 0 when it did not
// run.
int PanelRunProgram(CPanel* panel, const char* program, const char* name, int* value);
// Runs the command bound to the code (after the same question); 0 when it
// did not run.
int PanelRunBindingCode(CPanel* panel, DWORD binding);
// TRUE when the panel may run what a file or paste brought (MCI strings).
BOOL PanelAllowsCommands(CPanel* panel);
void PanelTrackChanged(CPanel* panel, int trackIndex);
void PanelSongModified(CPanel* panel);
// TRUE while the transport plays or records.
BOOL PanelTransportRuns(CPanel* panel);
