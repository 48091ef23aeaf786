/*
 * Turns the encoder names listed by CAviWriter into filters that hold settings and encode nothing
 * themselves. RegisterAll fills one process-wide table and registers each entry with CreateFor as
 * its factory and the entry as its context. ClassOf and Create search that same table and call
 * RegisterAll first, so callers need no set-up step. Each filter keeps a key-frame rate, a quality
 * and a bit rate under its own lock, and Describe reads them back through COM interfaces, without
 * a cast to this class.
 */
#include "CEncoderFilter.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <mutex>
#include <new>

#include "CAviWriter.h"
#include "dshow/CMediaType.h"

const IID IID_IAviEncoder = {0x5E7C0A11, 0x6D2B, 0x4F0E, {0x9B, 0x1A, 0x3C, 0x4D, 0x5E, 0x6F, 0x7A, 0x81}};

namespace {

// Both the entry's address and its name's character pointer are handed out at registration, so an
// entry must not move or change afterwards.
struct Entry {
  std::string name;
  bool video;
  CLSID clsid;
};

std::mutex g_lock;
// Entries are never removed: the device enumerator holds their addresses.
std::deque<Entry>& Entries() {
  // A deque leaves existing elements in place on push_back, where a vector would move them and
  // break the registered pointers. The list is never freed, so it also outlives static
  // destruction.
  static auto* list = new std::deque<Entry>;
  return *list;
}

// A class of its own for each encoder, from its name (FNV-1a) and kind, so
// that it stays the same from run to run.
CLSID MakeClass(const std::string& name, bool video) {
  // The multiplication wraps modulo 2^32 by design. An empty name leaves the start value
  // 2166136261, and "a" gives 0xE40C292C. A name found in both kinds still gets two classes,
  // because the third field differs.
  uint32_t h = 2166136261u;
  for (unsigned char c : name) h = (h ^ c) * 16777619u;
  return CLSID{h, 0x5E7C, (WORD)(video ? 0x0001 : 0x0002), {0x9B, 0x1A, 0x3C, 0x4D, 0x5E, 0x6F, 0x7A, 0x90}};
}

}  // namespace

void CEncoderFilter::RegisterAll() {
  std::lock_guard<std::mutex> lock(g_lock);
  // A filled table is the mark that registration was done. The lock is held to the end of the
  // loops, so a second thread can't see a half-filled list.
  if (!Entries().empty()) return;
  for (bool video : {true, false})
    for (const std::string& n : video ? CAviWriter::VideoEncoders() : CAviWriter::AudioEncoders()) {
      Entries().push_back({n, video, MakeClass(n, video)});
      Entry& e = Entries().back();
      AMRegisterBuiltInFilter(video ? CLSID_VideoCompressorCategory : CLSID_AudioCompressorCategory, e.clsid,
                              e.name.c_str(), &CEncoderFilter::CreateFor, &e);
    }
}

CLSID CEncoderFilter::ClassOf(const char* encoder) {
  // Must come before the lock below: RegisterAll takes g_lock itself, and a std::mutex can't be
  // locked twice by one thread.
  RegisterAll();
  std::lock_guard<std::mutex> lock(g_lock);
  for (const Entry& e : Entries())
    if (encoder && e.name == encoder) return e.clsid;
  return GUID_NULL;
}

IBaseFilter* CEncoderFilter::Create(const char* encoder) {
  RegisterAll();
  // The pointer stays good after the lock is released, since entries are neither removed nor
  // moved.
  const Entry* found = nullptr;
  {
    std::lock_guard<std::mutex> lock(g_lock);
    for (const Entry& e : Entries())
      if (encoder && e.name == encoder) found = &e;
  }
  IBaseFilter* f = nullptr;
  return found && SUCCEEDED(CreateFor(const_cast<Entry*>(found), IID_IBaseFilter, (void**)&f)) ? f : nullptr;
}

HRESULT CEncoderFilter::CreateFor(void* context, REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  const Entry* e = static_cast<const Entry*>(context);
  auto* f = new (std::nothrow) CEncoderFilter(e->name, e->video, e->clsid);
  if (!f) return E_OUTOFMEMORY;
  // This reference keeps the filter alive during the query. After the release only the reference
  // given to the caller remains, and if the query failed the filter is deleted.
  f->NonDelegatingAddRef();
  HRESULT hr = f->NonDelegatingQueryInterface(iid, out);
  f->NonDelegatingRelease();
  return hr;
}

// IAviEncoder is the test for one of these filters: without it the result is false and no output
// is written. Every output pointer may be null.
bool CEncoderFilter::Describe(IBaseFilter* filter, std::string* name, LONG* bitRate, LONG* keyFrames, double* quality) {
  IAviEncoder* enc = nullptr;
  if (!filter || FAILED(filter->QueryInterface(IID_IAviEncoder, (void**)&enc)) || !enc) return false;
  char buf[64] = {0};
  enc->GetEncoderName(buf, sizeof buf);
  enc->Release();
  if (name) *name = buf;
  // The defaults are set first because an audio encoder answers neither of the two interfaces
  // asked for below.
  if (bitRate) *bitRate = 0;
  if (keyFrames) *keyFrames = -1;
  if (quality) *quality = -1.0;
  IAMVideoCompression* vc = nullptr;
  if (SUCCEEDED(filter->QueryInterface(IID_IAMVideoCompression, (void**)&vc)) && vc) {
    long k = -1;
    double q = -1.0;
    if (keyFrames && SUCCEEDED(vc->get_KeyFrameRate(&k))) *keyFrames = k;
    if (quality && SUCCEEDED(vc->get_Quality(&q))) *quality = q;
    vc->Release();
  }
  IAMStreamConfig* sc = nullptr;
  if (SUCCEEDED(filter->QueryInterface(IID_IAMStreamConfig, (void**)&sc)) && sc) {
    AM_MEDIA_TYPE* mt = nullptr;
    if (bitRate && SUCCEEDED(sc->GetFormat(&mt)) && mt && mt->pbFormat && mt->cbFormat >= sizeof(VIDEOINFOHEADER))
      *bitRate = (LONG)reinterpret_cast<const VIDEOINFOHEADER*>(mt->pbFormat)->dwBitRate;
    DeleteMediaType(mt);
    sc->Release();
  }
  return true;
}

CEncoderFilter::CEncoderFilter(const std::string& name, bool video, REFCLSID clsid)
    : CBaseFilter("Encoder", nullptr, &m_lock, clsid), m_name(name), m_bVideo(video) {}

HRESULT CEncoderFilter::NonDelegatingQueryInterface(REFIID iid, void** out) {
  // Each cast selects the base whose method table the caller expects. The two settings interfaces
  // are offered for video encoders only.
  if (iid == IID_IAviEncoder) return GetInterface(static_cast<IAviEncoder*>(this), out);
  if (m_bVideo && iid == IID_IAMVideoCompression) return GetInterface(static_cast<IAMVideoCompression*>(this), out);
  if (m_bVideo && iid == IID_IAMStreamConfig) return GetInterface(static_cast<IAMStreamConfig*>(this), out);
  return CBaseFilter::NonDelegatingQueryInterface(iid, out);
}

HRESULT CEncoderFilter::GetEncoderName(char* name, int size) {
  if (!name || size <= 0) return E_POINTER;
  // One byte is kept for the zero. With size 5, "mpeg4" comes back as "mpeg" and S_FALSE reports
  // the cut.
  const size_t n = std::min(m_name.size(), (size_t)size - 1);
  std::memcpy(name, m_name.data(), n);
  name[n] = 0;
  return n == m_name.size() ? S_OK : S_FALSE;
}

HRESULT CEncoderFilter::put_KeyFrameRate(long rate) {
  CAutoLock lock(&m_lock);
  // All negative rates become -1, the single value for "unset"; 0 is kept as given.
  m_lKeyFrames = rate < 0 ? -1 : rate;
  return S_OK;
}

HRESULT CEncoderFilter::get_KeyFrameRate(long* rate) {
  if (!rate) return E_POINTER;
  CAutoLock lock(&m_lock);
  *rate = m_lKeyFrames;
  return S_OK;
}

HRESULT CEncoderFilter::put_Quality(double quality) {
  // Only the upper end is refused. A negative quality means "unset", so -0.5 is stored as -1.0.
  if (quality > 1.0) return E_INVALIDARG;
  CAutoLock lock(&m_lock);
  m_dQuality = quality < 0 ? -1.0 : quality;
  return S_OK;
}

HRESULT CEncoderFilter::get_Quality(double* quality) {
  if (!quality) return E_POINTER;
  CAutoLock lock(&m_lock);
  *quality = m_dQuality;
  return S_OK;
}

HRESULT CEncoderFilter::GetInfo(LPWSTR, int* versionSize, LPWSTR, int* descriptionSize, long* defaultKeyFrameRate,
                                long* defaultPFramesPerKey, double* defaultQuality, long* capabilities) {
  // Zero sizes tell the caller that there is no version or description text; the string buffers
  // are not touched.
  if (versionSize) *versionSize = 0;
  if (descriptionSize) *descriptionSize = 0;
  if (defaultKeyFrameRate) *defaultKeyFrameRate = -1;
  if (defaultPFramesPerKey) *defaultPFramesPerKey = -1;
  if (defaultQuality) *defaultQuality = -1.0;
  if (capabilities) *capabilities = CompressionCaps_CanQuality | CompressionCaps_CanKeyFrame;
  return S_OK;
}

HRESULT CEncoderFilter::SetFormat(AM_MEDIA_TYPE* pmt) {
  if (!pmt) return E_POINTER;
  // The block's size has to be checked before the cast, or the read of dwBitRate could run past
  // its end. Nothing but the bit rate is kept from the format.
  if (pmt->majortype != MEDIATYPE_Video || pmt->formattype != FORMAT_VideoInfo || !pmt->pbFormat ||
      pmt->cbFormat < sizeof(VIDEOINFOHEADER))
    return VFW_E_INVALIDMEDIATYPE;
  CAutoLock lock(&m_lock);
  m_dwBitRate = reinterpret_cast<const VIDEOINFOHEADER*>(pmt->pbFormat)->dwBitRate;
  return S_OK;
}

// The caller owns the returned media type and frees it with DeleteMediaType, as Describe does. Its
// header is all zero except for the bit rate.
HRESULT CEncoderFilter::GetFormat(AM_MEDIA_TYPE** pmt) {
  if (!pmt) return E_POINTER;
  CMediaType mt(&MEDIATYPE_Video);
  mt.SetFormatType(&FORMAT_VideoInfo);
  VIDEOINFOHEADER vih{};
  {
    CAutoLock lock(&m_lock);
    vih.dwBitRate = m_dwBitRate;
  }
  if (!mt.SetFormat(reinterpret_cast<const BYTE*>(&vih), sizeof vih)) return E_OUTOFMEMORY;
  *pmt = CreateMediaType(&mt);
  return *pmt ? S_OK : E_OUTOFMEMORY;
}
