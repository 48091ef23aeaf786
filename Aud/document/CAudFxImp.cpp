/*
 * Runs one clip's part of the range through an effect. On the first pass it just counts samples;
 * on the second, blocks are read as floats, processed, converted to 16- or 24-bit samples and
 * appended to the run's one output file. The clip's regions are edited after the last block, so a
 * failed read or write or a cancel leaves them as they were.
 */
#include "CAudFxImp.h"

#include <algorithm>

#include "AudError.h"
#include "AudSampleFormats.h"
#include "CAudEvent.h"
#include "CAudProgress.h"
#include "CFileRef.h"

BOOL CAudFxImp::ApplyToEvent(CFxCtx& ctx, CAudEvent* pEvent, LONG lPosition, LONG a, LONG b) {
  if (ctx.bFirstPass) {
    ctx.nTotal += b - a;
    return TRUE;
  }
  if (ctx.bPerEvent && !BeginRange(pEvent, lPosition, a, b, ctx)) return FALSE;
  const bool bWrite = !IsAnalysisOnly(), bBack = IsBackwards();
  const LONG lBlock = std::max<LONG>(1, std::min<LONG>(GetBlockSize(kBlock), kBlock));
  const LONG lOutStart = ctx.lOutPos;
  const int nBytes = ctx.nBits > 16 ? 3 : 2;
  CAudEventImp* pImp = pEvent->GetImp();
  for (LONG lDone = 0; lDone < b - a;) {
    const LONG n = std::min(lBlock, b - a - lDone);
    // Backwards, blocks come from the end: a = 0, b = 70000 and blocks of 32768 give s0 = 37232,
    // 4464, then 0 with n = 4464.
    const LONG s0 = bBack ? b - lDone - n : a + lDone;
    if (!pImp->GetWaveData(s0 - lPosition, s0 - lPosition + n, ctx.pIn, AUDDATA_FLOAT)) return AudFail(AUDERR_READ), FALSE;
    ctx.lPos = s0;
    ctx.nCount = n;
    if (!ProcessBlock(ctx)) return FALSE;
    if (bWrite) {
      if (nBytes == 2)
        CopyFloatToInt16Clip(reinterpret_cast<SHORT*>(ctx.aBytes.data()), ctx.pOut, n, 32768.0);
      else
        CopyFloatToInt24Clip(ctx.aBytes.data(), ctx.pOut, n, 8388608.0);
      if (ctx.out.GetFileRef()->GetFile()->Write(ctx.aBytes.data(), n) != n) return AudFail(AUDERR_WRITE), FALSE;
      ctx.lOutPos += n;
    }
    lDone += n;
    ctx.nDone += n;
    if (ctx.pProgress && !ctx.pProgress->Update((LONG)std::min<LONGLONG>(ctx.nDone, 0x7FFFFFFF),
                                                (LONG)std::min<LONGLONG>(ctx.nTotal, 0x7FFFFFFF))) {
      ctx.bCancelled = TRUE;
      return AudFail(E_ABORT), FALSE;
    }
  }
  if (!bWrite || b == a) return TRUE;
  // The part now plays from the new file: one region in place of those it had.
  const int first = pImp->InsertAtSample(a - lPosition, 0);
  // The split at b must follow the one at a: it lies further on, so first stays valid.
  const int end = first < 0 ? -1 : pImp->InsertAtSample(b - lPosition, 0);
  if (end < 0) return AudFail(E_OUTOFMEMORY), FALSE;
  pImp->RemoveAt(first, end - first);
  pImp->UpdateSampleOffsets(first);
  CRegion r;
  r.SetFileRef(ctx.out.GetFileRef());
  r.SetOffset(lOutStart);
  r.SetLength(b - a);
  return pImp->PasteRegion(r, a - lPosition);
}
