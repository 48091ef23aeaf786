// The file system of the disk, the one implementation of IFileSys. A driver
// aggregates it: every reference count and interface request goes to the
// outer object it was made with (itself when made alone).
//
// It also owns the engine's disk cache: pages keyed by (file descriptor,
// block offset), shared by every open wave file read with direct I/O. The
// cache has no lock: it is sized only when the engine opens and before the
// driver streams, and each file is read by one thread at a time.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "CVirtualPages.h"
#include "IFileSys.h"

class CDosFileSys : public IFileSys {
public:
  // outer: the aggregating object, or null for a file system of its own
  // (then it starts with one reference).
  explicit CDosFileSys(IUnknown* outer);
  virtual ~CDosFileSys();

  // The library's own file system of the disk, for files that are not the
  // driver's (bundles, or any file while no driver is loaded). Made once
  // and never destroyed: destroying a file system frees the disk cache.
  static IFileSys* GetBuiltIn();

  // The non-delegating IUnknown an aggregating driver keeps and asks for
  // IID_IFileSys.
  IUnknown* GetInner() { return &m_inner; }

  STDMETHOD(QueryInterface)(REFIID iid, void** out) override;
  STDMETHOD_(ULONG, AddRef)() override;
  STDMETHOD_(ULONG, Release)() override;
  STDMETHOD(GetDiskFree)(LONGLONG* total, LONGLONG* free) override;
  STDMETHOD(GetWaveFileDir)(LPSTR buffer, int size) override;
  STDMETHOD(SetCurrentDir)(LPCSTR path) override;
  STDMETHOD(GetCurrentDir)(LPSTR buffer, int size) override;
  STDMETHOD(CreateEnumerator)(CAudEnumFiles** out) override;
  STDMETHOD(DestroyEnumerator)(CAudEnumFiles* e) override;
  STDMETHOD_(int, GetMaxFullName)() override { return 260; }
  STDMETHOD_(int, GetMaxShortName)() override { return 14; }
  STDMETHOD(Delete)(LPCSTR path) override;
  STDMETHOD(Rename)(LPCSTR from, LPCSTR to) override;
  STDMETHOD(GetCanonName)(LPCSTR path, LPSTR buffer, int size) override;
  STDMETHOD(SplitPath)(LPCSTR path, LPSTR dir, int dirSize, LPSTR name, int nameSize) override;
  STDMETHOD_(int, Exists)(LPCSTR path) override;
  STDMETHOD(Open)(LPCSTR path, int mode, int blockAlign, LONG extra, IFile** out) override;
  STDMETHOD(GetFileCLSID)(CLSID* clsid) override;

  // One page of the disk cache.
  struct CachePage {
    int hFile = -1;                  // -1: free
    LONGLONG llOffset = -1;          // file offset of the cached block, -1 when free
    std::unique_ptr<CVirtualPages> buf;
    DWORD dwStamp = 0;               // last use
    DWORD cbValid = 0;               // bytes the read delivered (short at the file's end)
  };

  // n pages (at least 2) of DiskBufSize kilobytes rounded up to 6 system
  // pages; also reads SleepAfterIO and restarts the read count. FALSE when
  // memory runs out (the cache is then empty).
  static BOOL SetCacheSize(int pages);
  static void FreeCacheMemory();
  // The page holding the block of offset: base + size * floor((offset - base)
  // / size), read from the file on a miss. FALSE when it cannot be read.
  // The caller holds CacheLock() while it looks up and while it reads the
  // page: the track workers, the overview renderer and the main thread share
  // the cache, and another lookup may recycle the page.
  static BOOL CacheLookup(int hFile, LONGLONG offset, const BYTE** buf, LONGLONG* blockOffset, DWORD* valid,
                          LONGLONG base);
  // Frees every page of a file (before its descriptor is closed).
  static void FlushFileCachePages(int hFile);
  static std::mutex& CacheLock();
  static int GetCacheSize() { return m_cCachePage; }
  static DWORD GetCacheBufSize() { return m_cbCacheBuf; }
  static LONG GetDiskReadCount() { return m_lReadCount; }

  // While one lives, reads on its thread bypass the disk cache and writes
  // start their write-back as they go. Offline work (an effect applied to
  // clips) reads each file once from start to end: the system's page cache
  // and its read-ahead serve that far better than the cache's direct-I/O
  // blocks, which stay for the streams that play. A file it writes then
  // waits at its close only for the last of its data to reach the disk.
  class COfflineScope {
  public:
    COfflineScope();
    ~COfflineScope();
    COfflineScope(const COfflineScope&) = delete;
    COfflineScope& operator=(const COfflineScope&) = delete;
  };
  static bool InOfflineScope();

  // Positioned I/O that gives up direct I/O on a descriptor whose file
  // system refuses it (or whose offset is not aligned) and tries again.
  static LONGLONG ReadAt(int hFile, void* buf, LONGLONG bytes, LONGLONG offset);
  static LONGLONG WriteAt(int hFile, const void* buf, LONGLONG bytes, LONGLONG offset);

private:
  static void FreeCachePages();
  class CInner : public IUnknown {
  public:
    explicit CInner(CDosFileSys* owner) : m_pOwner(owner) {}
    HRESULT QueryInterface(REFIID iid, void** out) override;
    ULONG AddRef() override { return ++m_cRef; }
    ULONG Release() override;
    ULONG m_cRef = 1;
    CDosFileSys* m_pOwner;
  };
  std::string Resolve(LPCSTR path) const;

  CInner m_inner{this};
  IUnknown* m_pOuter;
  std::string m_strCurrentDir;   // with no trailing separator

  // Never destroyed: pages may still be held when the process exits, after
  // the locked-buffer registry their destructors would reach is gone.
  static std::vector<CachePage>& m_aCachePage;
  static std::atomic<int> m_cCachePage;
  static DWORD m_cbCacheBuf;
  static DWORD m_dwCacheLRU;
  static LONG m_lReadCount;
  static int m_nSleepAfterIO;
};
