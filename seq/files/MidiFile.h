// Standard MIDI Files (formats 0, 1 and 2 read; 0 and 1 written) and RIFF
// MIDI files (a RIFF form "RMID" whose "data" chunk holds such a file).
//
// Every reader and writer reports through one result passed by reference,
// with the song-file codes: 12 all well, 0 out of memory, 2 not such a file,
// 4 read error or damaged data, 5 write error. Exceptions of the file
// object pass through to the caller.
//
// Times: a file's ticks are scaled to the song's timebase (file ticks x
// timebase / division, truncated toward zero) in 64 bits; song times beyond
// the 24-bit event time are held at its largest value.
#pragma once

#include <string>

#include "CDict.h"
#include "MmIo.h"
#include "win32/Win32Types.h"

class CFile;
class CSeq;
class CTrack;
class CStream;
class CEvent;
class CSysxBank;

// --- options (section Options of VNXSEQ.INI), read once per process ---
struct SeqMidiFileOptions {
  BOOL bRolandStyleLyrics = TRUE;
  BOOL bGeneralMidiSMFs = TRUE;
  BOOL bUseSysxBanksInSetup = TRUE;
  BOOL bBankSysxInSameBeat = TRUE;
  BOOL bForceGMSystem = FALSE;
  BOOL bUseCableMetaEvents = TRUE;
  int nLyricTrack = 3;  // index of the track that takes a format 0 file's lyrics
};
// Reads the keys unless they were read already in this process.
void SeqLoadMidiFileOptions();
// The options in force (the defaults until the first load).
SeqMidiFileOptions& SeqGetMidiFileOptions();
// Forgets that the options were read, so the next load reads the file again
// (a fresh start of the program, for tests).
void SeqResetMidiFileOptions();

// TRUE when the bank's data is exactly one of the General MIDI, GS or XG
// reset messages; with bRename the bank then takes that message's name.
BOOL SeqIsResetBank(CSysxBank* pBank, BOOL bRename);
BOOL SeqBankDataEquals(const CSysxBank* pBank, const BYTE* pBytes, DWORD nLength);
// The bank whose own number is nNumber; null when none.
CSysxBank* SeqFindSysxBank(const CDict<int, CSysxBank*>& banks, int nNumber);

// --- reader ---
// What the last read on this thread passed over without failing: the read
// still succeeds.
struct SeqMidiFileReadReport {
  int nDroppedBanks = 0;      // system-exclusive messages past the 256th bank
  int nSkippedTrailing = 0;   // bytes after an end of track inside a chunk
  std::string strWarning;     // a sentence for the user; empty when all was read
};
const SeqMidiFileReadReport& SeqGetMidiFileReadReport();

void SeqReadMidiFile(CFile& file, CSeq* pSeq, int& nResult);
void SeqReadRiffMidiFile(CFile& file, CSeq* pSeq, int& nResult);
CTrack* SeqGetMidiFileTrack(CSeq* pSeq, int nFormat, int nChunk, int nChannel, BOOL bCreate);
CStream* SeqGetMidiFileClip(CSeq* pSeq, int nFormat, int nChunk, int nChannel, BOOL bCreate);

// --- writer ---
void SeqWriteMidiFile0(CFile& file, CSeq* pSeq, int& nResult);
void SeqWriteMidiFile1(CFile& file, CSeq* pSeq, int& nResult);
void SeqWriteRiffMidiFile(CFile& file, CSeq* pSeq, int nFormat, int& nResult);
// By the song's file format code: 2 and 3 Standard MIDI File format 0 and 1,
// 4 and 5 RIFF MIDI holding format 0 and 1; any other code gives result 2.
void SeqWriteMidiFileOfFormat(CFile& file, CSeq* pSeq, int nFormatCode, int& nResult);
BOOL SeqComputeMidiFileSetup(CSeq* pSeq, LONG* pTickShift, LONG* pMeasureShift);
BOOL SeqMergeTrackForMidiFile(CSeq* pScratch, CTrack* pTrack, BOOL bSetup, LONG lTickShift);
CTrack* SeqGetNextTrack(CSeq* pSeq, int* pnNumber);
// One MTrk chunk of the clip; banks are those of the song being written.
void SeqWriteMidiTrackChunk(CFile& file, CSeq* pSeq, CTrack* pTrack, CStream* pClip,
                            const CDict<int, CSysxBank*>& banks, BOOL bFirst, int& nResult);
// A multimedia file handle over the file, at its current position, through
// which the RIFF chunks are walked; null when it cannot be made.
HMMIO SeqOpenMmioOnFile(CFile& file);
// Writes the song to a path whole or not at all: a temporary file beside it
// is renamed over it only when complete (any result but 12 leaves the old
// file as it was).
int SeqSaveMidiFileAs(CSeq* pSeq, const char* pszPath, int nFormatCode);
