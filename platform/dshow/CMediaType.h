// An AM_MEDIA_TYPE that owns its format block: copies deep, frees on
// destruction, compares by value.
#pragma once

#include "DShow.h"

class CMediaType : public AM_MEDIA_TYPE {
 public:
  CMediaType();
  explicit CMediaType(const GUID* major);
  CMediaType(const AM_MEDIA_TYPE& src);   // NOLINT: converts as the base classes expect
  CMediaType(const CMediaType& src);
  ~CMediaType();
  CMediaType& operator=(const AM_MEDIA_TYPE& src);
  CMediaType& operator=(const CMediaType& src);
  // Same major type, subtype, format type and format bytes.
  bool operator==(const CMediaType& other) const;
  bool operator!=(const CMediaType& other) const { return !(*this == other); }

  // The major type is set.
  BOOL IsValid() const;
  const GUID* Type() const { return &majortype; }
  void SetType(const GUID* type) { majortype = *type; }
  const GUID* Subtype() const { return &subtype; }
  void SetSubtype(const GUID* type) { subtype = *type; }
  const GUID* FormatType() const { return &formattype; }
  void SetFormatType(const GUID* type) { formattype = *type; }
  BOOL IsFixedSize() const { return bFixedSizeSamples; }
  BOOL IsTemporalCompressed() const { return bTemporalCompression; }
  ULONG GetSampleSize() const { return bFixedSizeSamples ? lSampleSize : 0; }
  // A size of 0 means variable-size samples.
  void SetSampleSize(ULONG size);
  void SetVariableSize() { bFixedSizeSamples = FALSE; }
  void SetTemporalCompression(BOOL compressed) { bTemporalCompression = compressed; }

  BYTE* Format() const { return pbFormat; }
  ULONG FormatLength() const { return cbFormat; }
  // Copies the bytes into a new format block; FALSE when out of memory.
  BOOL SetFormat(const BYTE* format, ULONG length);
  // A zeroed block of the length (the old one freed); null when out of memory.
  BYTE* AllocFormatBuffer(ULONG length);
  // Grows or shrinks the block, keeping its bytes; null when out of memory.
  BYTE* ReallocFormatBuffer(ULONG length);
  void ResetFormatBuffer();
  void InitMediaType();

  // A null GUID in other (major type, subtype or format type) matches anything.
  BOOL MatchesPartial(const CMediaType* other) const;
  BOOL IsPartiallySpecified() const;
};
