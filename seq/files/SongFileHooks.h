// Where the native song file hands over to the parts of the system that own
// a format or a body it only frames: the Standard MIDI File and RIFF MIDI
// readers and writers, the version-2 writer, readers of chunks that belong
// to other subsystems (old event chunks, audio file references), and the
// audio engine with its bridge (audio archive, effects, video, audio event
// records, envelopes). Each owner registers its functions once at start-up;
// until it does, the song file behaves as documented on each member.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "win32/Win32Types.h"

class CFile;
class CSeq;
class CTrack;
class CAudEvent;
class CChunkIn;

constexpr HRESULT SONGAUDIO_VIDEO_OFFLINE = 2;

struct SeqSongFileHooks {
  // Foreign formats. Readers restart the result at 12 and set the song's
  // file format code. Unset: such files load as unknown format (2) and save
  // with result 2.
  void (*pfnReadMidiFile)(CFile& file, CSeq* pSeq, int& nResult) = nullptr;
  void (*pfnReadRiffMidiFile)(CFile& file, CSeq* pSeq, int& nResult) = nullptr;
  void (*pfnWriteMidiFile)(CFile& file, CSeq* pSeq, int nFormatCode, int& nResult) = nullptr;
  void (*pfnWriteSongFileV2)(CFile& file, CSeq* pSeq, int& nResult) = nullptr;
};

// The audio engine's side of the song file. Every body it reads is handed
// over as a file that holds exactly that body (it cannot read past it).
class ISongAudioIO {
 public:
  // Chunk 33: read the archive / write it for the song's wave events.
  virtual BOOL ReadArchive(CFile& body, CSeq* pSeq) = 0;
  virtual BOOL WriteArchive(CFile& body, CSeq* pSeq) = 0;
  // The audio record of one wave event inside a clip chunk.
  virtual BOOL ReadAudioRecord(CFile& file, CAudEvent** ppAudio) = 0;
  virtual BOOL WriteAudioRecord(CFile& file, const CAudEvent* pAudio) = 0;
  // Chunks 51 and 56: 0 done, 1 effects lost, 2 mono plug-ins replaced.
  virtual int LoadFxLoops(CFile& body, CSeq* pSeq) = 0;
  virtual BOOL SaveFxLoops(CFile& body, CSeq* pSeq) = 0;
  virtual int LoadFxMasters(CFile& body, CSeq* pSeq) = 0;
  virtual BOOL SaveFxMasters(CFile& body, CSeq* pSeq) = 0;
  // Chunk 66: HRESULT of the video track's clip list. S_FALSE: the engine
  // cannot take it (kept as read); SONGAUDIO_VIDEO_OFFLINE: taken, a file
  // is missing (its clip stays offline); E_FAIL: a damaged record.
  virtual HRESULT LoadVideoClips(CFile& body, CSeq* pSeq) = 0;
  virtual HRESULT SaveVideoClips(CFile& body, CSeq* pSeq) = 0;
  // Chunk 65 and 67 entries of one audio event.
  virtual BOOL LoadEnvelopes(CFile& file, CAudEvent* pAudio) = 0;
  virtual BOOL SaveEnvelopes(CFile& file, const CAudEvent* pAudio) = 0;
  virtual void SetAnchor(CAudEvent* pAudio, LONG lSamples) = 0;
  virtual LONG GetAnchor(const CAudEvent* pAudio) = 0;
  // The audio inputs a track may record from.
  virtual int GetInputCount() = 0;
  // The engine's last error (an AudStatus, 0 none), cleared by reading it.
  virtual int GetLastError() = 0;
  // Closes the archive opened by a load or a save.
  virtual void CloseArchive() = 0;
  // A bundle's wave form taken as the song's audio (before its song is
  // read). FALSE: the bundle is refused.
  virtual BOOL PreLoadBundle(const char* pszPath, CSeq* pSeq) {
    (void)pszPath, (void)pSeq;
    return FALSE;
  }
  // The file references of an archive body (chunk 33), in its order: the
  // full path of each and the second path text stored with it.
  virtual BOOL GetFileRefs(CFile& body, std::vector<std::string>& fullPaths, std::vector<std::string>& secondPaths) {
    (void)body, (void)fullPaths, (void)secondPaths;
    return FALSE;
  }
  // The wave file of an embedded audio record (old event lists), given as a
  // private temporary file that the caller removes afterwards, with the
  // song file's path (null for memory files): the audio clips it becomes,
  // the second only when the engine splits the file. FALSE: not imported.
  virtual BOOL ImportWaveFile(const char* pszWavePath, const char* pszSongPath, CSeq* pSeq, CAudEvent** ppFirst,
                              CAudEvent** ppSecond) {
    (void)pszWavePath, (void)pszSongPath, (void)pSeq, (void)ppFirst, (void)ppSecond;
    return FALSE;
  }
  // Chunk 59: the last controller values of the song's audio document
  // (pTrack null) or of a track's audio engine track, as {key, value} pairs
  // in ascending key order (key: controller << 16 | channel, each half a
  // signed 16-bit number, the pair compared as a signed number). None
  // without the document or the engine track.
  typedef std::vector<std::pair<DWORD, DWORD>> CtrlValueTable;
  virtual void GetCtrlValues(CSeq* pSeq, CTrack* pTrack, CtrlValueTable& values) {
    (void)pSeq, (void)pTrack;
    values.clear();
  }
  // A table read back into the same place; dropped where there is none.
  virtual void SetCtrlValues(CSeq* pSeq, CTrack* pTrack, const CtrlValueTable& values) {
    (void)pSeq, (void)pTrack, (void)values;
  }
  // An audio clip's samples as a new wave file at the path, for the
  // embedded audio records of the old event lists (lRate: the song's sample
  // rate, used for a clip that holds only silence). FALSE: not exported.
  virtual BOOL ExportWaveFile(const CAudEvent* pAudio, LONG lRate, const char* pszWavePath) {
    (void)pAudio, (void)lRate, (void)pszWavePath;
    return FALSE;
  }

 protected:
  ~ISongAudioIO() = default;
};

SeqSongFileHooks& SeqGetSongFileHooks();
// Null until the audio engine registers itself. Without it a file's audio
// archive and effects are passed over with the warnings a missing audio
// engine gives (6 and 8), its video with 11, and a clip chunk stops at its
// first audio record (6): the MIDI part of the song loads.
void SeqSetSongAudioIO(ISongAudioIO* pAudio);
ISongAudioIO* SeqGetSongAudioIO();

// A reader for a chunk id whose body another part of the system defines
// (old event chunks 2, 18 and 22, audio file references). Registered ids
// are looked up after the native table's; null removes a registration.
typedef void (*SongChunkBodyReaderHook)(CChunkIn& in, CSeq* pSeq, int& nResult);
void SeqSetSongChunkReader(int nId, SongChunkBodyReaderHook pfn);
