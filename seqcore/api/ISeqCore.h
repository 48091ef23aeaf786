// The timing core's one interface object, reached through the library's one
// export SeqCoreGetObject. The core serves one client at a time; every
// operation that needs the client does nothing and answers 0 while none is
// open. The operations' order is the interface's contract.
#pragma once

#include "CAudCoreAdvise.h"
#include "CAudTimeAdvise.h"
#include "CAudTimeMaster.h"
#include "SeqCoreShared.h"
#include "mme/MmSystem.h"
#include "win32/Win32Types.h"

typedef struct HWND__* HWND;

// The engine's callback: (message, pointer, pointer). The core sends message 1
// with a start frame and a start time in ticks, which the engine rounds up to
// its next sixteenth note and writes back.
typedef DWORD (*SEQCORECALLBACK)(UINT msg, LONG* p1, LONG* p2);
constexpr UINT SEQCB_SYNCSTART = 1;

// Which queue a count of dropped input belongs to (GetInputDropCount).
constexpr int SEQDROP_INPUT_RING = 0;
constexpr int SEQDROP_RAW_QUEUE = 1;
constexpr int SEQDROP_SYSEX_RING = 2;

class ISeqCore {
public:
  // One client at a time; the two auto-reset events are set when a play-out
  // buffer should be filled (and at a loop jump) and when the input ring got
  // an entry.
  virtual BOOL Open(SEQCORECALLBACK callback, HANDLE playEvent, HANDLE inputEvent) = 0;
  virtual BOOL Close() = 0;
  virtual SeqBufferControl* GetOutputBuffers() = 0;
  virtual SeqInputRing* GetInputRing() = 0;
  // The device operations need no client; device ids are taken as 16 bits
  // (0xFFFF: the mapper).
  virtual MMRESULT OpenMidiOut(HMIDIOUT* out, UINT id) = 0;
  virtual MMRESULT CloseMidiOut(HMIDIOUT h) = 0;
  virtual MMRESULT PrepareMidiOutHeader(HMIDIOUT h, MIDIHDR* hdr, UINT size) = 0;
  virtual MMRESULT UnprepareMidiOutHeader(HMIDIOUT h, MIDIHDR* hdr, UINT size) = 0;
  virtual MMRESULT SendShortMsg(HMIDIOUT h, DWORD msg) = 0;
  virtual MMRESULT SendShortMsgData1(HMIDIOUT h, DWORD msg, BYTE data1) = 0;
  virtual MMRESULT SendShortMsgBytes(HMIDIOUT h, DWORD status, BYTE data1, BYTE data2) = 0;
  virtual MMRESULT SendLongMsg(HMIDIOUT h, MIDIHDR* hdr, UINT size) = 0;
  virtual MMRESULT ResetMidiOut(HMIDIOUT h) = 0;
  virtual MMRESULT CachePatches(HMIDIOUT h, UINT bank, WORD* patches, UINT flags) = 0;
  virtual MMRESULT CacheDrumPatches(HMIDIOUT h, UINT patch, WORD* keys, UINT flags) = 0;
  virtual MMRESULT GetMidiOutId(HMIDIOUT h, UINT* id) = 0;
  virtual MMRESULT OpenMidiIn(HMIDIIN* in, UINT id) = 0;
  virtual MMRESULT CloseMidiIn(HMIDIIN h) = 0;
  virtual MMRESULT StartMidiIn(HMIDIIN h) = 0;
  virtual MMRESULT StopMidiIn(HMIDIIN h) = 0;
  virtual MMRESULT GetMidiInId(HMIDIIN h, UINT* id) = 0;
  // Bit 0: input within the window; bit 1: output within it.
  virtual WORD GetMidiActivity(DWORD windowMs) = 0;
  // 0 internal, 1 MIDI clock, 2 MIDI time code, 3 audio; the previous source
  // is closed. An external source: Locate, Start, then poll TakeSyncStartTime
  // (locate there and ConfirmSyncStart), IsSyncLocked and IsSyncStopped.
  // A source opens at 120 ticks per quarter and 100 BPM: set the timebase and
  // tempo after selecting it.
  virtual BOOL SelectSyncSource(int kind, const SeqSyncSettings* settings) = 0;
  virtual BOOL Locate(LONG ticks) = 0;
  virtual BOOL Start(LONG ticks) = 0;
  virtual BOOL Stop() = 0;
  virtual void ConfirmSyncStart() = 0;
  virtual BOOL TakeSyncStartTime(LONG* ticks) = 0;
  virtual BOOL IsSyncLocked() = 0;
  virtual BOOL IsSyncStopped() = 0;
  virtual DWORD GetSyncPosition() = 0;
  virtual BOOL IsOutputDrained() = 0;
  virtual void EnableInput(BOOL on) = 0;
  // Track records (0-255) are made on first use; events of a track without
  // one are not played. Locate clears mute and the offsets.
  virtual void* SetTrackState(int track, BOOL mute, int keyOffset, int velocityOffset) = 0;
  // Filters: add or remove a number for a channel (-1: every channel).
  virtual void SetNoteFilter(int track, BOOL add, int channel, int key) = 0;
  virtual void SetKeyAftertouchFilter(int track, BOOL add, int channel, int key) = 0;
  virtual void SetControllerFilter(int track, BOOL add, int channel, int controller) = 0;
  virtual void SetRpnFilter(int track, BOOL add, int channel, int parameter) = 0;
  virtual void SetNrpnFilter(int track, BOOL add, int channel, int parameter) = 0;
  virtual void SetPitchWheelFilter(int track, BOOL add, int channel) = 0;
  virtual void SetChannelAftertouchFilter(int track, BOOL add, int channel) = 0;
  virtual void SetTempo(DWORD hundredthsBpm) = 0;
  virtual void SetRateScale(DWORD rate) = 0;
  virtual void SetTimebase(DWORD ppq) = 0;
  // The clock count (not ticks) at which the source starts the clock.
  virtual void SetStartClock(DWORD count) = 0;
  virtual void SetBeatsPerMeasure(DWORD beats) = 0;
  virtual void SetClocksPerBeat(DWORD clocks) = 0;
  virtual void StartMetronome(DWORD startCount, const SeqMetronomeSettings* settings) = 0;
  virtual void StopMetronome() = 0;
  // Counted down by song ticks while the source is not running.
  virtual void SetCountIn(LONG ticks) = 0;
  virtual LONG GetCountIn() = 0;
  virtual DWORD GetClockCount() = 0;
  virtual DWORD GetClockPeriod() = 0;
  virtual DWORD GetTimebase() = 0;
  virtual void EnableAudioStartAdvise(BOOL on) = 0;
  virtual CAudTimeMaster* GetTimeMaster() = 0;
  virtual CAudTimeAdvise* GetAudioTimeAdvise() = 0;
  virtual void SetAudioSampleRate(DWORD rate) = 0;
  virtual void SetAudioCoreAdvise(CAudCoreAdvise* advise) = 0;
  virtual void PauseClock() = 0;
  virtual void CorrectClock(DWORD count) = 0;
  virtual void SetClockCount(DWORD count) = 0;
  virtual void ShiftClockCount(DWORD count) = 0;
  virtual void SetClockThreshold(DWORD count) = 0;
  virtual void RunClock() = 0;
  virtual void SetSyncOutput(BOOL on, BOOL alwaysStart, HMIDIOUT out) = 0;
  virtual void SetInputFilter(DWORD kinds, DWORD channels) = 0;
  virtual void SetEcho(int mode, HMIDIOUT out, int channel, int keyOffset, int velocityOffset, HMIDIOUT localOn,
                       int excludedChannel) = 0;
  virtual void SetLoop(BOOL on, LONG start, LONG end) = 0;
  virtual void SetRemoteControl(HWND window, UINT message, int trigger) = 0;
  virtual void ClearRemoteControl() = 0;
  virtual BOOL GetLastNote(int* key) = 0;
  virtual BOOL OpenSysxInput(int buffers) = 0;
  virtual int AddSysxInputBuffers(int count, HMIDIIN h, DWORD size) = 0;
  virtual MMRESULT ResetSysxInput(HMIDIIN h) = 0;
  virtual BOOL GetSysxInput(BYTE* dest, WORD* length, BOOL requeue) = 0;
  virtual BOOL IsSysxInputEmpty() = 0;
  virtual void CloseSysxInput() = 0;
  // Waits until the device has the data (at most 5 s); FALSE when it did not
  // get there in time; the core then keeps the block until the device lets go.
  virtual BOOL SendSysx(HMIDIOUT h, const BYTE* data, DWORD length) = 0;
  virtual BOOL OpenSysxOutput(int ports, int buffers) = 0;
  virtual int AddSysxOutputBuffers(int count, HMIDIOUT h, DWORD size) = 0;
  virtual void CloseSysxOutput() = 0;
  // Every address from GetOutputBuffers, GetInputRing and the control block
  // goes through here: the control block's 32-bit buffer handles become the
  // buffers' addresses, anything else comes back unchanged.
  virtual void* MapPointer(DWORD_PTR address, DWORD size, BOOL flag) = 0;
  // Events whose time field is a delay in ms; 512 places, the rest dropped.
  virtual void QueueDelayedOutput(int count, const SeqOutputEvent* events) = 0;
  // Added after the first 84: how many incoming messages a full queue has
  // dropped since the client opened (SEQDROP_...).
  virtual DWORD GetInputDropCount(int queue) = 0;

protected:
  ~ISeqCore() = default;
};

// The library's export.
typedef ISeqCore* (*SEQCOREGETOBJECT)();
#define SEQCORE_EXPORT_NAME "SeqCoreGetObject"
