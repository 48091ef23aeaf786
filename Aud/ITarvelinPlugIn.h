// The contract between every audio effect plug-in, the plug-in library that
// wraps it (libPlugvane) and the hosts: the processing interfaces, the
// factories a plug-in library hands to the plug-in library when it loads,
// the page interfaces and the identifiers. Declared once here; the engine
// and the plug-ins include it alike.
//
// The engine asks an effect for ITarvelinPlugIn; without it the effect is run
// in one pass and told nothing about passes.
//
// Audio passes as interleaved frames in the format last accepted by
// SetFormat (16-bit PCM, tag 1, or 32-bit float, tag 3); counts are frames.
// BOOL methods answer non-zero for success. A factory's CreateInstance gives
// a new object with a count of 0: the caller takes the first reference.
#pragma once

#include "dshow/PropPages.h"
#include "dshow/StaticFilterPreset.h"
#include "win32/Win32PostQueue.h"

class CBaseOutputPin;

// {F7FDEB83-B94C-11CF-BBF8-00AA00A8658E}
inline constexpr IID IID_ITarvelinPlugIn = {0xF7FDEB83, 0xB94C, 0x11CF, {0xBB, 0xF8, 0x00, 0xAA, 0x00, 0xA8, 0x65, 0x8E}};
inline constexpr IID IID_IInPlaceFilter = {0xF7FDEB7A, 0xB94C, 0x11CF, {0xBB, 0xF8, 0x00, 0xAA, 0x00, 0xA8, 0x65, 0x8E}};
inline constexpr IID IID_IAsyncFilter = {0xF7FDEB7B, 0xB94C, 0x11CF, {0xBB, 0xF8, 0x00, 0xAA, 0x00, 0xA8, 0x65, 0x8E}};
inline constexpr IID IID_IPlugInPage = {0xF7FDEB7C, 0xB94C, 0x11CF, {0xBB, 0xF8, 0x00, 0xAA, 0x00, 0xA8, 0x65, 0x8E}};
inline constexpr IID IID_IPlugInPropPage = {0xB801CE21, 0x67D7, 0x11D0, {0x95, 0x3F, 0x00, 0xAA, 0x00, 0xA7, 0x64, 0x49}};
inline constexpr IID IID_IPlugInPropPageMFC = {0xB27846C0, 0x2F49, 0x11D1, {0x9A, 0x70, 0x00, 0xA0, 0xC9, 0x0D, 0xA1, 0xEF}};
inline constexpr IID IID_IPlugInTiming = {0x71118260, 0x89D4, 0x11D1, {0xB2, 0xDE, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
// Offered by no plug-in of the system; the driver's effect chains ask for it.
inline constexpr IID IID_IFxOutputBus = {0xE624D0C0, 0x8862, 0x11D1, {0xB2, 0xDE, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};

class ITarvelinPlugIn : public ISpecifyPropertyPages {
 public:
  // Passes over the material the effect needs offline (a plain count).
  virtual int GetPassCount() = 0;
  // Before every pass over a part: the pass from 0, the part's first frame
  // in track time and its length in frames. The result is not looked at.
  virtual BOOL BeginPass(int pass, long start, long length) = 0;
  virtual int GetStateSize() = 0;
  virtual BOOL GetState(void* buffer, int size) = 0;
  // A whole state block; FALSE (and the old state kept) for a wrong size or
  // values the plug-in cannot use.
  virtual BOOL SetState(const void* buffer, int size) = 0;
  virtual BOOL IsFormatSupported(const WAVEFORMATEX* format) = 0;
  virtual BOOL SetFormat(const WAVEFORMATEX* format) = 0;
  virtual BOOL StartStreaming() = 0;
  // After the input ended: up to room frames of decaying output; FALSE when
  // the tail is over (the buffer untouched).
  virtual BOOL GetTail(void* buffer, int room, int* written) = 0;
  virtual BOOL StopStreaming() = 0;
};

class IInPlaceFilter : public ITarvelinPlugIn {
 public:
  virtual BOOL Process(void* buffer, int frames) = 0;
};

// The output side of the copying kinds.
class IAsyncFilter : public ITarvelinPlugIn {
 public:
  virtual BOOL IsOutputFormatSupported(const WAVEFORMATEX* format) = 0;
  virtual BOOL CheckTransform(const WAVEFORMATEX* in, const WAVEFORMATEX* out) = 0;
  virtual BOOL SetOutputFormat(const WAVEFORMATEX* format) = 0;
  // Output frames needed for an input buffer of inFrames.
  virtual BOOL GetOutputSize(int inFrames, int* outFrames) = 0;
  // The wrapper's output pin: the plug-in delivers through it
  // (GetDeliveryBuffer, then Deliver) at its own pace.
  virtual BOOL SetOutputPin(CBaseOutputPin* pin) = 0;
  virtual BOOL Receive(IMediaSample* sample) = 0;
  // The input is over: the plug-in delivers what it still holds.
  virtual BOOL EndOfStream() = 0;
};

// No identifier of its own: reached through ITarvelinPlugIn by a factory of
// its kind.
class IBufToBufFilter : public ITarvelinPlugIn {
 public:
  virtual BOOL IsOutputFormatSupported(const WAVEFORMATEX* format) = 0;
  virtual BOOL CheckTransform(const WAVEFORMATEX* in, const WAVEFORMATEX* out) = 0;
  virtual BOOL SetOutputFormat(const WAVEFORMATEX* format) = 0;
  virtual BOOL GetOutputSize(int inFrames, int* outFrames) = 0;
  virtual BOOL Process(const void* in, int inFrames, void* out, int outRoom, int* produced) = 0;
};

// Factories: plain tables of operations (no IUnknown). A library keeps them
// as static objects; they must outlive the plug-in library's table rows.
class IPlugInFactory {
 public:
  virtual const CLSID* GetClassID() = 0;
  // The display name: the class key's default value, a page's title.
  virtual const WCHAR* GetName() = 0;
  virtual IUnknown* CreateInstance() = 0;

 protected:
  ~IPlugInFactory() = default;
};

// The menu side of a filter factory. A filter factory carries it as its
// second interface part, directly behind the first (derive from the kind's
// factory first, then from this).
class IPlugInMenuUI {
 public:
  virtual const char* GetMenuText() = 0;
  virtual const char* GetHelpFilePath() = 0;
  virtual DWORD GetHelpFileTopic() = 0;

 protected:
  ~IPlugInMenuUI() = default;
};

class IInPlaceFactory : public IPlugInFactory {};
class IBufToBufFactory : public IPlugInFactory {};
class IAsyncFactory : public IPlugInFactory {};

class IPropPageFactory : public IPlugInFactory {
 public:
  // The module that holds the page's dialog template and its id (low 16
  // bits used).
  virtual HINSTANCE GetInstanceHandle() = 0;
  virtual int GetDialogId() = 0;
};

// The plug-in library's page wrapper hands this to a page: a value changed.
class IPlugInPageSite {
 public:
  virtual HRESULT SetDirty() = 0;

 protected:
  ~IPlugInPageSite() = default;
};

class IPlugInPropPage : public IUnknown {
 public:
  virtual BOOL SetObject(IUnknown* plugIn) = 0;
  virtual BOOL ReleaseObject() = 0;
  virtual BOOL DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
  virtual BOOL Activate() = 0;
  virtual BOOL Deactivate() = 0;
  virtual BOOL Show(int showCommand) = 0;
  virtual BOOL Apply() = 0;
  virtual BOOL Update() = 0;
  virtual BOOL SetChangeSink(IPlugInPageSite* sink) = 0;
};

// A page that makes its own window.
class IPlugInPropPageMFC : public IPlugInPropPage {
 public:
  virtual HWND Create(HWND parent) = 0;
  virtual BOOL Destroy() = 0;
};

// The first-generation page: no show or change-sink slot. Preferred when a
// page offers both.
class IPlugInPage : public IUnknown {
 public:
  virtual BOOL SetObject(IUnknown* plugIn) = 0;
  virtual BOOL ReleaseObject() = 0;
  virtual BOOL DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
  virtual BOOL Activate() = 0;
  virtual BOOL Deactivate() = 0;
  virtual BOOL Apply() = 0;
  virtual BOOL Update() = 0;
};

// Factory presets of a plug-in.
// Load measurement of a wrapper filter.
class IPlugInTiming : public IUnknown {
 public:
  // The state that results (on only where a performance counter exists).
  virtual BOOL Enable(BOOL on) = 0;
  virtual void Reset() = 0;
  // Processing time over the audio time processed; 0 when nothing was measured.
  virtual double GetLoad() = 0;
};

// IPlugInParams (one per plug-in library, its IID in the library): a dual
// interface, IDispatch in slots 3 to 6, then one get/put pair per parameter
// (get takes a pointer and gives E_POINTER for null; put takes the value).
// Puts come from the page's thread at any time, also while Process runs:
// every plug-in guards its parameters with its own lock.
