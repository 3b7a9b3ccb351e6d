// The records of run-time state that a reset puts back as at start. Each
// registers itself on the line after its definition, so that the reset
// tests go through every record there is, whatever it is named:
//
//   EventsState gEventsState;
//   STATE_RECORD(gEventsState);
//
// A record is an aggregate with default member initialisers and a
// comparison (`==`), fresh when equal to a new one. The tests dirty every
// field of each record (DirtyRecord), run the reset and ask it fresh.
#pragma once

#include <type_traits>
#include <vector>

#include "foundation/DirtyRecord.h"

struct StateRecordEntry {
  const char* name;
  const char* file;  // the source file that defines it
  void (*dirty)(UInt8 byte);
  bool (*isFresh)();
};

// Every record registered by the program's files, in no set order.
inline std::vector<StateRecordEntry>& StateRecords() {
  static std::vector<StateRecordEntry> records;
  return records;
}

namespace state_record {

template <auto& record>
void Dirty(UInt8 byte) {
  DirtyRecord(record, byte);
}

template <auto& record>
bool IsFresh() {
  return record == std::remove_cvref_t<decltype(record)>{};
}

inline bool Register(const StateRecordEntry& entry) {
  StateRecords().push_back(entry);
  return true;
}

}  // namespace state_record

#define STATE_RECORD(record)                              \
  [[maybe_unused]] static const bool record##Registered = \
      state_record::Register({#record, __FILE__, &state_record::Dirty<record>, &state_record::IsFresh<record>})
