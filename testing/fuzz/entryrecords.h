#pragma once
// The records by which fuzz inputs change entries of a standard file, so that
// most inputs pass the file's reader and reach the checks behind it: each
// record is an entry number byte (taken modulo the largest entry), a length
// byte and that many little-endian 16-bit codes. A record cut by the end of
// the input keeps the codes it has.

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace fuzzing {

inline std::vector<std::pair<std::size_t, std::u16string>> ReadEntryRecords(
    const uint8_t* data, std::size_t size, std::size_t maxEntries) {
  std::vector<std::pair<std::size_t, std::u16string>> records;
  std::size_t at = 0;
  while (size - at >= 2) {
    const std::size_t entry = data[at] % maxEntries;
    const std::size_t units = data[at + 1];
    at += 2;
    std::u16string codes;
    for (std::size_t i = 0; i < units && size - at >= 2; ++i, at += 2) {
      codes.push_back(static_cast<char16_t>(data[at] | (data[at + 1] << 8)));
    }
    records.emplace_back(entry, std::move(codes));
  }
  return records;
}

// A file's entries with the input's records put in: the first byte (modulo the
// largest entry) is how many of the standard entries to keep, the records
// follow.
template <class Entries>
Entries PatchEntries(Entries entries, const uint8_t* data, std::size_t size,
                     std::size_t maxEntries) {
  if (size == 0) return entries;
  // Entries added here are present and empty, not missing.
  const typename Entries::value_type empty(std::u16string{});
  entries.resize(data[0] % maxEntries, empty);
  for (auto& [entry, codes] : ReadEntryRecords(data + 1, size - 1, maxEntries)) {
    if (entry >= entries.size()) entries.resize(entry + 1, empty);
    entries[entry] = std::move(codes);
  }
  return entries;
}

}  // namespace fuzzing
