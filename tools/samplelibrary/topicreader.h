#pragma once
// CTopicReader: a topical reference work as the module exporter writes its
// raw text: per topic a key line "$$$TOPIC", then the entry's markup
// (<entryFree> holding <def>, line breaks <lb/> before each subentry,
// <list> of <item>s, <ref>s of Bible citations and cross references).

#include <cstdint>
#include <istream>
#include <string>

#include "samplelibrary/internal/exportedentries.h"
#include "samplelibrary/referencesource.h"

namespace samplelibrary {

// Each topic is a document titled and keyed by its topic. Its paragraphs:
// the topic as heading, then the text before the first line break, each
// subentry (from one line break to the next) and each list item; the
// arrow that marks a subentry is dropped, as the paragraph shows it.
// Headings of the module ("$$$[ ... ]") are skipped. An empty key, a tag
// left open or an entity that names no character throws std::runtime_error
// naming the key's line.
class CTopicReader final : public IReferenceSource {
 public:
  explicit CTopicReader(std::istream& in) : m_entries(in) {}
  bool Next(SReferenceDocument& document) override;

 private:
  internal::CExportedEntries m_entries;
};

}  // namespace samplelibrary
