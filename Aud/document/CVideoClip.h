// One clip of a song's video track: a stretch of a video file (its trim
// [start, end) of the file's own time), or a gap of black. Times are in
// 100 ns units.
//
// A clip whose file was missing when the song was read is kept as a gap
// that still carries the file's name, position and trim (IsOffline), so
// that saving the song writes it back as it was.
#pragma once

#include <string>

#include "dshow/CMediaType.h"

class CVideoClip {
 public:
  // The length a clip has before its file was looked at: 2^32 - 1, not -1.
  static constexpr LONGLONG kUnknownLength = 0xFFFFFFFFLL;
  static constexpr size_t kMaxPath = 259;

  enum { kTypeOther = 0, kTypeAvi = 1, kTypeJpeg = 2, kTypeMov = 3 };

  CVideoClip();   // a gap
  // From a path (empty: a gap); with validate the file's properties are
  // read and a failure is stored in status.
  CVideoClip(const char* path, HRESULT* status, BOOL validate);
  // Position, trims, length, frames, gap flag and type; the media types and
  // the file's properties as the constructor from a path has them.
  CVideoClip(const CVideoClip& other, HRESULT* status, BOOL validate);
  CVideoClip(const CVideoClip& other) : CVideoClip(other, nullptr, FALSE) {}
  CVideoClip& operator=(const CVideoClip&) = delete;
  ~CVideoClip();

  HRESULT InitFromPath(const char* path, BOOL validate);
  // A gap that stands for a missing file.
  void MakeOffline(const char* path, LONGLONG position, LONGLONG trimStart, LONGLONG trimEnd);

  BOOL IsValid() const;
  BOOL IsNull() const { return m_bNull; }
  BOOL IsOffline() const { return m_bNull && !m_strPath.empty(); }
  int GetClipType() const { return m_nType; }
  const std::string& GetPath() const { return m_strPath; }

  LONGLONG GetDuration(BOOL whole) const { return whole ? m_llDuration : m_llTrimEnd - m_llTrimStart; }
  void SetDuration(LONGLONG duration, BOOL reset);
  LONGLONG GetPosition() const { return m_llPosition; }
  void SetPosition(LONGLONG position) {
    if (position >= 0) m_llPosition = position;
  }
  void GetTrim(LONGLONG* start, LONGLONG* end) const;
  // E_INVALIDARG unless 0 <= start <= end <= length; a clip that is not an
  // AVI takes only its whole length (E_NOTIMPL).
  HRESULT SetTrim(LONGLONG start, LONGLONG end);
  // The file's trim being the whole file (or not known yet).
  BOOL IsFullTrim() const;
  void SetFrameCount(LONG frames) { m_lFrames = frames; }
  LONG GetFrameCount(BOOL whole) const;

  const CMediaType& GetSourceMediaType() const { return m_mtSource; }
  const CMediaType& GetVideoMediaType() const { return m_mtVideo; }
  const CMediaType& GetAudioMediaType() const { return m_mtAudio; }
  void SetMediaTypes(const CMediaType& source, const CMediaType& video, const CMediaType& audio);

 private:
  std::string m_strPath;
  LONGLONG m_llPosition = 0;
  LONGLONG m_llTrimStart = 0;
  LONGLONG m_llTrimEnd = kUnknownLength;
  LONGLONG m_llDuration = kUnknownLength;
  LONG m_lFrames = 0;
  BOOL m_bNull = TRUE;
  int m_nType = kTypeAvi;
  CMediaType m_mtSource, m_mtVideo, m_mtAudio;
};
