/*
 * Puts one process-wide object in front of the sequencer core. Open builds the single client
 * record and Close frees it; in between, most calls just forward to that record's clock, player,
 * input, metronome or chosen sync source, and without a client they do nothing or return a neutral
 * value. Start and Stop also need a source, so SelectSyncSource has to come before them. Device
 * calls go to the multimedia API and mostly work without a client. Input slots, remote control,
 * activity times and the list of late system-exclusive blocks live outside the client record.
 */
#include "CSeqCore.h"

#include <cstring>
#include <mutex>
#include <new>
#include <vector>

#include "SeqCoreClient.h"
#include "win32/Win32Sync.h"
#include "win32/Win32Time.h"

namespace {
CSeqCore g_core;

// System-exclusive blocks that a device still held when SendSysx gave up
// waiting: freed once the device is done with them, never before.
struct CLateSysx {
  HMIDIOUT h;
  // Owned by the list entry, together with the data block that lpData points to.
  LPMIDIHDR hdr;
};
// Guards g_late, which SendSysx appends to while another thread may be sweeping it.
std::mutex g_lateLock;
std::vector<CLateSysx> g_late;

// Sweeps the list without waiting: SendSysx, CloseMidiOut and Close each call it, so a late block
// goes at the first such call after its device is done. With all set, a device still holding a
// block is reset first, which makes it hand its buffers back, and the flag is then read again.
void FreeLate(bool all) {
  std::lock_guard<std::mutex> g(g_lateLock);
  for (size_t i = 0; i < g_late.size();) {
    CLateSysx& l = g_late[i];
    if ((l.hdr->dwFlags & MHDR_DONE) || (all && midiOutReset(l.h) == MMSYSERR_NOERROR && (l.hdr->dwFlags & MHDR_DONE))) {
      // The driver must let go of the header before its memory is freed, so unpreparing comes
      // first.
      midiOutUnprepareHeader(l.h, l.hdr, sizeof(MIDIHDR));
      delete[] l.hdr->lpData;
      delete l.hdr;
      // The next entry slides into place i, so i advances only when nothing was erased.
      g_late.erase(g_late.begin() + (long)i);
    } else {
      ++i;
    }
  }
}
}  // namespace

// Exported under its plain C name, so a host that loads the library at run time can look it up.
// Every caller gets the same static object, which must not be deleted.
extern "C" __attribute__((visibility("default"))) ISeqCore* SeqCoreGetObject() { return &g_core; }

// ---- client ----

BOOL CSeqCore::Open(SEQCORECALLBACK callback, HANDLE playEvent, HANDLE inputEvent) {
  if (!callback || m_client) return 0;
  auto* c = new (std::nothrow) SeqCoreClient(callback, playEvent, inputEvent);
  if (!c) return 0;
  // m_client is set only after the buffers exist: a failed Open leaves no half-built client behind
  // and may be tried again.
  if (!c->player.AllocateBuffers()) {
    delete c;
    return 0;
  }
  c->metronome.Reset();
  m_client = c;
  return 1;
}

// Refuses unless the client's state is 1. The record is deleted last, because the clock and the
// sources are parts of it and the input slots point to it.
BOOL CSeqCore::Close() {
  SeqCoreClient* c = m_client;
  if (!c || c->state != 1) return 0;
  c->clock.StopTimer();
  for (UINT id = 0; id < (UINT)kSeqInputSlots; ++id) {
    SeqInputSlot* s = SeqGetInputSlot(id);
    if (s->owner == c) {
      HMIDIIN h = s->h;
      // The slot is detached before the device is stopped, so the handle has to be copied first
      // for the two calls below.
      s->owner = nullptr;
      s->h = nullptr;
      // Stopping waits for a callback in flight: none runs on the freed record.
      midiInStop(h);
      midiInClose(h);
    }
  }
  if (c->Source()) c->Source()->Close();
  c->player.m_source = nullptr;
  // Does nothing to a timer that is already inactive; it matters only if one became active again
  // since the first call.
  c->clock.StopTimer();
  m_client = nullptr;
  // Blocks that a device still holds stay in the list, which outlives the client.
  FreeLate(false);
  delete c;
  return 1;
}

// This pointer and the next one lead into the client record, so they are good only until Close.
SeqBufferControl* CSeqCore::GetOutputBuffers() { return m_client ? &m_client->player.m_control : nullptr; }
SeqInputRing* CSeqCore::GetInputRing() { return m_client ? &m_client->player.m_ring : nullptr; }

void* CSeqCore::MapPointer(DWORD_PTR address, DWORD size, BOOL flag) {
  // A handle from the control block names a play-out buffer; any other value
  // is an address of this process already.
  if (m_client && (address == SEQ_BUFFER_A_HANDLE || address == SEQ_BUFFER_B_HANDLE))
    return m_client->player.Buffer((DWORD)address);
  return (void*)address;
}

// Reading does not reset a count. Zero is also the answer for an unknown queue or without a
// client.
DWORD CSeqCore::GetInputDropCount(int queue) {
  if (!m_client) return 0;
  switch (queue) {
    case SEQDROP_INPUT_RING: return m_client->player.m_ringDrops;
    case SEQDROP_RAW_QUEUE: return m_client->input.m_rawDrops.load();
    case SEQDROP_SYSEX_RING: return m_client->input.m_sysxDrops.load();
  }
  return 0;
}

// ---- output devices ----

MMRESULT CSeqCore::OpenMidiOut(HMIDIOUT* out, UINT id) {
  // Only the low 16 bits count: 0x10002 opens device 2, and 0xFFFF in them means the mapper, whose
  // real value is 32 bits wide.
  UINT dev = (id & 0xFFFF) == 0xFFFF ? MIDI_MAPPER : (id & 0xFFFF);
  return midiOutOpen(out, dev, 0, 0, CALLBACK_NULL);
}
MMRESULT CSeqCore::CloseMidiOut(HMIDIOUT h) {
  // Finished late blocks are unprepared here while the handle they belong to is still open.
  FreeLate(false);
  return midiOutClose(h);
}
MMRESULT CSeqCore::PrepareMidiOutHeader(HMIDIOUT h, MIDIHDR* hdr, UINT) {
  // The size given by the caller is ignored in favour of this library's own header size.
  return midiOutPrepareHeader(h, hdr, sizeof(MIDIHDR));
}
MMRESULT CSeqCore::UnprepareMidiOutHeader(HMIDIOUT h, MIDIHDR* hdr, UINT) {
  return midiOutUnprepareHeader(h, hdr, sizeof(MIDIHDR));
}
MMRESULT CSeqCore::SendShortMsg(HMIDIOUT h, DWORD msg) { return SeqSend(h, msg); }
MMRESULT CSeqCore::SendShortMsgData1(HMIDIOUT h, DWORD msg, BYTE data1) {
  // Replaces just the second byte: 0x00403C90 with data1 0x3E becomes 0x00403E90, so status and
  // velocity stay.
  return SeqSend(h, (msg & ~0xFF00u) | ((DWORD)data1 << 8));
}
MMRESULT CSeqCore::SendShortMsgBytes(HMIDIOUT h, DWORD status, BYTE data1, BYTE data2) {
  // Status 0x90 with 0x3C and 0x40 gives 0x00403C90; the top byte of status is kept as it came.
  return SeqSend(h, (status & 0xFF0000FFu) | ((DWORD)data1 << 8) | ((DWORD)data2 << 16));
}
MMRESULT CSeqCore::SendLongMsg(HMIDIOUT h, MIDIHDR* hdr, UINT size) {
  // Stamped before the send, so GetMidiActivity also counts a message the device refuses.
  SeqGetActivity().lastOut.store(timeGetTime());
  return midiOutLongMsg(h, hdr, size);
}
MMRESULT CSeqCore::ResetMidiOut(HMIDIOUT h) { return midiOutReset(h); }
MMRESULT CSeqCore::CachePatches(HMIDIOUT h, UINT bank, WORD* patches, UINT flags) {
  return midiOutCachePatches(h, bank & 0xFFFF, patches, flags & 0xFFFF);
}
MMRESULT CSeqCore::CacheDrumPatches(HMIDIOUT h, UINT patch, WORD* keys, UINT flags) {
  return midiOutCacheDrumPatches(h, patch, keys, flags);
}
MMRESULT CSeqCore::GetMidiOutId(HMIDIOUT h, UINT* id) { return midiOutGetID(h, id); }

// ---- input devices ----

MMRESULT CSeqCore::OpenMidiIn(HMIDIIN* in, UINT id) {
  id &= 0xFFFF;
  SeqInputSlot* slot = SeqGetInputSlot(id);
  if (!slot) return MMSYSERR_BADDEVICEID;
  // Either field marks the slot as taken. A device opened without a client has no owner, and then
  // the handle alone does it.
  if (slot->owner || slot->h) return MMSYSERR_ALLOCATED;
  // The input callback gets this slot as its user data, so the owner is in place before the device
  // opens and is taken back if opening fails.
  slot->owner = m_client;
  slot->startTime = 0;
  HMIDIIN h = nullptr;
  MMRESULT r = midiInOpen(&h, id, (DWORD_PTR)CSeqInput::InputProc, (DWORD_PTR)slot, CALLBACK_FUNCTION);
  if (r != MMSYSERR_NOERROR) {
    slot->owner = nullptr;
    return r;
  }
  slot->h = h;
  if (in) *in = h;
  return MMSYSERR_NOERROR;
}

MMRESULT CSeqCore::CloseMidiIn(HMIDIIN h) {
  UINT id;
  // The slot is found by device id, which the driver gives for the handle; it is detached before
  // the device closes.
  if (midiInGetID(h, &id) == MMSYSERR_NOERROR) {
    if (SeqInputSlot* s = SeqGetInputSlot(id)) {
      s->owner = nullptr;
      s->h = nullptr;
    }
  }
  return midiInClose(h);
}

MMRESULT CSeqCore::StartMidiIn(HMIDIIN h) {
  UINT id;
  if (m_client && midiInGetID(h, &id) == MMSYSERR_NOERROR) {
    SeqInputSlot* s = SeqGetInputSlot(id);
    // Input time stamps count from the moment the device starts, so that moment is noted right
    // before starting, and only in a slot this client owns.
    if (s && s->owner == m_client) s->startTime = timeGetTime();
  }
  return midiInStart(h);
}

MMRESULT CSeqCore::StopMidiIn(HMIDIIN h) { return midiInStop(h); }
MMRESULT CSeqCore::GetMidiInId(HMIDIIN h, UINT* id) { return midiInGetID(h, id); }

// Bit 1 stands for input and bit 2 for output within the last window milliseconds. The unsigned
// difference survives the wrap of the timer: now 5 and last 0xFFFFFFFB are 10 ms apart.
WORD CSeqCore::GetMidiActivity(DWORD window) {
  DWORD now = timeGetTime();
  WORD bits = 0;
  if (now - SeqGetActivity().lastIn.load() <= window) bits |= 1;
  if (now - SeqGetActivity().lastOut.load() <= window) bits |= 2;
  return bits;
}

// ---- sources ----

BOOL CSeqCore::SelectSyncSource(int kind, const SeqSyncSettings* settings) {
  SeqCoreClient* c = m_client;
  if (!c) return 0;
  // The old source is closed and unhooked before the kind is looked at, so an unknown kind leaves
  // no source selected and Start then returns 0.
  if (CSyncSource* old = c->Source()) old->Close();
  c->player.m_source = nullptr;
  CSyncSource* src = nullptr;
  switch (kind) {
    case 0: src = &c->internal; break;
    case 1: src = &c->midiClock; break;
    case 2: src = &c->timeCode; break;
    case 3: src = &c->audio; break;
    default: return 0;
  }
  // The source is already the current one while its Open runs, and it stays so whatever Open
  // returns.
  c->player.m_source = src;
  return src->Open(settings);
}

BOOL CSeqCore::Locate(LONG ticks) { return m_client ? m_client->player.Locate(ticks) : 0; }

// The result tells only that there was a source to start, not that it is running yet.
BOOL CSeqCore::Start(LONG ticks) {
  if (!m_client || !m_client->Source()) return 0;
  m_client->Source()->Start(ticks);
  return 1;
}

BOOL CSeqCore::Stop() {
  if (!m_client || !m_client->Source()) return 0;
  // The source stops before the player is flushed, so that the flush comes after the last thing
  // the source's Stop does.
  m_client->Source()->Stop();
  m_client->player.FlushNoteOffs();
  return 1;
}

void CSeqCore::ConfirmSyncStart() {
  if (m_client && m_client->Source()) m_client->Source()->ConfirmStart();
}
BOOL CSeqCore::TakeSyncStartTime(LONG* ticks) {
  return m_client && m_client->Source() ? m_client->Source()->TakeStartTime(ticks) : 0;
}
BOOL CSeqCore::IsSyncLocked() { return m_client && m_client->Source() ? m_client->Source()->IsLocked() : 0; }
BOOL CSeqCore::IsSyncStopped() { return m_client && m_client->Source() ? m_client->Source()->IsStopped() : 0; }
DWORD CSeqCore::GetSyncPosition() { return m_client && m_client->Source() ? m_client->Source()->GetPosition() : 0; }
// Without a client nothing can be pending, so the answer is yes and a caller waiting for it does
// not hang.
BOOL CSeqCore::IsOutputDrained() { return m_client ? m_client->player.IsDrained() : 1; }
void CSeqCore::EnableInput(BOOL on) {
  if (m_client && m_client->Source()) m_client->Source()->m_inputEnabled = on;
}
void CSeqCore::SetRateScale(DWORD rate) {
  if (m_client && m_client->Source()) m_client->Source()->SetRate(rate);
}
void CSeqCore::SetStartClock(DWORD count) {
  if (m_client && m_client->Source()) m_client->Source()->m_startClock = count;
}

// ---- tracks ----

void* CSeqCore::SetTrackState(int track, BOOL mute, int key, int velocity) {
  if (!m_client) return nullptr;
  CSeqTrackFilter* t = m_client->player.Track(track);
  if (!t) return nullptr;
  // Three separate relaxed stores: each value is whole, but a reader on another thread may briefly
  // see the new mute with the old key offset. The offsets are cut to a signed byte, so they must
  // lie within -128 to 127; 130 would become -126.
  t->m_mute.store(mute ? 1 : 0, std::memory_order_relaxed);
  t->m_keyOffset.store((signed char)key, std::memory_order_relaxed);
  t->m_velocityOffset.store((signed char)velocity, std::memory_order_relaxed);
  return t;
}

// The five filters that take a number differ only in the list they name. A track for which the
// player returns null is skipped silently.
#define FILTER_OP(Name, Which)                                              \
  void CSeqCore::Name(int track, BOOL add, int channel, int number) {     \
    if (!m_client) return;                                                \
    if (CSeqTrackFilter* t = m_client->player.Track(track)) t->Set(CSeqTrackFilter::Which, add, channel, (DWORD)number, &m_client->clock); \
  }
FILTER_OP(SetNoteFilter, kNotes)
FILTER_OP(SetKeyAftertouchFilter, kKeyAftertouch)
FILTER_OP(SetControllerFilter, kControllers)
FILTER_OP(SetRpnFilter, kRpn)
FILTER_OP(SetNrpnFilter, kNrpn)
#undef FILTER_OP

void CSeqCore::SetPitchWheelFilter(int track, BOOL add, int channel) {
  if (!m_client) return;
  // Pitch wheel has no number of its own, so 0 fills the place; channel aftertouch below does the
  // same.
  if (CSeqTrackFilter* t = m_client->player.Track(track)) t->Set(CSeqTrackFilter::kPitchWheel, add, channel, 0, &m_client->clock);
}
void CSeqCore::SetChannelAftertouchFilter(int track, BOOL add, int channel) {
  if (!m_client) return;
  if (CSeqTrackFilter* t = m_client->player.Track(track)) t->Set(CSeqTrackFilter::kChannelAftertouch, add, channel, 0, &m_client->clock);
}

// ---- clock ----

void CSeqCore::SetTempo(DWORD t) {
  if (m_client) m_client->clock.SetTempo(t);
}
void CSeqCore::SetTimebase(DWORD ppq) {
  // Zero is stopped here, before either the clock or the source sees it. The clock ignores an
  // unchanged timebase, but the source is told each time.
  if (!m_client || !ppq) return;
  m_client->clock.SetTimebase(ppq);
  if (m_client->Source()) m_client->Source()->SetTimebase(ppq);
}
DWORD CSeqCore::GetClockCount() { return m_client ? m_client->clock.Count() : 0; }
// Gives the count added per timer period, not milliseconds: timebase 480, a 2 ms period and rate
// 64 make 480 x 2000 = 960000.
DWORD CSeqCore::GetClockPeriod() { return m_client ? m_client->clock.Increment() : 0; }
DWORD CSeqCore::GetTimebase() { return m_client ? m_client->clock.Timebase() : 0; }
void CSeqCore::PauseClock() {
  // Returns only after a timer callback already running has ended, unless called on that
  // callback's own thread, so the player may be reset afterwards.
  if (m_client) m_client->clock.Pause();
}
void CSeqCore::RunClock() {
  if (m_client) m_client->clock.Run();
}
void CSeqCore::CorrectClock(DWORD c) {
  if (m_client) m_client->clock.Correct(c);
}
void CSeqCore::SetClockCount(DWORD c) {
  if (m_client) m_client->clock.SetCount(c);
}
void CSeqCore::ShiftClockCount(DWORD c) {
  // Moves the threshold along with the count, unlike SetClockCount: count 1000 and threshold 1600
  // shifted to 5000 give 5600, so the next tick is still 600 away.
  if (m_client) m_client->clock.ShiftCount(c);
}
void CSeqCore::SetClockThreshold(DWORD c) {
  if (m_client) m_client->clock.SetThreshold(c);
}
// The player itself is the time master, so this pointer too ends with the client.
CAudTimeMaster* CSeqCore::GetTimeMaster() { return m_client ? &m_client->player : nullptr; }
CAudTimeAdvise* CSeqCore::GetAudioTimeAdvise() { return m_client ? m_client->audio.Advise() : nullptr; }
void CSeqCore::SetAudioSampleRate(DWORD rate) {
  if (m_client) m_client->audio.m_sampleRate = rate;
}
void CSeqCore::SetAudioCoreAdvise(CAudCoreAdvise* a) {
  if (m_client) m_client->player.m_audioAdvise = a;
}
void CSeqCore::EnableAudioStartAdvise(BOOL on) {
  if (m_client) m_client->player.m_audioStartAdvise = on;
}
void CSeqCore::SetLoop(BOOL on, LONG start, LONG end) {
  if (m_client) m_client->player.SetLoop(on, start, end);
}
void CSeqCore::QueueDelayedOutput(int count, const SeqOutputEvent* events) {
  if (m_client) m_client->player.QueueDelayed(count, events);
}
void CSeqCore::SetSyncOutput(BOOL on, BOOL alwaysStart, HMIDIOUT out) {
  if (!m_client) return;
  m_client->syncOn = on;
  m_client->syncAlwaysStart = alwaysStart;
  m_client->syncOut = out;
}

// ---- metronome ----

void CSeqCore::SetBeatsPerMeasure(DWORD n) {
  if (m_client) m_client->metronome.SetBeatsPerMeasure(n);
}
void CSeqCore::SetClocksPerBeat(DWORD n) {
  if (m_client) m_client->metronome.SetClocksPerBeat(n);
}
void CSeqCore::StartMetronome(DWORD startCount, const SeqMetronomeSettings* s) {
  if (m_client) m_client->metronome.Start(startCount, s);
}
void CSeqCore::StopMetronome() {
  if (m_client) m_client->metronome.Stop();
}
void CSeqCore::SetCountIn(LONG ticks) {
  if (m_client) m_client->player.m_countIn = ticks;
}
LONG CSeqCore::GetCountIn() { return m_client ? m_client->player.m_countIn.Get() : 0; }

// ---- input ----

void CSeqCore::SetInputFilter(DWORD kinds, DWORD channels) {
  if (!m_client) return;
  m_client->input.m_kinds = kinds;
  m_client->input.m_channels = channels;
}

void CSeqCore::SetEcho(int mode, HMIDIOUT out, int channel, int key, int velocity, HMIDIOUT localOn, int excluded) {
  if (!m_client) return;
  CSeqInput& in = m_client->input;
  in.m_echoMode = mode;
  in.m_echoOut = out;
  in.m_echoChannel = channel;
  in.m_echoKey = key;
  in.m_echoVelocity = velocity;
  in.m_localOn = localOn;
  in.m_excluded = excluded;
}

// Needs no client. The trigger is stored after the window and message it relies on;
// ClearRemoteControl goes the other way and drops the trigger first.
void CSeqCore::SetRemoteControl(HWND window, UINT message, int trigger) {
  SeqRemote& r = SeqGetRemote();
  r.window = window;
  r.message = message;
  r.trigger = trigger;
  r.held = 0;
}

void CSeqCore::ClearRemoteControl() {
  SeqRemote& r = SeqGetRemote();
  r.trigger = -1;
  r.window = nullptr;
  r.message = 0;
  r.held = 0;
}

BOOL CSeqCore::GetLastNote(int* key) {
  // Reads and empties in one atomic step, so each note is reported once; -1 means none. The note
  // is used up even when key is null.
  int n = SeqGetRemote().lastNote.exchange(-1);
  if (n < 0) return 0;
  if (key) *key = n;
  return 1;
}

BOOL CSeqCore::OpenSysxInput(int n) { return m_client ? m_client->input.OpenSysxInput(n) : 0; }
int CSeqCore::AddSysxInputBuffers(int count, HMIDIIN h, DWORD size) {
  return m_client ? m_client->input.AddSysxInputBuffers(count, h, size) : 0;
}
// The 0 given without a client is MMSYSERR_NOERROR: having nothing to reset counts as success.
MMRESULT CSeqCore::ResetSysxInput(HMIDIIN h) { return m_client ? m_client->input.ResetSysxInput(h) : 0; }
BOOL CSeqCore::GetSysxInput(BYTE* dest, WORD* length, BOOL requeue) {
  return m_client ? m_client->input.GetSysxInput(dest, length, requeue) : 0;
}
BOOL CSeqCore::IsSysxInputEmpty() { return m_client ? m_client->input.IsSysxInputEmpty() : 1; }
void CSeqCore::CloseSysxInput() {
  if (m_client) m_client->input.CloseSysxInput();
}
BOOL CSeqCore::OpenSysxOutput(int ports, int buffers) {
  return m_client ? m_client->input.OpenSysxOutput(ports, buffers) : 0;
}
int CSeqCore::AddSysxOutputBuffers(int count, HMIDIOUT h, DWORD size) {
  return m_client ? m_client->input.AddSysxOutputBuffers(count, h, size) : 0;
}
void CSeqCore::CloseSysxOutput() {
  if (m_client) m_client->input.CloseSysxOutput();
}

// Blocks the caller until the device has finished, for about five seconds at most. The data is
// copied first, so the caller's buffer is free again on return even if the device still holds the
// block.
BOOL CSeqCore::SendSysx(HMIDIOUT h, const BYTE* data, DWORD length) {
  if (!m_client || !data || !length) return 0;
  FreeLate(false);
  auto* hdr = new (std::nothrow) MIDIHDR();
  char* block = new (std::nothrow) char[length];
  if (!hdr || !block) {
    // Either allocation may have failed alone; deleting a null pointer does nothing, so both are
    // simply deleted.
    delete hdr;
    delete[] block;
    return 0;
  }
  memcpy(block, data, length);
  hdr->lpData = block;
  hdr->dwBufferLength = length;
  if (midiOutPrepareHeader(h, hdr, sizeof(MIDIHDR)) != MMSYSERR_NOERROR) {
    delete[] block;
    delete hdr;
    return 0;
  }
  SeqGetActivity().lastOut.store(timeGetTime());
  if (midiOutLongMsg(h, hdr, sizeof(MIDIHDR)) != MMSYSERR_NOERROR) {
    // The header was prepared although the send failed, so it is unprepared before its memory
    // goes.
    midiOutUnprepareHeader(h, hdr, sizeof(MIDIHDR));
    delete[] block;
    delete hdr;
    return 0;
  }
  DWORD sent = timeGetTime();
  // The driver sets this flag from outside, so it is polled about once a millisecond. The elapsed
  // time is an unsigned difference and stays right when the timer wraps.
  while (!(hdr->dwFlags & MHDR_DONE)) {
    if (timeGetTime() - sent >= 5000) {
      // The device still holds the block: it stays allocated and prepared
      // until the device lets it go, and the send is reported as failed.
      std::lock_guard<std::mutex> g(g_lateLock);
      // From here the list owns header and block; this path must not free them, and a later
      // FreeLate does.
      g_late.push_back({h, hdr});
      return 0;
    }
    Sleep(1);
  }
  midiOutUnprepareHeader(h, hdr, sizeof(MIDIHDR));
  delete[] block;
  delete hdr;
  return 1;
}
