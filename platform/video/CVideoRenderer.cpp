/*
 * Shows RGB32 samples in a CVideoWindow and answers the DirectShow window and video interfaces for
 * it. CheckMediaType screens a format and SetMediaType stores its size and frame time; samples
 * then go through Receive to DoRenderSample, which hands the pixels to the window. Position and
 * full-screen calls are passed to the window, while source size and frame time come from the
 * stored format under m_InterfaceLock. The window may be null, and the setters that need it then
 * return E_UNEXPECTED.
 */
#include "CVideoRenderer.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "CVideoWindow.h"
#include "afx/CWnd.h"
#include "dshow/CMediaType.h"

const CLSID CLSID_FretVideoRenderer = {0x5E7C0A14, 0x6D2B, 0x4F0E, {0x9B, 0x1A, 0x3C, 0x4D, 0x5E, 0x6F, 0x7A, 0x81}};

namespace {

// Returns the video header inside the media type, or null unless type, subtype, format and size
// all fit. The pointer is good only as long as the media type's format block.
const VIDEOINFOHEADER* Vih(const CMediaType* pmt) {
  if (!pmt || pmt->majortype != MEDIATYPE_Video || pmt->subtype != MEDIASUBTYPE_RGB32 ||
      pmt->formattype != FORMAT_VideoInfo || pmt->cbFormat < sizeof(VIDEOINFOHEADER) || !pmt->pbFormat)
    return nullptr;
  return reinterpret_cast<const VIDEOINFOHEADER*>(pmt->pbFormat);
}

}  // namespace

CVideoRenderer::CVideoRenderer(CVideoWindow* window)
    : CBaseRenderer(CLSID_FretVideoRenderer, "Video renderer", nullptr, nullptr), m_pWindow(window) {}

CVideoRenderer::~CVideoRenderer() {
  // The handler set in Create captures this object's bare pointer, so it has to be removed before
  // the object is gone.
  if (m_pWindow) m_pWindow->ClearFullScreenLostHandler(this);
}

HRESULT CVideoRenderer::Create(CVideoWindow* window, CVideoRenderer** out) {
  if (!out) return E_POINTER;
  CVideoRenderer* r = new (std::nothrow) CVideoRenderer(window);
  *out = r;
  if (!r) return E_OUTOFMEMORY;
  // This reference belongs to the caller. The handler below takes none, so it does not keep the
  // renderer alive.
  r->NonDelegatingAddRef();
  // The graph's events tell the window's owner that full screen was lost.
  if (window) window->SetFullScreenLostHandler(r, [r] { r->NotifyEvent(EC_FULLSCREEN_LOST, 0, 0); });
  return S_OK;
}

HRESULT CVideoRenderer::NonDelegatingQueryInterface(REFIID iid, void** out) {
  if (iid == IID_IVideoWindow) return GetInterface(static_cast<IVideoWindow*>(this), out);
  if (iid == IID_IBasicVideo) return GetInterface(static_cast<IBasicVideo*>(this), out);
  if (iid == IID_IFullScreenVideo) return GetInterface(static_cast<IFullScreenVideo*>(this), out);
  return CBaseRenderer::NonDelegatingQueryInterface(iid, out);
}

HRESULT CVideoRenderer::CheckMediaType(const CMediaType* pmt) {
  const VIDEOINFOHEADER* v = Vih(pmt);
  // The height may be negative, the sign of rows stored from the top down. The width must be
  // positive, since a stored width of 0 stands for "no format yet".
  return v && v->bmiHeader.biWidth > 0 && v->bmiHeader.biHeight != 0 && v->bmiHeader.biBitCount == 32
             ? S_OK
             : VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT CVideoRenderer::SetMediaType(const CMediaType* pmt) {
  const VIDEOINFOHEADER* v = Vih(pmt);
  if (!v) return VFW_E_TYPE_NOT_ACCEPTED;
  CAutoLock lock(&m_InterfaceLock);
  m_nWidth = v->bmiHeader.biWidth;
  // The sign only tells the row order: -480 is stored as 480.
  m_nHeight = std::abs(v->bmiHeader.biHeight);
  m_rtFrame = v->AvgTimePerFrame;
  return S_OK;
}

HRESULT CVideoRenderer::DoRenderSample(IMediaSample* sample) {
  BYTE* p = nullptr;
  // A sample too short for the frame is skipped with S_OK, so that the stream goes on. 640 x 480
  // needs 1228800 bytes.
  if (FAILED(sample->GetPointer(&p)) || sample->GetActualDataLength() < m_nWidth * m_nHeight * 4) return S_OK;
  if (m_pWindow) m_pWindow->SetFrame(reinterpret_cast<const uint32_t*>(p), m_nWidth, m_nHeight);
  ++m_nRendered;
  return S_OK;
}

HRESULT CVideoRenderer::Receive(IMediaSample* sample) {
  // While paused, a sample is drawn at once under the renderer lock instead of going through the
  // base class.
  if (m_State == State_Paused) {
    CAutoLock render(&m_RendererLock);
    return DoRenderSample(sample);
  }
  return CBaseRenderer::Receive(sample);
}

HRESULT CVideoRenderer::put_Owner(OAHWND owner) {
  CWnd* wnd = owner ? CWnd::FromHandle((HWND)owner) : nullptr;
  QWidget* widget = wnd ? wnd->AfxGetWidget() : nullptr;
  // A handle without a widget is refused before anything changes. Owner 0 is allowed and gives the
  // window a null owner widget.
  if (owner && !widget) return E_INVALIDARG;
  m_hOwner = owner;
  if (m_pWindow) m_pWindow->SetOwnerWidget(widget);
  return S_OK;
}

HRESULT CVideoRenderer::get_Owner(OAHWND* owner) {
  if (!owner) return E_POINTER;
  *owner = m_hOwner;
  return S_OK;
}

HRESULT CVideoRenderer::put_Visible(long visible) {
  if (!m_pWindow) return E_UNEXPECTED;
  m_pWindow->setVisible(visible != 0);
  return S_OK;
}

// Uses the automation values, -1 for true and 0 for false. Having no window counts as not visible
// and is no error.
HRESULT CVideoRenderer::get_Visible(long* visible) {
  if (!visible) return E_POINTER;
  *visible = m_pWindow && m_pWindow->isVisible() ? -1 : 0;
  return S_OK;
}

HRESULT CVideoRenderer::SetWindowPosition(long left, long top, long width, long height) {
  if (!m_pWindow) return E_UNEXPECTED;
  // Zero sizes are accepted; only negative ones are refused.
  if (width < 0 || height < 0) return E_INVALIDARG;
  m_pWindow->setGeometry((int)left, (int)top, (int)width, (int)height);
  return S_OK;
}

HRESULT CVideoRenderer::GetWindowPosition(long* left, long* top, long* width, long* height) {
  if (!left || !top || !width || !height) return E_POINTER;
  if (!m_pWindow) return E_UNEXPECTED;
  const QRect r = m_pWindow->geometry();
  *left = r.x();
  *top = r.y();
  *width = r.width();
  *height = r.height();
  return S_OK;
}

HRESULT CVideoRenderer::put_MessageDrain(OAHWND drain) {
  // Kept even when there is no window to pass it to.
  m_hDrain = drain;
  if (m_pWindow) m_pWindow->SetMessageDrain((HWND)drain);
  return S_OK;
}

// This setter and the three after it change one value and pass the window's current other one
// along with it.
HRESULT CVideoRenderer::put_Left(long left) {
  if (!m_pWindow) return E_UNEXPECTED;
  m_pWindow->move((int)left, m_pWindow->y());
  return S_OK;
}

HRESULT CVideoRenderer::put_Top(long top) {
  if (!m_pWindow) return E_UNEXPECTED;
  m_pWindow->move(m_pWindow->x(), (int)top);
  return S_OK;
}

HRESULT CVideoRenderer::put_Width(long width) {
  if (!m_pWindow) return E_UNEXPECTED;
  if (width < 0) return E_INVALIDARG;
  m_pWindow->resize((int)width, m_pWindow->height());
  return S_OK;
}

HRESULT CVideoRenderer::put_Height(long height) {
  if (!m_pWindow) return E_UNEXPECTED;
  if (height < 0) return E_INVALIDARG;
  m_pWindow->resize(m_pWindow->width(), (int)height);
  return S_OK;
}

HRESULT CVideoRenderer::get_Width(long* width) {
  if (!width) return E_POINTER;
  if (!m_pWindow) return E_UNEXPECTED;
  *width = m_pWindow->width();
  return S_OK;
}

HRESULT CVideoRenderer::get_Height(long* height) {
  if (!height) return E_POINTER;
  if (!m_pWindow) return E_UNEXPECTED;
  *height = m_pWindow->height();
  return S_OK;
}

HRESULT CVideoRenderer::put_FullScreenMode(long mode) {
  if (!m_pWindow) return E_UNEXPECTED;
  // Every value other than OAFALSE turns full screen on, not just OATRUE.
  m_pWindow->SetFullScreen(mode != OAFALSE);
  return S_OK;
}

HRESULT CVideoRenderer::get_FullScreenMode(long* mode) {
  if (!mode) return E_POINTER;
  *mode = m_pWindow && m_pWindow->IsFullScreen() ? OATRUE : OAFALSE;
  return S_OK;
}

// The number is checked but not stored.
HRESULT CVideoRenderer::SetMonitor(long monitor) { return monitor == 0 || monitor == 1 ? S_OK : E_INVALIDARG; }

HRESULT CVideoRenderer::SetMessageDrain(OAHWND drain) { return put_MessageDrain(drain); }

HRESULT CVideoRenderer::SetCaption(LPCSTR caption) {
  if (!m_pWindow) return E_UNEXPECTED;
  // The caption's bytes are read as Latin-1, and null gives an empty caption.
  m_pWindow->SetFullScreenCaption(QString::fromLatin1(caption ? caption : ""));
  return S_OK;
}

HRESULT CVideoRenderer::put_WindowStyle(long style) {
  // The style is only recorded; the window is not changed here.
  m_lStyle = style;
  return S_OK;
}

HRESULT CVideoRenderer::get_AvgTimePerFrame(REFTIME* time) {
  if (!time) return E_POINTER;
  CAutoLock lock(&m_InterfaceLock);
  // A width of 0 means that no format has been set. With one, 333333 units give about 0.0333 s.
  if (!m_nWidth) return VFW_E_NOT_CONNECTED;
  *time = (double)m_rtFrame / UNITS;
  return S_OK;
}

HRESULT CVideoRenderer::get_SourceWidth(long* width) { return GetVideoSize(width, nullptr); }
HRESULT CVideoRenderer::get_SourceHeight(long* height) { return GetVideoSize(nullptr, height); }

HRESULT CVideoRenderer::GetVideoSize(long* width, long* height) {
  // Either pointer may be null but not both, which lets the two getters above ask for one value
  // each and still get E_POINTER for a null argument.
  if (!width && !height) return E_POINTER;
  CAutoLock lock(&m_InterfaceLock);
  if (!m_nWidth) return VFW_E_NOT_CONNECTED;
  if (width) *width = m_nWidth;
  if (height) *height = m_nHeight;
  return S_OK;
}

// Meant to be called twice: with a null image it only reports the bytes needed, then it fills the
// caller's buffer. With a 40-byte header, a 640 x 480 frame takes 1228840 bytes.
HRESULT CVideoRenderer::GetCurrentImage(long* size, long* image) {
  if (!size) return E_POINTER;
  using Header = decltype(VIDEOINFOHEADER::bmiHeader);
  if (!m_pWindow) return E_UNEXPECTED;
  // Size and pixels both come from this one image, so a newer frame in the window can't make them
  // disagree.
  const QImage frame = m_pWindow->GetFrame();
  if (frame.isNull()) return E_UNEXPECTED;
  const long bytes = (long)sizeof(Header) + (long)frame.width() * frame.height() * 4;
  if (!image) {
    *size = bytes;
    return S_OK;
  }
  // The frame may have grown since the caller asked for the size, so the buffer is checked again.
  if (*size < bytes) return E_OUTOFMEMORY;
  Header h{};
  h.biSize = sizeof h;
  h.biWidth = frame.width();
  // Negative because the rows below are written from the top down.
  h.biHeight = -frame.height();
  h.biPlanes = 1;
  h.biBitCount = 32;
  h.biSizeImage = (DWORD)(bytes - (long)sizeof h);
  auto* out = reinterpret_cast<BYTE*>(image);
  std::memcpy(out, &h, sizeof h);
  // Copied row by row, since the image's rows may lie further apart than width * 4 while the
  // output has no gaps.
  for (int y = 0; y < frame.height(); ++y)
    std::memcpy(out + sizeof h + (size_t)y * (size_t)frame.width() * 4, frame.constScanLine(y), (size_t)frame.width() * 4);
  *size = bytes;
  return S_OK;
}
