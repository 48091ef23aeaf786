// What the factory table knows of the wrappers: one creation function per
// kind, and the count of live objects made through the table.
#pragma once

#include <atomic>

#include "ITarvelinPlugIn.h"

// Each builds the wrapper of its kind around the factory; the result is the
// wrapper's non-delegating IUnknown with a count of 0, or null with *hr
// failed (the half-built wrapper destroyed).
IUnknown* CreateInPlaceWrapper(IInPlaceFactory* factory, IUnknown* outer, HRESULT* hr);
IUnknown* CreateBufToBufWrapper(IBufToBufFactory* factory, IUnknown* outer, HRESULT* hr);
IUnknown* CreateAsyncWrapper(IAsyncFactory* factory, IUnknown* outer, HRESULT* hr);
IUnknown* CreatePageWrapper(IPropPageFactory* factory, IUnknown* outer, HRESULT* hr);

// Objects made through the table that still live (wrappers count
// themselves in and out) and the class objects' server locks.
std::atomic<long>& PlugInObjectCount();
std::atomic<long>& PlugInServerLocks();

// A wrapper's life in the count: one member of this type per wrapper.
struct CPlugInObjectCounter {
  CPlugInObjectCounter() { PlugInObjectCount()++; }
  ~CPlugInObjectCounter() { PlugInObjectCount()--; }
  CPlugInObjectCounter(const CPlugInObjectCounter&) = delete;
  CPlugInObjectCounter& operator=(const CPlugInObjectCounter&) = delete;
};
