/*
 * Shows the song's video in a window owned by the view, under a strip with the current time, and
 * handles its menu, frame stepping, layout record and clip properties. Attaching fetches the
 * player's interfaces and detaching gives them back; in between, the graph reports events by
 * window message. Size and style changes set m_bPlacePending, and the next PlaceVideo, often from
 * OnDraw, moves the picture and clears it. Now notices move the picture while nothing plays,
 * except the one that a frame step causes itself.
 */
#include "CVideoView.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "AfxFrame.h"
#include "AfxRes.h"
#include "CAppShell.h"
#include "CAudDocument.h"
#include "CBaseApp.h"
#include "CDC.h"
#include "CFile.h"
#include "CMenu.h"
#include "CPropTime.h"
#include "CSeq.h"
#include "CTarvelinDoc.h"
#include "CTempoMap.h"
#include "CVideoClip.h"
#include "CVideoPlayer.h"
#include "CVideoTrack.h"
#include "CVideoViewFactory.h"
#include "DocHints.h"
#include "HardwareState.h"
#include "ReleaseInto.h"
#include "SeqEngine.h"
#include "SongCmdRes.h"
#include "TimeDisplayFont.h"
#include "AfxMsgBox.h"
#include "CGenPropertySheet.h"
#include "CUndoHistory.h"
#include "CVideoCmdClipChange.h"
#include "CVideoInfoPropPage.h"
#include "CVideoSettingsPropPage.h"
#include "VideoImport.h"
#include "VideoViewRes.h"
#include "win32/Win32Profile.h"

IMPLEMENT_DYNCREATE(CVideoView, CAppView)

namespace {
// The view's own notice to itself: attach to the rebuilt graph.
constexpr UINT WM_VIDEO_REATTACH = WM_APP + 0x76;

// The widest text the strip shows: its extent is the strip's.
constexpr char kWidestText[] = "10000:99:000";

void PutLe32(BYTE* p, LONG v) {
  // The lowest byte goes first, whatever the machine's order: 0x12345678 is stored as 78 56 34 12.
  // The unsigned cast keeps the shifts well defined for negative values.
  for (int i = 0; i < 4; i++) p[i] = (BYTE)((DWORD)v >> (8 * i));
}
LONG GetLe32(const BYTE* p) {
  DWORD v = 0;
  for (int i = 0; i < 4; i++) v |= (DWORD)p[i] << (8 * i);
  return (LONG)v;
}

struct StretchItem {
  UINT id;
  int mode;
};
// LeaveFullScreen uses a stretch mode as an index into this table, so the entries must stay in the
// order of the mode values, starting at zero.
constexpr StretchItem kStretchItems[] = {{ID_VIDEO_ORIGINAL, CVideoView::STRETCH_NATIVE},
                                         {ID_VIDEO_STRETCH, CVideoView::STRETCH_WINDOW},
                                         {ID_VIDEO_ASPECT, CVideoView::STRETCH_ASPECT},
                                         {ID_VIDEO_INTEGRAL, CVideoView::STRETCH_INTEGRAL}};
struct FormatItem {
  UINT id;
  int format;
};
constexpr FormatItem kFormatItems[] = {{ID_VIDEO_NOTIME, CVideoView::FORMAT_NONE},
                                       {ID_VIDEO_MBT, CVideoView::FORMAT_MBT},
                                       {ID_VIDEO_SMPTE, CVideoView::FORMAT_SMPTE},
                                       {ID_VIDEO_FRAMES, CVideoView::FORMAT_FRAMES}};
// The constructor registers a handler for each of these ids and ShowContextMenu sets their states,
// so a new menu command has to be listed here to work.
constexpr UINT kMenuItems[] = {ID_VIDEO_ANIMATE,  ID_VIDEO_INSERT,  ID_VIDEO_DELETE,     ID_VIDEO_PROPERTIES,
                               ID_VIDEO_STRETCH,  ID_VIDEO_ASPECT,  ID_VIDEO_INTEGRAL,   ID_VIDEO_FULLSCREEN,
                               ID_VIDEO_ORIGINAL, ID_VIDEO_SMPTE,   ID_VIDEO_MBT,        ID_VIDEO_FRAMES,
                               ID_VIDEO_NOTIME,   ID_VIDEO_FONT,    ID_VIDEO_BLACK,      ID_VIDEO_WHITE};
}  // namespace

CVideoView::CVideoView() {
  CAppShell* app = CAppShell::Get();
  m_nTimeFormat = app && !app->m_bDisplayTimeMBT ? FORMAT_SMPTE : FORMAT_MBT;
  // The number of frames a Ctrl+arrow or bracket key steps; 5 when the profile has no entry.
  m_nFrameSkip = (int)GetPrivateProfileInt("Video View", "FrameSkipDelta", 5, "TARVELIN.INI");
  OnMessage(WM_VIDEO_GRAPHEVENT, [this](WPARAM, LPARAM) -> LRESULT {
    OnGraphEvent();
    return TRUE;
  });
  // The sender gets TRUE only if the window was really let go. The reattach is posted, not sent,
  // so it waits in the message queue until this answer has been returned.
  OnMessage(WM_VIDEO_GRAPHDISCONNECT, [this](WPARAM, LPARAM) -> LRESULT {
    const BOOL done = SUCCEEDED(DetachVideoWindow());
    // Someone else rebuilds the graph: the view shows it again once rebuilt.
    if (done && m_hWnd) PostMessage(WM_VIDEO_REATTACH);
    return done;
  });
  OnMessage(WM_VIDEO_REATTACH, [this](WPARAM, LPARAM) -> LRESULT {
    CVideoTrack* track = GetVideoTrack();
    CAudDocument* aud = GetAudDoc();
    // An earlier attach makes this notice do nothing. The frame is shown only while the graph is
    // idle, because ShowFrameAtNow stops it.
    if (!m_bAttached && track && track->GetClipCount(TRUE) > 0 && SUCCEEDED(AttachVideoWindow(aud)) &&
        !g_theVideoPlayer.IsPlaying(aud))
      ShowFrameAtNow(aud);
    return 0;
  });
  for (UINT id : kMenuItems) {
    OnCommandId(id, [this, id] { OnViewCommand(id); });
    // Command updates and the pop-up menu both ask GetItemState, so the two cannot disagree on
    // what is enabled or checked.
    OnUpdateCommandUI(id, [this, id](CCmdUI* ui) {
      BOOL enabled = FALSE, checked = FALSE;
      GetItemState(id, &enabled, &checked);
      ui->Enable(enabled);
      ui->SetCheck(checked);
    });
  }
}

// Normally OnDestroy has already detached. A detach that failed returns early with interfaces
// still held, and they are released here.
CVideoView::~CVideoView() {
  ReleaseInto(m_pVideoWindow);
  ReleaseInto(m_pBasicVideo);
  ReleaseInto(m_pMediaEvent);
}

CBaseAppViewFactory* CVideoView::GetFactory() { return GetVideoViewFactory(); }
UINT CVideoView::GetCommandId() { return ID_VIEW_VIDEO; }

CAudDocument* CVideoView::GetAudDoc() const {
  CTarvelinDoc* doc = GetDocument();
  CSeq* seq = doc ? doc->GetSeq() : nullptr;
  return seq ? seq->m_pAudDoc : nullptr;
}

CVideoTrack* CVideoView::GetVideoTrack() const {
  CAudDocument* aud = GetAudDoc();
  return aud ? g_theVideoPlayer.GetVideoTrack(aud) : nullptr;
}

void CVideoView::GetTitle(CString& strTitle) {
  strTitle.Empty();
  CTarvelinDoc* doc = GetDocument();
  CVideoTrack* track = GetVideoTrack();
  if (!doc || !track) return;
  std::string what, ext;
  // The count taken with FALSE picks the wording, while the count taken with TRUE bounds the clip
  // indexes, null clips among them.
  const int real = track->GetClipCount(FALSE);
  if (real == 1) {
    CVideoClip* clip = track->GetClip(track->GetActiveClip());
    // The active clip may be missing or null although one real clip exists, so the clips are
    // searched from the first until a real one turns up.
    for (int i = 0; (!clip || clip->IsNull()) && i < track->GetClipCount(TRUE); i++) clip = track->GetClip(i);
    const std::string path = clip ? clip->GetPath() : std::string();
    const size_t slash = path.find_last_of("/\\");
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // The dot is looked for after the folder has been cut off, so a dot in a folder name does no
    // harm. "Clips.old/intro.final.avi" gives "intro.final" and ".avi"; a name without a dot has
    // an empty extension.
    const size_t dot = name.find_last_of('.');
    what = dot == std::string::npos ? name : name.substr(0, dot);
    ext = dot == std::string::npos ? std::string() : name.substr(dot);
  } else {
    what = AfxLoadResString(real == 0 ? IDS_VIDEO_NONE : IDS_VIDEO_MULTIPLE);
  }
  strTitle.Format("%s - %s [%s%s]", doc->GetTitle().GetString(), AfxLoadResString(IDS_VIDEO_TITLE).c_str(),
                  what.c_str(), ext.c_str());
}

void CVideoView::UpdateCaption() {
  if (auto* frame = dynamic_cast<CFrameWnd*>(GetParentFrame()); frame && frame->m_hWnd) frame->OnUpdateFrameTitle(TRUE);
}

BOOL CVideoView::FindForDocument(CTarvelinDoc* pDoc, CVideoView** ppView) {
  // The result is cleared first, so the caller gets null on each failing path; ppView itself may
  // be null when only the answer matters.
  if (ppView) *ppView = nullptr;
  CBaseAppView* v = pDoc ? GetVideoViewFactory()->FindView(pDoc) : nullptr;
  auto* view = v ? dynamic_cast<CVideoView*>(v->GetView()) : nullptr;
  if (ppView) *ppView = view;
  return view != nullptr;
}

// ---- the video window ----

HRESULT CVideoView::AttachVideoWindow(CAudDocument* pAudDoc) {
  UpdateCaption();
  // The old interfaces must go before the calls below write new pointers into the same members. If
  // the old window cannot be let go, it stays attached and the new one is not fetched.
  HRESULT hr = DetachVideoWindow();
  if (FAILED(hr)) return hr;
  if (!m_hWnd) return E_POINTER;
  hr = g_theVideoPlayer.GetVideoWindowInterface(pAudDoc, &m_pVideoWindow, &m_pBasicVideo, nullptr);
  // Whatever was fetched before a failure stays in the members until the next detach or the
  // destructor; m_bAttached remains FALSE, so nothing uses it for placing.
  if (FAILED(hr) || !m_pVideoWindow || !m_pBasicVideo) return E_NOINTERFACE;
  hr = g_theVideoPlayer.GetMediaEventInterface(pAudDoc, &m_pMediaEvent);
  if (FAILED(hr) || !m_pMediaEvent) return E_NOINTERFACE;
  const OAHWND self = (OAHWND)m_hWnd;
  // From here the graph posts WM_VIDEO_GRAPHEVENT to this window, and OnGraphEvent empties the
  // event queue.
  hr = m_pMediaEvent->SetNotifyWindow(self, (long)WM_VIDEO_GRAPHEVENT, 0);
  if (SUCCEEDED(hr)) hr = m_pVideoWindow->put_Owner(self);
  // The video window covers part of the view and would swallow mouse and keyboard input; the drain
  // passes it on to the view's own handlers.
  if (SUCCEEDED(hr)) hr = m_pVideoWindow->put_MessageDrain(self);
  if (SUCCEEDED(hr)) hr = m_pVideoWindow->put_WindowStyle((long)(WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN));
  // No palette displays here: the background palette is never asked for.
  if (FAILED(hr)) return hr;
  // Set before the layout calls below, since Relayout and PlaceVideo ignore the video window while
  // this is FALSE.
  m_bAttached = TRUE;
  long w = 0, h = 0;
  m_pBasicVideo->GetVideoSize(&w, &h);
  // The last size survives a detach, so reattaching a rebuilt graph of the same size leaves the
  // user's frame size alone. Going from 320x240 to 640x480 resizes the frame.
  if (w != m_sizeLastVideo.cx || h != m_sizeLastVideo.cy) {
    // A new video's window starts at the video's own size.
    m_pVideoWindow->put_Width(w);
    m_pVideoWindow->put_Height(h);
    m_sizeLastVideo = CSize((int)w, (int)h);
    Relayout();
  }
  m_bPlacePending = TRUE;
  PlaceBelowStrip();
  return S_OK;
}

HRESULT CVideoView::DetachVideoWindow() {
  UpdateCaption();
  if (m_pVideoWindow) {
    // The window is hidden and taken out of full screen before it loses its owner, so it does not
    // appear as a loose window on the desktop. A failing step returns with the interface and
    // m_bAttached unchanged, and a later call can try again.
    HRESULT hr = m_pVideoWindow->put_Visible(OAFALSE);
    if (SUCCEEDED(hr)) hr = m_pVideoWindow->put_FullScreenMode(OAFALSE);
    if (SUCCEEDED(hr)) hr = m_pVideoWindow->put_Owner(0);
    if (SUCCEEDED(hr)) hr = m_pVideoWindow->put_WindowStyle((long)WS_CLIPCHILDREN);
    if (FAILED(hr)) return hr;
    m_pVideoWindow->put_MessageDrain(0);
    ReleaseInto(m_pVideoWindow);
  }
  ReleaseInto(m_pBasicVideo);
  if (m_pMediaEvent) {
    // Notices are switched off while the interface is still held; afterwards there would be no way
    // to stop the graph from posting to this window.
    m_pMediaEvent->SetNotifyWindow(0, (long)WM_VIDEO_GRAPHEVENT, 0);
    ReleaseInto(m_pMediaEvent);
  }
  // A detached video cannot be full screen, so the view falls back to the mode it had before and
  // the next attach places the picture normally.
  if (m_nStretchMode == STRETCH_FULLSCREEN) m_nStretchMode = m_nReturnMode;
  m_bAttached = FALSE;
  return S_OK;
}

// ---- layout and placing ----

void CVideoView::Relayout() {
  // A zero strip gives the picture the whole client area when no time is shown.
  m_sizeStrip = CSize(0, 0);
  if (m_nTimeFormat != FORMAT_NONE) {
    CWnd* measureOn = GetMainFrameWnd();
    if (!measureOn || !measureOn->m_hWnd) measureOn = this;
    CClientDC dc(measureOn);
    // Without a font of its own the strip is measured in the device context's font, the same
    // fallback that DrawTime draws with.
    CFont* old = m_bHaveFont ? dc.SelectObject(&m_font) : nullptr;
    m_sizeStrip = dc.GetTextExtent(kWidestText, (int)std::strlen(kWidestText));
    if (old) dc.SelectObject(old);
  }
  long pw = 0, ph = 0;
  if (m_bAttached && m_pVideoWindow) {
    m_pVideoWindow->get_Width(&pw);
    m_pVideoWindow->get_Height(&ph);
  }
  // The frame is sized to fit the wider of picture and strip. With a 320x240 picture, a 200x40
  // strip, borders of 4 and a caption of 19, cx is 320 + 12 = 332 and cy is 19 + 240 + 12 + 40 =
  // 311.
  const int cx = std::max((int)pw, (int)m_sizeStrip.cx) + 3 * GetSystemMetrics(SM_CXFRAME);
  const int cy = GetSystemMetrics(SM_CYCAPTION) + (int)ph + 3 * GetSystemMetrics(SM_CYFRAME) + (int)m_sizeStrip.cy;
  CWnd* frame = GetParent();
  // A maximized frame keeps its size, and the picture is merely placed anew inside it.
  if (frame && frame->m_hWnd && !::IsZoomed(frame->m_hWnd))
    frame->SetWindowPos(nullptr, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  m_bPlacePending = TRUE;
  // Placed at once as well, because SetWindowPos may change nothing and then causes no paint that
  // would do it.
  PlaceBelowStrip();
  InvalidateTime(TRUE);
}

void CVideoView::PlaceBelowStrip() {
  if (!m_hWnd) return;
  CRect client;
  GetClientRect(&client);
  // The area starts under the strip and is one pixel larger than the client area each way: a
  // 400x300 client with a 40 pixel strip passes 401 by 261.
  PlaceVideo(0, (int)m_sizeStrip.cy, client.Width() + 1, client.Height() - (int)m_sizeStrip.cy + 1);
}

BOOL CVideoView::ComputePictureSize(int nMode, long w, long h, int cx, int cy, long* pWidth, long* pHeight) {
  *pWidth = *pHeight = 0;
  cx = std::max(cx, 0);
  cy = std::max(cy, 0);
  // Without a size of its own the picture has no shape to keep.
  if (w <= 0 || h <= 0) return FALSE;
  switch (nMode) {
    case STRETCH_NATIVE: *pWidth = w, *pHeight = h; return TRUE;
    case STRETCH_WINDOW: *pWidth = cx, *pHeight = cy; return TRUE;
    case STRETCH_ASPECT: {
      // Full width is tried first, and full height is used if that is too tall. A 640x480 picture
      // in 400x200 would need 300 lines, so it becomes 200 high and 266 wide, the fraction being
      // cut off.
      const double r = (double)w / (double)h;
      *pWidth = cx;
      *pHeight = (long)(cx / r);
      if (*pHeight > cy) {
        *pHeight = cy;
        *pWidth = (long)(cy * r);
      }
      return TRUE;
    }
    case STRETCH_INTEGRAL:
      // Enlarges by the largest whole factor that fits both ways: 320x240 in 1000x600 allows 3 and
      // 2, so the picture is doubled to 640x480.
      if (cx >= w && cy >= h) {
        const long k = std::min(cx / w, cy / h);
        *pWidth = k * w, *pHeight = k * h;
      } else if (cx > 0 && cy > 0) {
        // Shrinks by a whole divisor, one above the larger quotient so that both sides fit:
        // 640x480 in 300x300 gives quotients 2 and 1, and dividing by 3 leaves 213x160. An area
        // without width or height skips this and keeps 0x0.
        const long k = std::max(w / cx, h / cy);
        *pWidth = w / (k + 1), *pHeight = h / (k + 1);
      }
      return TRUE;
    // Full screen ends here, so PlaceVideo leaves the window's size and position alone in that
    // mode.
    default: return FALSE;
  }
}

void CVideoView::PlaceVideo(int x, int y, int cx, int cy) {
  // The pending flag makes repeated paints cheap and keeps them from moving the window. While
  // nothing is attached the flag stays set, and the first call after an attach does the work.
  if (!m_bAttached || !m_bPlacePending || !m_pVideoWindow || !m_pBasicVideo) return;
  m_bPlacePending = FALSE;
  cx = std::max(cx, 0);
  cy = std::max(cy, 0);
  long w = 0, h = 0;
  m_pBasicVideo->GetVideoSize(&w, &h);
  long width = 0, height = 0;
  if (!ComputePictureSize(m_nStretchMode, w, h, cx, cy, &width, &height)) return;
  m_pVideoWindow->put_Width(width);
  m_pVideoWindow->put_Height(height);
  // The size is read back because the window may not take exactly what was asked, and the centring
  // has to use what it really has.
  m_pVideoWindow->get_Width(&width);
  m_pVideoWindow->get_Height(&height);
  // A picture larger than the area gets a negative offset and is cut equally on both sides: 320 in
  // 200 starts at x - 60.
  m_pVideoWindow->put_Left(x + (cx - width) / 2);
  m_pVideoWindow->put_Top(y + (cy - height) / 2);
  // Shown only once it is in place; OnInitialUpdate and LoadLayout hide the window and rely on
  // this line to bring it back.
  m_pVideoWindow->put_Visible(OATRUE);
}

void CVideoView::SetStretchMode(int nMode) {
  // A stored full screen comes back windowed.
  if (nMode < STRETCH_NATIVE || nMode >= STRETCH_FULLSCREEN) nMode = STRETCH_NATIVE;
  // Both members change together, so a later full screen returns to this mode.
  m_nStretchMode = m_nReturnMode = nMode;
  if (m_bAttached && m_pVideoWindow) m_pVideoWindow->put_FullScreenMode(OAFALSE);
  m_bPlacePending = TRUE;
  PlaceBelowStrip();
}

void CVideoView::EnterFullScreen() {
  if (!m_bAttached || !m_pVideoWindow || m_nStretchMode == STRETCH_FULLSCREEN) return;
  // These settings are optional: without this interface the window still goes full screen below.
  IFullScreenVideo* full = nullptr;
  if (SUCCEEDED(g_theVideoPlayer.GetVideoWindowInterface(GetAudDoc(), nullptr, nullptr, &full)) && full) {
    // Monitor 1 is tried first, and monitor 0 is used when it is refused.
    if (FAILED(full->SetMonitor(1))) full->SetMonitor(0);
    // Keys and clicks on the full screen come to the view, where Escape or the left button ends
    // it.
    full->SetMessageDrain((OAHWND)m_hWnd);
    CString title;
    GetTitle(title);
    full->SetCaption(title);
    full->Release();
  }
  // m_nReturnMode is left untouched, as LeaveFullScreen needs it to find the way back.
  m_nStretchMode = STRETCH_FULLSCREEN;
  m_pVideoWindow->put_FullScreenMode(OATRUE);
}

void CVideoView::LeaveFullScreen() {
  // Escape, a click and the graph's own event can all lead here; once the mode has changed,
  // further calls do nothing.
  if (m_nStretchMode != STRETCH_FULLSCREEN) return;
  const int mode = m_nReturnMode == STRETCH_FULLSCREEN ? STRETCH_NATIVE : m_nReturnMode;
  // The stretch command does the whole return: it sets the mode, switches full screen off and
  // places the picture.
  OnViewCommand(kStretchItems[mode].id);
}

// ---- the time strip ----

CString CVideoView::FormatTime(LONG lNow, CAudDocument* pAudDoc) {
  CTarvelinDoc* doc = GetDocument();
  CSeq* seq = doc ? doc->GetSeq() : nullptr;
  CString text;
  switch (m_nTimeFormat) {
    case FORMAT_MBT: CPropMBT(lNow, 0, 0x7FFFFFFF).ToString(text, seq); break;
    case FORMAT_SMPTE: CPropHMSF(lNow, 0, 0x7FFFFFFF).ToString(text, seq); break;
    case FORMAT_FRAMES: {
      CTempoMap* tempo = seq ? seq->GetTempoMap() : nullptr;
      CVideoTrack* track = pAudDoc ? g_theVideoPlayer.GetVideoTrack(pAudDoc) : GetVideoTrack();
      LONGLONG frame = 0;
      if (tempo && track) {
        const LONGLONG r = tempo->TicksToRefTime(lNow);
        const LONGLONG d = track->GetDuration(FALSE);
        // Up to the track's end the player knows the frame; past it the count is extended at the
        // track's average rate. With 300 frames in 10 s, a Now at 12 s gives 300 * 12 / 10 = 360.
        // The test for zero comes first to avoid the division.
        if (d == 0) frame = 0;
        else if (r <= d) g_theVideoPlayer.GetVideoPosition(pAudDoc, &frame, TIME_FORMAT_FRAME);
        else frame = (LONGLONG)track->GetFrameCount(FALSE) * r / d;
      }
      text.Format("%ld", (long)frame);
      break;
    }
    default: break;
  }
  return text;
}

void CVideoView::DrawTime(CDC* pDC, LONG lNow, CAudDocument* pAudDoc) {
  if (m_bMinimized || !pDC) return;
  CRect client;
  GetClientRect(&client);
  if (client.Width() <= 0 || m_sizeStrip.cy <= 0) return;
  // The strip is composed in a bitmap and copied in one go, so a fast running time does not
  // flicker. Declared after the device context, the bitmap is destroyed first.
  CDC memory;
  CBitmap bitmap;
  if (!memory.CreateCompatibleDC(pDC) || !bitmap.CreateCompatibleBitmap(pDC, client.Width(), (int)m_sizeStrip.cy))
    return;
  CBitmap* oldBitmap = memory.SelectObject(&bitmap);
  memory.SetBkColor(m_nBackground == 1 ? RGB(255, 255, 255) : RGB(0, 0, 0));
  memory.SetTextColor(m_crText);
  CFont* oldFont = m_bHaveFont ? memory.SelectObject(&m_font) : nullptr;
  const CString text = FormatTime(lNow, pAudDoc);
  if (!text.IsEmpty()) {
    const CSize size = memory.GetTextExtent(text);
    const CRect strip(0, 0, client.Width(), (int)m_sizeStrip.cy);
    // ETO_OPAQUE fills the whole strip with the background colour, which also wipes the remains of
    // a longer earlier text.
    memory.ExtTextOut((client.Width() - (int)size.cx) / 2, 0, ETO_OPAQUE, &strip, text, nullptr);
    pDC->BitBlt(0, 0, client.Width(), (int)m_sizeStrip.cy, &memory, 0, 0, SRCCOPY);
  }
  // The old objects must go back in before the locals are destroyed: a bitmap or font still
  // selected into a device context cannot be deleted properly.
  if (oldFont) memory.SelectObject(oldFont);
  memory.SelectObject(oldBitmap);
}

void CVideoView::DrawTimeNow(LONG lTicks, CAudDocument* pAudDoc) {
  if (m_nTimeFormat == FORMAT_NONE || !m_hWnd) return;
  // Draws straight to the window with the caller's time, without waiting for a paint message.
  CClientDC dc(this);
  DrawTime(&dc, lTicks, pAudDoc);
}

void CVideoView::InvalidateTime(BOOL bErase) {
  if (m_nTimeFormat == FORMAT_NONE || !m_hWnd) return;
  CRect client;
  GetClientRect(&client);
  // Just the centred part that the widest text can cover is invalidated: a 200 pixel strip in a
  // 400 pixel client covers 100 to 300.
  const int left = (client.Width() - (int)m_sizeStrip.cx) / 2;
  const CRect r(left, 0, left + (int)m_sizeStrip.cx, (int)m_sizeStrip.cy);
  InvalidateRect(&r, bErase);
}

// ---- fonts ----

void CVideoView::CreateTimeFont() {
  if (m_bHaveFont) m_font.DeleteObject();
  CClientDC screen(this);
  // If no font can be made the flag is FALSE, and measuring and drawing both go on with the
  // default font.
  m_bHaveFont = CreateTimeDisplayFont(m_font, m_strFace, m_nFontSize, &screen,
                                      AfxLoadResString(IDS_VIDEO_FALLBACK_FACE).c_str());
}

BOOL CVideoView::ChooseTimeFont() {
  if (!ChooseTimeDisplayFont(this, m_strFace, m_nFontSize, m_crText, TRUE)) return FALSE;
  CreateTimeFont();
  Relayout();
  InvalidateTime(TRUE);
  return TRUE;
}

// ---- layout record ----

BOOL CVideoView::SaveLayout(CFile* pFile) {
  if (!pFile) return FALSE;
  // The record opens with the window placement, followed from offset 44 by little-endian 32-bit
  // values; the font name comes after the record. LoadLayout reads the same offsets, so both must
  // change together. Bytes not written below stay zero.
  BYTE rec[kLayoutRecord] = {};
  WINDOWPLACEMENT wp{};
  if (CWnd* frame = GetParent(); frame && frame->m_hWnd) GetWindowPlacement(frame->m_hWnd, &wp);
  wp.length = sizeof wp;
  std::memcpy(rec, &wp, sizeof wp);
  PutLe32(rec + 44, m_nTimeFormat);
  PutLe32(rec + 48, m_nStretchMode);
  PutLe32(rec + 52, m_nBackground);
  PutLe32(rec + 56, m_nPropertiesPage);
  // A zero size records that no video was attached; LoadLayout compares it to decide whether the
  // frame's placement still fits.
  PutLe32(rec + 60, m_bAttached ? (LONG)m_sizeLastVideo.cx : 0);
  PutLe32(rec + 64, m_bAttached ? (LONG)m_sizeLastVideo.cy : 0);
  PutLe32(rec + 68, m_nFontSize);
  PutLe32(rec + 72, (LONG)m_crText);
  // The name is cut so that it fits kMaxFaceBytes with its terminator, the limit LoadLayout
  // enforces. The stored length counts the terminator: "Arial" gives 6.
  const std::string face(m_strFace.GetString(), std::min<size_t>(m_strFace.GetLength(), kMaxFaceBytes - 1));
  const LONG n = (LONG)face.size() + 1;
  PutLe32(rec + 76, n);
  try {
    pFile->Write(rec, sizeof rec);
    pFile->Write(face.c_str(), (UINT)n);
  } catch (...) {
    return FALSE;
  }
  return TRUE;
}

BOOL CVideoView::LoadLayout(CFile* pFile, const LayoutChunkHeader*, DWORD nLength, int) {
  if (!pFile || nLength < (DWORD)kLayoutRecord) return FALSE;
  BYTE rec[kLayoutRecord];
  if (pFile->Read(rec, sizeof rec) != sizeof rec) return FALSE;
  const LONG n = GetLe32(rec + 76);
  // The length comes from the file, so it is held against both the buffer and the chunk before it
  // is used to read.
  if (n < 0 || n > kMaxFaceBytes || nLength < (DWORD)(kLayoutRecord + n)) return FALSE;
  char face[kMaxFaceBytes] = {};
  // The last byte must be the terminator, because the buffer is used as a C string below.
  if (n > 0 && (pFile->Read(face, (UINT)n) != (UINT)n || face[n - 1] != '\0')) return FALSE;
  // Everything is read and checked: the view changes from here on.
  m_nTimeFormat = std::clamp((int)GetLe32(rec + 44), (int)FORMAT_NONE, (int)FORMAT_FRAMES);
  m_nPropertiesPage = std::clamp((int)GetLe32(rec + 56), 0, 1);
  SetStretchMode((int)GetLe32(rec + 48));
  m_nBackground = GetLe32(rec + 52) == 1 ? 1 : 0;
  // A record without a name leaves the current font, size and colour as they are.
  if (n > 0) {
    m_strFace = face;
    m_nFontSize = (int)GetLe32(rec + 68);
    m_crText = (COLORREF)GetLe32(rec + 72);
    CreateTimeFont();
    Relayout();
    InvalidateTime(TRUE);
  }
  m_bPlacePending = TRUE;
  const LONG w = GetLe32(rec + 60), h = GetLe32(rec + 64);
  const CSize now = m_bAttached ? m_sizeLastVideo : CSize(0, 0);
  // The saved frame was sized for the saved video. With 320x240 in the record and 640x480
  // attached, the placement is skipped and the frame keeps its present size.
  if (w == now.cx && h == now.cy) {
    WINDOWPLACEMENT wp;
    std::memcpy(&wp, rec, sizeof wp);
    RestorePlacement(&wp);
  }
  // Hidden until PlaceVideo next runs, so the picture is not seen at a stale position.
  if (m_pVideoWindow) m_pVideoWindow->put_Visible(OAFALSE);
  return TRUE;
}

// ---- messages ----

int CVideoView::OnCreate(LPCREATESTRUCT lpcs) {
  const int r = CAppView::OnCreate(lpcs);
  if (r == -1) return -1;
  // Keeps the view's background from being painted over the video, which is a child window.
  ModifyStyle(0, WS_CLIPCHILDREN);
  return r;
}

void CVideoView::OnInitialUpdate() {
  // An empty face means that no layout or font choice has set one yet; these defaults must not
  // replace a loaded one.
  if (m_strFace.IsEmpty()) {
    m_strFace = AfxLoadResString(IDS_VIDEO_DEFAULT_FACE).c_str();
    m_nFontSize = 30;
    m_crText = RGB(255, 0, 0);
  }
  CAppShell* app = CAppShell::Get();
  CTarvelinDoc* doc = GetDocument();
  if (doc && !(app && app->m_bPlaying)) SendHardwareState(doc);
  CAudDocument* aud = GetAudDoc();
  CVideoTrack* track = GetVideoTrack();
  if (track && track->GetClipCount(TRUE) > 0) {
    AttachVideoWindow(aud);
    // An idle graph is moved to the song's Now, so the view opens on the right picture; a playing
    // one is left running.
    if (!g_theVideoPlayer.IsPlaying(aud)) ShowFrameAtNow(aud);
  }
  // The font must exist before Relayout, which measures the strip with it.
  CreateTimeFont();
  Relayout();
  // The window stays hidden until the first paint, when OnDraw finds the pending flag set and
  // places it.
  if (m_pVideoWindow) m_pVideoWindow->put_Visible(OAFALSE);
  m_bPlacePending = TRUE;
  UpdateCaption();
  CAppView::OnInitialUpdate();
}

void CVideoView::OnDestroy() {
  if (m_bHaveFont) m_font.DeleteObject();
  m_bHaveFont = FALSE;
  // Detached while the view's window still exists, so the video window is not left with a
  // destroyed owner.
  DetachVideoWindow();
  CAppView::OnDestroy();
}

void CVideoView::OnSize(UINT type, int cx, int cy) {
  // Nothing is moved here; the flag lets the next OnDraw place the picture for the new size.
  m_bPlacePending = TRUE;
  m_bMinimized = type == SIZE_MINIMIZED;
  CAppView::OnSize(type, cx, cy);
}

BOOL CVideoView::OnEraseBkgnd(CDC* pDC) {
  CRect client;
  GetClientRect(&client);
  pDC->FillSolidRect(&client, m_nBackground == 1 ? RGB(255, 255, 255) : RGB(0, 0, 0));
  // TRUE tells Windows that the background is done, so it does not erase with the class brush.
  return TRUE;
}

void CVideoView::EraseNow() {
  if (!m_hWnd) return;
  CClientDC dc(this);
  OnEraseBkgnd(&dc);
  // The strip goes over the fresh background again.
  Invalidate(FALSE);
}

void CVideoView::OnDraw(CDC* pDC) {
  CTarvelinDoc* doc = GetDocument();
  CSeq* seq = doc ? doc->GetSeq() : nullptr;
  const LONG now = seq ? seq->GetNow() : 0;
  if (m_nTimeFormat != FORMAT_NONE) DrawTime(pDC, now, GetAudDoc());
  PlaceBelowStrip();
}

void CVideoView::OnLButtonDown(UINT, CPoint point) {
  if (m_nStretchMode == STRETCH_FULLSCREEN) {
    LeaveFullScreen();
    return;
  }
  if (m_nTimeFormat != FORMAT_NONE && point.y >= 0 && point.y < m_sizeStrip.cy) {
    // Each click on the strip goes to the next format, and the last one wraps round to 1; the
    // result is never 0, so clicking cannot hide the strip.
    m_nTimeFormat = m_nTimeFormat % FORMAT_FRAMES + 1;
    InvalidateTime(FALSE);
  }
}

void CVideoView::OnRButtonDown(UINT, CPoint point) {
  CPoint screen = point;
  ClientToScreen(&screen);
  ShowContextMenu(screen);
}

BOOL CVideoView::PlaysThisSong() const {
  CAppShell* app = CAppShell::Get();
  CTarvelinDoc* doc = GetDocument();
  // The transport may be playing another song, so the engine's song is compared with this
  // document's.
  return app && app->m_bPlaying && doc && SeqGetPlaySong() == doc->GetSeq();
}

void CVideoView::ShowFrameAtNow(CAudDocument* pAudDoc) {
  CTarvelinDoc* doc = GetDocument();
  CSeq* seq = doc ? doc->GetSeq() : nullptr;
  if (!seq || !seq->GetTempoMap()) return;
  // The graph is stopped before it is moved, then the window is refreshed to show the new frame.
  // Callers first check that it is not playing, since this would end the playback.
  g_theVideoPlayer.Stop(pAudDoc);
  g_theVideoPlayer.SetVideoPosition(pAudDoc, seq->GetTempoMap()->TicksToSamples(seq->GetNow(), 0),
                                    TIME_FORMAT_SAMPLE);
  g_theVideoPlayer.RefreshWindow(pAudDoc);
}

void CVideoView::OnUpdate(CView*, LPARAM lHint, CObject*) {
  switch (lHint) {
    case HINT_TEMPO:
    case HINT_METERKEY:
    // Now in ticks has not moved, but the time or measure it stands for may have, so the text is
    // drawn again.
    case HINT_TIMEBASE: InvalidateTime(FALSE); break;
    case HINT_NOW_TIME: {
      if (!m_bMinimized) InvalidateTime(FALSE);
      CAudDocument* aud = GetAudDoc();
      if (m_bFollowNow && !PlaysThisSong() && aud && !g_theVideoPlayer.IsPlaying(aud)) ShowFrameAtNow(aud);
      // The flag holds back a single notice; the one after a frame step moves the picture again.
      m_bFollowNow = TRUE;
      break;
    }
    case HINT_TRACK_CONTENTS: UpdateCaption(); break;
    default: break;
  }
}

void CVideoView::OnGraphEvent() {
  if (!m_pMediaEvent) return;
  long code = 0;
  LONG_PTR p1 = 0, p2 = 0;
  // One window message can stand for several events, so the queue is read until it is empty; the
  // zero timeout makes GetEvent fail at once then. The pointer is tested each time round because
  // handling an event may detach the view.
  while (m_pMediaEvent && SUCCEEDED(m_pMediaEvent->GetEvent(&code, &p1, &p2, 0))) {
    // Freed right away, since just the code is used afterwards and an early return would otherwise
    // leak the parameters.
    m_pMediaEvent->FreeEventParams(code, p1, p2);
    if (code == EC_FULLSCREEN_LOST) {
      LeaveFullScreen();
      return;
    }
    if (code == EC_REPAINT) {
      CAudDocument* aud = GetAudDoc();
      // A paused cut list has its frame set again; in other states the event needs no action here.
      if (g_theVideoPlayer.IsUsingCutList(aud) && g_theVideoPlayer.IsPaused(aud)) ShowFrameAtNow(aud);
      return;
    }
  }
}

// ---- frame stepping ----

void CVideoView::StepFrames(LONGLONG nFrames) {
  CAudDocument* aud = GetAudDoc();
  CVideoTrack* track = GetVideoTrack();
  CTarvelinDoc* doc = GetDocument();
  CSeq* seq = doc ? doc->GetSeq() : nullptr;
  CTempoMap* tempo = seq ? seq->GetTempoMap() : nullptr;
  if (!track || track->GetClipCount(TRUE) == 0 || !tempo) return;
  const LONGLONG r = tempo->TicksToRefTime(seq->GetNow());
  const LONGLONG d = track->GetDuration(FALSE);
  const LONGLONG n = track->GetFrameCount(FALSE);
  // A track without length or frames has no step.
  if (d <= 0 || n <= 0) return;
  // The average frame length in 100 ns units: 10 s with 300 frames gives 333333.
  const LONGLONG f = d / n;
  LONGLONG p = r;
  // Within the track the step starts from the frame the player really shows; past the end it
  // starts from Now.
  if (r <= d) g_theVideoPlayer.GetVideoPosition(aud, &p, TIME_FORMAT_MEDIA_TIME);
  // A step back past the start stops at zero: from 1000000, five frames of 333333 back would give
  // -666665.
  const LONGLONG position = std::max<LONGLONG>(0, nFrames * f + p);
  g_theVideoPlayer.Stop(aud);
  g_theVideoPlayer.SetVideoPosition(aud, position, TIME_FORMAT_MEDIA_TIME);
  g_theVideoPlayer.RefreshWindow(aud);
  // The Now notice this step causes must not move the picture again.
  m_bFollowNow = FALSE;
  seq->SetNow(tempo->RefTimeToTicks(position));
}

void CVideoView::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (nChar == VK_ESCAPE) LeaveFullScreen();
  CAudDocument* aud = GetAudDoc();
  if (!g_theVideoPlayer.IsPlaying(aud) && !g_theVideoPlayer.IsScrubbing()) {
    // At least one step even if the repeat count is 0. The signed 64-bit type matters, because
    // negating an unsigned count would give a huge forward step.
    LONGLONG n = std::max<UINT>(nRepCnt, 1);
    // With a skip of 5, a repeat count of 2 under Ctrl moves 10 frames.
    if (GetKeyState(VK_CONTROL) < 0) n *= m_nFrameSkip;
    if (nChar == VK_LEFT || nChar == VK_SUBTRACT) StepFrames(-n);
    else if (nChar == VK_RIGHT || nChar == VK_ADD) StepFrames(n);
  }
  CAppView::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CVideoView::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
  CAudDocument* aud = GetAudDoc();
  if (!g_theVideoPlayer.IsPlaying(aud) && !g_theVideoPlayer.IsScrubbing()) {
    // The brackets use the skip without Ctrl; they are handled as characters, so they work
    // wherever the keyboard layout puts them.
    const LONGLONG n = (LONGLONG)m_nFrameSkip * std::max<UINT>(nRepCnt, 1);
    if (nChar == '[') StepFrames(-n);
    else if (nChar == ']') StepFrames(n);
  }
  CAppView::OnChar(nChar, nRepCnt, nFlags);
}

// ---- the pop-up menu and its commands ----

void CVideoView::GetItemState(UINT nId, BOOL* pEnabled, BOOL* pChecked) {
  CAudDocument* aud = GetAudDoc();
  CVideoTrack* track = GetVideoTrack();
  CAppShell* app = CAppShell::Get();
  const BOOL clips = track && track->GetClipCount(TRUE) > 0;
  const BOOL transport = app && app->m_bPlaying;
  const BOOL graphPlays = aud && g_theVideoPlayer.IsPlaying(aud);
  const BOOL full = m_nStretchMode == STRETCH_FULLSCREEN;
  BOOL on = TRUE, checked = FALSE;
  switch (nId) {
    case ID_VIDEO_ANIMATE:
      on = aud && !PlaysThisSong();
      checked = aud && g_theVideoPlayer.GetAnimate(aud);
      break;
    case ID_VIDEO_INSERT: on = aud && !transport && !full; break;
    // An active index of -1 means there is no clip to act on; a playing graph or full screen also
    // rules this out.
    case ID_VIDEO_DELETE: on = clips && !graphPlays && !full && track->GetActiveClip() >= 0; break;
    case ID_VIDEO_PROPERTIES: on = clips && !graphPlays && !full && track->GetActiveClip() >= 0; break;
    case ID_VIDEO_FULLSCREEN: on = m_bAttached && !full; checked = full; break;
    case ID_VIDEO_FONT: on = !full; break;
    case ID_VIDEO_BLACK:
    case ID_VIDEO_WHITE:
      on = !full;
      checked = m_nBackground == (nId == ID_VIDEO_WHITE ? 1 : 0);
      break;
    default:
      // The stretch commands stay enabled in full screen, where they are a way out of it; the time
      // formats do not.
      for (const StretchItem& s : kStretchItems)
        if (s.id == nId) checked = m_nStretchMode == s.mode;
      for (const FormatItem& f : kFormatItems)
        if (f.id == nId) {
          on = !full;
          checked = m_nTimeFormat == f.format;
        }
      break;
  }
  if (pEnabled) *pEnabled = on;
  if (pChecked) *pChecked = checked;
}

void CVideoView::ShowContextMenu(CPoint screen) {
  CMenu menu;
  if (!menu.LoadMenu(IDR_VIDEOVIEW_MENU)) return;
  CMenu* sub = menu.GetSubMenu(0);
  if (!sub) return;
  for (UINT id : kMenuItems) {
    BOOL enabled = FALSE, checked = FALSE;
    GetItemState(id, &enabled, &checked);
    sub->EnableMenuItem(id, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
    sub->CheckMenuItem(id, MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
  }
  // The chosen command comes back to this view as a message and runs OnViewCommand through the
  // handlers set in the constructor.
  sub->TrackPopupMenu(TPM_RIGHTBUTTON, screen.x, screen.y, this);
}

BOOL CVideoView::OnViewCommand(UINT nId) {
  BOOL enabled = FALSE;
  GetItemState(nId, &enabled, nullptr);
  // Leaving full screen runs the stretch command it returns to.
  const BOOL leaving = m_nStretchMode == STRETCH_FULLSCREEN;
  if (!enabled && !leaving) return FALSE;
  CAudDocument* aud = GetAudDoc();
  for (const StretchItem& s : kStretchItems)
    if (s.id == nId) {
      // Choosing a stretch mode also makes it the mode to return to, and it ends full screen if
      // that was on.
      m_nStretchMode = m_nReturnMode = s.mode;
      if (m_bAttached && m_pVideoWindow) m_pVideoWindow->put_FullScreenMode(OAFALSE);
      m_bPlacePending = TRUE;
      PlaceBelowStrip();
      return TRUE;
    }
  if (!enabled) return FALSE;
  for (const FormatItem& f : kFormatItems)
    if (f.id == nId) {
      const int previous = m_nTimeFormat;
      m_nTimeFormat = f.format;
      // The frame's height depends on whether there is a strip, so its coming or going needs a new
      // layout; a change between two formats just redraws the text.
      if (f.format == FORMAT_NONE || previous == FORMAT_NONE) Relayout();
      else InvalidateTime(FALSE);
      return TRUE;
    }
  switch (nId) {
    case ID_VIDEO_ANIMATE: g_theVideoPlayer.SetAnimate(aud, !g_theVideoPlayer.GetAnimate(aud)); return TRUE;
    case ID_VIDEO_FULLSCREEN: EnterFullScreen(); return TRUE;
    case ID_VIDEO_INSERT:
      if (!ImportVideoFile(GetDocument(), this)) return FALSE;
      GetDocument()->NotifyViews(this, HINT_TRACK_CONTENTS, -1);
      return TRUE;
    case ID_VIDEO_PROPERTIES:
      if (!EditVideoProperties()) return FALSE;
      GetDocument()->NotifyViews(this, HINT_TRACK_CONTENTS, -1);
      return TRUE;
    case ID_VIDEO_DELETE: {
      CVideoTrack* track = GetVideoTrack();
      return track && DeleteVideoClip(GetDocument(), nullptr, track->GetActiveClip());
    }
    case ID_VIDEO_FONT: return ChooseTimeFont();
    case ID_VIDEO_BLACK:
    case ID_VIDEO_WHITE:
      m_nBackground = nId == ID_VIDEO_WHITE ? 1 : 0;
      EraseNow();
      return TRUE;
    default: return FALSE;
  }
}

// ---- the properties sheet ----

BOOL CVideoView::EditVideoProperties() {
  CTarvelinDoc* doc = GetDocument();
  CSeq* seq = doc ? doc->GetSeq() : nullptr;
  CTempoMap* tempo = seq ? seq->GetTempoMap() : nullptr;
  CAudDocument* aud = GetAudDoc();
  CVideoTrack* track = GetVideoTrack();
  if (!tempo || !track || track->GetClipCount(TRUE) == 0) return FALSE;
  CVideoClip* clip = track->GetClip(track->GetActiveClip());
  if (!clip) return FALSE;
  // The old placement is kept in 100 ns units for the undo action, while the pages work in ticks
  // and frames.
  CVideoCmdClipChange::Placement before{clip->GetPosition(), 0, 0};
  clip->GetTrim(&before.trimStart, &before.trimEnd);
  const LONGLONG whole = clip->GetDuration(TRUE);
  const LONG wholeFrames = tempo->RefTimeToFrames(whole);
  const LONG startTicks = tempo->RefTimeToTicks(before.position);
  const LONG inFrames = tempo->RefTimeToFrames(before.trimStart), outFrames = tempo->RefTimeToFrames(before.trimEnd);

  CVideoSettingsPropPage settings(doc, clip);
  settings.m_start.m_nValue = startTicks;
  settings.m_trimIn = CPropFrames(inFrames, 0, wholeFrames);
  settings.m_trimOut = CPropFrames(outFrames, 0, wholeFrames);
  CVideoInfoPropPage info(doc, clip);
  std::string duration;
  tempo->FormatSmpte(tempo->RefTimeToTicks(track->GetDuration(FALSE)), duration);
  info.m_strDuration = duration.c_str();
  info.m_lFrames = track->GetFrameCount(FALSE);
  g_theVideoPlayer.GetVideoPosition(aud, &info.m_llCurrentFrame, TIME_FORMAT_FRAME);
  const LONGLONG trackWhole = track->GetDuration(TRUE);
  // The average rate over the whole track: 300 frames in 100000000 units give 30.0; an empty track
  // shows 0.
  info.m_dFramesPerSecond = trackWhole > 0 ? 10000000.0 * track->GetFrameCount(TRUE) / (double)trackWhole : 0.0;
  if (m_bAttached && m_pBasicVideo && m_pVideoWindow) {
    m_pBasicVideo->GetVideoSize(&info.m_lNativeWidth, &info.m_lNativeHeight);
    m_pVideoWindow->get_Width(&info.m_lWidth);
    m_pVideoWindow->get_Height(&info.m_lHeight);
  }
  // The sheet's times are this song's, whichever window is active.
  struct SongOfTheSheet {
    explicit SongOfTheSheet(CSeq* s) { SetActiveSeqOverride(s); }
    // Runs on each way out of the function, so the override cannot outlive the sheet.
    ~SongOfTheSheet() { SetActiveSeqOverride(nullptr); }
  } song(seq);
  // The pages live outside the loop, so after a rejected trim the new sheet opens with the user's
  // entries still in them.
  for (;;) {
    CGenPropertySheet sheet(AfxLoadResString(IDS_VIDEO_PROPERTIES).c_str(), this, (UINT)m_nPropertiesPage);
    sheet.AddPage(&settings);
    sheet.AddPage(&info);
    const INT_PTR result = sheet.DoModal();
    // Remembered on Cancel too; a negative index, meaning no active page, becomes the first page.
    m_nPropertiesPage = std::max(0, sheet.GetActiveIndex());
    if (result != IDOK) return FALSE;
    const int in = settings.m_trimIn.m_nValue, out = settings.m_trimOut.m_nValue;
    // The trimmed clip must keep at least one frame: in 30 and out 31 pass, in 30 and out 30 do
    // not.
    if (in < out && in <= wholeFrames && out <= wholeFrames) break;
    AfxMessageBox(IDS_VIDEO_BAD_TRIM, MB_ICONEXCLAMATION);
  }
  const int in = settings.m_trimIn.m_nValue, out = settings.m_trimOut.m_nValue;
  // Compared in the units of the fields, so rounding from 100 ns to frames does not pass for an
  // edit and leave an empty undo step.
  if (settings.m_start.m_nValue == startTicks && in == inFrames && out == outFrames) return FALSE;
  // The whole length in frames means the whole clip, to the last 100 ns.
  auto timeOf = [&](LONG frames) {
    const LONGLONG t = tempo->FramesToRefTime(frames);
    return frames >= wholeFrames || t > whole ? whole : t;
  };
  const CVideoCmdClipChange::Placement after{tempo->TicksToRefTime(settings.m_start.m_nValue), timeOf(in), timeOf(out)};
  auto action = std::make_unique<CVideoCmdClipChange>(doc, before, after);
  if (FAILED(CVideoCmdClipChange::Place(doc, after, before))) return FALSE;
  action->m_nState = 1;
  // The history owns the action only if Add accepts it; otherwise the unique_ptr still does and
  // deletes it.
  if (doc->GetUndoHistory().Add(action.get())) action.release();
  doc->SetModifiedFlag(TRUE);
  return m_bAttached;
}
