// A source filter over one media file read through FFmpeg, in place of a
// file source and its splitter: an output pin "Audio" for the file's sound
// track (CMediaFileAudioStream) when it has one. Each pin reads the file
// through a reader of its own on its own streaming thread.
//
// Only local files are opened (CVideoFile's rule): the path comes from songs.
#pragma once

#include <string>

#include "dshow/CSource.h"
#include "dshow/PropPages.h"

extern const CLSID CLSID_MediaFileSource;   // {5E7C0A12-6D2B-4F0E-9B1A-3C4D5E6F7A81}

class CMediaFileAudioStream;

class CMediaFileSource : public CSource, public ISpecifyPropertyPages {
 public:
  // A filter with a reference. audioRate: the sound's rate on the pin (0:
  // the file's own). E_INVALIDARG for a path that is no local file, E_FAIL
  // for one that is not media.
  static HRESULT Create(const std::string& path, int audioRate, CMediaFileSource** out);
  DECLARE_IUNKNOWN
  HRESULT NonDelegatingQueryInterface(REFIID iid, void** out) override;
  // Its page shows the file and its sound (CMediaFilePropPage).
  HRESULT GetPages(CAUUID* pages) override;

  const std::string& GetPath() const { return m_strPath; }
  // Null for a file without sound.
  CMediaFileAudioStream* GetAudioStream() const { return m_pAudio; }

 private:
  explicit CMediaFileSource(const std::string& path);
  std::string m_strPath;
  CMediaFileAudioStream* m_pAudio = nullptr;   // owned as a pin of the source
};
