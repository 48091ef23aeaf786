/*
 * Describes a video clip by path, position, trim range, duration, frame count and media types. The
 * constructors and MakeOffline go through InitFromPath, which sets the path and type and, when
 * validation is asked for, has the video side fill in the media properties unless the clip is
 * already valid. It also rewrites the trim of a clip without a path, so callers that want to keep
 * or set a trim do so after it.
 */
#include "CVideoClip.h"

#include <strings.h>

#include "AudError.h"
#include "IAudVideoSide.h"

namespace {

int TypeOfPath(const std::string& path) {
  const size_t dot = path.rfind('.');
  // A slash behind the last dot means the dot belongs to a folder: "/my.avi/clip" has no
  // extension. Case is ignored, so ".AVI" is an AVI as well.
  if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return CVideoClip::kTypeOther;
  const char* ext = path.c_str() + dot;
  if (strcasecmp(ext, ".avi") == 0) return CVideoClip::kTypeAvi;
  if (strcasecmp(ext, ".jpg") == 0) return CVideoClip::kTypeJpeg;
  if (strcasecmp(ext, ".mov") == 0) return CVideoClip::kTypeMov;
  return CVideoClip::kTypeOther;
}

}  // namespace

CVideoClip::CVideoClip() { InitFromPath(nullptr, FALSE); }

CVideoClip::CVideoClip(const char* path, HRESULT* status, BOOL validate) {
  const HRESULT hr = InitFromPath(path, validate);
  if (status) *status = hr;
}

CVideoClip::CVideoClip(const CVideoClip& o, HRESULT* status, BOOL validate)
    : m_strPath(o.m_strPath),
      m_llPosition(o.m_llPosition),
      m_llTrimStart(o.m_llTrimStart),
      m_llTrimEnd(o.m_llTrimEnd),
      m_llDuration(o.m_llDuration),
      m_lFrames(o.m_lFrames),
      m_bNull(o.m_bNull),
      m_nType(o.m_nType) {
  HRESULT hr = S_OK;
  if (o.IsValid() || !validate) {
    // Set before InitFromPath, so a copied clip with valid types passes its IsValid test and the
    // file is not queried again.
    SetMediaTypes(o.m_mtSource, o.m_mtVideo, o.m_mtAudio);
    // An offline clip stays what it is: its file is not there to look at.
    if (!o.IsOffline()) {
      // InitFromPath may overwrite these three, so they are saved and put back for a clip that has
      // a path.
      const LONGLONG ts = m_llTrimStart, te = m_llTrimEnd, d = m_llDuration;
      hr = InitFromPath(m_strPath.c_str(), validate);
      if (!m_bNull) m_llTrimStart = ts, m_llTrimEnd = te, m_llDuration = d;
    }
  }
  if (status) *status = hr;
}

CVideoClip::~CVideoClip() = default;

HRESULT CVideoClip::InitFromPath(const char* path, BOOL validate) {
  if (path && *path) {
    m_strPath.assign(path, std::min(std::char_traits<char>::length(path), kMaxPath));
    m_nType = TypeOfPath(m_strPath);
    m_bNull = FALSE;
  } else {
    m_strPath.clear();
    m_bNull = TRUE;
    m_nType = kTypeAvi;
    // Rebases the range to 0 while keeping its length: a trim of 200..500 becomes 0..300. The
    // duration must be taken before the start is cleared.
    m_llDuration = m_llTrimEnd - m_llTrimStart;
    m_llTrimEnd = m_llDuration;
    m_llTrimStart = 0;
  }
  if (validate && !IsValid()) return AudFail(AudVideoSide().GetClipMediaProperties(this));
  return S_OK;
}

void CVideoClip::MakeOffline(const char* path, LONGLONG position, LONGLONG trimStart, LONGLONG trimEnd) {
  // Must come first, since it clears the path and rewrites the trim set below. The clip stays
  // marked null, so IsValid accepts it without media types.
  InitFromPath(nullptr, FALSE);
  m_strPath.assign(path ? path : "", 0, kMaxPath);
  m_llPosition = position;
  m_llTrimStart = trimStart;
  m_llTrimEnd = trimEnd;
  m_llDuration = trimEnd - trimStart;
}

BOOL CVideoClip::IsValid() const {
  if (m_bNull) return TRUE;
  // Audio may be absent, shown by GUID_NULL; source and video types are required.
  return m_mtSource.majortype == MEDIATYPE_Stream && m_mtVideo.majortype == MEDIATYPE_Video &&
         (m_mtAudio.majortype == MEDIATYPE_Audio || m_mtAudio.majortype == GUID_NULL);
}

void CVideoClip::SetDuration(LONGLONG d, BOOL reset) {
  m_llDuration = d;
  if (reset) {
    m_llTrimStart = 0;
    m_llTrimEnd = d;
    return;
  }
  // The end is clamped before the start, which may take its value: a trim of 150..200 cut to a
  // duration of 100 becomes the empty range 100..100.
  if (m_llTrimEnd > d) m_llTrimEnd = d;
  if (m_llTrimStart > d) m_llTrimStart = m_llTrimEnd;
}

void CVideoClip::GetTrim(LONGLONG* start, LONGLONG* end) const {
  if (start) *start = m_llTrimStart;
  if (end) *end = m_llTrimEnd;
}

HRESULT CVideoClip::SetTrim(LONGLONG start, LONGLONG end) {
  if (start < 0 || start > end || end > m_llDuration) return AudFail(E_INVALIDARG);
  // An unchanged trim succeeds before the type is looked at; other types than AVI accept a new
  // trim if it covers the whole clip.
  if (start == m_llTrimStart && end == m_llTrimEnd) return S_OK;
  if (m_nType != kTypeAvi && (start != 0 || end != m_llDuration)) return AudFail(E_NOTIMPL);
  m_llTrimStart = start;
  m_llTrimEnd = end;
  return S_OK;
}

BOOL CVideoClip::IsFullTrim() const {
  return m_llTrimStart == 0 && (m_llTrimEnd == m_llDuration || m_llTrimEnd == kUnknownLength);
}

LONG CVideoClip::GetFrameCount(BOOL whole) const {
  if (whole || m_llDuration == 0) return m_lFrames;
  // Scales the count by the share of the duration, in double to avoid overflow, and drops the
  // fraction: 300 frames with 4 of 10 units give 120. A zero duration was answered above, as it
  // cannot be divided by.
  return (LONG)((double)m_lFrames * (double)GetDuration(FALSE) / (double)m_llDuration);
}

void CVideoClip::SetMediaTypes(const CMediaType& source, const CMediaType& video, const CMediaType& audio) {
  m_mtSource = source;
  m_mtVideo = video;
  m_mtAudio = audio;
}
