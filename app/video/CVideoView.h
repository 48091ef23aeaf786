// The video view: the song's video track shown in the document's video
// window, which the view owns while attached and places by its stretch
// mode below a strip that shows Now (M:B:T, SMPTE, frame number or
// nothing). While the song is stopped the picture follows Now; the arrow
// keys step frame by frame. The audio engine's video player decodes and
// draws; the view holds no song data of its own.
//
// Layout record (little-endian, 80 + n bytes): WINDOWPLACEMENT (44), time
// format, stretch mode, background, properties page, native video width and
// height (0 when not attached), font size in points, text colour, n, then
// the font face with its terminating zero (n at most 33, the zero inside).
#pragma once

#include <string>

#include "CAppView.h"
#include "CGdiObject.h"
#include "CString.h"
#include "dshow/DShow.h"

class CAudDocument;
class CTarvelinDoc;
class CVideoTrack;

// The video graph's events, and its notice that it disconnects.
constexpr UINT WM_VIDEO_GRAPHEVENT = WM_APP + 0x74;
constexpr UINT WM_VIDEO_GRAPHDISCONNECT = WM_APP + 0x75;

class CVideoView : public CAppView {
  DECLARE_DYNCREATE(CVideoView)
 public:
  enum { FORMAT_NONE = 0, FORMAT_MBT = 1, FORMAT_SMPTE = 2, FORMAT_FRAMES = 3 };
  enum { STRETCH_NATIVE = 0, STRETCH_WINDOW = 1, STRETCH_ASPECT = 2, STRETCH_INTEGRAL = 3, STRETCH_FULLSCREEN = 4 };
  static constexpr int kLayoutRecord = 80;
  static constexpr int kMaxFaceBytes = 33;   // a face of 32 and its zero

  CVideoView();
  ~CVideoView() override;

  CBaseAppViewFactory* GetFactory() override;
  UINT GetViewId() override { return GetCommandId(); }
  static UINT GetCommandId();
  void GetFrameTitle(CString& strTitle) override { GetTitle(strTitle); }
  // "<song> - Video [<file>]", "[No Video]" or "[Multiple clips]"; empty
  // without an audio document or video track.
  void GetTitle(CString& strTitle);
  BOOL SaveLayout(CFile* pFile) override;
  BOOL LoadLayout(CFile* pFile, const LayoutChunkHeader* pHeader, DWORD nLength, int nSource) override;

  HRESULT AttachVideoWindow(CAudDocument* pAudDoc);
  HRESULT DetachVideoWindow();
  static BOOL FindForDocument(CTarvelinDoc* pDoc, CVideoView** ppView);
  // Draws the strip now (the audio scrub tool's, while it scrubs video).
  void DrawTimeNow(LONG lTicks, CAudDocument* pAudDoc);
  void Relayout();
  void PlaceVideo(int x, int y, int cx, int cy);
  // The picture's size in an area by a stretch mode; FALSE when nothing is
  // placed (full screen, or no native size).
  static BOOL ComputePictureSize(int nMode, long w, long h, int cx, int cy, long* pWidth, long* pHeight);
  void SetStretchMode(int nMode);
  void EnterFullScreen();
  void LeaveFullScreen();
  void DrawTime(CDC* pDC, LONG lNow, CAudDocument* pAudDoc);
  void InvalidateTime(BOOL bErase);
  // The strip's text of a time in the current format (empty for none).
  CString FormatTime(LONG lNow, CAudDocument* pAudDoc);
  void CreateTimeFont();
  BOOL ChooseTimeFont();
  void StepFrames(LONGLONG nFrames);
  void ShowContextMenu(CPoint screen);
  // The Video Properties sheet on the active clip: a new start or trim is
  // one undo step. TRUE when the clip changed and the view shows it again.
  BOOL EditVideoProperties();
  // Whether a pop-up item is enabled and checked now.
  void GetItemState(UINT nId, BOOL* pEnabled, BOOL* pChecked);
  BOOL OnViewCommand(UINT nId);

  CAudDocument* GetAudDoc() const;
  CVideoTrack* GetVideoTrack() const;
  BOOL IsAttached() const { return m_bAttached; }
  IVideoWindow* GetVideoWindow() const { return m_pVideoWindow; }
  IBasicVideo* GetBasicVideo() const { return m_pBasicVideo; }

  void OnInitialUpdate() override;
  void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
  void OnDraw(CDC* pDC) override;
  int OnCreate(LPCREATESTRUCT lpcs) override;
  void OnDestroy() override;
  void OnSize(UINT type, int cx, int cy) override;
  BOOL OnEraseBkgnd(CDC* pDC) override;
  void OnLButtonDown(UINT nFlags, CPoint point) override;
  void OnRButtonDown(UINT nFlags, CPoint point) override;
  void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
  void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) override;

  // State, with the values a new view starts with.
  BOOL m_bAttached = FALSE;
  int m_nTimeFormat = FORMAT_MBT;
  int m_nStretchMode = STRETCH_NATIVE;
  int m_nBackground = 0;   // 0 black, 1 white
  int m_nFrameSkip = 5;
  BOOL m_bFollowNow = TRUE;
  CSize m_sizeLastVideo{0, 0};
  CString m_strFace;
  int m_nFontSize = 0;   // points
  COLORREF m_crText = 0;
  CFont m_font;
  BOOL m_bHaveFont = FALSE;
  CSize m_sizeStrip{0, 0};
  BOOL m_bMinimized = FALSE;
  int m_nReturnMode = STRETCH_NATIVE;
  BOOL m_bPlacePending = TRUE;
  int m_nPropertiesPage = 0;

 private:
  // The area below the strip.
  void PlaceBelowStrip();
  void UpdateCaption();
  void OnGraphEvent();
  // Stops the picture and shows the frame at the song's Now.
  void ShowFrameAtNow(CAudDocument* pAudDoc);
  BOOL PlaysThisSong() const;
  void EraseNow();

  IVideoWindow* m_pVideoWindow = nullptr;
  IBasicVideo* m_pBasicVideo = nullptr;
  IMediaEventEx* m_pMediaEvent = nullptr;
};
