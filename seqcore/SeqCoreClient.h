// The client record: everything the core keeps for the one open client.
#pragma once

#include "CRelaxed.h"
#include "CSeqClock.h"
#include "CSeqInput.h"
#include "CSeqMetronome.h"
#include "CSeqPlayer.h"
#include "CSyncSource.h"
#include "ISeqCore.h"

struct SeqCoreClient {
  explicit SeqCoreClient(SEQCORECALLBACK cb, HANDLE play, HANDLE input)
      : callback(cb), playEvent(play), inputEvent(input), clock(this), player(this), input(this),
        internal(this), midiClock(this), timeCode(this), audio(this) {}

  DWORD state = 1;
  SEQCORECALLBACK callback;
  HANDLE playEvent;
  HANDLE inputEvent;
  CSeqClock clock;
  CSeqPlayer player;
  CSeqInput input;
  CSeqMetronome metronome;

  // Sync output.
  // MIDI clock output: set by the client, read by the timer callback.
  CRelaxed<BOOL> syncOn = 0;
  CRelaxed<BOOL> syncAlwaysStart = 0;
  CRelaxed<HMIDIOUT> syncOut = nullptr;

  CInternalSource internal;
  CMidiClockSource midiClock;
  CTimeCodeSource timeCode;
  CAudioSource audio;

  CSyncSource* Source() const { return player.m_source; }
};

// Library-wide settings of VNXSEQ.INI, section Options.
constexpr const char* kSeqIniFile = "VNXSEQ.INI";
constexpr const char* kSeqIniSection = "Options";
