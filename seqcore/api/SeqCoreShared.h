// The blocks that the timing core shares with the engine: the play-out
// control block, the two play-out buffers of 16-byte events and the input
// ring. Their sizes and layouts are a contract between separately built
// libraries; they hold no pointers. Where a block names another block it
// holds a 32-bit handle, which ISeqCore::MapPointer turns into an address.
#pragma once

#include <cstring>

#include "mme/MmSystem.h"
#include "win32/Win32Types.h"

#pragma pack(push, 1)

// Handles of the two play-out buffers in the control block.
constexpr DWORD SEQ_BUFFER_A_HANDLE = 0xA;
constexpr DWORD SEQ_BUFFER_B_HANDLE = 0xB;

struct SeqBufferControl {
  DWORD dwBufferA;        // handle of play-out buffer A (core)
  DWORD dwBufferB;        // handle of play-out buffer B (core)
  DWORD dwClientA;        // the client's own record of A
  DWORD dwClientB;        // the client's own record of B
  WORD wActive;           // 0 none, 1 A, 2 B
  WORD wStarved;          // the core finished a buffer and the other was not ready
  LONG lSongTime;         // ticks, as the player sees it
};
static_assert(sizeof(SeqBufferControl) == 24);

// Event kinds in bits 28-31 of dwKind.
constexpr DWORD SEQEV_SHORT = 1;
constexpr DWORD SEQEV_RPN = 2;
constexpr DWORD SEQEV_NRPN = 3;
constexpr DWORD SEQEV_TEMPO = 4;
constexpr DWORD SEQEV_METER = 5;
constexpr DWORD SEQEV_AUDIO = 6;

struct SeqOutputEvent {
  LONG lTime;             // ticks; in the delayed output list, a delay in ms
  DWORD dwKind;           // kind in bits 28-31, payload in bits 0-27
  WORD wTrack;            // 0-255
  BYTE hOut[4];           // HMIDIOUT, unaligned
  WORD wDuration;         // note-on: duration in ticks; RPN/NRPN: parameter number

  DWORD Kind() const { return dwKind >> 28; }
  DWORD Payload() const { return dwKind & 0x0FFFFFFF; }
  void Set(DWORD kind, DWORD payload) { dwKind = (kind << 28) | (payload & 0x0FFFFFFF); }
  HMIDIOUT Out() const {
    DWORD v;
    memcpy(&v, hOut, 4);
    return (HMIDIOUT)(uintptr_t)v;
  }
  void SetOut(HMIDIOUT h) {
    DWORD v = (DWORD)(uintptr_t)h;
    memcpy(hOut, &v, 4);
  }
};
static_assert(sizeof(SeqOutputEvent) == 16);

constexpr int SEQ_OUTPUT_EVENTS = 4094;

struct SeqOutputBuffer {
  LONG lStart;            // window start (ticks); with the loop flag, where the song jumps to
  LONG lEnd;              // window end (ticks)
  WORD wFirst;            // the client's mark for the first window after a locate
  WORD wLoop;             // this window begins with a jump back to the loop start
  WORD wEnd;              // the client's own end mark
  WORD wReady;            // 1: filled and not yet finished
  WORD wRead;             // next event to play (core)
  WORD wCount;            // events written (client)
  SeqOutputEvent events[SEQ_OUTPUT_EVENTS];
};
static_assert(sizeof(SeqOutputBuffer) == 0xFFF4);

constexpr int SEQ_INPUT_ENTRIES = 4096;
constexpr DWORD SEQIN_LOOP = 0x10000000;   // the song jumped back to the loop start
constexpr DWORD SEQIN_SYSEX = 0x20000000;  // system-exclusive input is waiting

// An entry's message: a short message in the low 24 bits; the kind in bits
// 28..29 (0 a short message, 1 the loop mark, 2 the system-exclusive mark);
// the input device it came from in the rest, as id + 1 (0: no device): the
// low four bits of that number in bits 24..27, its high two in bits 30..31.
constexpr DWORD SEQIN_KIND_MASK = 0x30000000;
constexpr int SEQIN_NO_DEVICE = -1;
constexpr int SEQIN_MAX_DEVICES = 63;
inline DWORD SeqInputKind(DWORD msg) { return (msg & SEQIN_KIND_MASK) >> 28; }
inline DWORD SeqInputShortMsg(DWORD msg) { return msg & 0x00FFFFFF; }
inline int SeqInputDevice(DWORD msg) {
  return (int)(((msg >> 24) & 0x0F) | ((msg >> 26) & 0x30)) - 1;
}
// The message (short message and kind) with the device put in; a device
// outside 0 .. SEQIN_MAX_DEVICES - 1 is stored as none.
inline DWORD SeqInputWithDevice(DWORD msg, int device) {
  DWORD n = device >= 0 && device < SEQIN_MAX_DEVICES ? (DWORD)device + 1 : 0;
  return (msg & (SEQIN_KIND_MASK | 0x00FFFFFF)) | (n & 0x0F) << 24 | (n & 0x30) << 26;
}

struct SeqInputEntry {
  LONG lTime;             // song ticks
  DWORD dwMsg;            // see SeqInputKind, SeqInputShortMsg, SeqInputDevice
};

struct SeqInputRing {
  SeqInputEntry entries[SEQ_INPUT_ENTRIES];
  WORD wWrite;            // core
  WORD wRead;             // client
};
static_assert(sizeof(SeqInputRing) == 32772);

// Passed to SelectSyncSource.
struct SeqSyncSettings {
  LONG lFramesPerSec;     // 24, 25 or 30
  LONG lDropFrame;        // with 30: 29.97 frames per second
  LONG lSmpteOffset;      // frames at song time 0
  LONG lFormatBits;       // bits 5-6 of the time code's hours byte
};
static_assert(sizeof(SeqSyncSettings) == 16);

// Passed to StartMetronome.
struct SeqMetronomeSettings {
  LONG lAccent;
  LONG lSpeaker;
  LONG lMidi;
  LONG lChannel;
  LONG lAccentKey;
  LONG lBeatKey;
  LONG lAccentVelocity;
  LONG lBeatVelocity;
  LONG lNoteLength;       // MIDI clocks
  DWORD hOut;             // HMIDIOUT of the click notes
};
static_assert(sizeof(SeqMetronomeSettings) == 40);

#pragma pack(pop)
