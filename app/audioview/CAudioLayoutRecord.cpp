/*
 * Converts the window-layout record between its fields and a fixed little-endian byte layout.
 * Write builds the whole record in memory and hands it to the file in one call. Read and ReadOld
 * share the helpers that fetch the head and the track numbers, and differ in where they find the
 * fields. Both assign members only after those helpers succeed.
 */
#include "CAudioLayoutRecord.h"

#include <cstring>

#include "CFile.h"

namespace {

void Put32(BYTE* p, DWORD v) {
  for (int i = 0; i < 4; i++) p[i] = (BYTE)(v >> (8 * i));
}
DWORD Get32(const BYTE* p) { return (DWORD)p[0] | (DWORD)p[1] << 8 | (DWORD)p[2] << 16 | (DWORD)p[3] << 24; }
LONG GetLong(const BYTE* p) { return (LONG)Get32(p); }
// Copying the bits keeps the stored float exact and avoids reading an integer through a float
// pointer.
float GetFloat(const BYTE* p) {
  const DWORD v = Get32(p);
  float f;
  std::memcpy(&f, &v, 4);
  return f;
}
void PutFloat(BYTE* p, float f) {
  DWORD v;
  std::memcpy(&v, &f, 4);
  Put32(p, v);
}

// The placement's eleven 32-bit fields in their stored order.
void PutPlacement(BYTE* p, const WINDOWPLACEMENT& wp) {
  const LONG f[11] = {(LONG)wp.length,           (LONG)wp.flags,           (LONG)wp.showCmd,
                      wp.ptMinPosition.x,         wp.ptMinPosition.y,       wp.ptMaxPosition.x,
                      wp.ptMaxPosition.y,         wp.rcNormalPosition.left, wp.rcNormalPosition.top,
                      wp.rcNormalPosition.right,  wp.rcNormalPosition.bottom};
  for (int i = 0; i < 11; i++) Put32(p + 4 * i, (DWORD)f[i]);
}
WINDOWPLACEMENT GetPlacement(const BYTE* p) {
  WINDOWPLACEMENT wp{};
  wp.length = Get32(p);
  wp.flags = Get32(p + 4);
  wp.showCmd = Get32(p + 8);
  wp.ptMinPosition = {GetLong(p + 12), GetLong(p + 16)};
  wp.ptMaxPosition = {GetLong(p + 20), GetLong(p + 24)};
  wp.rcNormalPosition = {GetLong(p + 28), GetLong(p + 32), GetLong(p + 36), GetLong(p + 40)};
  return wp;
}

// The count at its offset, checked before any arithmetic on it, then the
// length, then the track numbers.
BOOL ReadTracks(CFile* pFile, DWORD nLength, DWORD n, std::vector<int>* pTracks) {
  // The limit on n comes first because 4 * n is 32-bit arithmetic: n = 0x40000000 would wrap to 0
  // and pass as a record of 84 bytes.
  if (n > CAudioLayoutRecord::kMaxTracks || nLength != CAudioLayoutRecord::kHeadSize + 4 * n) return FALSE;
  std::vector<BYTE> bytes(4 * (size_t)n);
  if (n && pFile->Read(bytes.data(), (UINT)bytes.size()) != bytes.size()) return FALSE;
  pTracks->clear();
  for (DWORD i = 0; i < n; i++) pTracks->push_back(GetLong(&bytes[4 * i]));
  return TRUE;
}

BOOL ReadHead(CFile* pFile, DWORD nLength, BYTE* head) {
  if (!pFile || nLength < CAudioLayoutRecord::kHeadSize) return FALSE;
  return pFile->Read(head, CAudioLayoutRecord::kHeadSize) == CAudioLayoutRecord::kHeadSize;
}

// A zero denominator gives 0 rather than an infinite scale.
float Ratio(LONG num, LONG den) { return den ? (float)num / (float)den : 0.0f; }

}  // namespace

BOOL CAudioLayoutRecord::Write(CFile* pFile) const {
  if (!pFile) return FALSE;
  std::vector<BYTE> b(kHeadSize + 4 * tracks.size());
  WINDOWPLACEMENT wp = placement;
  // The stored length is that of the eleven 4-byte fields, whatever the placement in memory says.
  wp.length = 44;
  PutPlacement(b.data(), wp);
  Put32(&b[44], (DWORD)nTimeFormat);
  PutFloat(&b[48], fVertScale);
  PutFloat(&b[52], fHorzScale);
  Put32(&b[56], (DWORD)nGridLength);
  Put32(&b[60], (DWORD)nTicksPerQuarter);
  Put32(&b[64], dwFlags);
  Put32(&b[68], (DWORD)tracks.size());
  Put32(&b[72], (DWORD)nToolId);
  Put32(&b[76], (DWORD)nLabelMode);
  Put32(&b[80], (DWORD)nSnapMode);
  for (size_t i = 0; i < tracks.size(); i++) Put32(&b[kHeadSize + 4 * i], (DWORD)tracks[i]);
  // A failed write arrives as an exception and leaves as FALSE.
  try {
    pFile->Write(b.data(), (UINT)b.size());
  } catch (...) {
    return FALSE;
  }
  return TRUE;
}

BOOL CAudioLayoutRecord::Read(CFile* pFile, DWORD nLength) {
  BYTE h[kHeadSize];
  std::vector<int> numbers;
  if (!ReadHead(pFile, nLength, h) || !ReadTracks(pFile, nLength, Get32(h + 68), &numbers)) return FALSE;
  placement = GetPlacement(h);
  nTimeFormat = GetLong(h + 44);
  fVertScale = GetFloat(h + 48);
  fHorzScale = GetFloat(h + 52);
  nGridLength = GetLong(h + 56);
  nTicksPerQuarter = GetLong(h + 60);
  dwFlags = Get32(h + 64);
  nToolId = GetLong(h + 72);
  nLabelMode = GetLong(h + 76);
  nSnapMode = GetLong(h + 80);
  tracks = std::move(numbers);
  return TRUE;
}

// The head is also 84 bytes, but the scales take 16 of them instead of 8, horizontal first. What
// follows therefore sits 8 bytes later than in Read: the grid length at 64 instead of 56, the
// track count at 76 instead of 68. That uses up the room of the label and snap modes, which become
// 0.
BOOL CAudioLayoutRecord::ReadOld(CFile* pFile, DWORD nLength) {
  BYTE h[kHeadSize];
  std::vector<int> numbers;
  if (!ReadHead(pFile, nLength, h) || !ReadTracks(pFile, nLength, Get32(h + 76), &numbers)) return FALSE;
  placement = GetPlacement(h);
  nTimeFormat = GetLong(h + 44);
  fHorzScale = Ratio(GetLong(h + 48), GetLong(h + 52));
  fVertScale = Ratio(GetLong(h + 56), GetLong(h + 60));
  nGridLength = GetLong(h + 64);
  nTicksPerQuarter = GetLong(h + 68);
  dwFlags = Get32(h + 72);
  nToolId = GetLong(h + 80);
  nLabelMode = 0;
  nSnapMode = 0;
  tracks = std::move(numbers);
  return TRUE;
}

// A grid of 120 measured at 480 ticks per quarter becomes 240 in a song of 960. MulDiv rounds and
// uses a 64-bit product, so the multiplication does not overflow. The -1 must be caught before it,
// or it would be scaled to -2 here.
LONG CAudioLayoutRecord::GridLengthFor(int nSongTicks, LONG nCurrent) const {
  if (nTicksPerQuarter == 0) return nCurrent;
  if (nGridLength == -1) return -1;
  return MulDiv(nGridLength, nSongTicks, nTicksPerQuarter);
}
