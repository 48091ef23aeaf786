// Writes an AVI file through FFmpeg: video frames of 32-bit RGB encoded by
// a named encoder (Motion JPEG unless told), and sound given as 16-bit
// frames, encoded by a named encoder (16-bit PCM unless told). The
// file is written under a temporary name beside the target and renamed
// over it only when complete; Abort (or destruction before Close) leaves no
// file.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "win32/Win32Types.h"

class CAviWriter {
 public:
  CAviWriter();
  ~CAviWriter();
  CAviWriter(const CAviWriter&) = delete;
  CAviWriter& operator=(const CAviWriter&) = delete;

  // Encoders of each kind that an AVI file can hold, by FFmpeg's names.
  static std::vector<std::string> VideoEncoders();
  static std::vector<std::string> AudioEncoders();

  // channels 0: no sound. E_INVALIDARG for sizes or an unknown encoder,
  // E_FAIL when the file cannot be made.
  HRESULT Open(const std::string& path, int width, int height, int fps, int channels, int rate,
               const char* videoEncoder = nullptr, LONG bitRate = 0, LONG keyFrames = -1, double quality = -1.0,
               const char* audioEncoder = nullptr);
  // One frame of width x height pixels 0xAARRGGBB.
  HRESULT WriteFrame(const uint32_t* pixels);
  // Interleaved 16-bit frames of sound (any count: an encoder of fixed
  // frame sizes gets them in its sizes, the last one filled with silence).
  HRESULT WriteAudio(const int16_t* samples, int frames);
  HRESULT Close();
  void Abort();

 private:
  struct Impl;
  std::unique_ptr<Impl> m;
};
