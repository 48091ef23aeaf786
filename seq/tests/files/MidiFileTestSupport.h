// Building Standard MIDI Files byte by byte, and reading songs from and
// writing them to memory, for the MIDI file tests.
#pragma once

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "win32/Win32Types.h"

class CSeq;

namespace smftest {

using Bytes = std::vector<uint8_t>;

// One MTrk body: events appended with their delta times.
class Track {
 public:
  Track& Ev(uint32_t delta, Bytes bytes);
  Track& Meta(uint32_t delta, int type, const std::string& data);
  Track& MetaBytes(uint32_t delta, int type, Bytes data);
  Track& Sysx(uint32_t delta, Bytes afterF0);  // F0, length, bytes
  Track& End(uint32_t delta = 0) { return MetaBytes(delta, 0x2F, {}); }
  Bytes body;
};

void PutVlq(Bytes& out, uint32_t v);
Bytes Be(uint32_t v, int n);
// "MThd" with format, track count, division, then each track as MTrk.
Bytes File(int format, int division, const std::vector<Track>& tracks);
Bytes Chunk(const char* id, const Bytes& body);
Bytes Riff(const Bytes& smf);
std::string Hex(const Bytes& b);

// Reads bytes into a new song; the caller destroys it with CSeq::Destroy.
CSeq* Load(const Bytes& file, int* pResult);
// The song written in a file format code (2..5); the result in *pResult.
Bytes Save(CSeq* pSeq, int nFormatCode, int* pResult = nullptr);

// Every event of every track: {track, channel-kind, time, a, b, duration or
// text} as text for comparisons.
std::vector<std::string> EventList(CSeq* pSeq);

// Writes VNXSEQ.INI keys of section Options and makes the next MIDI file
// call read them again (a fresh start of the program).
void SetOption(const char* key, int value);
void ResetOptions();

}  // namespace smftest
