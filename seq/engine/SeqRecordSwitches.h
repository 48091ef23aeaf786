// Recording on and off around the transport, the auto-punch range, and the
// song settings the timing core must hear while the song plays (sync output,
// the remote-control trigger). The recorder itself plugs in through
// SeqRecorderHooks; until it does, takes are not kept.
#pragma once

#include "win32/Win32Types.h"

class CSeq;
class CStream;
struct SeqMidiOutOptions;
typedef struct HWND__* HWND;

constexpr UINT WM_SEQ_REMOTE = 0x8000 + 0x65;

// The recorder's side of the transport.
struct SeqRecorderHooks {
  BOOL (*pfnBegin)() = nullptr;                    // before a start; FALSE refuses it
  void (*pfnFinish)(CSeq*, LONG lNow, BOOL bKeep) = nullptr;
  void (*pfnNextTake)() = nullptr;                 // prepare the next take
  void (*pfnNextPass)(LONG lTick) = nullptr;       // start a new pass
  void (*pfnSetTrack)(int nTrack) = nullptr;
  void (*pfnEditBegins)() = nullptr;
  void (*pfnEditEnds)() = nullptr;
  CStream* (*pfnGetStream)(int nIndex) = nullptr;
};
void SeqSetRecorderHooks(const SeqRecorderHooks& hooks);
const SeqRecorderHooks& SeqGetRecorderHooks();

BOOL SeqStartRecording();
BOOL SeqStopRecording();
void SeqSetRecordTrack(int nTrack);
CStream* SeqGetRecordStream(int nIndex);

void SeqSetPunch(LONG lIn, LONG lOut);
void SeqClearPunch();
BOOL SeqGetPunch(LONG* plIn, LONG* plOut);

void SeqApplySyncOutput(const SeqMidiOutOptions& options);
// The song's settings of loop, input filter and sync to the core when the
// song is the play song (the song stores them first).
void SeqApplyLoop(CSeq* pSeq);
void SeqApplyInputFilter(CSeq* pSeq);
void SeqApplySyncSettings(CSeq* pSeq);

void SeqSetRemoteControl(HWND hWnd, int nKey);
void SeqClearRemoteControl();
BOOL SeqGetLastRemoteNote(int* pnKey);
