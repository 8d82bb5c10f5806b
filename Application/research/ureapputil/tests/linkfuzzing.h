#pragma once
// The body of the link provider fuzz target (testing/fuzz/linkprovider_fuzz.cpp),
// shared with the test that replays generated inputs through it: index
// records of every group from the input (any start and length, negative,
// zero and near 2^31 among them), marks and ranges asked.
//
// Every link returned must lie inside the text and inside or across the
// range asked, end after it starts, and be marked exactly when a marked
// range starts where it does; a fault ends the process.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "linkfakes.h"
#include "ureapputil/text/linkprovider.h"

namespace linkfuzzing {

inline void Check(bool condition) {
  if (!condition) std::abort();
}

inline int32_t Value(const uint8_t* data, std::size_t size, std::size_t& at) {
  uint32_t value = 0;
  for (int i = 0; i < 4; ++i) value = value << 8 | (at < size ? data[at++] : 0);
  // Small values most of the time, so that records meet the ranges.
  switch (value >> 30) {
    case 0:
      return static_cast<int32_t>(value % 300);
    case 1:
      return static_cast<int32_t>(value % 40) - 10;
    default:
      return static_cast<int32_t>(value);
  }
}

inline int RunLinkRecords(const uint8_t* data, std::size_t size) {
  constexpr uint32_t kTextEnd = 256;
  sgutil::TMngPointer<linkfakes::CLinkLibrary> library(new linkfakes::CLinkLibrary);
  sgutil::TMngPointer<linkfakes::CLinkRecordIndex> index(new linkfakes::CLinkRecordIndex);
  std::size_t at = 0;
  const uint8_t shape = at < size ? data[at++] : 0;
  for (int g = 0; g < linkfakes::kGroups; ++g) index->indexed[g] = (shape >> g & 1) == 0 || g == 7;
  const uint8_t records = at < size ? data[at++] % 24 : 0;
  for (uint8_t i = 0; i < records && at < size; ++i) {
    const int group = data[at++] % linkfakes::kGroups;
    const int32_t start = Value(data, size, at);
    const int32_t length = Value(data, size, at);
    const int32_t extra = at < size ? data[at++] % 3 : 1;
    index->groups[group].push_back({start, length, extra});
  }
  const std::vector<int32_t> books{1, 2};
  ureapputil::CLinkProvider provider(library, sgutil::TMngPointer<fenk::IDocument>(), 0, kTextEnd,
                                     index, books);
  std::vector<fenk::CTextLink> links;
  while (at < size) {
    const auto a = static_cast<uint32_t>(Value(data, size, at));
    const auto b = static_cast<uint32_t>(Value(data, size, at));
    // The provider appends: each query starts from an empty list.
    links.clear();
    provider.GetLinksOverlappingRange(a, b, links);
    for (const fenk::CTextLink& link : links) {
      Check(link.GetStart() < link.GetEnd());
      Check(link.GetEnd() <= kTextEnd);
      Check(link.GetStart() < b && link.GetEnd() > a);
      const auto& marks = provider.GetMarkedRanges();
      const bool marked = std::any_of(marks.begin(), marks.end(),
                                      [&](const auto& m) { return m.start == link.GetStart(); });
      Check((link.GetFlag() != 0) == marked);
    }
    if (!links.empty() && (a & 1) != 0) provider.LinkSelected(links[a % links.size()]);
    const auto& marks = provider.GetMarkedRanges();
    for (std::size_t i = 0; i < marks.size(); ++i) {
      Check(marks[i].start < marks[i].end);
      Check(i == 0 || marks[i - 1].end <= marks[i].start);
    }
  }
  return 0;
}

}  // namespace linkfuzzing
