// Filter-graph helpers of the engine, the driver and the program's plug-in
// commands, and the engine's one reference clock.
#pragma once

#include <mutex>

#include "CDict.h"
#include "afx/CString.h"
#include "dshow/DShow.h"

class CAudRefClock;
typedef struct HWND__* HWND;

class CGraphUtils {
 public:
  // The next filter of the enumeration that answers iid (with a reference):
  // E_INVALIDARG for null pointers, E_NOINTERFACE at the end.
  static HRESULT FindFilterByInterface(REFIID iid, IBaseFilter** filter, IEnumFilters** filters);
  // Disconnects every pin and removes every filter.
  static HRESULT DisconnectAndRemoveAllFilters(IGraphBuilder* graph);
  // A filter's first input and first output pin, each with a reference;
  // VFW_E_NOT_FOUND (and neither) unless it has both.
  static HRESULT FindPins(IBaseFilter* filter, IPin** in, IPin** out);
  // Walks the filter's connected output pins: the first whose stream is of
  // the major type is disconnected and returned when pin is given (left
  // connected otherwise); outputs of other types are disconnected at both
  // ends and the filters behind them removed.
  static HRESULT SelectOutputStream(IGraphBuilder* graph, REFGUID major, IBaseFilter* filter, IPin** pin);
  // The engine's one reference clock, made on the first call, with a new reference.
  static HRESULT GetReferenceClock(IReferenceClock** clock);
  // Guards the engine's clock pointer; the clock takes it around its last
  // release, so that GetReferenceClock never hands out a clock that is going.
  static std::mutex& ClockLock();
  // Under ClockLock, from the clock's last release: the next call makes a new one.
  static void ForgetReferenceClock(CAudRefClock* clock);
};

// DirectShow's text of the code into buffer (size bytes); the characters written.
DWORD AudGetDXErrorText(HRESULT hr, char* buffer, DWORD size);
// Every device of the category with its "FriendlyName" ("Name not found"
// without one); the caller owns the monikers (one reference each) and the strings.
HRESULT EnumerateDevicesByCategory(REFCLSID category, CDict<IMoniker*, CString*>& devices);
// The filter's property pages (ISpecifyPropertyPages): E_POINTER without a
// filter; with queryOnly S_OK when it names pages, else S_FALSE. Showing
// them needs a property frame for the pages' classes, which this build does
// not have: E_NOTIMPL for a filter with pages, E_NOINTERFACE without.
HRESULT DisplayFilterPropSheet(IBaseFilter* filter, HWND owner, LPCSTR caption, int x, int y, BOOL queryOnly);
