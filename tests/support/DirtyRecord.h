// Dirtying a record of run-time state whatever fields it holds, so that a
// test of its reset needs no list of the fields: a trivially copyable value
// is filled byte by byte, a string or a vector gets content, and a record
// holding such fields has each of its fields dirtied in turn.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <type_traits>

#include "platform/PlatformTypes.h"

namespace dirty_record {

// Stands for any one field in a record's braces: the most of them the braces
// take is the record's number of fields.
struct AnyField {
  template <typename T>
  operator T&() const;
};

template <typename T, typename... Fields>
constexpr std::size_t FieldCount() {
  if constexpr (requires { T{Fields{}..., AnyField{}}; }) {
    return FieldCount<T, Fields..., AnyField>();
  } else {
    return sizeof...(Fields);
  }
}

// Calls f on each field of an aggregate. A record with an array beside a
// string or a vector counts each element as a field: its binding then fails
// to compile, which asks for this to learn arrays.
template <typename T, typename F>
void ForEachField(T& record, F&& f) {
  constexpr std::size_t count = FieldCount<T>();
  static_assert(count >= 1 && count <= 6, "a record of 1 to 6 fields; add a case below for more");
  if constexpr (count == 1) {
    auto& [a] = record;
    f(a);
  } else if constexpr (count == 2) {
    auto& [a, b] = record;
    f(a), f(b);
  } else if constexpr (count == 3) {
    auto& [a, b, c] = record;
    f(a), f(b), f(c);
  } else if constexpr (count == 4) {
    auto& [a, b, c, d] = record;
    f(a), f(b), f(c), f(d);
  } else if constexpr (count == 5) {
    auto& [a, b, c, d, e] = record;
    f(a), f(b), f(c), f(d), f(e);
  } else {
    auto& [a, b, c, d, e, g] = record;
    f(a), f(b), f(c), f(d), f(e), f(g);
  }
}

}  // namespace dirty_record

// Sets every byte of the record's plain values to `byte` and gives each
// string and vector one dirtied entry. Dirtied once with 0x00 and once with
// 0x01, every field differs from its start value at least once.
template <typename T>
void DirtyRecord(T& value, UInt8 byte) {
  if constexpr (std::is_trivially_copyable_v<T>) {
    std::memset(static_cast<void*>(&value), byte, sizeof value);
  } else if constexpr (std::is_same_v<T, std::string>) {
    value.assign(3, char('a' + byte));
  } else if constexpr (requires { value.clear(), value.emplace_back(); }) {
    value.clear();
    DirtyRecord(value.emplace_back(), byte);
  } else {
    static_assert(std::is_aggregate_v<T>, "a record with a constructor: give it default member initialisers");
    dirty_record::ForEachField(value, [byte](auto& field) { DirtyRecord(field, byte); });
  }
}
