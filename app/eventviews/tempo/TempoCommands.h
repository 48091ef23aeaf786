// The dialog-driven tempo edits: one tempo inserted or changed through the
// Tempo dialog, a series of tempos over a time range, and the audio-stretch
// steps that tempo edits call when their Stretch Audio choice is on (no
// audio is stretched in this program: both steps change nothing).
#pragma once

#include "win32/Win32Types.h"

class CSeq;
class CTarvelinDoc;
class CTempoMap;

// Insert > Tempo Change (insert 0), and the tempo list's Insert Tempo (1)
// and Tempo Properties (0). Each change is one undo step.
void RunTempoCommand(CTarvelinDoc* pDoc, BOOL bInsert);
// Insert > Series of Tempos.
void RunSeriesOfTemposCommand(CTarvelinDoc* pDoc);
// Tempos from nBegin toward nEnd by nStep (hundredths of a BPM) spread over
// the ticks nFrom..nThru, the end tempo from nThru + 1 on; every other
// change in the range goes. One "Draw Tempos" undo step; FALSE when nothing
// was committed (the map is then as it was).
BOOL InsertSeriesOfTempos(CTarvelinDoc* pDoc, LONG nFrom, LONG nThru, int nBegin, int nEnd, int nStep);

BOOL StretchAudioToTempoMap(CTarvelinDoc* pDoc, CTempoMap* pOld, CTempoMap* pNew);
BOOL StretchAudioForFitToTime(CTempoMap* pOld, CTempoMap* pNew, CSeq* pSeq);

// The registry value that keeps the Tempo dialog's Stretch Audio choice.
constexpr const char* kInsertTempoAudioStretch = "InsertTempoAudioStretch";

// Installs the Insert menu's tempo commands (the document's hooks).
void InstallTempoCommands();
