#pragma once
// Sets of flags as scoped enumerations: FOLIANT_FLAG_SET(E), written in the
// enumeration's own namespace, gives E the bitwise operators, so that flags of
// one set combine and test only with flags of the same set.

#include <type_traits>

namespace foliant {

// True when Set holds every flag of Flags.
template <class E>
constexpr bool Has(E Set, E Flags) noexcept {
  using U = std::underlying_type_t<E>;
  return (static_cast<U>(Set) & static_cast<U>(Flags)) == static_cast<U>(Flags);
}

}  // namespace foliant

#define FOLIANT_FLAG_SET(E)                                                                           \
  constexpr E operator|(E a, E b) noexcept {                                                        \
    return static_cast<E>(static_cast<std::underlying_type_t<E>>(a) | static_cast<std::underlying_type_t<E>>(b)); \
  }                                                                                                 \
  constexpr E operator&(E a, E b) noexcept {                                                        \
    return static_cast<E>(static_cast<std::underlying_type_t<E>>(a) & static_cast<std::underlying_type_t<E>>(b)); \
  }                                                                                                 \
  constexpr E operator~(E a) noexcept { return static_cast<E>(~static_cast<std::underlying_type_t<E>>(a)); } \
  constexpr E& operator|=(E& a, E b) noexcept { return a = a | b; }                                 \
  constexpr E& operator&=(E& a, E b) noexcept { return a = a & b; }
