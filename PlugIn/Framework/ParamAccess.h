// The plain halves of an effect's parameter puts and gets: one field of the
// effect's state, read or written under the effect's lock. The effect
// checks a value before it puts it and rebuilds what depends on it after.
#pragma once

#include <cmath>
#include <mutex>

#include "win32/Win32Types.h"

template <class State, class Field, class Out>
HRESULT GetParam(std::mutex& lock, const State& s, Field State::*field, Out* out) {
  if (!out) return E_POINTER;
  std::lock_guard<std::mutex> hold(lock);
  *out = s.*field;
  return S_OK;
}

template <class State, class Field, class In>
HRESULT PutParam(std::mutex& lock, State& s, Field State::*field, In v) {
  std::lock_guard<std::mutex> hold(lock);
  s.*field = (Field)v;
  return S_OK;
}

// A mix or gain factor the float paths can carry.
inline bool GainOk(double v) { return std::isfinite(v) && std::fabs(v) <= 1000.0; }
