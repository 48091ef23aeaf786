// Extras of this layer beyond the multimedia calls: finding devices by name,
// the virtual devices' test hooks and waiting for the timer thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "MmSystem.h"

// Names of the virtual devices, always present.
constexpr const char* kMmLoopbackName = "Fretmora Loopback";   // output and input: a cable
constexpr const char* kMmCaptureName = "Fretmora Capture";     // output: records what it is sent
constexpr const char* kMmSynthName = "Fretmora Synth";         // output: the General MIDI software synthesizer

// Device id of the device of that name, or -1.
int FmMidiFindOutDevice(const char* name);
int FmMidiFindInDevice(const char* name);

// One message that reached the capture device.
struct FmCapturedMidi {
  uint64_t nanos;              // monotonic clock when it was sent
  DWORD timeMs;                // timeGetTime when it was sent
  DWORD msg;                   // packed short message; 0 for system-exclusive data
  std::vector<BYTE> sysex;     // the bytes of a long message
};

std::vector<FmCapturedMidi> FmCaptureTake();   // everything recorded so far; clears the record
size_t FmCaptureCount();
// Makes room for n messages in the record, so that recording them allocates
// nothing in the sending thread (a benchmark's timing is not the allocator's).
void FmCaptureReserve(size_t n);
// Waits (real time) until at least n messages are recorded; false on timeout.
bool FmCaptureWait(size_t n, DWORD timeoutMs);
// While held, long messages sent to the capture device stay in the device
// (MHDR_DONE clear) until released or the device is reset.
void FmCaptureHoldLong(bool hold);
void FmCaptureReleaseLong();

// Waits until the timer thread has run every callback due at the current time
// of the monotonic clock. A stepped clock's Advance already does this.
void FmTimerWaitIdle();
// Under a stepped clock the timer thread treats each deadline as reached this
// many nanoseconds after it, as a real thread wakes late (0 by default).
void FmTimerSetSteppedLatency(uint64_t nanos);
// Starts the timer thread if need be: whether it runs at real-time priority
// (when not, win32/Win32Realtime.h's FmRealtimeText says what to do).
bool FmTimerRealtime();
// Timers set and not yet killed (one-shot timers count until they have run).
size_t FmTimerCount();
// Whether the calling thread is in a device's real-time part now (the JACK
// process callback; the ALSA wave loop outside its calls into alsa-lib): a
// test that replaces the allocator and the mutex calls counts what this
// layer does there, which must be nothing.
bool FmInRealtimeSection();
// MIDI output and input handles open now, of every device.
size_t FmMidiOpenHandleCount();

// JACK: the server's sample rate (0 without a server), the full name of a
// JACK device's own port (empty when the id is not one of JACK's), and
// connecting two ports by full name.
DWORD FmJackSampleRate();
std::string FmJackOutPortName(UINT id);
std::string FmJackInPortName(UINT id);
bool FmJackConnect(const std::string& from, const std::string& to);
// Missed cycles (xruns) the server reported since the client joined it.
unsigned FmJackXrunCount();
// Cycles our client began more than a period late by the server's clock.
unsigned FmJackLateCycleCount();
// Absolute frames (the server's frame counter): where each message sent to a
// JACK output was placed, and where each message that reached a JACK input
// was received; each call hands over what was recorded since the last.
std::vector<uint64_t> FmJackTakeOutFrames(UINT id);
std::vector<uint64_t> FmJackTakeInFrames(UINT id);

// The software synthesizer's settings, read from the [Synth] section of
// VNXSEQ.INI at each open of the device: SoundFont= (default: Debian's
// General MIDI alternative), Audio= auto (JACK when a server runs, else
// ALSA), jack, alsa, file (a 16-bit wave file at File=, written whole at
// close) or none; Gain=, SampleRate=, Polyphony=, Reverb=, Chorus= (0/1).
struct FmSynthSettings {
  std::string soundFont = "/usr/share/sounds/sf2/default-GM.sf2";
  std::string audio = "auto";
  std::string file;
  double gain = 0.2;
  int sampleRate = 44100;
  int polyphony = 256;
  bool reverb = true, chorus = true;
};
FmSynthSettings FmSynthReadSettings();
// Messages the open synthesizer holds for times it has not rendered yet (a
// benchmark that steps the clock waits on this; the queue holds 1024).
size_t FmSynthQueued();
// Why the synthesizer last failed to open (empty when it never did).
std::string FmSynthLastError();

// The synthesizer's SoundFont banks (MIDI banks 1 to 127 beside the General
// MIDI SoundFont), kept across opens of the device. Results: 0 or one of these.
constexpr int kFmBankInvalid = 106;            // bank outside 1..127
constexpr int kFmBankBadPath = 107;            // not a readable regular file, or not a SoundFont
constexpr int kFmBankInUse = 202;              // the banks are open already
constexpr int kFmBankNoMemory = 203;
constexpr int kFmBankNoSoundFontMemory = 205;  // the open synthesizer refused the file
int FmSynthBankOpen();
void FmSynthBankClose();
int FmSynthBankLoad(int bank, const std::string& path);
bool FmSynthBankInUse(int bank);
void FmSynthBankClear(int bank);
// Name of the preset of a loaded bank ("" when none).
std::string FmSynthBankPresetName(int bank, int preset);
