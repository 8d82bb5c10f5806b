/*
 * Turns lists of strings into complete documents. SplitStringFile reduces its records to plain
 * entries and hands them to StringFile, which puts them into one area of a new writer.
 */
#include "fenkdocument/stringfilewriter.h"

#include "fenkdocument/areabuilders.h"
#include "fenkdocument/documentwriter.h"

namespace fenkdocument {

namespace {

constexpr uint32_t kStringDataArea = 26;

}  // namespace

std::string StringFile(const std::vector<std::optional<std::u16string>>& entries) {
  return CDocumentWriter().SetArea(kStringDataArea, StringData(entries)).Build();
}

std::string SplitStringFile(const std::u16string& separator,
                            const std::vector<std::vector<std::u16string>>& records) {
  std::vector<std::optional<std::u16string>> entries{separator};
  for (const std::vector<std::u16string>& fields : records) {
    std::u16string entry;
    for (std::size_t i = 0; i < fields.size(); ++i) {
      // The separator goes between fields only: a and b with a comma give "a,b". A record without
      // fields becomes an empty string, not a missing entry.
      if (i > 0) entry += separator;
      entry += fields[i];
    }
    entries.emplace_back(std::move(entry));
  }
  return StringFile(entries);
}

}  // namespace fenkdocument
