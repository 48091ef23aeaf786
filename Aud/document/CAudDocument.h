// The audio half of one song: its audio tracks by track number, the effect
// objects the driver's factory makes for it (one insert per track, the
// document's effect loops and master effects, the mix automation), the
// format its wave files share, the folder its new wave files go to and the
// last value of every controller sent to it, the envelopes that travel with
// its properties, and its video track with the two graphs over it.
//
// Made only by Create or CreateCopy, deleted by the caller. Every structural
// change is told to the driver's IAudTrackAdvise, which keeps one mixing
// graph per document.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "CAutomationTrkColl.h"
#include "CDict.h"
#include "IAudFormatOwner.h"
#include "IFxFactory.h"
#include "win32/Win32Types.h"

class CAudTrack;
class IGraphBuilder;
class CVideoGraph;
class CVideoTrack;

class CAudDocument : public IAudFormatOwner {
 public:
  // A new document at the device's default format with the driver's effect
  // loops, masters and mix automation; null when an effect cannot be made.
  static CAudDocument* Create();
  // A document sharing this one's effect objects (one more reference each)
  // with a copy of its properties, controller values, envelopes and video
  // clips; a graph this one owns is made anew over the copy's video track,
  // a shared one is shared. Null on failure.
  CAudDocument* CreateCopy() const;
  virtual ~CAudDocument();
  CAudDocument(const CAudDocument&) = delete;
  CAudDocument& operator=(const CAudDocument&) = delete;

  // Tracks by number.
  CAudTrack* GetTrack(int nTrack, BOOL bCreate);
  // Destroys a track already under the number, then stores this one.
  void SetTrack(int nTrack, CAudTrack* pTrack);
  // Destroys the track without destroying its clips; TRUE also when none.
  BOOL DestroyTrack(int nTrack);
  // FALSE, nothing moved, when to is taken by another track.
  BOOL RenumberTrack(int nFrom, int nTo);
  // Every track numbered nFirst or above moves by nDelta.
  void ShiftTrack(int nFirst, int nDelta);
  // Track and insert under the number change places with the other document's.
  void SwapTrackDocument(int nTrack, CAudDocument* pOther);
  CDict<int, CAudTrack*>& GetTracks() { return m_tracks; }
  LONG CalcDuration() const;
  BOOL ScanForSoloTracks();
  BOOL HasSoloTracks() const { return m_p.bSolo; }

  // Effects. The insert, loop and master pointers hold one reference each.
  IFxInsert* GetFxInsert(int nTrack, BOOL bCreate);
  BOOL DestroyFxInsert(int nTrack);
  // Takes over the caller's reference to an insert made elsewhere (a song's
  // restored one) under the track number; FALSE, nothing taken, when the
  // number has an insert already.
  BOOL AddFxInsert(int nTrack, IFxInsert* pInsert);
  void RenumberFxInsert(int nFrom, int nTo);
  CDict<int, IFxInsert*>& GetFxInserts() { return m_inserts; }
  static int GetFxLoopCount();
  static int GetFxMasterCount();
  // No range check: the index must be below the count.
  IFxLoop* GetFxLoop(int i) const { return m_ppLoop[i]; }
  IFxMaster* GetFxMaster(int i) const { return m_ppMaster[i]; }
  IFxLoop** GetFxLoops() const { return m_ppLoop; }
  IFxMaster** GetFxMasters() const { return m_ppMaster; }
  // Release what is in the slot and take over the caller's reference.
  void SetFxLoop(int i, IFxLoop* pLoop);
  void SetFxMaster(int i, IFxMaster* pMaster);
  IMixAutomation* GetMixAutomation() const { return m_pMixAutomation; }
  // Sends the stored controller values and the tracks' pan envelopes to the
  // mix automation: 1, 0 when a send fails, E_UNEXPECTED without mix
  // automation, E_FAIL when it cannot be refreshed.
  LONG SetupMixAutomation();
  // The document's filter graph, with a reference for the caller.
  IGraphBuilder* GetGraphBuilder() const;
  // The video track and the graphs over it (playing, thumbnails). Create
  // makes both graphs and owns them; a graph set from outside may be owned
  // or shared (another document's, never destroyed by this one).
  CVideoTrack* GetVideoTrack();
  CVideoGraph* GetVideoGraph() const { return m_pVideoGraph; }
  CVideoGraph* GetThumbnailGraph() const { return m_pThumbGraph; }
  BOOL IsSharedVideoGraph() const { return !m_bOwnsVideoGraph; }
  BOOL IsSharedThumbnailGraph() const { return !m_bOwnsThumbGraph; }
  // Stores the graph and whether the document owns it. With ppOld the
  // previous graph is handed back and the caller takes it over; without,
  // a previous graph the document owned is disconnected and destroyed.
  void SetVideoGraph(CVideoGraph* pGraph, BOOL bOwns, CVideoGraph** ppOld = nullptr);
  void SetThumbnailGraph(CVideoGraph* pGraph, BOOL bOwns, CVideoGraph** ppOld = nullptr);

  // Format. The first accepted value fixes it; only force changes it later.
  BOOL SetSampleRate(LONG lRate, BOOL bForce) override;
  BOOL SetBitDepth(int nBits, BOOL bForce) override;
  LONG GetSampleRate() const { return m_p.lSampleRate; }
  // Where the rate is kept, for readers that follow it live (the song's time
  // maps); the same address for the document's whole life.
  const LONG* GetSampleRateAddress() const { return &m_p.lSampleRate; }
  int GetBitDepth() const { return m_p.nBitDepth; }
  static BOOL QuerySampleRate(LONG lRate);
  static LONG GetDefaultSampleRate();
  static int GetDefaultBitDepth();

  // FALSE when the folder does not exist.
  BOOL SetDataPath(LPCSTR pszDir);
  std::string GetDataPath() const { return m_p.strDataPath; }
  // A new file name <dir>/<prefix><base-36 stamp>.<ext> (defaults "~",
  // "WAV", the data path, else the engine's audio data folder: never the
  // process's working folder), reserved by creating the file empty and
  // exclusively. AUDERR_CANTOPEN when the folder cannot take a file or
  // five stamps in a row are taken.
  HRESULT MakeTempName(std::string& out, LPCSTR pszPrefix = nullptr, LPCSTR pszExt = nullptr,
                       LPCSTR pszDir = nullptr) const;
  // Gives a reserved name back after the step that was to fill it failed:
  // the file goes while it is still the empty reservation, and is kept
  // once anything was written into it.
  static void DiscardTempName(const std::string& strName);

  // While this document plays, the transport's position (stored as now).
  // A now set while it plays is a locate the transport has not been given
  // yet: it is what GetNow answers until the transport is positioned
  // (CAudTransport::SetPosition calls FollowTransport).
  LONG GetNow() const;
  void SetNow(LONG l) {
    m_p.lNow = l;
    m_bNowPinned = true;
  }
  void FollowTransport() { m_bNowPinned = false; }
  void SetLoop(LONG lFrom, LONG lThru) { m_p.lLoopFrom = lFrom, m_p.lLoopThru = lThru; }
  LONG GetLoopFrom() const { return m_p.lLoopFrom; }
  LONG GetLoopThru() const { return m_p.lLoopThru; }
  void EnableLoopPlay(BOOL b) { m_p.bLoopPlay = b; }
  BOOL IsLoopPlayEnabled() const { return m_p.bLoopPlay; }
  void SetAutoPunchRange(LONG lFrom, LONG lThru) { m_p.lPunchFrom = lFrom, m_p.lPunchThru = lThru; }
  LONG GetPunchFrom() const { return m_p.lPunchFrom; }
  LONG GetPunchThru() const { return m_p.lPunchThru; }
  void SetAutoPunch(BOOL b) { m_p.bAutoPunch = b; }
  BOOL GetAutoPunch() const { return m_p.bAutoPunch; }
  void SetFramesPerFoot(int n) { m_p.nFramesPerFoot = n; }
  int GetFramesPerFoot() const { return m_p.nFramesPerFoot; }

  // Controller values, keyed controller << 16 | channel; -1 when never set.
  void SetCurrentCtrlValue(int nChannel, int nController, int nValue);
  int GetCurrentCtrlValue(int nChannel, int nController) const;
  CDict<int, int>& GetCtrlValDict() { return m_ctrlValues; }
  // Main bus b is controller 40 + b / 8 on channels 2 * (b % 8) and the next.
  static int GetMainVolCtrlNum(int nBus) { return 40 + nBus / 8; }
  static int GetMainVolChanNum(int nBus) { return 2 * (nBus % 8); }
  static int GetMainDevFromController(int nController, int nChannel) { return (nController - 40) * 8 + nChannel / 2; }

  // The properties: now, loop and punch ranges, auto punch, format with its
  // fixed flags, the solo flag, the data path, loop play, frames per foot.
  // Copying leaves the other's envelopes alone; swapping exchanges them.
  void CopyPropsTo(CAudDocument* pOther) const;
  void SwapPropsWith(CAudDocument* pOther);
  // Envelopes by parameter id, owned by the document; they only travel with
  // the properties (swapped, and copied deeply by CreateCopy).
  CAutomationTrkColl* GetEnvelopes() const { return m_pEnvelopes.get(); }

 private:
  CAudDocument();
  struct Props {
    mutable LONG lNow = 0;   // GetNow follows the transport
    LONG lLoopFrom = -1, lLoopThru = -1;
    LONG lPunchFrom = -1, lPunchThru = -1;
    BOOL bAutoPunch = FALSE;
    LONG lSampleRate = -1;
    int nBitDepth = -1;
    BOOL bRateFixed = FALSE, bDepthFixed = FALSE;
    BOOL bSolo = FALSE;
    std::string strDataPath;
    BOOL bLoopPlay = FALSE;
    int nFramesPerFoot = 16;
  };
  void StoreTrack(int nTrack, CAudTrack* pTrack);
  CAudTrack* TakeTrack(int nTrack);
  IFxInsert* TakeInsert(int nTrack, CAudTrack* pTrack);
  void PutInsert(int nTrack, IFxInsert* pInsert);

  CDict<int, CAudTrack*> m_tracks;
  CDict<int, IFxInsert*> m_inserts;
  // The counts of the factory the arrays were made with.
  int m_nLoops = 0, m_nMasters = 0;
  IFxLoop** m_ppLoop = nullptr;
  IFxMaster** m_ppMaster = nullptr;
  IMixAutomation* m_pMixAutomation = nullptr;
  IGraphBuilder* m_pGraphBuilder = nullptr;
  // The graphs are destroyed before the track they play; their class
  // belongs to the video side, which makes and frees them.
  std::unique_ptr<CVideoTrack> m_pVideoTrack;
  CVideoGraph* m_pVideoGraph = nullptr;
  CVideoGraph* m_pThumbGraph = nullptr;
  BOOL m_bOwnsVideoGraph = FALSE, m_bOwnsThumbGraph = FALSE;
  CDict<int, int> m_ctrlValues;
  std::unique_ptr<CAutomationTrkColl> m_pEnvelopes;
  std::atomic<bool> m_bNowPinned{false};
  Props m_p;
};
