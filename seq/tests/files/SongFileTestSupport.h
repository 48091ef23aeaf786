// Songs and hand-made files for the song-file tests.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "win32/Win32Types.h"

class CSeq;

namespace songtest {

// A song that uses every part of the file: many tracks, linked clips across
// tracks, every event kind, the three time maps with a locked marker, an
// SMPTE offset, system-exclusive banks, bags, song information, tunings and
// percussion maps.
CSeq* MakeRichSong();
// A song of n notes spread over a few tracks (for the benchmark).
CSeq* MakeLargeSong(int nEvents);

// The whole song as text: every field the file keeps, in a fixed order
// (bags and banks in name and number order), for comparing songs.
std::string Describe(CSeq* pSeq);

// Saves into memory; the file's bytes, result in *pResult.
std::string SaveToBytes(CSeq* pSeq, int* pResult = nullptr);
// Loads the bytes into the song; the result code.
int LoadFromBytes(CSeq* pSeq, const std::string& bytes);

// File pieces: the header of a version, one chunk, the end byte.
std::string Header(WORD wVersion = 0x0300);
std::string Chunk(int nId, const std::string& body);
std::string End();
std::string U16(int v);
std::string U32(DWORD v);
// The chunks of a whole native file after its header, {id, body} in order
// (the end byte not included); empty when the frame is damaged.
std::vector<std::pair<int, std::string>> SplitChunks(const std::string& file);

}  // namespace songtest
