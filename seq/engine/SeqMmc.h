// MIDI Machine Control: the engine drives a tape machine or another time
// code master that its song follows (clock source SMPTE with the song's
// option to send MMC): set-up as system master, locate with pre-roll,
// deferred play, stop, and punch in and out (events programmed into the
// machine, or record strobe and exit sent while playing). Every call does
// nothing unless the song has SMPTE clock and MMC on. Runs on the user
// interface thread; a send waits for the options' gap since the last one.
#pragma once

#include <vector>

#include "win32/Win32Types.h"

class CSeq;
class CMmcMessage;

BOOL SeqMmcIsOn(CSeq* pSeq);
// Once per process: MMC RESET.
void SeqMmcReset(CSeq* pSeq);
void SeqMmcSetup(CSeq* pSeq);
void SeqMmcLocate(CSeq* pSeq, LONG lTick);
void SeqMmcPlay(CSeq* pSeq);
void SeqMmcStop(CSeq* pSeq);
void SeqMmcPunchEvents(CSeq* pSeq, LONG lIn, LONG lOut);
void SeqMmcRecord(CSeq* pSeq, BOOL bStrobe, BOOL bForce);
// The transport's poll: record strobe and exit at the punch points when
// the machine does not punch by itself.
void SeqMmcPoll(CSeq* pSeq);
// Appends F7 and sends to the options' port (every MIDI output port for -1).
void SeqMmcSend(CMmcMessage& msg);

// The options as read on the first message; Reload reads them again.
struct SeqMmcOptions {
  int nDelayMsecs;
  int nPreRoll;  // tenths of a second
  int nPort;     // -1: every MIDI output port
  BOOL bUseEvent;
};
const SeqMmcOptions& SeqMmcGetOptions();
void SeqMmcReloadOptions();
// Where sent messages go instead of the ports (tests); null: the ports.
typedef void (*SeqMmcSink)(int nPort, const BYTE* pData, int nSize);
void SeqMmcSetSink(SeqMmcSink pfn);
// Forgets the reset and strobe state (tests).
void SeqMmcResetState();
