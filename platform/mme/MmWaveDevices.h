// Extras of the wave-device layer beyond the multimedia calls: the virtual
// wave devices and their test hooks.
//
// Virtual devices are always present and listed first. Each virtual card
// has one output and one input (either may be left out). An output plays
// into memory (kept up to a bound, the newest bytes dropped beyond it) or,
// when the card names one, into a wave file; an input records what a test
// fed it, or a wave file, or silence. Frames move with the monotonic clock:
// under a stepped clock CSteppedClock::Advance returns after every callback
// that the frames it moved caused (for an event callback, after the thread
// waiting on the event has taken it and waits again); under the real clock a
// thread of this layer moves them every 2 ms.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "MmWave.h"

struct FmWaveVirtualCard {
  std::string name = "Fretmora Virtual Wave";
  bool hasOut = true, hasIn = true;
  // Identity in the capabilities: 0 means made from the name.
  WORD mid = 0, pid = 0;
  DWORD version = 0;
  DWORD outSupport = WAVECAPS_VOLUME | WAVECAPS_LRVOLUME | WAVECAPS_SAMPLEACCURATE;
  // Formats the card refuses (open and query give WAVERR_BADFORMAT): a rate,
  // channel count or bit depth listed here, or mono-only / PCM-only rules.
  std::vector<DWORD> refusedRates;
  std::vector<WORD> refusedBits;
  bool monoOnly = false;
  bool stereoOnly = false;
  bool allocated = false;     // every open gives MMSYSERR_ALLOCATED (query-open still works)
  bool halfDuplex = false;    // the input can not open while the output is open, and the reverse
  DWORD dmaBytes = 0;         // frames move in chunks of this many bytes (0: frame by frame)
  DWORD outputDelay = 0;      // frames the output position lags behind what was taken
  int clockPpm = 0;           // the card's clock runs this many millionths fast (negative: slow)
  bool completeWhilePaused = false;   // a faulty card: buffers complete although paused
  bool neverComplete = false;         // a stuck card: no buffer ever completes
  // Bytes an output takes from its queue ahead of the clock while it runs
  // (a DMA ring: a buffer completes that long before its frames are heard);
  // its position still follows the clock.
  DWORD ringBytes = 0;
  std::string outFile, inFile;        // plain names in the settings folder; empty: memory
};

// The cards present at start: two, "Fretmora Virtual Wave 1" and "... 2".
std::vector<FmWaveVirtualCard> FmWaveDefaultVirtualCards();
// Replaces the virtual cards.
// Only while no wave handle is open; the device list is made again.
bool FmWaveSetVirtualCards(const std::vector<FmWaveVirtualCard>& cards);
std::vector<FmWaveVirtualCard> FmWaveVirtualCards();
// Device ids of a virtual card's output and input (-1 when it has none).
int FmWaveVirtualOutId(size_t card);
int FmWaveVirtualInId(size_t card);

// Bytes the virtual output of that card has played since the last take
// (at most kFmWaveCaptureLimit are kept).
constexpr size_t kFmWaveCaptureLimit = 64u << 20;
std::vector<BYTE> FmWaveTakeOutput(size_t card);
// Bytes the virtual input of that card records next (after them, silence).
void FmWaveFeedInput(size_t card, const std::vector<BYTE>& bytes);

// Device id of the wave device of that full name, or -1.
int FmWaveFindOutDevice(const std::string& name);
int FmWaveFindInDevice(const std::string& name);

// Wave devices on the JACK server (when one runs and the process joins it):
// after the virtual ones, an output and an input at the server's rate, a
// port of the client "Fretmora" for each channel of the open format.
constexpr const char* kFmWaveJackOutName = "JACK Wave Out";
constexpr const char* kFmWaveJackInName = "JACK Wave In";
// Full JACK name of a channel's port ("Fretmora:wave_out_1"); empty without a server.
std::string FmWaveJackPortName(bool output, unsigned channel);

// Wave devices on ALSA, after those: each card's PCMs (as "plughw") and the
// PCMs the configuration offers by hint, "ALSA <name>", each that opens
// when the list is made ("null" is left out: it has no clock). The period
// of the handles opened next, in bytes (0: 1024 frames); the buffer is two.
void FmWaveSetAlsaPeriodBytes(DWORD bytes);

// Wave handles open now, of every device.
size_t FmWaveOpenHandleCount();
// Buffers played while nothing was queued (silence), and missed device
// periods, of every device since the process began.
unsigned FmWaveUnderrunCount();
unsigned FmWaveXrunCount();
