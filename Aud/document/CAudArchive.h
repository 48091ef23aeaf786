// The audio archive of a song file: every distinct region list of the
// song's clips once, under a key, with the table of the wave files they
// use (the song's chunk 33), and the short record each clip's event stores
// with the key of its list. One chunk is written or read at a time; the
// state is process-wide and belongs to the user-interface thread.
//
// Writing a song: CreateChunk, AddToChunk for every clip, SaveChunk, then
// Write in each clip's record. Reading: ReadChunk, Read for every record,
// Close when the song is loaded.
//
// Keys count up from 1 in the order lists are first added, and lists with
// the same regions share one key, so a song saved twice gives the same
// bytes. A wave file that cannot be opened on reading stays in its clips as
// an offline reference (silent regions) and is written back as it was read.
#pragma once

#include <string>
#include <vector>

#include "win32/Win32Types.h"

class CAudDocument;
class CAudEvent;
class CFile;

class CAudArchive {
 public:
  // FALSE while a collection is pending. The file takes the chunk's body
  // at SaveChunk; it stays the caller's.
  static BOOL CreateChunk(CFile* pFile);
  // FALSE for a null clip or without CreateChunk.
  static BOOL AddToChunk(const CAudEvent* pEvent);
  // Writes the body of every list added and the file table; TRUE without
  // writing when nothing is pending. The collection ends in every case.
  static BOOL SaveChunk();
  // The clip's record; FALSE for a null clip, a clip whose list was not
  // added to the chunk saved last, or a file exception.
  static BOOL Write(CFile* pFile, const CAudEvent* pEvent);

  // Reads a chunk body: the file table (opening each file) and the lists.
  // FALSE with the engine's last error set: AUDERR_ARCHIVE for an unknown
  // magic or no table, AUDERR_SEEK when positioning fails, AUDERR_READ for
  // counts or lengths the chunk cannot hold. A file that cannot be opened
  // leaves AUDERR_WAVEFILE (or the format error) and the read goes on.
  static BOOL ReadChunk(CAudDocument* pDoc, CFile* pFile);
  // A clip from its record: a new clip owned by the caller. FALSE for a
  // short record or a key naming no list of the chunk or an empty one.
  static BOOL Read(CFile* pFile, CAudEvent** ppEvent);
  // Forgets the lists read and the keys written.
  static void Close();
  // The file table of a chunk body, without opening any file: the resolved
  // path and the second string of each entry, in order. The file is left at
  // the chunk's end.
  static BOOL GetFileRefs(CFile* pFile, std::vector<std::string>& paths, std::vector<std::string>& seconds);
  // Before the song of a bundle is read: the bundle's audio is copied into
  // a new file of the driver's file system, which the archive's "**"
  // entries then name. TRUE without doing anything when there is no driver.
  static BOOL PreLoadBundle(CAudDocument* pDoc, LPCSTR pszPath);

  // The version of the chunk read last (0..3); 2 while writing.
  static int GetVersion();
  // An entry of a file table turned into a path of this system: "**" the
  // bundle's copy, "*" and a full path, or an old bare name placed in the
  // wave-file folder. Paths of the old system lose their drive letter,
  // take "/" for "\" and are found without regard to case. Empty when it
  // names nothing that can be had.
  static std::string ResolvePath(const std::string& entry);
};
