// The record side of a document's graph: it turns the input the devices
// hand it into takes. While the play document records, the device set
// offers every input buffer in pieces; the record side decides which frames
// belong to a take, converts them to the document's sample format and
// appends them to one wave file per armed record channel. At stop each file
// is cut into one clip per take ("Take<n>/<channel>"), placed at the take's
// start on the channel's record track, from which the engine collects it.
//
// A take is a stretch of song time (start, end in samples) from a manual
// record start and stop, from auto punch, or from a pass of the transport's
// loop. The boundaries are kept in pairs; an odd count means a take is open.
//
// Record channel = input port x channels per port + channel (2 channels per
// port in stereo operation). Channel arguments are taken modulo the count.
//
// Threads: the piece calls (GetTakeRange, Append) come from the device
// set's input processing on the engine's pump, the switches and transport
// calls through the graph under its lock and the engine's transport lock;
// they never overlap, so the record side has no lock of its own. Only its
// state, armed and punched-in flags are read elsewhere (the devices' timing
// on the renderer's thread): those are atomic.
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "IDXRecordContext.h"
#include "win32/Win32Types.h"

class CAudTrack;
class CRiffWaveFile;

namespace sonadrive {

class CFilterGraph;

class CRecordSide : public IDXRecordContext {
 public:
  explicit CRecordSide(CFilterGraph* pGraph);
  virtual ~CRecordSide();
  CRecordSide(const CRecordSide&) = delete;
  CRecordSide& operator=(const CRecordSide&) = delete;

  HRESULT Init(int nChannels);
  int GetChannelCount() const { return (int)m_channels.size(); }
  // Arming makes the channel's record track; disarming destroys it.
  HRESULT Arm(int nChannel, BOOL bArm);
  BOOL IsArmed(int nChannel) const;
  BOOL HasArmed();
  HRESULT SetAutoPunch(LONG lFrom, LONG lThru);
  HRESULT ClearAutoPunch();
  HRESULT StartRecord(BOOL bSwitch);
  HRESULT StopRecord(BOOL bSwitch);
  void SetStart(LONG lPosition);
  HRESULT Preroll();
  void Run();
  void PunchIn() { m_bPunchedIn = TRUE; }
  void PunchOut() { m_bPunchedIn = FALSE; }
  // Which frames of the piece [from, to) belong to the current take.
  HRESULT TakeWindow(LONG lFrom, LONG lTo, LONG* plTakenFrom, LONG* plTakenTo, BOOL* pbTaken);
  // n frames of an input port's format whose first record channel is c0
  // (wide: already unpacked to left-justified 32-bit words).
  HRESULT AppendFrames(int c0, const BYTE* pData, LONG lFrames, BOOL bWide);
  // Finishes the takes: the files become clips on the record tracks.
  HRESULT Stop();
  // Hands the channel's clips to the track (the caller owns them then).
  HRESULT GetRecordEvents(int nChannel, CAudTrack* pTrack);
  // The take files that the stops since the last call could not make into
  // clips: they stay on disk, the user's to recover. Emptied by the call.
  std::vector<std::string> TakeKeptFiles();

  BOOL IsPunchedIn() const { return m_bPunchedIn; }
  BOOL HasDiskError() const { return m_bDiskError; }
  const std::vector<LONG>& GetBoundaries() const { return m_bounds; }
  int GetTakeIndex() const { return m_nTakeIndex; }
  int GetState() const { return m_nState; }

  // IDXRecordContext (the device set).
  BOOL IsRecording() override;
  HRESULT GetTakeRange(LONG lFrom, LONG lTo, LONG* plFirst, LONG* plEnd) override;
  HRESULT Append(int nChannelBase, const BYTE* pFrames, LONG lCount, LONG lPos) override;
  BOOL GetTakeToCome(LONG* plStart, LONG* plEnd) override;
  LONG GetTakeEnd() override;

 private:
  struct Channel {
    CAudTrack* pTrack = nullptr;   // present exactly while armed
    CRiffWaveFile* pFile = nullptr;
    std::string strPath;
  };
  Channel& ChannelAt(int n) { return m_channels[(size_t)(n % (int)m_channels.size())]; }
  // The current take's start and end, -1 where the boundaries end.
  LONG TakeStart() const;
  LONG TakeEnd() const;
  LONG LoopFrom() const;
  LONG LoopThru() const;
  // The take of a next pass of the loop: the loop, narrowed to the auto
  // punch range while auto punch is on (empty when they do not meet).
  void NextPass(LONG* plFrom, LONG* plThru) const;
  int ChannelsPerPort() const;
  HRESULT OpenFiles();
  void DiscardFiles();
  HRESULT FinishChannel(int nChannel);
  // A take file that cannot become a clip: left on disk and listed.
  HRESULT KeepTakeFile(const std::string& path, HRESULT hr);
  int ArmedCount() const;
  BOOL IsScrubbing() const;

  CFilterGraph* m_pGraph;
  std::vector<Channel> m_channels;
  LONG m_lPunchFrom = -1, m_lPunchThru = -1;
  std::vector<LONG> m_bounds;
  int m_nTakeIndex = 0;
  LONG m_lFramesWritten = 0;
  LONG m_lStart = 0;
  // Read by the devices' timing on the renderer's thread (IsRecording).
  std::atomic<int> m_nState{0};   // 0 stopped, 1 prerolled, 2 running
  std::atomic<BOOL> m_bArmed{FALSE}, m_bPunchedIn{FALSE};
  // The input reached the current take's end and no next take followed.
  std::atomic<BOOL> m_bTakeDone{FALSE};
  BOOL m_bAutoPunch = FALSE, m_bLoopTakes = FALSE;
  BOOL m_bPieceTaken = FALSE, m_bDiskError = FALSE;
  std::vector<std::string> m_kept;   // take files no clip could be made of
  std::vector<LONG> m_wide;   // one piece as left-justified 32-bit words
  std::vector<BYTE> m_block;  // one channel's samples in the file's format
  uint32_t m_nDitherSeed = 0x9E3779B9u;
};

}  // namespace sonadrive
