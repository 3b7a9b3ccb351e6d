// The records of run-time state that a reset puts back as at start. Each
// registers itself on the line after its definition, so that the reset
// tests go through every record there is, whatever it is named:
//
//   EventsState gEventsState;
//   STATE_RECORD(gEventsState);
//
// A record is an aggregate with default member initialisers and a
// comparison (`==`), fresh when equal to a new one. The registration is
// only the record's name, its file and its address, kept as constant data
// in a section of its own (no code, nothing run at start): the tests read
// the section's entries, dirty every field of each record, run the reset
// and ask it fresh (tests/support/StateRecords.h), so the program holds none
// of that.
#pragma once

struct StateRecordEntry {
  const char* name;
  const char* file;  // the source file that defines it
  const void* address;
};

// The entries of all files lie one after another in the section, which the
// linker bounds with __start_ and __stop_ symbols, its name being a C
// identifier. Each is aligned as its type asks and no more (the compiler
// would otherwise align some data further and leave gaps), and the
// sanitizers pad no variable of a section of their user's.
#define STATE_RECORD(record)                                    \
  [[gnu::used, gnu::section("halvane_state_records")]] alignas( \
      StateRecordEntry) static constexpr StateRecordEntry record##StateRecord = {#record, __FILE__, &record}
