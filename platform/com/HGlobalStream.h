// Streams on global memory blocks: what a host saves an object's state into
// and loads it back from. The stream keeps the block in step with what is
// written (the block's size is the stream's), so GetHGlobalFromStream hands
// out the whole state at any time.
#pragma once

#include "Unknwn.h"
#include "win32/Win32Global.h"

// A stream on hGlobal (null: a new empty block). With deleteOnRelease the
// block is freed with the stream's last reference. *out carries a reference.
HRESULT CreateStreamOnHGlobal(HGLOBAL hGlobal, BOOL deleteOnRelease, IStream** out);
// The block of a stream CreateStreamOnHGlobal made (no reference).
HRESULT GetHGlobalFromStream(IStream* stream, HGLOBAL* out);
