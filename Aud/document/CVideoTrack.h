// A song's video track: AVI clips and gaps of black in a row, or one clip
// of another kind (a picture or a movie). The track owns its clips.
//
// Its record in a song file (SaveClips, LoadClips), little-endian: a u16
// count of the clips that name a file, then per such clip a u16 name length
// (with the terminating zero), the name in the ANSI code page with its zero,
// and the i64 position, trim start and trim end (100 ns units).
#pragma once

#include <vector>

#include "CVideoClip.h"

class CFile;

class CVideoTrack {
 public:
  CVideoTrack() = default;
  ~CVideoTrack();
  CVideoTrack(const CVideoTrack&) = delete;
  CVideoTrack& operator=(const CVideoTrack&) = delete;

  // A clip from the path (empty: a gap) appended when the track's rule
  // allows it (E_INVALIDARG otherwise); it becomes the active clip.
  HRESULT AddClip(const char* path, CVideoClip** clip, BOOL validate);
  // Takes the clip over and appends it without the rule.
  HRESULT AddClip(CVideoClip* clip, BOOL validate);
  HRESULT RemoveClipAt(int index);
  void RemoveAllClips();
  // Places the clip at position: the gap before it is made, fitted or
  // removed so that the clip starts there.
  HRESULT MoveClip(int index, LONGLONG position);
  // All clips, or (all FALSE) those that play a file.
  int GetClipCount(BOOL all) const { return all ? (int)m_clips.size() : m_nFileClips; }
  HRESULT SetActiveClip(int index);
  int GetActiveClip() const { return m_nActive; }
  CVideoClip* GetClip(int index) const;
  LONGLONG GetDuration(BOOL whole) const;
  LONG GetFrameCount(BOOL whole) const;
  // Empties the other track and copies every clip into it.
  HRESULT CopyPropsTo(CVideoTrack* other) const;

  // S_OK, 1 when some file was missing (its clip is kept offline), E_FAIL
  // for a damaged record (the track then empty), or the failure of adding
  // a clip.
  HRESULT LoadClips(CFile* file, BOOL validate);
  HRESULT SaveClips(CFile* file) const;

 private:
  // Clips that name a file, offline ones included: what the record keeps.
  bool IsKept(const CVideoClip* c) const { return c && (!c->IsNull() || c->IsOffline()); }
  bool IsPlainGap(const CVideoClip* c) const { return c && c->IsNull() && !c->IsOffline(); }

  std::vector<CVideoClip*> m_clips;
  int m_nActive = -1;
  int m_nFileClips = 0;
};
