// The renderer of the engine's offline plug-in graph: writes what the effect
// delivers into mono wave files of the document (one per output channel,
// "FX" names), at the material's depth.
//
// With conversion on it takes the other channel layout than its outputs: a
// stereo stream is averaged into one output, a mono stream goes to both of
// two. Frames the effect delivers past the source range (its tail) are,
// when the outputs have the source's layout, added to the source's audio
// that follows the range, so a tail rings over the audio after a selection
// instead of replacing it.
#pragma once

#include <vector>

#include "CRegion.h"
#include "dshow/CBaseRenderer.h"

class CAudDocument;
class CAudioSource;
class CFileRef;

extern const CLSID CLSID_AudPlugInRender;   // {6F6FCB81-B891-11CF-BBF8-00AA00A8658E}

class CPlugInDst : public CBaseRenderer {
 public:
  // A new renderer with one reference: outChannels outputs (1 or 2) of
  // bits (16 or 24) each.
  static HRESULT CreateInstance(CPlugInDst** out, CAudDocument* doc, int outChannels, int bits);
  ~CPlugInDst() override;

  // The outputs wanted from the next connection, and whether the stream
  // then has the other layout.
  HRESULT SetOutputChannels(int channels, BOOL convert);
  int GetOutputChannels() const { return m_nOutChannels; }
  BOOL IsConverting() const { return m_bConvert; }

  HRESULT CheckMediaType(const CMediaType* pmt) override;
  HRESULT SetMediaType(const CMediaType* pmt) override;
  HRESULT DoRenderSample(IMediaSample* sample) override;

  // The output files: the given references (a reference each is taken) or
  // new ones. E_OUTOFMEMORY, AUDERR_WRITE, AUDERR_BADFORMAT.
  HRESULT InitFileRefs(CFileRef* first, CFileRef* second);
  // Closes the outputs and opens them for reading.
  HRESULT ReopenFileRefs();
  // The output file i (no reference added), null when there is none.
  CFileRef* GetFileRef(int i) const;
  // Frames written into each output since InitFileRefs.
  LONG GetFramesWritten() const { return m_lFrames; }
  // The source and the range of it being processed now (no ownership).
  void SetSource(CAudioSource* source, LONG first, LONG end);
  // The first failure of a write, S_OK while there is none.
  HRESULT GetError() const { return m_hrError; }

 private:
  CPlugInDst(CAudDocument* doc, int outChannels, int bits, HRESULT* hr);
  HRESULT WriteFrames(const float* left, const float* right, LONG frames);
  template <class T>
  void SplitChannels(const T* in, int channels, LONG frames, float* const out[2]) const;

  CAudDocument* m_pDoc;
  WAVEFORMATEX m_wf{};
  CRegion m_out[2];
  int m_nFiles = 0;
  LONG m_lFrames = 0;
  CAudioSource* m_pSource = nullptr;
  LONG m_lFirst = 0, m_lEnd = 0, m_lPartFrames = 0;
  int m_nOutChannels;
  BOOL m_bConvert = FALSE;
  int m_nBits;
  HRESULT m_hrError = S_OK;
  std::vector<float> m_work[2];   // one output channel each, padded to groups of four
  std::vector<float> m_src;       // the source's audio under a tail
  std::vector<BYTE> m_bytes;      // samples as the files store them
};
