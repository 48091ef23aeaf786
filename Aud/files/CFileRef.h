// One wave file the project uses, opened once and shared by every region
// that refers to it. The regions count references; the last one gone closes
// the file and, for the library's own files, deletes it.
//
// A file is deleted exactly when it is auto-delete (the library made it),
// not external (it belongs to the user) and not archived (no saved song
// refers to it). Every reference is chained in one process-wide list, which
// the driver walks to open every file before playback.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "CMappedFile.h"
#include "IAudFormatOwner.h"
#include "IFileSys.h"

struct ScanMinMaxParams;

class CFileRef {
 public:
  // Each returns the reference with one count for the caller, or null.
  // An existing file: shared with a reference to the same file, else opened
  // for reading; the document must accept its rate and depth.
  // Opened through pFs when given (a file system that outlives the
  // reference), else through the driver's.
  static CFileRef* CreateExisting(IAudFormatOwner* pDoc, LPCSTR pszPath, BOOL bAutoDelete, IFileSys* pFs = nullptr);
  // A new file on the driver's file system (auto-delete); null when a
  // reference to that file exists.
  static CFileRef* CreateNew(LPCSTR pszPath, int nBlockAlign, LONG lFrames);
  // The same on the given file system, without the existing-reference test.
  static CFileRef* CreateOnFS(IFileSys* pFs, LPCSTR pszPath, int nBlockAlign, LONG lFrames);
  // The reference to the file of that path, or null. Paths are compared by
  // their canonical names with links resolved, exactly (names are
  // case-sensitive); the canonical name goes to the buffer when given.
  static CFileRef* Probe(LPCSTR pszPath, LPSTR pszCanon = nullptr, int nSize = 0);
  static CFileRef* GetFirst() { return m_pInstList; }
  CFileRef* GetNext() const { return m_pNext; }

  LONG AddRef() { return ++m_cRef; }
  // Destroys the reference when the count reaches 0.
  LONG Release();
  LONG GetRefCount() const { return m_cRef; }

  IFile* GetFile() const { return m_pFile; }
  LPCSTR GetFileName() const { return m_strPath.c_str(); }
  BOOL IsOpen() const { return m_pFile && m_pFile->IsOpen(); }
  // Opens the file for reading when closed.
  HRESULT Open();
  HRESULT Close();
  LONG Seek(LONG lFrame, int nOrigin) { return m_pFile ? m_pFile->Seek(lFrame, nOrigin) : -1; }
  LONG Read(void* pBuf, LONG lFrames) { return m_pFile ? m_pFile->Read(pBuf, lFrames) : 0; }
  LONG Write(const void* pBuf, LONG lFrames) { return m_pFile ? m_pFile->Write(pBuf, lFrames) : 0; }

  BOOL IsExternal() const { return m_bExternal; }
  void SetExternal(BOOL b) { m_bExternal = b; }
  BOOL IsArchived() const { return m_bArchived; }
  void SetArchived(BOOL b) { m_bArchived = b; }
  BOOL IsAutoDelete() const { return m_bAutoDelete; }
  void SetAutoDelete(BOOL b) { m_bAutoDelete = b; }
  BOOL IsBundle() const { return m_bBundle; }
  void SetBundle(BOOL b) { m_bBundle = b; }
  BOOL IsActive() const { return m_bActive; }
  void SetActive(BOOL b) { m_bActive = b; }
  LONG GetID() const { return m_lID; }
  void SetID(LONG l) { m_lID = l; }

  // Closes every open file of the list (a failure is stored, the walk goes on).
  static void CloseAll();
  // Ends the background renderer's thread (a queued render goes on when a
  // picture is next asked for).
  static void StopRendering();
  // Destroys every reference still listed (when the engine goes away).
  static void OnExit();

  // Waveform pictures: n (minimum, maximum) pairs of 32-bit values for the
  // frames [a, b), written at *ppOut (room for n + 1 pairs: the scan leaves
  // its unfinished pair behind the last), which moves on by n pairs. 1 while
  // the overview is still being rendered (ask again later), 0 for an empty
  // file, a failure code otherwise. Columns wider than an overview point are
  // read from the overview, narrower ones from the wave file.
  HRESULT GetRenderData(LONG a, LONG b, LONG** ppOut, int n);
  // Whether the overview of the file is queued or being rendered.
  BOOL IsRendering() const { return m_pView != nullptr; }
  static BOOL IsRendering(CFileRef* pRef);
  LPCSTR GetOverviewName() const { return m_strOverview.c_str(); }
  // Overview points (one per 64 frames) once GetOverview has run.
  LONG GetOverviewPoints() const { return m_lPoints; }

  // The name of this file's waveform overview in the picture folder.
  std::string MakeOverviewFileName() const;
  // The rule beneath it: the path less the wave-file folder, every character
  // but letters and digits as "-", the file size in hex over its last three
  // characters and ".WOV"; the whole within nMax characters.
  static std::string MakeOverviewFileName(const std::string& path, const std::string& dataDir,
                                          const std::string& pictureDir, ULONGLONG cbFile, int nMax);
  // Deletes the oldest overviews (".WOV" files, nothing else) of the picture
  // folder until they and a new one of cbNew bytes fit in PicCacheMB.
  static void ResizePictureCache(LONGLONG cbNew);
  static void ResizePictureCache(const std::string& pictureDir, LONGLONG cbLimit, LONGLONG cbNew);

  static CFileRef* m_pInstList;

 protected:
  // 1 when the overview is known (made or found), 0 when it was queued for
  // rendering or the file is empty, a failure code otherwise.
  HRESULT GetOverview();
  // Min/max pairs of frames [a, b) of src, n points, under the render lock.
  HRESULT Render(IFile* pSrc, LONG a, LONG b, LONG* pOut, int n);
  // One background render, in steps: 0 to go on, 1 done, negative failed.
  HRESULT BeginBkRender();
  HRESULT StepBkRender();
  void EndBkRender(BOOL bFailed);

 private:
  class CRenderer;
  friend class CRenderer;
  static CRenderer& Renderer();
  CFileRef(const std::string& path, IFile* pFile, IFileSys* pFs, BOOL bAutoDelete);
  ~CFileRef();
  CFileRef(const CFileRef&) = delete;
  CFileRef& operator=(const CFileRef&) = delete;
  static std::string CanonName(IFileSys* pFs, LPCSTR pszPath);

  LONG m_cRef = 0;
  std::string m_strPath;
  IFile* m_pFile;
  // The file system the file was made on when not the driver's (no reference).
  IFileSys* m_pFs;
  LONG m_lID = 0;
  CFileRef* m_pNext = nullptr;
  BOOL m_bExternal = FALSE;
  BOOL m_bArchived = FALSE;
  BOOL m_bActive = FALSE;
  BOOL m_bAutoDelete;
  BOOL m_bBundle = FALSE;

  // Overviews. The scan state exists once GetOverview has run; the view is
  // mapped exactly while a background render runs.
  std::unique_ptr<ScanMinMaxParams> m_pScan;
  LONG m_lPoints = 0;
  std::string m_strOverview;
  CMappedFile m_map;                    // the overview file while it renders
  std::atomic<void*> m_pView{nullptr};  // m_map's view; read by the foreground (IsRendering)
  WAVEFORMATEX m_wfSource{};
  IFile* m_pRenderReader = nullptr;    // a handle of its own on the wave file
  IFile* m_pOverviewReader = nullptr;
};
