// A single value that the timer callback and client threads share without a
// lock: each read and write is whole (a relaxed atomic), which is all the
// core promises of such values. Ordering between values, where it matters,
// is made explicitly (the buffers' ready flags, the input ring, the filter
// lists).
#pragma once

#include <atomic>
#include <type_traits>

template <class T>
class CRelaxed {
public:
  constexpr CRelaxed(T v = T()) : m_v(v) {}
  CRelaxed(const CRelaxed& other) : m_v(other.Get()) {}
  CRelaxed& operator=(const CRelaxed& other) { return *this = other.Get(); }

  T Get() const { return m_v.load(std::memory_order_relaxed); }
  operator T() const { return Get(); }
  T operator->() const requires std::is_pointer_v<T> { return Get(); }
  CRelaxed& operator=(T v) {
    m_v.store(v, std::memory_order_relaxed);
    return *this;
  }
  // For a value that hands something over: what the writer did before
  // Publish is seen by a reader whose Acquire reads the published value (a
  // client's flush of the player before it lets the timer step it again).
  void Publish(T v) { m_v.store(v, std::memory_order_release); }
  T Acquire() const { return m_v.load(std::memory_order_acquire); }
  // Changes the value only if it is still `from`: a change another thread
  // made meanwhile stands.
  bool Change(T from, T to) { return m_v.compare_exchange_strong(from, to, std::memory_order_relaxed); }
  // Read-modify-write as one atomic step, so that two writers never lose one
  // another's change.
  CRelaxed& operator+=(T d) requires std::is_integral_v<T> {
    m_v.fetch_add(d, std::memory_order_relaxed);
    return *this;
  }
  CRelaxed& operator-=(T d) requires std::is_integral_v<T> {
    m_v.fetch_sub(d, std::memory_order_relaxed);
    return *this;
  }
  T operator++() requires std::is_integral_v<T> {
    return m_v.fetch_add(1, std::memory_order_relaxed) + 1;
  }
  T operator--() requires std::is_integral_v<T> {
    return m_v.fetch_sub(1, std::memory_order_relaxed) - 1;
  }

private:
  std::atomic<T> m_v;
};
