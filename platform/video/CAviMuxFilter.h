// The AVI multiplexer and file writer of an export graph: a renderer with a
// picture input (32-bit RGB frames, CAviMuxPin "Video") and a sound input
// (16-bit PCM, "Audio", may stay unconnected), writing what arrives into an
// AVI file through CAviWriter with the encoders it was made with. The file
// is opened when the filter pauses (under a temporary name beside it) and
// completed when every connected input reached its end of stream
// (EC_COMPLETE, once running; EC_ERRORABORT when the file cannot be
// completed); a stop before that leaves no file. No clock: samples are
// written as they come.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "dshow/CBaseFilter.h"
#include "dshow/PropPages.h"

class CAviMuxPin;
class CAviWriter;

extern const CLSID CLSID_AviMuxFilter;   // {5E7C0A15-6D2B-4F0E-9B1A-3C4D5E6F7A81}

struct AviEncoding {
  std::string videoEncoder, audioEncoder;   // empty: Motion JPEG, 16-bit PCM
  LONG bitRate = 0;                         // 0: the encoder's own
  LONG keyFrames = -1;                      // negative: the encoder's own
  double quality = -1.0;                    // 0..1; negative: the encoder's own
};

class CAviMuxFilter : public CBaseFilter, public ISpecifyPropertyPages {
 public:
  static HRESULT Create(const std::string& path, const AviEncoding& encoding, CAviMuxFilter** out);
  ~CAviMuxFilter() override;
  DECLARE_IUNKNOWN
  HRESULT NonDelegatingQueryInterface(REFIID iid, void** out) override;
  // Its page shows the file and the encoders (CAviMuxPropPage).
  HRESULT GetPages(CAUUID* pages) override;

  const std::string& GetPath() const { return m_strPath; }
  const AviEncoding& GetEncoding() const { return m_encoding; }
  CAviMuxPin* GetVideoPin() const { return m_pVideo.get(); }
  CAviMuxPin* GetAudioPin() const { return m_pAudio.get(); }
  // The file was written whole.
  BOOL IsComplete() const { return m_bComplete; }

  int GetPinCount() override { return 2; }
  CBasePin* GetPin(int n) override;
  HRESULT Stop() override;
  HRESULT Pause() override;
  HRESULT Run(REFERENCE_TIME start) override;

 private:
  friend class CAviMuxPin;
  CAviMuxFilter(const std::string& path, const AviEncoding& encoding, HRESULT* hr);
  HRESULT Write(CAviMuxPin* pin, IMediaSample* sample);
  HRESULT EndOfStream(CAviMuxPin* pin);
  void Complete();

  CCritSec m_lock;          // the filter lock
  std::mutex m_writeLock;   // the writer, taken inside the filter lock, never around it
  std::string m_strPath;
  AviEncoding m_encoding;
  std::unique_ptr<CAviWriter> m_pWriter;
  std::unique_ptr<CAviMuxPin> m_pVideo, m_pAudio;
  BOOL m_bComplete = FALSE;
  BOOL m_bNotifyPending = FALSE;   // completed while paused: told at Run
  long m_lCompletion = 0;
};
