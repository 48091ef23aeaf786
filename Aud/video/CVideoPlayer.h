// The process-wide video player (g_theVideoPlayer): reads clips' media
// properties, takes a video's sound track apart into audio clips, and keeps
// the loop the transport plays. Times are in 100 ns units.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "CDict.h"
#include "afx/CString.h"
#include "IAudVideoSide.h"
#include "dshow/DShow.h"

class CAudDocument;
typedef struct HWND__* HWND;
class CAudEvent;
class CVideoClip;
class CVideoGraph;
class CVideoTrack;
class CVideoWindow;

class CVideoPlayer : public IAudVideoSide {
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

  // The document's graphs, made and freed here where their class is known.
  CVideoGraph* NewGraph(CAudDocument* doc, CVideoTrack* track) override;
  void DeleteGraph(CVideoGraph* graph) override;
  HRESULT SetGraphSyncSource(CVideoGraph* graph, IReferenceClock* clock) override;
  HRESULT ConnectGraph(CVideoGraph* graph, BOOL allStreams) override;
  BOOL GetGraphAnimate(CVideoGraph* graph) override;
  void SetGraphAnimate(CVideoGraph* graph, BOOL on) override;

  // Every operation taking a document takes null for the transport's play
  // document; with none, or a track without clips, it does nothing (S_OK).
  HRESULT SetAnimate(CAudDocument* doc, BOOL on);
  BOOL GetAnimate(CAudDocument* doc);
  BOOL IsUsingCutList(CAudDocument* doc) override;
  CVideoTrack* GetVideoTrack(CAudDocument* doc);
  HRESULT GetCapability() const { return E_NOINTERFACE; }
  // Connects, then the window.
  HRESULT GetVideoWindowInterface(CAudDocument* doc, CVideoWindow** window);
  // Connects, then the interfaces asked for (each out may be null; each one
  // given holds a reference): E_NOINTERFACE when one of them is missing (a
  // track without clips has none), and then none is given.
  HRESULT GetVideoWindowInterface(CAudDocument* doc, IVideoWindow** window, IBasicVideo** video,
                                  IFullScreenVideo** full);
  HRESULT RefreshWindow(CAudDocument* doc);
  // Connects, then the graph's events (a reference added; EC_COMPLETE when
  // the video reached its end).
  HRESULT GetMediaEventInterface(CAudDocument* doc, IMediaEventEx** events);
  // The property pages of a filter of the graph: 0 the video decoder (the
  // cut-list source, which decodes the clips), 1 the multiplexer (an export
  // graph's), 2 the video renderer (connecting first); E_NOINTERFACE for
  // another value or a filter the graph does not have. query: only whether
  // it has pages (S_OK, S_FALSE).
  HRESULT DisplayProperties(CAudDocument* doc, HWND owner, int which, LPCSTR caption, int x, int y, BOOL query);
  // Media time, frames or samples of the document's rate (TIME_FORMAT_SAMPLE).
  HRESULT SetVideoPosition(CAudDocument* doc, LONGLONG position, REFGUID format) override;
  HRESULT GetVideoPosition(CAudDocument* doc, LONGLONG* position, REFGUID format) override;
  HRESULT PreRoll(CAudDocument* doc) override;
  HRESULT Start(CAudDocument* doc) override;
  HRESULT Stop(CAudDocument* doc) override;
  HRESULT Pause(CAudDocument* doc) override;
  BOOL IsPlaying(CAudDocument* doc) override;
  BOOL IsPaused(CAudDocument* doc) override;
  // While the play document's video plays: its length and position, TRUE
  // before the start of its last frame.
  BOOL IsMoreVideoRemaining(LONGLONG* duration, LONGLONG* position) override;
  // S_FALSE without clips or animation.
  HRESULT EnableScrubbing(BOOL on) override;
  BOOL IsScrubbing() const override { return m_bScrubbing; }
  HRESULT ScrubTo(LONG samples) override;
  // Moves the video by the loop when it reached the loop's end (forced: at
  // once, the audio having jumped), offset early; S_FALSE when it had not.
  HRESULT Loop(BOOL forced, LONGLONG offset) override;
  // Rebuilds the graph after the track changed, keeping the position.
  HRESULT OnModifyTrack(CAudDocument* doc);
  // The devices of the video and the audio compressor categories (the
  // encoders an AVI file can hold, by name); the caller owns the monikers
  // (a reference each) and the names.
  HRESULT EnumerateCompressors(CDict<IMoniker*, CString*>* video, CDict<IMoniker*, CString*>* audio);
  // The track's video and the offline mixdown of the document into an AVI
  // file at path, encoded by the options' compressors (Motion JPEG and
  // 16-bit PCM without); E_ABORT when cancelled. No file stays after a
  // failure. The mixdown is the driver's when it has one and the document
  // is the play document, else the engine's own mix of the tracks.
  HRESULT ExportAVI(CAudDocument* doc, const char* path, const COMPRESSION_OPTIONS* options);
  // The clip's length, frames and media types from its file; nothing for a gap.
  HRESULT GetClipMediaProperties(CVideoClip* clip) override;
  // Each channel of the clip's sound track as a new mono clip of the
  // document (first: the left or only channel, second: the right); S_OK and
  // no clips for a clip without sound. The files go when no clip uses them.
  HRESULT ImportAudio(CAudDocument* doc, CVideoClip* clip, CAudEvent** first, CAudEvent** second);

  HRESULT SetLoop(LONGLONG from, LONGLONG thru) override;
  HRESULT GetLoop(LONGLONG* from, LONGLONG* thru) const;
  void ResetLoop() override;
  LONGLONG GetLoopFrom() const override { return m_llLoopFrom; }
  // Latencies of the last calls, in milliseconds.
  LONG m_lStartLatency = 0, m_lStopLatency = 0, m_lPauseLatency = 0, m_lSeekLatency = 0;
  LONGLONG GetLoopThru() const { return m_llLoopThru; }
  BOOL IsLoopPlayEnabled() const { return m_llLoopFrom >= 0; }

 protected:
  virtual HRESULT getVideoGraph(CAudDocument* doc, CVideoGraph** graph);

 private:
  BOOL m_bScrubbing = FALSE;
  int m_nScrubMode = 1;
  LONG m_lLastScrub = 0x7FFFFFFF;
  std::mutex m_scrubLock;
  LONGLONG m_llLoopFrom = -1;
  LONGLONG m_llLoopThru = -1;
  mutable std::mutex m_loopLock;
};

// The same over each document's second graph, for thumbnails.
class CThumbnailPlayer : public CVideoPlayer {
 protected:
  HRESULT getVideoGraph(CAudDocument* doc, CVideoGraph** graph) override;
};

extern CVideoPlayer g_theVideoPlayer;
extern CThumbnailPlayer g_theThumbnailPlayer;
