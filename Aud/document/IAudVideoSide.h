// What the document and its transport ask of the video side (video/): the
// graphs that play a document's video track and draw its thumbnails, a
// clip's media properties, and the player that runs the play document's
// video beside its audio. The video side installs itself when the library
// loads, so one is there whenever a document exists.
//
// Every operation taking a document takes null for the transport's play
// document; with none, or a track without clips, it does nothing (S_OK).
#pragma once

#include "dshow/DShow.h"

class CAudDocument;
class CVideoClip;
class CVideoGraph;
class CVideoTrack;

class IAudVideoSide {
 public:
  virtual CVideoGraph* NewGraph(CAudDocument* doc, CVideoTrack* track) = 0;
  virtual void DeleteGraph(CVideoGraph* graph) = 0;
  virtual HRESULT SetGraphSyncSource(CVideoGraph* graph, IReferenceClock* clock) = 0;
  virtual HRESULT ConnectGraph(CVideoGraph* graph, BOOL allStreams) = 0;
  // Whether the graph shows the pictures while it plays.
  virtual BOOL GetGraphAnimate(CVideoGraph* graph) = 0;
  virtual void SetGraphAnimate(CVideoGraph* graph, BOOL on) = 0;
  virtual HRESULT GetClipMediaProperties(CVideoClip* clip) = 0;

  virtual BOOL IsUsingCutList(CAudDocument* doc) = 0;
  virtual HRESULT SetVideoPosition(CAudDocument* doc, LONGLONG position, REFGUID format) = 0;
  virtual HRESULT GetVideoPosition(CAudDocument* doc, LONGLONG* position, REFGUID format) = 0;
  virtual HRESULT PreRoll(CAudDocument* doc) = 0;
  virtual HRESULT Start(CAudDocument* doc) = 0;
  virtual HRESULT Stop(CAudDocument* doc) = 0;
  virtual HRESULT Pause(CAudDocument* doc) = 0;
  virtual BOOL IsPlaying(CAudDocument* doc) = 0;
  virtual BOOL IsPaused(CAudDocument* doc) = 0;
  virtual BOOL IsMoreVideoRemaining(LONGLONG* duration, LONGLONG* position) = 0;
  virtual HRESULT EnableScrubbing(BOOL on) = 0;
  virtual BOOL IsScrubbing() const = 0;
  virtual HRESULT ScrubTo(LONG samples) = 0;
  virtual HRESULT Loop(BOOL forced, LONGLONG offset) = 0;
  virtual HRESULT SetLoop(LONGLONG from, LONGLONG thru) = 0;
  virtual void ResetLoop() = 0;
  virtual LONGLONG GetLoopFrom() const = 0;

 protected:
  ~IAudVideoSide() = default;
};

// The installed video side; installing replaces it.
IAudVideoSide& AudVideoSide();
void AudSetVideoSide(IAudVideoSide* side);
