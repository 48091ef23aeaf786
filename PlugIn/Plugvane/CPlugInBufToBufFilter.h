// The wrapper filter of a buffer-to-buffer plug-in: each input buffer is
// processed into one output buffer of the wrapper's own allocator (one
// buffer, sized by the plug-in's GetOutputSize); the tail is drained into
// fresh output buffers at the end of the input.
#pragma once

#include "CPlugInCopyFilter.h"

class CPlugInBufToBufFilter : public CPlugInCopyFilter<IBufToBufFilter> {
 public:
  CPlugInBufToBufFilter(IBufToBufFactory* factory, IUnknown* outer, HRESULT* hr);

 protected:
  HRESULT Transform(IMediaSample* in, IMediaSample* out) override;
  HRESULT StartStreaming() override;
  HRESULT EndOfStream() override;
};
