/*
 * Manages the memory behind AM_MEDIA_TYPE: the format block comes from CoTaskMemAlloc and pUnk
 * carries a counted reference. The class builds on the free functions, CopyMediaType for a deep
 * copy and FreeMediaType to release what a structure holds. CopyMediaType overwrites its target
 * without freeing it, so a target in use must go through FreeMediaType first, as assignment does.
 */
#include "CMediaType.h"

#include <cstdlib>
#include <cstring>

// InitMediaType frees pbFormat, so it relies on the AM_MEDIA_TYPE() initialiser having zeroed the
// structure.
CMediaType::CMediaType() : AM_MEDIA_TYPE() { InitMediaType(); }

CMediaType::CMediaType(const GUID* major) : AM_MEDIA_TYPE() {
  InitMediaType();
  majortype = *major;
}

CMediaType::CMediaType(const AM_MEDIA_TYPE& src) : AM_MEDIA_TYPE() {
  InitMediaType();
  CopyMediaType(this, &src);
}

CMediaType::CMediaType(const CMediaType& src) : AM_MEDIA_TYPE() {
  InitMediaType();
  CopyMediaType(this, &src);
}

CMediaType::~CMediaType() { FreeMediaType(*this); }

CMediaType& CMediaType::operator=(const AM_MEDIA_TYPE& src) {
  if (&src != this) {
    FreeMediaType(*this);
    CopyMediaType(this, &src);
  }
  return *this;
}

// The cast picks the AM_MEDIA_TYPE overload; without it this operator would call itself forever.
CMediaType& CMediaType::operator=(const CMediaType& src) { return *this = static_cast<const AM_MEDIA_TYPE&>(src); }

bool CMediaType::operator==(const CMediaType& o) const {
  return majortype == o.majortype && subtype == o.subtype && formattype == o.formattype && cbFormat == o.cbFormat &&
         (cbFormat == 0 || std::memcmp(pbFormat, o.pbFormat, cbFormat) == 0);
}

BOOL CMediaType::IsValid() const { return majortype != GUID_NULL; }

void CMediaType::SetSampleSize(ULONG size) {
  if (size == 0) {
    SetVariableSize();
  } else {
    bFixedSizeSamples = TRUE;
    lSampleSize = size;
  }
}

BOOL CMediaType::SetFormat(const BYTE* format, ULONG length) {
  if (length && !AllocFormatBuffer(length)) return FALSE;
  if (!length) ResetFormatBuffer();
  if (length) std::memcpy(pbFormat, format, length);
  return TRUE;
}

BYTE* CMediaType::AllocFormatBuffer(ULONG length) {
  if (cbFormat == length && pbFormat) {
    std::memset(pbFormat, 0, length);
    return pbFormat;
  }
  // A length of 0 still allocates one byte, so that null can only mean out of memory. The old
  // block is freed only after this succeeds, and so survives a failure.
  BYTE* p = static_cast<BYTE*>(CoTaskMemAlloc(length ? length : 1));
  if (!p) return nullptr;
  std::memset(p, 0, length ? length : 1);
  CoTaskMemFree(pbFormat);
  pbFormat = p;
  cbFormat = length;
  return p;
}

BYTE* CMediaType::ReallocFormatBuffer(ULONG length) {
  BYTE* p = static_cast<BYTE*>(CoTaskMemAlloc(length ? length : 1));
  if (!p) return nullptr;
  std::memset(p, 0, length ? length : 1);
  // Going from 10 to 16 bytes keeps the 10 and leaves 6 zeros; going to 4 keeps the first 4.
  if (pbFormat) std::memcpy(p, pbFormat, cbFormat < length ? cbFormat : length);
  CoTaskMemFree(pbFormat);
  pbFormat = p;
  cbFormat = length;
  return p;
}

void CMediaType::ResetFormatBuffer() {
  CoTaskMemFree(pbFormat);
  pbFormat = nullptr;
  cbFormat = 0;
}

void CMediaType::InitMediaType() {
  ResetFormatBuffer();
  majortype = subtype = formattype = GUID_NULL;
  bFixedSizeSamples = TRUE;
  bTemporalCompression = FALSE;
  lSampleSize = 1;
  pUnk = nullptr;
}

BOOL CMediaType::MatchesPartial(const CMediaType* o) const {
  if (o->majortype != GUID_NULL && majortype != o->majortype) return FALSE;
  if (o->subtype != GUID_NULL && subtype != o->subtype) return FALSE;
  // A null format type skips the format bytes too; a set one requires equal length and equal
  // bytes.
  if (o->formattype != GUID_NULL) {
    if (formattype != o->formattype || cbFormat != o->cbFormat) return FALSE;
    if (cbFormat && std::memcmp(pbFormat, o->pbFormat, cbFormat) != 0) return FALSE;
  }
  return TRUE;
}

BOOL CMediaType::IsPartiallySpecified() const {
  return majortype == GUID_NULL || subtype == GUID_NULL || formattype == GUID_NULL;
}

AM_MEDIA_TYPE* CreateMediaType(const AM_MEDIA_TYPE* src) {
  auto* mt = static_cast<AM_MEDIA_TYPE*>(CoTaskMemAlloc(sizeof(AM_MEDIA_TYPE)));
  if (!mt) return nullptr;
  std::memset(mt, 0, sizeof(AM_MEDIA_TYPE));
  if (src && FAILED(CopyMediaType(mt, src))) {
    CoTaskMemFree(mt);
    return nullptr;
  }
  return mt;
}

HRESULT CopyMediaType(AM_MEDIA_TYPE* dst, const AM_MEDIA_TYPE* src) {
  if (!dst || !src) return E_POINTER;
  *dst = *src;
  if (src->cbFormat && src->pbFormat) {
    dst->pbFormat = static_cast<BYTE*>(CoTaskMemAlloc(src->cbFormat));
    if (!dst->pbFormat) {
      // The structure assignment copied src's pUnk without a reference. Clearing it keeps a later
      // FreeMediaType from releasing one that dst never took.
      dst->cbFormat = 0;
      dst->pUnk = nullptr;
      return E_OUTOFMEMORY;
    }
    std::memcpy(dst->pbFormat, src->pbFormat, src->cbFormat);
  } else {
    dst->pbFormat = nullptr;
    dst->cbFormat = 0;
  }
  if (dst->pUnk) dst->pUnk->AddRef();
  return S_OK;
}

void FreeMediaType(AM_MEDIA_TYPE& mt) {
  CoTaskMemFree(mt.pbFormat);
  mt.pbFormat = nullptr;
  mt.cbFormat = 0;
  if (mt.pUnk) {
    mt.pUnk->Release();
    mt.pUnk = nullptr;
  }
}

// Frees the structure itself as well, so pmt must come from CoTaskMemAlloc, as CreateMediaType's
// result does.
void DeleteMediaType(AM_MEDIA_TYPE* pmt) {
  if (!pmt) return;
  FreeMediaType(*pmt);
  CoTaskMemFree(pmt);
}
