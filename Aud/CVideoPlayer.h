// The process-wide video player (g_theVideoPlayer): reads clips' media
// properties, takes a video's sound track apart into audio clips, and keeps
// the loop the transport plays. Times are in 100 ns units.
#pragma once

#include <mutex>

#include "dshow/DShow.h"

class CAudDocument;
class CAudEvent;
class CVideoClip;

class CVideoPlayer {
 public:
  struct COMPRESSION_OPTIONS {
    IBaseFilter* pVideoCompressor = nullptr;
    IBaseFilter* pAudioCompressor = nullptr;
    LONG nKeyFrameRate = -1;   // negative: leave alone
    LONG nDataRate = 0;        // negative: leave alone
    double dQuality = -1.0;    // negative: leave alone
    LONG bShowProperties = 0;
  };

  virtual ~CVideoPlayer() = default;

  HRESULT GetCapability() const { return E_NOINTERFACE; }
  // The clip's length, frames and media types from its file; nothing for a gap.
  HRESULT GetClipMediaProperties(CVideoClip* clip);
  // Each channel of the clip's sound track as a new mono clip of the
  // document (first: the left or only channel, second: the right); S_OK and
  // no clips for a clip without sound. The files go when no clip uses them.
  HRESULT ImportAudio(CAudDocument* doc, CVideoClip* clip, CAudEvent** first, CAudEvent** second);

  HRESULT SetLoop(LONGLONG from, LONGLONG thru);
  HRESULT GetLoop(LONGLONG* from, LONGLONG* thru) const;
  void ResetLoop();
  LONGLONG GetLoopFrom() const { return m_llLoopFrom; }
  LONGLONG GetLoopThru() const { return m_llLoopThru; }
  BOOL IsLoopPlayEnabled() const { return m_llLoopFrom >= 0; }

 private:
  LONGLONG m_llLoopFrom = -1;
  LONGLONG m_llLoopThru = -1;
  mutable std::mutex m_loopLock;
};

extern CVideoPlayer g_theVideoPlayer;
