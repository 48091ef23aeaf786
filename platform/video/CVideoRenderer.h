// The video renderer of a playback graph: 32-bit RGB frames into a video
// window (CVideoWindow, not owned: it outlives the graphs built over it),
// the window's placement, owner, visibility and full screen through
// IVideoWindow and IFullScreenVideo, the video's
// size, frame time and the current picture through IBasicVideo.
//
// A frame that arrives while the graph is paused is shown at once (the
// picture of a paused or positioned video); while running, a frame waits
// for its time on the graph's clock. Seeking passes upstream to the source.
#pragma once

#include <vector>

#include "dshow/CBaseRenderer.h"

class CVideoWindow;

extern const CLSID CLSID_FretVideoRenderer;   // {5E7C0A14-6D2B-4F0E-9B1A-3C4D5E6F7A81}

class CVideoRenderer : public CBaseRenderer, public IVideoWindow, public IBasicVideo, public IFullScreenVideo {
 public:
  // A filter with a reference, showing into the window (null: none).
  static HRESULT Create(CVideoWindow* window, CVideoRenderer** out);
  ~CVideoRenderer() override;
  DECLARE_IUNKNOWN
  HRESULT NonDelegatingQueryInterface(REFIID iid, void** out) override;

  HRESULT CheckMediaType(const CMediaType* pmt) override;
  HRESULT SetMediaType(const CMediaType* pmt) override;
  HRESULT DoRenderSample(IMediaSample* sample) override;
  HRESULT Receive(IMediaSample* sample) override;
  // Frames shown since the filter was made.
  long GetFramesRendered() const { return m_nRendered; }

  // IVideoWindow
  HRESULT put_Owner(OAHWND owner) override;
  HRESULT get_Owner(OAHWND* owner) override;
  HRESULT put_Visible(long visible) override;
  HRESULT get_Visible(long* visible) override;
  HRESULT SetWindowPosition(long left, long top, long width, long height) override;
  HRESULT GetWindowPosition(long* left, long* top, long* width, long* height) override;
  HRESULT put_MessageDrain(OAHWND drain) override;
  HRESULT put_WindowStyle(long style) override;
  HRESULT put_Left(long left) override;
  HRESULT put_Top(long top) override;
  HRESULT put_Width(long width) override;
  HRESULT put_Height(long height) override;
  HRESULT get_Width(long* width) override;
  HRESULT get_Height(long* height) override;
  HRESULT put_FullScreenMode(long mode) override;
  HRESULT get_FullScreenMode(long* mode) override;

  // IFullScreenVideo: one screen here, so monitor 0 and 1 are the same.
  HRESULT SetMonitor(long monitor) override;
  HRESULT SetMessageDrain(OAHWND drain) override;
  HRESULT SetCaption(LPCSTR caption) override;

  // IBasicVideo
  HRESULT get_AvgTimePerFrame(REFTIME* time) override;
  HRESULT get_SourceWidth(long* width) override;
  HRESULT get_SourceHeight(long* height) override;
  HRESULT GetVideoSize(long* width, long* height) override;
  // The last frame as a bitmap header and top-down 32-bit rows; a null
  // image asks for the size.
  HRESULT GetCurrentImage(long* size, long* image) override;

 private:
  explicit CVideoRenderer(CVideoWindow* window);
  CVideoWindow* m_pWindow;
  OAHWND m_hOwner = 0, m_hDrain = 0;
  long m_lStyle = 0;
  int m_nWidth = 0, m_nHeight = 0;
  REFERENCE_TIME m_rtFrame = 0;
  std::atomic<long> m_nRendered{0};
};
