/*
 * Implements the memory stream: a byte vector with one position shared by reads and writes. Seek
 * may put the position past the end; Read then finds nothing and Write grows the vector to reach
 * it. The last Release deletes the object.
 */
#include "Unknwn.h"

#include <algorithm>
#include <cstring>

#define COM_IID(name, d1) const IID name = {d1, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}}
COM_IID(IID_ISequentialStream, 0x0c733a30);
COM_IID(IID_IStream, 0x0000000c);
COM_IID(IID_IPersist, 0x0000010c);
COM_IID(IID_IPersistStream, 0x00000109);

HRESULT CMemoryStream::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  if (iid == IID_IUnknown || iid == IID_ISequentialStream || iid == IID_IStream) {
    *out = static_cast<IStream*>(this);
    AddRef();
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

ULONG CMemoryStream::Release() {
  ULONG n = --m_ref;
  if (n == 0) delete this;
  return n;
}

HRESULT CMemoryStream::Read(void* buffer, ULONG size, ULONG* read) {
  // The inner min keeps the subtraction from wrapping when the position is past the end: with 4
  // bytes and position 8 it gives 4 - 4 = 0.
  size_t n = std::min<size_t>(size, m_bytes.size() - std::min(m_pos, m_bytes.size()));
  if (n) memcpy(buffer, m_bytes.data() + m_pos, n);
  m_pos += n;
  if (read) *read = (ULONG)n;
  return n == size ? S_OK : S_FALSE;
}

HRESULT CMemoryStream::Write(const void* buffer, ULONG size, ULONG* written) {
  // With 6 bytes and position 8, writing 1 byte resizes to 9 and leaves bytes 6 and 7 zero.
  if (m_pos + size > m_bytes.size()) m_bytes.resize(m_pos + size);
  if (size) memcpy(m_bytes.data() + m_pos, buffer, size);
  m_pos += size;
  if (written) *written = size;
  return S_OK;
}

HRESULT CMemoryStream::Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPos) {
  long long base = origin == STREAM_SEEK_SET ? 0 : (origin == STREAM_SEEK_CUR ? (long long)m_pos : (long long)m_bytes.size());
  long long p = base + move.QuadPart;
  if (p < 0) return STG_E_INVALIDFUNCTION;
  m_pos = (size_t)p;
  if (newPos) newPos->QuadPart = (ULONGLONG)p;
  return S_OK;
}

// The position stays where it was, even if that is now past the end.
HRESULT CMemoryStream::SetSize(ULARGE_INTEGER size) {
  m_bytes.resize((size_t)size.QuadPart);
  return S_OK;
}
