// A source filter that plays a list of cuts in a row, in place of a file
// source, splitter and editing service: each cut a stretch of a media
// file read through FFmpeg, or a gap of black. Its one pin ("Video",
// CCutListStream) delivers the picture at a time as a 32-bit RGB frame of
// the list's size (the first file's; other sizes are scaled), when its
// owner pushes one (PushFrameAt): the owner's clock decides what plays.
//
// Times are in 100 ns units from the start of the list.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "dshow/CSource.h"
#include "dshow/PropPages.h"

extern const CLSID CLSID_CutListSource;   // {5E7C0A13-6D2B-4F0E-9B1A-3C4D5E6F7A81}

class CCutListStream;
class CVideoFile;
struct VideoStreamInfo;

struct VideoCut {
  std::string path;              // empty: a gap of black
  LONGLONG fileStart = 0;        // where in the file the cut starts
  LONGLONG length = 0;           // negative: to the end of the file
  // The cut's frames; negative: the file's frames over the cut's share of
  // the file (a gap: its length at the list's frame rate).
  LONGLONG frames = -1;
};

class CCutListSource : public CSource, public ISpecifyPropertyPages {
 public:
  // A filter with a reference; the failure of opening a file (E_INVALIDARG
  // for a name that is no local file, E_FAIL for one that is no media).
  static HRESULT Create(const std::vector<VideoCut>& cuts, CCutListSource** out);
  DECLARE_IUNKNOWN
  HRESULT NonDelegatingQueryInterface(REFIID iid, void** out) override;
  // Its page shows the clips, the picture and the length (CCutListPropPage).
  HRESULT GetPages(CAUUID* pages) override;

  // The cuts, and how many of them are gaps.
  int GetCutCount() const { return (int)m_segments.size(); }
  int GetGapCount() const;
  LONGLONG GetDuration() const { return m_llDuration; }
  // The frames of the whole list: what seeking in TIME_FORMAT_FRAME counts,
  // spread evenly over the list's duration.
  LONGLONG GetFrameCount() const { return m_llFrames; }
  void GetVideoSize(int* width, int* height) const;
  // Of the first file (25 when there is none).
  double GetFrameRate() const { return m_dFrameRate; }
  CCutListStream* GetStream() const { return m_pStream; }
  // The streams of a file the list reads (null for a path it does not).
  const VideoStreamInfo* GetFileInfo(const std::string& path) const;

  // The picture at t, width x height pixels 0xAARRGGBB: black in a gap and
  // past the end, the file's own size otherwise.
  HRESULT GetFrameAt(LONGLONG t, std::vector<uint32_t>& pixels, int* width, int* height);
  // Delivers the frame at t through the pin (the filter active, the pin
  // connected); the failure of the delivery otherwise.
  HRESULT PushFrameAt(LONGLONG t);
  // The end of the pictures (an export's last frame was pushed).
  HRESULT EndOfStream();

 private:
  struct Segment {
    LONGLONG start, length, fileStart;
    int file;   // -1 for a gap
  };
  CCutListSource();

  std::mutex m_fileLock;   // the readers: one frame at a time
  std::vector<std::unique_ptr<CVideoFile>> m_files;
  std::vector<std::string> m_paths;   // of the files, in the same order
  std::vector<Segment> m_segments;
  LONGLONG m_llDuration = 0, m_llFrames = 0;
  int m_nWidth = 0, m_nHeight = 0;
  double m_dFrameRate = 25.0;
  CCutListStream* m_pStream = nullptr;   // owned as a pin of the source
};
