#pragma once
// Which element types an Array may move by a plain byte copy when it grows or removes.
// Trivially copyable types always may; a type that owns memory but holds no pointer into
// itself (String, Array) says so with a specialisation next to its own definition. Every other
// type is moved element by element with its move constructor.

#include <type_traits>

template <class T>
struct IsByteMovable : std::bool_constant<std::is_trivially_copyable_v<T>> {};

template <class T>
inline constexpr bool IsByteMovableV = IsByteMovable<T>::value;
