// The wrapper filter of an asynchronous plug-in: the plug-in receives each
// input sample and delivers output at its own pace through the wrapper's
// output pin (two buffers, sized by its GetOutputSize); at the end of the
// input it delivers what it still holds and the end-of-stream.
#pragma once

#include "CPlugInCopyFilter.h"

class CPlugInAsyncFilter : public CPlugInCopyFilter<IAsyncFilter> {
 public:
  CPlugInAsyncFilter(IAsyncFactory* factory, IUnknown* outer, HRESULT* hr);

 protected:
  HRESULT Receive(IMediaSample* sample) override;
  HRESULT StartStreaming() override;
  HRESULT EndOfStream() override;
};
