// The timing core loaded as the engine loads it, driven with a stepped clock
// and the capture device.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "ISeqCore.h"
#include "mme/MmDevices.h"
#include "mme/MmSystem.h"
#include "win32/Win32.h"

class CoreFixture : public ::testing::Test {
protected:
  static DWORD Callback(UINT msg, LONG* frame, LONG* ticks);
  // The engine's answer to message 1: the start moved up to a whole second
  // of time code (25 frames or 30), given as ticks at 240 ticks per second.
  static LONG s_fps;

  void SetUp() override;
  void TearDown() override;

  SeqOutputBuffer* Buf(int which);   // 0 A, 1 B
  // Appends a short-message event to a buffer.
  void Add(SeqOutputBuffer* b, LONG time, DWORD msg, WORD duration = 0, WORD track = 0, DWORD kind = SEQEV_SHORT);
  void Ready(SeqOutputBuffer* b, LONG start, LONG end);
  // Internal source at 120 ticks per quarter and 120 BPM, buffer A active.
  void StartInternal(LONG at = 0);
  void Run(DWORD ms);   // steps the clock 1 ms at a time
  std::vector<FmCapturedMidi> Take() { return FmCaptureTake(); }
  std::vector<SeqInputEntry> Ring();   // reads what the core has written

  CSteppedClock m_clock;
  HMODULE m_lib = nullptr;
  ISeqCore* m_core = nullptr;
  HANDLE m_play = nullptr, m_input = nullptr;
  HMIDIOUT m_cap = nullptr;
  DWORD m_t0 = 0;
};
