// The COM interfaces the system's persistence uses (on the platform's
// IUnknown): the stream interfaces and IPersistStream, with an IStream over memory.
#pragma once

#include <vector>

#include "win32/Guid.h"
#include "win32/Unknown.h"
#include "win32/Win32Types.h"

#define STDMETHODCALLTYPE
// Declares a virtual method returning HRESULT; the line that uses it adds "= 0" or "override".
#define STDMETHOD(name) virtual HRESULT STDMETHODCALLTYPE name
#define STDMETHOD_(type, name) virtual type STDMETHODCALLTYPE name

extern const IID IID_ISequentialStream;
extern const IID IID_IStream;
extern const IID IID_IPersist;
extern const IID IID_IPersistStream;

// The read-fault code as the system's plug-ins compare it.
constexpr HRESULT STG_E_READFAULT = (HRESULT)0x8003001Du;
constexpr HRESULT STG_E_FILENOTFOUND = (HRESULT)0x80030002u;
constexpr HRESULT STG_E_ACCESSDENIED = (HRESULT)0x80030005u;
constexpr HRESULT STG_E_MEDIUMFULL = (HRESULT)0x80030070u;
constexpr HRESULT STG_E_INVALIDFUNCTION = (HRESULT)0x80030001u;
constexpr DWORD STREAM_SEEK_SET = 0, STREAM_SEEK_CUR = 1, STREAM_SEEK_END = 2;

// Two views of the same 8 bytes: on a little-endian machine QuadPart 0x100000002 reads as LowPart
// 2 and HighPart 1.
union ULARGE_INTEGER {
  struct {
    DWORD LowPart;
    DWORD HighPart;
  } u;
  ULONGLONG QuadPart;
};

// The order of declaration fixes the slots: after IUnknown's three, Read is slot 3 and Write slot
// 4. Reordering would break callers that were built against the old order.
class ISequentialStream : public IUnknown {
public:
  STDMETHOD(Read)(void* buffer, ULONG size, ULONG* read) = 0;
  STDMETHOD(Write)(const void* buffer, ULONG size, ULONG* written) = 0;
};

class IStream : public ISequentialStream {
public:
  STDMETHOD(Seek)(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPos) = 0;
  STDMETHOD(SetSize)(ULARGE_INTEGER size) = 0;
  STDMETHOD(Commit)(DWORD flags) = 0;
  STDMETHOD(Revert)() = 0;
};

class IPersist : public IUnknown {
public:
  STDMETHOD(GetClassID)(CLSID* out) = 0;
};

class IPersistStream : public IPersist {
public:
  STDMETHOD(IsDirty)() = 0;
  STDMETHOD(Load)(IStream* stream) = 0;
  STDMETHOD(Save)(IStream* stream, BOOL clearDirty) = 0;
  STDMETHOD(GetSizeMax)(ULARGE_INTEGER* size) = 0;
};

// A stream on a growable memory block, reference counted (starts at 1).
class CMemoryStream : public IStream {
public:
  CMemoryStream() = default;
  // The position starts at 0, so a first Write overwrites these bytes and does not append.
  explicit CMemoryStream(std::vector<BYTE> bytes) : m_bytes(std::move(bytes)) {}
  // Declared here and not in the interfaces, so their slots keep their numbers.
  virtual ~CMemoryStream() = default;
  STDMETHOD(QueryInterface)(REFIID iid, void** out) override;
  STDMETHOD_(ULONG, AddRef)() override { return ++m_ref; }
  STDMETHOD_(ULONG, Release)() override;
  STDMETHOD(Read)(void* buffer, ULONG size, ULONG* read) override;
  STDMETHOD(Write)(const void* buffer, ULONG size, ULONG* written) override;
  STDMETHOD(Seek)(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPos) override;
  STDMETHOD(SetSize)(ULARGE_INTEGER size) override;
  // Writes land in m_bytes at once, so nothing is left to commit.
  STDMETHOD(Commit)(DWORD) override { return S_OK; }
  STDMETHOD(Revert)() override { return S_OK; }
  // Refers to the live buffer: later writes change it, and it ends with the stream.
  const std::vector<BYTE>& Bytes() const { return m_bytes; }

private:
  std::vector<BYTE> m_bytes;
  // May exceed m_bytes.size() after a Seek or a shrinking SetSize.
  size_t m_pos = 0;
  // A plain count, not an atomic one: references are to be taken and released on one thread at a
  // time.
  ULONG m_ref = 1;
};
