// One audio clip of the audio engine: the object that a wave event of a song
// holds, made of regions of shared wave files and stretches of silence.
// Made and destroyed only through the static functions; the song's event
// record owns the clip it points to.
//
// Ranges are in samples of the clip, [from, to) with 0 <= from <= to <=
// duration; a bad range stores E_INVALIDARG in the last error and gives 0.
#pragma once

#include <memory>
#include <string>

#include "CAudEventImp.h"
#include "CTime.h"
#include "win32/Win32Types.h"

class CAudDocument;
class CAutomationTrack;
class CAutomationTrkColl;
class IPitchAdviseSink;
class IVariTimeStretch;
class CFile;

// Envelope ids: the high half 0xFFFF, the low half the parameter.
constexpr DWORD AUDENV_VOLUME = 0xFFFF0007;
constexpr DWORD AUDENV_PAN = 0xFFFF000A;

class CAudEvent {
 public:
  // A new empty clip (hot spot 0, anchor 0, volume 26575, material 1,
  // length 0), or null when memory runs out. The caller owns it.
  static CAudEvent* Create();
  // Frees a clip; null is ignored.
  static void Destroy(CAudEvent* pEvent);

  // A copy with the same audio (each file gains a reference) and settings,
  // owned by the caller; null when memory runs out.
  CAudEvent* CreateClone() const;
  // Takes over everything another clip holds: its offsets, volume,
  // material, description, creation time, regions and envelopes (a deep
  // copy). FALSE, with this clip unchanged, when memory runs out.
  BOOL copyData(const CAudEvent& from);

  LONG GetHotSpot() const { return m_lHotSpot; }
  void SetHotSpot(LONG l) { m_lHotSpot = l; }
  LONG GetAnchorPoint() const { return m_lAnchorPoint; }
  void SetAnchorPoint(LONG l) { m_lAnchorPoint = l; }
  int GetVolume() const { return m_nVolume; }
  void SetVolume(int n) { m_nVolume = n; }
  // Negative values read as 0.
  int GetMaterialType() const { return m_nMaterialType < 0 ? 0 : m_nMaterialType; }
  void SetMaterialType(int n) { m_nMaterialType = n; }
  // The name of a material type (reduced modulo 14; "---" when negative).
  static BOOL GetMaterialTypeName(int nType, LPSTR pszBuf, int nSize);
  const std::string& GetDescription() const { return m_strDescription; }
  void SetDescription(const std::string& s) { m_strDescription = s; }
  // When the clip was made and last changed; both start as the time of
  // Create. A null time sets the current time.
  CTime GetCreateDate() const { return m_tCreated; }
  CTime GetModifiedDate() const { return m_tModified; }
  void SetCreateTime(CTime t) { m_tCreated = t.IsNull() ? CTime::GetCurrentTime() : t; }
  void SetModTime(CTime t) { m_tModified = t.IsNull() ? CTime::GetCurrentTime() : t; }

  CAudEventImp* GetImp() { return &m_imp; }
  const CAudEventImp* GetImp() const { return &m_imp; }
  int GetRegionCount() const { return m_imp.GetSize(); }
  const CRegion& GetRegion(int i) const { return m_imp.GetAt(i); }
  // The end of the last region, in samples; 0 for an empty clip.
  LONG GetDuration() const { return m_imp.GetDuration(); }
  void SetIsSelected(BOOL b);
  BOOL GetIsSelected(BOOL bFirstOnly) const;

  // Samples as stored, as 32-bit integers, as floats.
  BOOL GetWaveData(LONG lFrom, LONG lTo, void* pBuf) const;
  BOOL GetWaveDataLong(LONG lFrom, LONG lTo, LONG* pBuf) const;
  BOOL GetWaveDataFloat(LONG lFrom, LONG lTo, float* pBuf) const;

  // Waveform pictures: n (minimum, maximum) pairs of 32-bit samples over
  // [a, b), the columns shared among the regions by length; pPairs needs
  // room for n + 1 pairs. 1 when drawn; also 1 with *ppPending set while a
  // file's overview is still being rendered (poll IsPictureReady with it,
  // then ask again); 0 on failure.
  int GetWavePicture(LONG a, LONG b, LONG* pPairs, int n, CFileRef** ppPending) const;
  // The extremes of [a, b): E_FAIL while an overview is pending.
  HRESULT GetMinMax(LONG a, LONG b, LONG* pMin, LONG* pMax) const;
  static BOOL IsPictureReady(CFileRef* pFile);

  // Editing. The destination of Cut and Copy must be another clip.
  BOOL Cut(LONG lFrom, LONG lTo, CAudEvent* pDest);
  BOOL Copy(LONG lFrom, LONG lTo, CAudEvent* pDest) const;
  BOOL Delete(LONG lFrom, LONG lTo) { return Cut(lFrom, lTo, nullptr); }
  void DeleteAll() { m_imp.SetLength(0); }
  // The source's regions at a position in [0, duration]; a source of another
  // format gives AUDERR_BADFORMAT. A clip pasted into itself inserts its old self.
  BOOL Paste(LONG lPosition, const CAudEvent* pSource);
  // A stretch of silence at a position within [0, duration].
  BOOL InsertSilence(LONG lPosition, LONG lLength);

  // A wave file through the driver's file system, used where it stands.
  BOOL ImportNative(CAudDocument* pDoc, LPCSTR pszPath, CAudEvent* pSecond);
  // A RIFF WAVE file of the disk (lOffset: its RIFF form inside the file),
  // copied into the project when asked or when AUD.INI says so. With a
  // second clip a stereo file is split, the second channel going there.
  BOOL ImportRiffWave(CAudDocument* pDoc, LPCSTR pszPath, CAudEvent* pSecond, LONG lOffset, BOOL bCopy);
  // The clip's samples into a new RIFF WAVE file (silence only: 16-bit mono
  // at the given rate). The file appears complete or not at all.
  BOOL ExportRiffWave(LONG lRate, LPCSTR pszPath) const;
  // The same through the driver's file system; the file is the user's.
  BOOL ExportNative(LONG lRate, LPCSTR pszPath) const;

  // The stretch group: stretches between the outermost Begin and its End
  // write into one shared new file ("FX" in the document's data path).
  // Begin nests; FALSE (the count unchanged) when the file cannot be made.
  // The outermost End closes the file: one that received a format is opened
  // again for reading and lives on in the regions over it, one never
  // written is deleted. FALSE when the close fails.
  static BOOL BeginPolyStretch(CAudDocument* pDoc);
  static BOOL EndPolyStretch();
  // The group's shared file (null outside a group) and its format, set by the
  // group's first stretch; a second call with any format succeeds unchanged.
  static CFileRef* GetPolyStretchFile();
  static BOOL SetPolyStretchFormat(const WAVEFORMATEX* pwf);

  // Time stretch and pitch detection through the optional time-stretch
  // component (FALSE without it). The material is nMaterial modulo 14, the
  // clip's own type for 0; 13 ("<Unstretchable>") is left untouched with
  // TRUE. Stretch replaces [from, to) with the component's output, written
  // into the stretch group's shared file (the clip is unchanged when it
  // fails); pLinked is a second component the installed one follows.
  // PitchDetect changes nothing: the component reports to the sink.
  BOOL Stretch(CAudDocument* pDoc, LONG lFrom, LONG lTo, double dRatio, double dPitch, int nMaterial,
               IVariTimeStretch* pLinked);
  BOOL PitchDetect(CAudDocument* pDoc, LONG lFrom, LONG lTo, double dLow, double dHigh, IPitchAdviseSink* pSink,
                   int nMaterial);

  // Envelopes by id. A new one copies the volume template (default 1.0) or
  // the pan template (0.5); null when the id is taken or names neither.
  CAutomationTrack* CreateAutomationTrack(DWORD dwId);
  CAutomationTrack* GetAutomationTrack(DWORD dwId) const;
  void DestroyAutomationTrack(DWORD dwId);
  // Takes the envelope over; FALSE when the id is taken. Null removes the id
  // without deleting the envelope.
  BOOL SetAutomationTrack(DWORD dwId, CAutomationTrack* pTrack);
  const CAutomationTrkColl* GetAutomationTracks() const { return m_pEnv.get(); }
  // int32 count, then per envelope its id and its stored form. FALSE on a
  // file exception.
  BOOL SaveEnvelopes(CFile* pFile) const;
  // Replaces the envelopes by those read (a count of 0 keeps them). A count
  // the bytes left cannot hold, a duplicate id, a short read or a file
  // exception gives FALSE with the envelopes as they were.
  BOOL LoadEnvelopes(CFile* pFile);

  // Samples from the start of the audio to its reference point: the part of
  // a start sample that the song's tick grid cannot express.
  LONG m_lHotSpot;
  // A second offset, subtracted like the hot spot when the clip is placed.
  LONG m_lAnchorPoint;
  // 0..32767; the song shows it as 0..127.
  int m_nVolume;
  // What kind of sound the clip holds, for the time-stretch component.
  int m_nMaterialType;

 private:
  CAudEvent();
  // Envelopes deep; throws std::bad_alloc.
  CAudEvent(const CAudEvent& o);
  CAudEvent& operator=(const CAudEvent&) = delete;
  virtual ~CAudEvent();
  BOOL CheckRange(LONG lFrom, LONG lTo) const;
  // The material a stretch or an analysis tells the component.
  int MaterialFor(int nMaterial) const;
  BOOL Export(IFileSys* pFs, LONG lRate, LPCSTR pszPath, BOOL bNative) const;
  // The envelope under the id, made when missing; null when it cannot be.
  CAutomationTrack* EnvelopeFor(DWORD dwId);
  // The envelope steps of Cut and Copy: [a, b) into the destination's
  // envelopes, deleted here (shifting later points back) when bCut.
  void CopyEnvelopes(LONG a, LONG b, CAudEvent* pDest, BOOL bCut) const;

  std::string m_strDescription;
  CTime m_tCreated;
  CTime m_tModified;
  CAudEventImp m_imp;
  std::unique_ptr<CAutomationTrkColl> m_pEnv;   // null while there are none
};
