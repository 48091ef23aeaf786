// An ordered chain of effects: a MIDI track's plug-ins (the engine's
// chains) and, with the same shape, the audio effect chains. The chain has
// no IUnknown part; its owner (an insert) keeps it alive. Slot order is the
// contract the views and the song files rely on.
//
// Indexes count from 0; Insert and InsertExisting take 0..count (count
// appends), the others 0..count-1. Any other index, negative ones included,
// is refused (FALSE) and the chain is left as it was.
#pragma once

#include "IMfxEventFilter.h"
#include "win32/Guid.h"

// One effect as the chain describes it; song files store it byte for byte.
struct FxInfo {
  CLSID clsid;
  char szName[128];   // ANSI, NUL-terminated; all zero when none is registered
  LONG nFlags;        // 1 from the MIDI chain
  LONG nFlags2;       // 1 from the MIDI chain
};
static_assert(sizeof(FxInfo) == 152, "the effect record is 152 bytes");

struct IFxChain {
  virtual int GetCount() = 0;
  // Creates the effect of the class and puts it before the one at nIndex.
  virtual BOOL Insert(int nIndex, REFCLSID clsid) = 0;
  virtual BOOL Remove(int nIndex) = 0;
  // Zeroes the whole record first.
  virtual BOOL GetInfo(int nIndex, FxInfo* pInfo) = 0;
  // The effect object with one reference for the caller.
  virtual BOOL GetAt(int nIndex, IUnknown** ppUnk) = 0;
  // Within one chain the effect ends before the one that stood at
  // nTargetIndex; into another it leaves this one, and comes back to its old
  // place when the target refuses it.
  virtual BOOL Move(int nIndex, IFxChain* pTarget, int nTargetIndex) = 0;
  virtual int RemoveAll() = 0;
  virtual int GetOption() = 0;
  virtual void SetOption(LONG lValue) = 0;
  virtual void Update() = 0;
  virtual void SetOwner(void* pOwner) = 0;
  virtual void* GetOwner() = 0;
  // Puts an effect that is already connected (its reference travels with
  // it) before the one at nIndex.
  virtual BOOL InsertExisting(int nIndex, IMfxEventFilter* pFilter) = 0;

protected:
  ~IFxChain() = default;
};
