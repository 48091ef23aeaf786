// The library's one ISeqCore object: the open client and the operations.
#pragma once

#include "ISeqCore.h"

// Named but not defined in this header: the class holds just a pointer to it, so users of the
// header do not need the client's definition.
struct SeqCoreClient;

class CSeqCore final : public ISeqCore {
public:
  BOOL Open(SEQCORECALLBACK callback, HANDLE playEvent, HANDLE inputEvent) override;
  BOOL Close() override;
  SeqBufferControl* GetOutputBuffers() override;
  SeqInputRing* GetInputRing() override;
  MMRESULT OpenMidiOut(HMIDIOUT* out, UINT id) override;
  MMRESULT CloseMidiOut(HMIDIOUT h) override;
  MMRESULT PrepareMidiOutHeader(HMIDIOUT h, MIDIHDR* hdr, UINT size) override;
  MMRESULT UnprepareMidiOutHeader(HMIDIOUT h, MIDIHDR* hdr, UINT size) override;
  MMRESULT SendShortMsg(HMIDIOUT h, DWORD msg) override;
  MMRESULT SendShortMsgData1(HMIDIOUT h, DWORD msg, BYTE data1) override;
  MMRESULT SendShortMsgBytes(HMIDIOUT h, DWORD status, BYTE data1, BYTE data2) override;
  MMRESULT SendLongMsg(HMIDIOUT h, MIDIHDR* hdr, UINT size) override;
  MMRESULT ResetMidiOut(HMIDIOUT h) override;
  MMRESULT CachePatches(HMIDIOUT h, UINT bank, WORD* patches, UINT flags) override;
  MMRESULT CacheDrumPatches(HMIDIOUT h, UINT patch, WORD* keys, UINT flags) override;
  MMRESULT GetMidiOutId(HMIDIOUT h, UINT* id) override;
  MMRESULT OpenMidiIn(HMIDIIN* in, UINT id) override;
  MMRESULT CloseMidiIn(HMIDIIN h) override;
  MMRESULT StartMidiIn(HMIDIIN h) override;
  MMRESULT StopMidiIn(HMIDIIN h) override;
  MMRESULT GetMidiInId(HMIDIIN h, UINT* id) override;
  WORD GetMidiActivity(DWORD windowMs) override;
  BOOL SelectSyncSource(int kind, const SeqSyncSettings* settings) override;
  // CSeqPlayer::Locate returns 0 when there is no sync source; otherwise it also clears the mute,
  // key offset and velocity offset of the tracks.
  BOOL Locate(LONG ticks) override;
  BOOL Start(LONG ticks) override;
  BOOL Stop() override;
  void ConfirmSyncStart() override;
  BOOL TakeSyncStartTime(LONG* ticks) override;
  BOOL IsSyncLocked() override;
  BOOL IsSyncStopped() override;
  DWORD GetSyncPosition() override;
  BOOL IsOutputDrained() override;
  void EnableInput(BOOL on) override;
  // CSeqPlayer::Locate sets these three values back to 0, so they have to be given again after it.
  void* SetTrackState(int track, BOOL mute, int keyOffset, int velocityOffset) override;
  void SetNoteFilter(int track, BOOL add, int channel, int key) override;
  void SetKeyAftertouchFilter(int track, BOOL add, int channel, int key) override;
  void SetControllerFilter(int track, BOOL add, int channel, int controller) override;
  void SetRpnFilter(int track, BOOL add, int channel, int parameter) override;
  void SetNrpnFilter(int track, BOOL add, int channel, int parameter) override;
  void SetPitchWheelFilter(int track, BOOL add, int channel) override;
  void SetChannelAftertouchFilter(int track, BOOL add, int channel) override;
  void SetTempo(DWORD hundredthsBpm) override;
  void SetRateScale(DWORD rate) override;
  void SetTimebase(DWORD ppq) override;
  void SetStartClock(DWORD count) override;
  void SetBeatsPerMeasure(DWORD beats) override;
  void SetClocksPerBeat(DWORD clocks) override;
  // With null settings CSeqMetronome::Start keeps the settings it has and sets just the count.
  void StartMetronome(DWORD startCount, const SeqMetronomeSettings* settings) override;
  void StopMetronome() override;
  void SetCountIn(LONG ticks) override;
  LONG GetCountIn() override;
  DWORD GetClockCount() override;
  DWORD GetClockPeriod() override;
  DWORD GetTimebase() override;
  void EnableAudioStartAdvise(BOOL on) override;
  CAudTimeMaster* GetTimeMaster() override;
  CAudTimeAdvise* GetAudioTimeAdvise() override;
  void SetAudioSampleRate(DWORD rate) override;
  void SetAudioCoreAdvise(CAudCoreAdvise* advise) override;
  void PauseClock() override;
  void CorrectClock(DWORD count) override;
  void SetClockCount(DWORD count) override;
  void ShiftClockCount(DWORD count) override;
  void SetClockThreshold(DWORD count) override;
  void RunClock() override;
  void SetSyncOutput(BOOL on, BOOL alwaysStart, HMIDIOUT out) override;
  // CSeqInput tests bit (status >> 4) - 8 of its kinds mask. The initial 91 is bits 0, 1, 3, 4 and
  // 6, so both aftertouch kinds (0xA0 and 0xD0) are left out of the recording.
  void SetInputFilter(DWORD kinds, DWORD channels) override;
  // In CSeqInput::Echo a channel of -1 keeps the channel of the incoming message.
  void SetEcho(int mode, HMIDIOUT out, int channel, int keyOffset, int velocityOffset, HMIDIOUT localOn,
               int excludedChannel) override;
  // CSeqPlayer::SetLoop keeps the later of start and end, plus one. Whether a loop counts as short
  // is worked out in Locate, so a new loop needs a locate after it.
  void SetLoop(BOOL on, LONG start, LONG end) override;
  // Dispatch compares a trigger of 0 to 127 with the key and one from 128 up with the controller
  // number plus 128: 192 stands for controller 64.
  void SetRemoteControl(HWND window, UINT message, int trigger) override;
  void ClearRemoteControl() override;
  BOOL GetLastNote(int* key) override;
  BOOL OpenSysxInput(int buffers) override;
  // CSeqInput returns how many buffers the device holds afterwards, not how many the call added.
  int AddSysxInputBuffers(int count, HMIDIIN h, DWORD size) override;
  MMRESULT ResetSysxInput(HMIDIIN h) override;
  // The copy has no bound of its own: dest must have room for the buffer size given to
  // AddSysxInputBuffers, at most 65535 bytes.
  BOOL GetSysxInput(BYTE* dest, WORD* length, BOOL requeue) override;
  BOOL IsSysxInputEmpty() override;
  void CloseSysxInput() override;
  BOOL SendSysx(HMIDIOUT h, const BYTE* data, DWORD length) override;
  BOOL OpenSysxOutput(int ports, int buffers) override;
  int AddSysxOutputBuffers(int count, HMIDIOUT h, DWORD size) override;
  void CloseSysxOutput() override;
  void* MapPointer(DWORD_PTR address, DWORD size, BOOL flag) override;
  // CSeqPlayer::QueueDelayed skips events whose time is 0 or less and drops the rest once its 512
  // entries are taken.
  void QueueDelayedOutput(int count, const SeqOutputEvent* events) override;
  DWORD GetInputDropCount(int queue) override;

private:
  SeqCoreClient* m_client = nullptr;
};
