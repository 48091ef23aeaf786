// Beatwright's plug-in object: a MIDI effect that passes a track's events
// through and adds drum notes of its own, cut from style files (Standard MIDI
// Files whose markers delimit patterns). The user previews one pattern, which
// loops, or arranges patterns into a song that plays in a loop; an offline
// application renders the whole song once.
//
// The host's processing threads call OnEvents, OnInput, Save and Load while
// the editor changes the song and the patterns on the interface thread: one
// lock per object serialises them. The render-mode flags, the preview index
// and the playing entry are plain values the editor writes and the renderer
// reads.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "MfxInterfaces.h"
#include "PropPages.h"
#include "com/Unknwn.h"

// {111DA561-3EB3-11D3-89BC-006008C4F4C8}
constexpr CLSID CLSID_Thumpwell = {0x111DA561, 0x3EB3, 0x11D3, {0x89, 0xBC, 0x00, 0x60, 0x08, 0xC4, 0xF4, 0xC8}};
// {3F5FFE01-3EB3-11D3-89BC-006008C4F4C8}
constexpr CLSID CLSID_ThumpwellPropPage = {
    0x3F5FFE01, 0x3EB3, 0x11D3, {0x89, 0xBC, 0x00, 0x60, 0x08, 0xC4, 0xF4, 0xC8}};

// What a song-file read and a state block need of the open editor: the page
// implements it (a test stands in for it).
class IThumpwellView {
 public:
  // The content folder changed: the view shows it and lists the new styles
  // (the first one selected, loaded and its patterns listed).
  virtual void ContentFolderChanged() = 0;
  // A song file names another content folder than the one in use: switching
  // to it drops the song and every loaded pattern, so the user decides.
  virtual bool ConfirmFolderSwitch(const std::string& folder) = 0;
  virtual void ShowMessage(const std::string& text) = 0;
  // The song was emptied, or entry nIndex appended.
  virtual void SongCleared() = 0;
  virtual void SongEntryAdded(int nIndex) = 0;
  // Whether the view has been initialised (its lists exist).
  virtual bool IsViewReady() = 0;

 protected:
  ~IThumpwellView() = default;
};

class CThumpwell final : public IMfxEventFilter, public IPersistStream, public ISpecifyPropertyPages {
 public:
  enum { kStateSize = 400, kStateVersion = 513, kFolderField = 260, kMaxLoops = 999 };

  class CPattern {
   public:
    class CPatLoop {
     public:
      virtual ~CPatLoop() = default;
      LONG m_lStart = 0;                 // ticks: where this repetition starts
      std::vector<MfxEvent> m_events;    // sorted by time, equal times in insertion order
    };

    virtual ~CPattern() = default;
    int GetLoops() const { return (int)m_loops.size(); }
    LONG End() const { return m_loops.empty() ? 0 : m_loops.back().m_lStart + m_lLength; }

    std::vector<CPatLoop> m_loops;   // one for a style pattern, the loop count for a song entry
    int m_nTimebase = 480;           // ticks per quarter note of every time here
    LONG m_lLength = 0;              // ticks; -1 only while its style file is read
    int m_nMeasures = 0;
    int m_nStartMeasure = 1;         // 1-based; where a song entry starts
    float m_fTempo = 120.0f;         // beats per minute at the pattern's start
    std::string m_style;
    std::string m_name;
  };

  CThumpwell();
  CThumpwell(const CThumpwell&) = delete;
  CThumpwell& operator=(const CThumpwell&) = delete;

  // IUnknown
  STDMETHOD(QueryInterface)(REFIID iid, void** out) override;
  STDMETHOD_(ULONG, AddRef)() override;
  STDMETHOD_(ULONG, Release)() override;
  // IMfxEventFilter
  STDMETHOD(Connect)(IUnknown* pContext) override;
  STDMETHOD(Disconnect)() override;
  STDMETHOD(OnStart)(LONG lTime, IMfxEventQueue* pqOut) override;
  STDMETHOD(OnLoop)(LONG, LONG, IMfxEventQueue*) override { return S_OK; }
  STDMETHOD(OnStop)(LONG lTime, IMfxEventQueue* pqOut) override;
  STDMETHOD(OnEvents)(LONG lFrom, LONG lThru, IMfxEventQueue* pqIn, IMfxEventQueue* pqOut) override;
  STDMETHOD(OnInput)(IMfxDataQueue* pqIn, IMfxDataQueue* pqOut) override;
  // IPersistStream
  STDMETHOD(GetClassID)(CLSID* out) override;
  STDMETHOD(IsDirty)() override { return S_FALSE; }
  STDMETHOD(Load)(IStream* stream) override;
  STDMETHOD(Save)(IStream* stream, BOOL clearDirty) override;
  STDMETHOD(GetSizeMax)(ULARGE_INTEGER*) override { return E_NOTIMPL; }
  // ISpecifyPropertyPages
  HRESULT GetPages(CAUUID* pages) override;

  // --- styles (the style list and the patterns cut from style files) ---
  // The ".mid" files directly in the content folder, without folder and
  // extension, in name order.
  void FillStyleList();
  const std::vector<std::string>& GetStyles() const { return m_styles; }
  // Reads a style file through the host and appends its patterns (once per
  // style). FALSE only when the file has no markers; a missing or unreadable
  // file answers TRUE and adds nothing (the caller looks the pattern up).
  BOOL LoadStyle(const std::string& style);
  int FindPattern(const std::string& style, const std::string& name) const;
  const std::vector<CPattern>& GetPatterns() const { return m_patterns; }
  // Drops the song and every loaded pattern (the content folder changed).
  void DropPatternsAndSong();

  // Pattern helpers, shared with the song.
  static void AddEvent(CPattern::CPatLoop& loop, const MfxEvent& e);
  static void Rescale(CPattern& p, int nTimebase);
  static void Shift(CPattern::CPatLoop& loop, LONG delta);

  // --- the song ---
  const std::vector<CPattern>& GetSong() const { return m_song; }
  void Append(const CPattern& pattern);
  void Insert(const CPattern& entry, int nIndex, int nStartMeasure, LONG lStartTick);
  BOOL AddLoops(int nIndex, int n);
  BOOL RemoveLoops(int nIndex, int n);
  // Sets an entry's loop count (1..999); FALSE and nothing changes outside.
  BOOL SetLoops(int nIndex, int nLoops);
  BOOL RemoveEntry(int nIndex);
  BOOL MoveUp(int nIndex) { return MoveEntry(nIndex, -1); }
  BOOL MoveDown(int nIndex) { return MoveEntry(nIndex, +1); }
  void ClearSong();
  // The song as a ".bwx" file, written whole or not at all; the error's text
  // in *pError.
  BOOL WriteSongFile(const std::string& path, std::string* pError) const;
  // Reads a ".bwx" file into the song through the open editor (nothing
  // without one). FALSE when the file cannot be opened or the user kept
  // the current folder.
  BOOL ReadSongFile(const std::string& path);

  // --- settings ---
  const std::string& GetContentFolder() const { return m_folder; }
  // FALSE (nothing changes) for a folder longer than the state block holds.
  BOOL SetContentFolder(const std::string& folder);
  BYTE GetDrumMap(int n) const { return m_drumMap[n & 127]; }
  void SetDrumMap(int n, BYTE note) {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_drumMap[n & 127] = (BYTE)(note & 127);
  }
  int GetPort() const { return m_nPort; }
  int GetChannel() const { return m_nChannel; }
  void SetPortAndChannel(int nPort, int nChannel);

  // --- what the editor sets and reads ---
  void SetView(IThumpwellView* view) { m_pView = view; }
  IThumpwellView* GetView() const { return m_pView; }
  void SetSongMode(bool on) { m_bSongMode.store(on); }
  void SetPreviewMode(bool on) { m_bPreviewMode.store(on); }
  bool IsSongMode() const { return m_bSongMode.load(); }
  bool IsPreviewMode() const { return m_bPreviewMode.load(); }
  void SetPreviewIndex(int n) { m_nPreview.store(n); }
  int GetPreviewIndex() const { return m_nPreview.load(); }
  void SetPlayingEntry(int n) { m_nPlayingEntry.store(n); }
  int GetPlayingEntry() const { return m_nPlayingEntry.load(); }
  bool IsPlaying() const { return m_bPlaying.load(); }
  bool IsOffline() const { return m_bOffline; }
  bool IsConnected() const { return m_pTempoMap != nullptr; }
  // A state block waits for the editor: applied now (the editor calls this
  // as it initialises).
  void ApplyPendingState();

  std::recursive_mutex& Lock() { return m_lock; }

  // Live objects of the library (DllCanUnloadNow).
  static LONG LiveObjects();

 private:
  ~CThumpwell();

  HRESULT RenderPreview(LONG lFrom, LONG lThru, IMfxEventQueue* out);
  void RenderSong(LONG lFrom, LONG lThru, bool bOnce, IMfxEventQueue* out);
  void Emit(const MfxEvent& e, LONG lTime, IMfxEventQueue* out) const;
  void ApplyState(const BYTE* block);
  void NextFree(int nBefore, LONG* plTick, int* pnMeasure) const;
  BOOL MoveEntry(int nIndex, int nBy);
  void MoveLater(int nFrom, LONG lTicks, int nMeasures);
  int HostTimebase() const;

  std::atomic<LONG> m_nRef{1};
  std::recursive_mutex m_lock;
  std::vector<BYTE> m_state;   // the block between Load and its application
  IMfxDocumentFactory* m_pDocFactory = nullptr;
  IMfxTempoMap* m_pTempoMap = nullptr;
  IMfxMeterMap* m_pMeterMap = nullptr;
  IThumpwellView* m_pView = nullptr;   // the open editor, not owned
  std::string m_folder;
  BYTE m_drumMap[128];
  bool m_bStatePending = false;
  bool m_bOffline = false;
  std::atomic<bool> m_bSongMode{false}, m_bPreviewMode{false}, m_bPlaying{false};
  std::atomic<int> m_nPreview{-1}, m_nPlayingEntry{-1};
  int m_nPort = 0;
  int m_nChannel = 0;   // 0 keeps each event's channel, n sets channel n - 1
  std::vector<std::string> m_styles;
  std::vector<CPattern> m_patterns;
  std::vector<CPattern> m_song;
};

// The library's settings in the user's registry.
namespace thumpwell {
constexpr char kSettingsKey[] = "SOFTWARE\\Tarvelin Music Software\\MIDI Plugins\\Thumpwell";
constexpr char kPresetsKey[] = "SOFTWARE\\Tarvelin Music Software\\MIDI Plugins\\Thumpwell\\DrumPresets";
// "Content Path", or the data folder's Beatwright folder when it is absent or
// longer than the state block holds.
std::string ReadContentPath();
BOOL WriteContentPath(const std::string& folder);
// The "Default" drum preset: the map, port and channel; identity, 0 and 0
// when absent (a value longer than 136 bytes counts as absent).
void ReadDefaultPreset(BYTE map[128], int* pnPort, int* pnChannel);
// The General MIDI percussion name of a note (35..81), else "---".
const char* PercussionName(int note);
// "C3" for note 36.
std::string NoteName(int note);
// Folder, style and pattern names compare without regard to case.
bool SameText(const std::string& a, const std::string& b);
}  // namespace thumpwell
