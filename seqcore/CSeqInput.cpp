/*
 * Carries MIDI input from the device callbacks to the client. Short messages are stamped and put
 * in a raw ring on the callback thread; the timer thread drains it through Dispatch, which feeds
 * the sync source, the remote control, the echo output and the player's input ring.
 * System-exclusive buffers take a second ring that GetSysxInput empties, while a mark in the raw
 * ring keeps their place among the short messages. The slots, activity times and remote control
 * are shared library-wide. OpenSysxInput and OpenSysxOutput must come before buffers are added.
 */
#include "CSeqInput.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "SeqCoreClient.h"
#include "win32/Win32PostQueue.h"
#include "win32/Win32Sync.h"
#include "win32/Win32Time.h"

namespace {
// Indexed by device id, so a slot's distance from the start of the array is the device number that
// travels with a message.
SeqInputSlot g_slots[kSeqInputSlots];
SeqActivity g_activity;
SeqRemote g_remote;

// A short spin for the writers of one queue: input callbacks of several
// devices may run at once, each holding it for a few instructions.
struct CSpin {
  explicit CSpin(std::atomic_flag& f) : m_f(f) {
    while (m_f.test_and_set(std::memory_order_acquire)) {
    }
  }
  ~CSpin() { m_f.clear(std::memory_order_release); }
  std::atomic_flag& m_f;
};

}  // namespace

// Both folds keep the pitch class: -5 gives 127 % 12 = 7, and 130 gives 122 % 12 + 116 = 118. The
// low fold needs a key of -132 or more, or the remainder turns negative.
BYTE SeqFoldKey(int key) {
  if (key < 0) return (BYTE)((key + 132) % 12);
  if (key > 127) return (BYTE)((key - 8) % 12 + 116);
  return (BYTE)key;
}

SeqInputSlot* SeqGetInputSlot(UINT id) { return id < (UINT)kSeqInputSlots ? &g_slots[id] : nullptr; }
SeqActivity& SeqGetActivity() { return g_activity; }
SeqRemote& SeqGetRemote() { return g_remote; }

MMRESULT SeqSend(HMIDIOUT h, DWORD msg) {
  g_activity.lastOut.store(timeGetTime(), std::memory_order_relaxed);
  return midiOutShortMsg(h, msg);
}

CSeqInput::~CSeqInput() {
  CloseSysxOutput();
  delete[] m_sysxRing;
}

// ---- input callback (the device's thread) ----

void CSeqInput::InputProc(HMIDIIN h, UINT msg, DWORD_PTR instance, DWORD_PTR p1, DWORD_PTR p2) {
  auto* slot = (SeqInputSlot*)instance;
  SeqCoreClient* c = slot ? slot->owner : nullptr;
  if (msg == MIM_DATA) {
    // Left out before the activity time is set, so a device that merely reports its presence does
    // not count as playing.
    if ((BYTE)p1 == 0xFE) return;   // active sensing
    // The driver counts p2 in milliseconds from midiInStart; adding the start time puts it on the
    // timeGetTime scale that the timer thread compares with.
    DWORD t = slot->startTime + (DWORD)p2;
    g_activity.lastIn.store(t, std::memory_order_relaxed);
    // The message carries its device (the slot's index) from here to the ring.
    if (c) c->input.PushRaw(t, SeqInputWithDevice(SeqInputShortMsg((DWORD)p1), (int)(slot - g_slots)));
  } else if (msg == MIM_LONGDATA || msg == MIM_LONGERROR) {
    DWORD t = (slot ? slot->startTime : 0) + (DWORD)p2;
    g_activity.lastIn.store(t, std::memory_order_relaxed);
    if (c) c->input.OnLong(slot, (LPMIDIHDR)p1, t, msg == MIM_LONGERROR);
  }
}

void CSeqInput::PushRaw(DWORD time, DWORD msg) {
  CSpin spin(m_rawWriters);
  // One place stays empty to tell a full ring from an empty one, so 1024 places hold 1023 entries.
  // The lock is among writers; the reader relies on the release store of the write index, which
  // must come after the entry is filled.
  int w = m_rawWrite.load(std::memory_order_relaxed);
  int next = (w + 1) % kRaw;
  if (next == m_rawRead.load(std::memory_order_acquire)) {
    m_rawDrops.fetch_add(1, std::memory_order_relaxed);   // full: dropped, the queue is untouched
    return;
  }
  m_raw[w] = {time, msg};
  m_rawWrite.store(next, std::memory_order_release);
}

// Called for a slot that has an owner, so slot is not null here. Ownership of hdr passes to the
// ring, or ends in this method.
void CSeqInput::OnLong(SeqInputSlot* slot, LPMIDIHDR hdr, DWORD t, bool error) {
  if (!hdr) return;
  // An emptied buffer still goes through the ring, so that the reader can put it back on the
  // device.
  if (error) hdr->dwBytesRecorded = 0;
  // Comes before the universal test below, which clears the length: universal messages are echoed
  // though not recorded.
  if (!error && m_outOpen.load() && hdr->dwBytesRecorded) EchoSysx(hdr);
  if (hdr->dwBytesRecorded >= 2 && (BYTE)hdr->lpData[0] == 0xF0 &&
      ((BYTE)hdr->lpData[1] == 0x7E || (BYTE)hdr->lpData[1] == 0x7F))
    hdr->dwBytesRecorded = 0;   // universal messages are not recorded
  slot->queued.fetch_sub(1);
  bool stored = false;
  {
    // CloseSysxInput takes the same lock, so the ring cannot be deleted between the test and the
    // write.
    CSpin spin(m_sysxWriters);
    if (m_sysxRing) {
      int w = m_sysxWrite.load(std::memory_order_relaxed);
      int next = (w + 1) % m_sysxSize;
      if (next != m_sysxRead.load(std::memory_order_acquire)) {
        m_sysxRing[w] = hdr;
        m_sysxWrite.store(next, std::memory_order_release);
        stored = true;
        // The mark follows the data into its ring (a mark without data would
        // hand the next message to the reader at this one's time), and in
        // the same order: it names the device of the message it stands for.
        PushRaw(t, SeqInputWithDevice(0xF7F0, (int)(slot - g_slots)));
      }
    }
  }
  if (!stored) {
    // No room (or no ring): the message is dropped and counted, and its
    // buffer freed; what the ring holds stays as it is.
    m_sysxDrops.fetch_add(1);
    midiInUnprepareHeader((HMIDIIN)hdr->dwUser, hdr, sizeof(MIDIHDR));
    FreeBuffer(hdr);
  }
}

// ---- dispatch (timer thread) ----

void CSeqInput::DrainRaw(DWORD due) {
  int r = m_rawRead.load(std::memory_order_relaxed);
  while (r != m_rawWrite.load(std::memory_order_acquire)) {
    CRaw e = m_raw[r];
    // The signed difference survives the wrap of the millisecond clock: time 5 against due
    // 0xFFFFFFF0 gives 21, still in the future. Entries behind a future one wait with it, which
    // keeps the arrival order.
    if ((LONG)(e.time - due) > 0) break;
    r = (r + 1) % kRaw;
    // The entry was copied, so its place can go back to the writers before the dispatch.
    m_rawRead.store(r, std::memory_order_release);
    Dispatch(e.time, e.msg);
  }
}

void CSeqInput::Dispatch(DWORD time, DWORD msg) {
  SeqCoreClient* c = m_client;
  CSyncSource* src = c->Source();
  BYTE st = (BYTE)msg, d1 = (BYTE)(msg >> 8), d2 = (BYTE)(msg >> 16);
  if (SeqInputShortMsg(msg) == 0xF7F0) {
    if (src && src->IsInputActive()) c->player.PutStamped(SeqInputWithDevice(SEQIN_SYSEX, SeqInputDevice(msg)), time);
    return;
  }
  // System messages end here: they reach the sync source but neither the echo nor the input ring.
  if (st >= 0xF0) {
    if (!src) return;
    switch (st) {
      case 0xF1: src->OnQuarterFrame(d1, time); break;
      // The low seven bits come first: d1 = 16 and d2 = 2 give 2 * 128 + 16 = 272.
      case 0xF2: src->OnSongPosition((DWORD)d2 * 128 + d1); break;
      case 0xF8: src->OnClock(); break;
      case 0xFA: src->OnStart(); break;
      case 0xFB: src->OnContinue(); break;
      case 0xFC: src->OnStop(); break;
    }
    return;
  }
  if (st < 0x80) return;

  // Remote control.
  int trigger = g_remote.trigger.load();
  int kind = st & 0xF0;
  // A note-on with velocity 0 is a note-off in MIDI, so it must release the trigger key too.
  if (kind == 0x80 || (kind == 0x90 && d2 == 0)) {
    if (d1 == trigger) {
      g_remote.held = 0;
      return;
    }
  } else if (kind == 0x90) {
    if (d1 == trigger) {
      g_remote.held = 1;
      return;
    }
    // While the trigger is held, a key pressed is a command: its number is posted to the window,
    // and the note is neither echoed nor recorded. Note-offs of other keys still pass, so notes
    // begun before the trigger can end.
    if (g_remote.held) {
      if (HWND w = g_remote.window.load()) PostMessage(w, g_remote.message.load(), d1, 0);
      return;
    }
    g_remote.lastNote = d1;
  } else if (kind == 0xB0) {
    if (trigger == d1 + 128) {
      g_remote.held = d2 != 0;
      return;
    }
  } else if ((kind == 0xA0 || kind == 0xD0) && g_remote.held) {
    return;
  }

  int ch = st & 0x0F;
  // The channel mask governs echo and recording alike, the kind mask just the recording. Echo also
  // works without a sync source.
  if (m_channels & (1u << ch)) Echo(msg);
  if (src && src->IsInputActive() && (m_channels & (1u << ch)) && (m_kinds & (1u << ((st >> 4) - 8))))
    c->player.PutStamped(msg, time);
}

void CSeqInput::Echo(DWORD msg) {
  if (!m_echoMode || !m_echoOut) return;
  BYTE st = (BYTE)msg, d1 = (BYTE)(msg >> 8), d2 = (BYTE)(msg >> 16);
  int ch = st & 0x0F, kind = st & 0xF0;
  // Nothing goes back to the local-on output if it would arrive there on the channel it came in
  // on.
  if (m_echoOut == m_localOn && (m_echoChannel == -1 || m_echoChannel == ch)) return;
  if (ch == m_excluded) return;
  if (kind == 0x80 || kind == 0x90 || kind == 0xA0) {
    // Note-offs and key aftertouch get the same shift as note-ons, or the shifted note would not
    // be ended.
    if (m_echoKey) d1 = SeqFoldKey(d1 + m_echoKey);
    // The lower limit is 1 because velocity 0 would turn the note into a note-off: 20 with an
    // offset of -40 gives 1. An incoming 0 is left alone for the same reason.
    if (kind == 0x90 && m_echoVelocity && d2) d2 = (BYTE)std::clamp(d2 + m_echoVelocity, 1, 127);
  }
  if (m_echoChannel != -1) st = (BYTE)(kind | (m_echoChannel & 0x0F));
  SeqSend(m_echoOut, st | ((DWORD)d1 << 8) | ((DWORD)d2 << 16));
}

// ---- system-exclusive echo ----

void CSeqInput::EchoSysx(LPMIDIHDR in) {
  if (!m_echoOut) return;
  COutSet* set = nullptr;
  for (int i = 0; i < m_setCount; ++i)
    if (m_sets[i].out == m_echoOut) set = &m_sets[i];
  if (!set || !set->count) return;
  for (int k = 0; k < set->count; ++k) {
    // The search starts after the buffer used last: with four buffers and rotate at 2 the order is
    // 2, 3, 0, 1. If none is free, the message is not echoed.
    int i = (set->rotate + k) % set->count;
    LPMIDIHDR out = set->buffers[i];
    // MHDR_DONE doubles as the mark of a free buffer; the driver sets it when it has finished
    // sending.
    if (!(out->dwFlags & MHDR_DONE)) continue;
    if (in->dwBytesRecorded > out->dwBufferLength) return;   // does not fit
    set->rotate = (i + 1) % set->count;
    memcpy(out->lpData, in->lpData, in->dwBytesRecorded);
    out->dwBytesRecorded = in->dwBytesRecorded;
    out->dwFlags &= ~MHDR_DONE;   // busy until the device is done with it
    // midiOutLongMsg is not called from the input callback: a one-shot timer sends it.
    UINT id = timeSetEvent(5, 1, EchoTimerProc, (DWORD_PTR)out, TIME_ONESHOT);
    out->dwReserved[0] = id;
    if (!id) out->dwFlags |= MHDR_DONE;
    return;
  }
}

void CSeqInput::EchoTimerProc(UINT, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
  auto* out = (LPMIDIHDR)user;
  out->dwReserved[0] = 0;
  g_activity.lastOut.store(timeGetTime(), std::memory_order_relaxed);
  // The whole buffer is sent: its length is cut to the data for the call.
  DWORD full = out->dwBufferLength;
  out->dwBufferLength = out->dwBytesRecorded;
  // After a failed call the driver will not mark the header done, so it is marked here; otherwise
  // the buffer would stay busy for good.
  if (midiOutLongMsg((HMIDIOUT)out->dwUser, out, sizeof(MIDIHDR)) != MMSYSERR_NOERROR) out->dwFlags |= MHDR_DONE;
  out->dwBufferLength = full;
}

// ---- system-exclusive input ----

void CSeqInput::FreeBuffer(LPMIDIHDR hdr) {
  if (!hdr) return;
  // Just counted input buffers carry their owner here; output headers hold 0 and leave the count
  // alone. The header must be unprepared before it is freed.
  if (hdr->reserved) ((CSeqInput*)hdr->reserved)->m_sysxBuffers.fetch_sub(1);
  delete[] hdr->lpData;
  delete hdr;
}

BOOL CSeqInput::OpenSysxInput(int n) {
  if (m_sysxRing || n < 1) return 0;
  for (auto& s : g_slots) s.queued = 0;
  // One place stays empty, so 2 * n + 1 places hold 2 * n buffers: n = 4 gives 9 places for 8
  // buffers.
  m_sysxRing = new (std::nothrow) LPMIDIHDR[2 * n + 1]();
  if (!m_sysxRing) return 0;
  m_sysxSize = 2 * n + 1;
  m_sysxRead = m_sysxWrite = 0;
  return 1;
}

int CSeqInput::AddSysxInputBuffers(int count, HMIDIIN h, DWORD size) {
  UINT id;
  if (!m_sysxRing || midiInGetID(h, &id) != MMSYSERR_NOERROR) return 0;
  SeqInputSlot* slot = SeqGetInputSlot(id);
  if (!slot) return 0;
  size &= 0xFFFF;
  if (!size) return 0;
  // Never more buffers out than the ring can take back: a full ring would
  // have to drop what arrives.
  while (slot->queued.load() < count && m_sysxBuffers.load() < m_sysxSize - 1) {
    auto* hdr = new (std::nothrow) MIDIHDR();
    char* data = new (std::nothrow) char[size];
    if (!hdr || !data) {
      delete hdr;
      delete[] data;
      break;
    }
    hdr->lpData = data;
    hdr->dwBufferLength = size;
    hdr->dwUser = (DWORD_PTR)h;
    hdr->reserved = (DWORD_PTR)this;   // counted among this client's input buffers
    if (midiInPrepareHeader(h, hdr, sizeof(MIDIHDR)) != MMSYSERR_NOERROR ||
        midiInAddBuffer(h, hdr, sizeof(MIDIHDR)) != MMSYSERR_NOERROR) {
      midiInUnprepareHeader(h, hdr, sizeof(MIDIHDR));
      // This buffer has not been counted yet, so the owner is cleared to keep FreeBuffer from
      // subtracting it.
      hdr->reserved = 0;
      FreeBuffer(hdr);
      break;
    }
    slot->queued.fetch_add(1);
    m_sysxBuffers.fetch_add(1);
  }
  return slot->queued.load();
}

MMRESULT CSeqInput::ResetSysxInput(HMIDIIN h) {
  UINT id;
  if (midiInGetID(h, &id) != MMSYSERR_NOERROR) return MMSYSERR_INVALHANDLE;
  midiInReset(h);   // every queued buffer of h comes back through the callback
  // Buffers of h that wait in the ring are taken out and freed; those of
  // other devices stay (their places are marked empty in order).
  if (m_sysxRing) {
    int r = m_sysxRead.load();
    int w = m_sysxWrite.load();
    for (int i = r; i != w; i = (i + 1) % m_sysxSize) {
      LPMIDIHDR hdr = m_sysxRing[i];
      if (hdr && (HMIDIIN)hdr->dwUser == h) {
        // The place stays in the ring as null, and GetSysxInput steps over it; the indexes and the
        // order of the other buffers do not change.
        m_sysxRing[i] = nullptr;
        midiInUnprepareHeader(h, hdr, sizeof(MIDIHDR));
        FreeBuffer(hdr);
      }
    }
  }
  SeqInputSlot* slot = SeqGetInputSlot(id);
  // midiInStart makes the driver count its stamps from zero again, so the base time must be taken
  // anew, or later messages would be stamped too early.
  if (slot && slot->owner == m_client) slot->startTime = timeGetTime();
  return midiInStart(h);
}

BOOL CSeqInput::GetSysxInput(BYTE* dest, WORD* length, BOOL requeue) {
  for (;;) {
    if (!m_sysxRing || m_sysxRead.load() == m_sysxWrite.load(std::memory_order_acquire)) {
      if (length) *length = 0;
      return 0;
    }
    int r = m_sysxRead.load();
    LPMIDIHDR hdr = m_sysxRing[r];
    m_sysxRead.store((r + 1) % m_sysxSize, std::memory_order_release);
    if (!hdr) continue;   // taken out by a reset
    // A return of 1 with length 0 is possible: the buffer came back empty after an error, a reset
    // or a universal message, or dest is null.
    if (length) *length = 0;
    if (hdr->dwBytesRecorded && dest) {
      if (length) *length = (WORD)hdr->dwBytesRecorded;
      memcpy(dest, hdr->lpData, hdr->dwBytesRecorded);
    }
    HMIDIIN h = (HMIDIIN)hdr->dwUser;
    if (requeue) {
      hdr->dwBytesRecorded = 0;
      hdr->dwFlags = 0;   // reset; prepared again below
      UINT id;
      SeqInputSlot* slot = midiInGetID(h, &id) == MMSYSERR_NOERROR ? SeqGetInputSlot(id) : nullptr;
      if (slot && midiInPrepareHeader(h, hdr, sizeof(MIDIHDR)) == MMSYSERR_NOERROR) {
        // Counted before the device gets the buffer, since the callback may return it and subtract
        // it at once; a failure takes the count back.
        slot->queued.fetch_add(1);
        if (midiInAddBuffer(h, hdr, sizeof(MIDIHDR)) == MMSYSERR_NOERROR) return 1;
        slot->queued.fetch_sub(1);
      }
    }
    // Reached without requeue or when requeuing failed. The message was already handed over, so
    // the result is still 1.
    midiInUnprepareHeader(h, hdr, sizeof(MIDIHDR));
    FreeBuffer(hdr);
    return 1;
  }
}

// Places that a reset set to null still count as filled, so GetSysxInput can return 0 right after
// this has said the ring is not empty.
BOOL CSeqInput::IsSysxInputEmpty() const { return !m_sysxRing || m_sysxRead.load() == m_sysxWrite.load(); }

void CSeqInput::CloseSysxInput() {
  // A callback on another thread finds either the whole ring or none; with none it drops its
  // message and frees the buffer.
  CSpin spin(m_sysxWriters);
  delete[] m_sysxRing;
  m_sysxRing = nullptr;
  m_sysxSize = 0;
  m_sysxRead = m_sysxWrite = 0;
}

// ---- system-exclusive output sets ----

BOOL CSeqInput::OpenSysxOutput(int ports, int buffers) {
  if (m_outOpen.load() || ports < 1 || buffers < 1) return 0;
  m_sets = new (std::nothrow) COutSet[ports];
  if (!m_sets) return 0;
  for (int i = 0; i < ports; ++i) {
    m_sets[i].buffers = new (std::nothrow) LPMIDIHDR[buffers]();
    if (!m_sets[i].buffers) {
      // Limits the cleanup to the sets whose buffer arrays were made.
      m_setCount = i;
      CloseSysxOutput();
      return 0;
    }
  }
  m_setCount = ports;
  m_setBuffers = buffers;
  // Set last, because the input callback looks at the sets once this is true.
  m_outOpen = true;
  return 1;
}

int CSeqInput::AddSysxOutputBuffers(int count, HMIDIOUT h, DWORD size) {
  if (!m_outOpen.load()) return 0;
  COutSet* set = nullptr;
  // A set already tied to h is looked for first, so a second call tops it up instead of using
  // another one.
  for (int i = 0; i < m_setCount && !set; ++i)
    if (m_sets[i].out == h) set = &m_sets[i];
  for (int i = 0; i < m_setCount && !set; ++i)
    if (!m_sets[i].out) set = &m_sets[i];
  if (!set) return 0;
  set->out = h;
  m_setSize = size & 0xFFFF;
  count = std::min(count, m_setBuffers);
  while (set->count < count && m_setSize) {
    auto* hdr = new (std::nothrow) MIDIHDR();
    char* data = new (std::nothrow) char[m_setSize];
    if (!hdr || !data) {
      delete hdr;
      delete[] data;
      break;
    }
    hdr->lpData = data;
    hdr->dwBufferLength = m_setSize;
    hdr->dwUser = (DWORD_PTR)h;
    if (midiOutPrepareHeader(h, hdr, sizeof(MIDIHDR)) != MMSYSERR_NOERROR) {
      FreeBuffer(hdr);
      break;
    }
    // A freshly prepared header is not marked done, and EchoSysx would pass it over.
    hdr->dwFlags |= MHDR_DONE;   // free
    set->buffers[set->count++] = hdr;
  }
  return set->count;
}

void CSeqInput::CloseSysxOutput() {
  if (!m_sets) return;
  // Cleared before the sets are taken apart: a callback that tests it from here on does not enter
  // EchoSysx.
  m_outOpen = false;
  for (int i = 0; i < m_setCount; ++i) {
    COutSet& s = m_sets[i];
    for (int k = 0; k < s.count; ++k) {
      LPMIDIHDR hdr = s.buffers[k];
      if (hdr->dwReserved[0]) timeKillEvent((UINT)hdr->dwReserved[0]);   // an echo not yet sent
      // The driver refuses to unprepare a buffer it is still sending; the reset makes it give the
      // buffer back, so the second try comes before the memory is freed.
      if (midiOutUnprepareHeader(s.out, hdr, sizeof(MIDIHDR)) == MIDIERR_STILLPLAYING) {
        midiOutReset(s.out);
        midiOutUnprepareHeader(s.out, hdr, sizeof(MIDIHDR));
      }
      FreeBuffer(hdr);
    }
    delete[] s.buffers;
  }
  delete[] m_sets;
  m_sets = nullptr;
  m_setCount = 0;
}
