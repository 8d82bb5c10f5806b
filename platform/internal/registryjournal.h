#pragma once
// The journal beside a registry store file: the changes made since the store
// file was written, one line each, appended as they are made
// (docs/formats/registry.md). A write of the registry appends one line
// instead of rewriting the store; the store is rewritten (compacted) once
// the journal has grown as large as the store.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/internal/registrytree.h"

namespace platform::internal {

// One change to a compartment's keys. Applying a change never fails: the
// writer checked it against the keys as they were, and on any other tree
// (a store edited by hand beneath its journal) it does what it says as far
// as it can.
struct RegistryChange {
  enum class Kind : uint8_t {
    kCreateKey,    // creates every missing key of the path, spelled as given
    kDeleteKey,    // removes the key of the path, with anything below it
    kSetValue,     // creates the value in the key of the path (made when
                   // missing) or replaces its type and data
    kDeleteValue,  // removes the value of that name from the key of the path
  };
  Kind kind = Kind::kCreateKey;
  std::vector<std::u16string> path;  // key names from the compartment's root
  RegistryValue value;               // kSetValue: all of it; kDeleteValue: the name
};

// How much longer (or shorter, when negative) the stored text of the tree
// becomes with the change.
int64_t StoredSizeChange(const RegistryNode& root, const RegistryChange& change);

void ApplyChange(RegistryNode& root, const RegistryChange& change);
// The same, taking the value of a change that is no longer needed.
void ApplyChange(RegistryNode& root, RegistryChange&& change);

// The journal's first line: it names the generation of the store file that
// its changes follow.
std::string JournalHeader(uint64_t generation);

// One change as a journal line, with its check and line break.
std::string JournalRecord(const RegistryChange& change);

enum class JournalHeaderState {
  kComplete,    // generation and the header's end are set
  kIncomplete,  // no whole first line yet (a journal being made, or cut)
  kMalformed,
};

JournalHeaderState ReadJournalHeader(std::string_view text, uint64_t& generation, std::size_t& end);

// Reads the records of text from pos on, appending each whole and
// well-checked one to changes and moving pos past it. Reading stops at the
// first line that is not such a record. That line and the rest are the
// unfinished tail of a write in progress or interrupted (true), unless a
// well-checked record still follows it: then the journal is damaged
// (false).
bool ReadJournalRecords(std::string_view text, std::size_t& pos,
                        std::vector<RegistryChange>& changes);

}  // namespace platform::internal
