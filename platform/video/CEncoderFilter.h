// A compressor of the video or audio compressor category: one FFmpeg
// encoder that an AVI file can hold, listed by the device enumerator under
// the encoder's name. It carries the settings an export gives it (key-frame
// rate and quality through IAMVideoCompression, the data rate through its
// output format's bit rate, IAMStreamConfig) and names its encoder
// (IAviEncoder) for the AVI writer, which does the encoding. It has no pins.
#pragma once

#include <string>

#include "dshow/CBaseFilter.h"

extern const IID IID_IAviEncoder;   // {5E7C0A11-6D2B-4F0E-9B1A-3C4D5E6F7A81}

class IAviEncoder : public IUnknown {
 public:
  // FFmpeg's name of the encoder (at most size - 1 characters and a zero).
  virtual HRESULT GetEncoderName(char* name, int size) = 0;
  virtual BOOL IsVideoEncoder() = 0;
};

class CEncoderFilter : public CBaseFilter, public IAviEncoder, public IAMVideoCompression, public IAMStreamConfig {
 public:
  // Lists every AVI encoder in the compressor categories (once per
  // process; later calls do nothing).
  static void RegisterAll();
  // The class of the encoder's filter; GUID_NULL for an unknown name.
  static CLSID ClassOf(const char* encoder);
  // A filter for the encoder (with a reference), or null.
  static IBaseFilter* Create(const char* encoder);
  // The encoder named by a compressor filter and its settings, or false
  // for a filter that is no encoder. Unset settings are -1 (bit rate 0).
  static bool Describe(IBaseFilter* filter, std::string* name, LONG* bitRate, LONG* keyFrames, double* quality);

  DECLARE_IUNKNOWN
  HRESULT NonDelegatingQueryInterface(REFIID iid, void** out) override;
  int GetPinCount() override { return 0; }
  CBasePin* GetPin(int) override { return nullptr; }

  HRESULT GetEncoderName(char* name, int size) override;
  BOOL IsVideoEncoder() override { return m_bVideo; }

  HRESULT put_KeyFrameRate(long rate) override;
  HRESULT get_KeyFrameRate(long* rate) override;
  HRESULT put_Quality(double quality) override;
  HRESULT get_Quality(double* quality) override;
  HRESULT GetInfo(LPWSTR version, int* versionSize, LPWSTR description, int* descriptionSize, long* defaultKeyFrameRate,
                  long* defaultPFramesPerKey, double* defaultQuality, long* capabilities) override;

  HRESULT SetFormat(AM_MEDIA_TYPE* pmt) override;
  HRESULT GetFormat(AM_MEDIA_TYPE** pmt) override;

 private:
  CEncoderFilter(const std::string& name, bool video, REFCLSID clsid);
  static HRESULT CreateFor(void* context, REFIID iid, void** out);

  CCritSec m_lock;
  std::string m_name;
  bool m_bVideo;
  long m_lKeyFrames = -1;
  double m_dQuality = -1.0;
  DWORD m_dwBitRate = 0;
};
