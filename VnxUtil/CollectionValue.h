// How typed values travel through the untyped collections.
//
// Every collection slot holds one pointer-sized integer (INT_PTR), so that a
// pointer fits on a 64-bit build. Two encodings exist:
//
// - Ordered (dictionary keys and values, set members): the value is turned
//   into a signed integer whose order is the collection's order. Values of 32
//   bits or less become signed 32-bit integers, sign-extended, so unsigned
//   keys of 0x80000000 and above sort before 0 as they always have; pointers
//   and other 64-bit values are read as signed 64-bit integers. Floats are
//   held by their bits.
// - Slot (arrays and lists): the value's bytes are copied into the low bytes
//   of a zeroed slot, so that a reference to the element can be handed out
//   as a T& and read or written in place.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "win32/Win32Types.h"

static_assert(std::endian::native == std::endian::little, "slot references assume little-endian storage");

template <class T>
concept CollectionValue = std::is_trivially_copyable_v<T> && sizeof(T) <= sizeof(INT_PTR);

template <CollectionValue T>
inline INT_PTR CollToOrdered(T v) {
  if constexpr (std::is_pointer_v<T>) {
    return reinterpret_cast<INT_PTR>(v);
  } else if constexpr (std::is_enum_v<T>) {
    return CollToOrdered(static_cast<std::underlying_type_t<T>>(v));
  } else if constexpr (std::is_integral_v<T>) {
    if constexpr (sizeof(T) <= 4)
      return static_cast<INT_PTR>(static_cast<int32_t>(v));
    else
      return static_cast<INT_PTR>(v);
  } else if constexpr (sizeof(T) == 4) {
    int32_t bits;
    std::memcpy(&bits, &v, 4);
    return bits;
  } else if constexpr (sizeof(T) < 4) {
    int32_t bits = 0;
    std::memcpy(&bits, &v, sizeof(T));
    return bits;
  } else {
    int64_t bits = 0;
    std::memcpy(&bits, &v, sizeof(T));
    return static_cast<INT_PTR>(bits);
  }
}

template <CollectionValue T>
inline T CollFromOrdered(INT_PTR r) {
  if constexpr (std::is_pointer_v<T>) {
    return reinterpret_cast<T>(r);
  } else if constexpr (std::is_enum_v<T>) {
    return static_cast<T>(CollFromOrdered<std::underlying_type_t<T>>(r));
  } else if constexpr (std::is_same_v<T, bool>) {
    return r != 0;
  } else if constexpr (std::is_integral_v<T>) {
    return static_cast<T>(r);
  } else if constexpr (sizeof(T) <= 4) {
    int32_t bits = static_cast<int32_t>(r);
    T v;
    std::memcpy(&v, &bits, sizeof(T));
    return v;
  } else {
    int64_t bits = r;
    T v;
    std::memcpy(&v, &bits, sizeof(T));
    return v;
  }
}

template <CollectionValue T>
inline INT_PTR CollToSlot(T v) {
  INT_PTR r = 0;
  std::memcpy(&r, &v, sizeof(T));
  return r;
}

template <CollectionValue T>
inline T CollFromSlot(INT_PTR r) {
  T v;
  std::memcpy(&v, &r, sizeof(T));
  return v;
}
