// A video (or picture) file read through FFmpeg: its length, frames and
// streams, any frame as 32-bit RGB, and its sound track as float samples.
//
// Only local files are opened: the name goes to FFmpeg's file protocol
// alone, and demuxers that follow names found inside a file (play lists,
// concatenation lists, numbered picture sequences) are never used, since
// the names come from songs.
//
// Times are in 100 ns units.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "win32/Win32Types.h"

struct VideoStreamInfo {
  bool hasVideo = false;
  int width = 0, height = 0;
  double frameRate = 0;        // frames per second
  LONGLONG duration = 0;       // of the whole file
  LONGLONG frameCount = 0;     // of the video stream
  std::string videoCodec;
  bool hasAudio = false;
  int channels = 0;
  int sampleRate = 0;
  int bitsPerSample = 0;       // 16 unless the codec says otherwise
  std::string container;       // the demuxer's name
};

class CVideoFile {
 public:
  CVideoFile();
  ~CVideoFile();
  CVideoFile(const CVideoFile&) = delete;
  CVideoFile& operator=(const CVideoFile&) = delete;

  // S_OK; E_INVALIDARG for a name that is not a local file, E_FAIL when
  // the file cannot be read as media.
  HRESULT Open(const std::string& path);
  void Close();
  BOOL IsOpen() const;
  const VideoStreamInfo& GetInfo() const;

  // The frame showing at time t (the last one starting at or before it),
  // width x height pixels 0xAARRGGBB, row by row from the top.
  HRESULT ReadFrame(LONGLONG t, std::vector<uint32_t>& pixels, int* width, int* height);
  // The sound track in parts, as interleaved 16-bit frames at rate (0: the
  // file's own): BeginAudio from the start, then each ReadAudioPart gives
  // the next frames, S_FALSE (and none) after the last.
  HRESULT BeginAudio(int rate = 0);
  HRESULT ReadAudioPart(std::vector<int16_t>& frames);

 private:
  struct Impl;
  std::unique_ptr<Impl> m;
};
