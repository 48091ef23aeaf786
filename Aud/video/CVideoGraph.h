// Plays a video track: the clips in a row (trimmed stretches of their files,
// gaps of black between them) shown in a video window in step with a clock,
// positioned and paused by its owner. A playback graph is a filter graph of
// a cut-list source over the clips' files and the video renderer (the
// window's IVideoWindow and IBasicVideo), on the system clock: the graph's
// stream time is the position. While it runs, a thread of the graph pushes
// the frame of the moment through the source.
//
// An export graph is a filter graph of the cut-list source and an "Audio
// source" (the mixdown's file) feeding the AVI multiplexer, without a
// clock: its owner pushes the frames one after another. An import graph is a filter graph of the first clip's file
// source (named by the path) feeding its sound track to a file renderer
// ("WAVFileWriter") that writes one mono file per channel; it runs without
// a clock, as fast as the sound decodes.
//
// Built by Connect, undone by Disconnect; Invalidate makes the next Connect
// rebuild. While suspended, connecting, state changes and seeks do nothing.
// Used by one thread at a time (its owner).
//
// Times are in 100 ns units; TIME_FORMAT_FRAME counts the track's frames.
#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "CVideoPlayer.h"

class CAudDocument;
class CAudioFileRenderer;
class CAviMuxFilter;
class CCutListSource;
class CMediaFileSource;
class CMediaType;
class CVideoRenderer;
class CVideoTrack;
class CVideoWindow;
typedef struct HWND__* HWND;

constexpr UINT WM_VIDEO_DISCONNECTED = 0x8075;

class CVideoGraph {
 public:
  enum { kStopped = 0, kPaused = 1, kRunning = 2 };

  // Over the track (a track of its own when null).
  CVideoGraph(CAudDocument* doc, CVideoTrack* track, HRESULT* status);
  ~CVideoGraph();
  CVideoGraph(const CVideoGraph&) = delete;
  CVideoGraph& operator=(const CVideoGraph&) = delete;

  HRESULT Connect(BOOL allStreams);
  HRESULT Disconnect();
  void Invalidate() { m_bDirty = TRUE; }
  BOOL IsDirty() const { return m_bDirty; }
  BOOL IsBuilt() const { return m_bBuilt; }
  // The track plays as a list of cuts: more than one clip, or a trimmed one.
  BOOL IsUsingVideoCutlist() const { return m_bCutList; }
  BOOL IsCaptureGraph() const { return m_captureType != GUID_NULL; }
  void SetSuspended(BOOL on) { m_bSuspended = on; }
  // A playback graph without a window (a temporary one that only reads a
  // file's properties): no widget is made, the renderer drops the frames.
  void SetWindowless(BOOL on) { m_bWindowless = on; }
  BOOL GetAnimate() const { return m_bAnimate; }
  void SetAnimate(BOOL on) { m_bAnimate = on; }
  CVideoTrack* GetVideoTrack() const { return m_pTrack; }
  CAudDocument* GetDocument() const { return m_pDoc; }

  // GUID_NULL plays; MEDIATYPE_Video exports to outPath with audioPath's
  // sound; MEDIATYPE_Audio imports. Disconnects first. The options'
  // compressors are held (a reference each) until the next call.
  HRESULT SetCaptureParams(REFGUID type, const char* outPath, const char* audioPath,
                           const CVideoPlayer::COMPRESSION_OPTIONS* options);
  const std::string& GetOutputPath() const { return m_strOut; }
  const std::string& GetAudioPath() const { return m_strAudio; }
  const CVideoPlayer::COMPRESSION_OPTIONS& GetOptions() const { return m_options; }
  // An export graph's encoders by name (empty: the writer's own) with the
  // settings its video compressor holds; E_UNEXPECTED for another graph.
  HRESULT GetEncoders(std::string* video, std::string* audio, LONG* bitRate, LONG* keyFrames, double* quality) const;

  // Media time or frames (TIME_FORMAT_MEDIA_TIME, TIME_FORMAT_FRAME).
  HRESULT SetPosition(LONGLONG position, REFGUID format);
  HRESULT GetPosition(LONGLONG* position, REFGUID format);
  HRESULT GetDuration(LONGLONG* duration, REFGUID format) const;
  HRESULT Pause();
  HRESULT Stop();
  HRESULT Run();
  // Timeout 0: the state as last set; the graph reaches a state at once.
  HRESULT GetState(DWORD timeout, long* state) const;
  BOOL IsPaused() const { return m_bPaused; }
  // Shows the frame at the remembered position (stopped and built only).
  HRESULT RefreshVideo();

  // An import graph's file renderer, a playback graph's video renderer,
  // the filter graph's events (null for other graphs); no reference added,
  // valid while connected.
  CAudioFileRenderer* GetWAVRenderer() const { return m_pWavRenderer; }
  CVideoRenderer* GetVideoRenderer() const { return m_pRenderer; }
  CAviMuxFilter* GetMuxer() const { return m_pMuxer; }
  // The filter that decodes the clips: the cut-list source (playback, export).
  CCutListSource* GetDecoder() const { return m_pCutSource; }
  // An export graph (running): the picture at t into the file, and the end
  // of the pictures.
  HRESULT DeliverFrameAt(LONGLONG t);
  HRESULT DeliverEndOfVideo();
  IMediaEventEx* GetMediaEvent() const { return m_pEvents; }
  // The clock of a playback graph: the engine's makes the video follow the
  // audio's position; kept over reconnections until SetDefaultSyncSource
  // puts back the clock of real time. The position stays where it is.
  HRESULT SetSyncSource(IReferenceClock* clock);
  HRESULT SetDefaultSyncSource();
  // The filter graph's interfaces, with a reference (E_NOINTERFACE when
  // not connected, or for an export graph).
  HRESULT GetVideoWindowInterface(IVideoWindow** window) const;
  HRESULT GetBasicVideo(IBasicVideo** video) const;
  HRESULT GetFullScreenVideo(IFullScreenVideo** full) const;
  HRESULT GetMediaSeeking(IMediaSeeking** seeking) const;

  // The window; a disconnect first tells the owner of the renderer's
  // window (0x8075, sent).
  CVideoWindow* GetVideoWindow() const { return m_pWindow.get(); }
  // The media types of a file the connected graph plays: its source stream
  // (MEDIATYPE_Stream), its video and its audio (major type GUID_NULL when it
  // has none); each out may be null. VFW_E_NOT_FOUND for a file it does not play.
  HRESULT GetStreamMediaTypes(LPCSTR path, CMediaType* source, CMediaType* video, CMediaType* audio) const;
  // The track's picture at t: black in a gap and past the end.
  HRESULT GetFrameAt(LONGLONG t, std::vector<uint32_t>& pixels, int* width, int* height);
  // The frame size of the first file clip (0 x 0 without one).
  void GetVideoSize(int* width, int* height) const;

 private:
  LONGLONG Now() const;
  // Stops the frame thread and the graph in the state.
  void Halt(long state);
  void StartTicks();
  void StopTicks();
  // Pushes the frame at t to the window (the graph active).
  void Show(LONGLONG t);
  // Positions between formats through the graph's seeking (0 when it
  // cannot convert); media time into a format, E_NOINTERFACE for another
  // format without the playback graph's seeking.
  static LONGLONG Convert(IMediaSeeking* s, LONGLONG p, REFGUID from, REFGUID to);
  HRESULT FromMedia(LONGLONG t, REFGUID format, LONGLONG* p) const;
  // The options' data rate, key-frame rate and quality into the video
  // compressor (an export graph with one only).
  HRESULT ApplyCompressionSettings();
  void ReleaseCompressors();
  // The track as cuts of a cut-list source.
  HRESULT MakeCutListSource();
  // The playback graph over the cut-list source, and the import graph.
  HRESULT ConnectPlayback();
  HRESULT ConnectImport();
  HRESULT ConnectExport();
  void ReleaseGraph();
  HRESULT NewFilterGraph();
  // The filter graph's control (with a reference), or null.
  IMediaControl* Control() const;
  // Runs the graph so that its stream time is now the remembered position.
  HRESULT RunFromPosition();
  // Puts the clock on the graph (a running graph goes on from where it is).
  HRESULT UseClock(IReferenceClock* clock);

  CAudDocument* m_pDoc;
  CVideoTrack* m_pTrack;
  std::unique_ptr<CVideoTrack> m_pOwnTrack;
  std::unique_ptr<CVideoWindow> m_pWindow;
  BOOL m_bDirty = FALSE, m_bBuilt = FALSE, m_bCutList = FALSE;
  BOOL m_bAnimate = TRUE, m_bSuspended = FALSE, m_bPaused = FALSE, m_bWindowless = FALSE;
  GUID m_captureType = GUID_NULL;
  std::string m_strOut, m_strAudio;
  CVideoPlayer::COMPRESSION_OPTIONS m_options;
  IGraphBuilder* m_pGraph = nullptr;           // a playback or import graph, owned
  IMediaEventEx* m_pEvents = nullptr;          // its events, with a reference
  IReferenceClock* m_pClock = nullptr;         // a playback graph's clock, with a reference
  IReferenceClock* m_pSyncClock = nullptr;     // the one SetSyncSource chose, with a reference
  CCutListSource* m_pCutSource = nullptr;      // playback and export, with a reference
  CVideoRenderer* m_pRenderer = nullptr;       // playback, with a reference
  CAviMuxFilter* m_pMuxer = nullptr;           // export, with a reference
  CMediaFileSource* m_pSource = nullptr;       // import, and an export's sound; with a reference
  CAudioFileRenderer* m_pWavRenderer = nullptr;   // import, with a reference
  LONGLONG m_llDuration = 0;
  std::atomic<long> m_state{kStopped};
  LONGLONG m_llLast = 0;   // media time: the position when the graph last stopped or paused (or was put)
  GUID m_timeFormat = TIME_FORMAT_MEDIA_TIME;   // of the graph's seeking, as last set
  std::thread m_ticks;
  std::atomic<bool> m_bStopTicks{false};
};
