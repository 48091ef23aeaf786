// A control's value that tells a watcher when it changes: it reads and is
// stored as a float, and each store that changes it sets the watcher's byte
// (when one is given) to kChanged. An owner that keeps what a control shows
// beside its own hot data can then trust its copy until the byte says
// otherwise, without reading the control.
#pragma once

#include <cstdint>

class CWatchedValue {
 public:
  static constexpr uint8_t kChanged = 0xFF;

  CWatchedValue(float f = 0.0f) : m_f(f) {}
  // A copy takes the value, never the watcher.
  CWatchedValue(const CWatchedValue& o) : m_f(o.m_f) {}
  CWatchedValue& operator=(const CWatchedValue& o) { return *this = o.m_f; }
  CWatchedValue& operator=(float f) {
    if (f != m_f) {
      m_f = f;
      if (m_pWatcher) *m_pWatcher = kChanged;
    }
    return *this;
  }
  operator float() const { return m_f; }

  // The byte to set on each change (null: none); it is set at once, for
  // what it held described some other value.
  void Watch(uint8_t* pWatcher) {
    m_pWatcher = pWatcher;
    if (pWatcher) *pWatcher = kChanged;
  }

 private:
  float m_f;
  uint8_t* m_pWatcher = nullptr;
};
