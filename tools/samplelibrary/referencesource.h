#pragma once
// Where the sample library's reference works come from: a source hands out
// the documents of one work in order, each with its title, the keys that
// find it and its paragraphs. CTopicReader (topicreader.h) and
// CCommentaryReader (commentaryreader.h) read the module exporter's text;
// CReferenceList holds documents in memory.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace samplelibrary {

struct SReferenceParagraph {
  // UTF-8; blanks folded to single spaces, none at either end, never empty.
  std::string text;
  // The Bible verses the paragraph comments on (a commentary's section):
  // book 1 to 66, chapter, first and last verse; book 0 when none.
  uint32_t book = 0;
  uint32_t chapter = 0;
  uint32_t firstVerse = 0;
  uint32_t lastVerse = 0;

  bool operator==(const SReferenceParagraph&) const = default;
};

struct SReferenceDocument {
  // UTF-8, not empty.
  std::string title;
  // The keywords that lead to the document; the title first.
  std::vector<std::string> keys;
  // The first one is the title as the document's heading.
  std::vector<SReferenceParagraph> paragraphs;

  bool operator==(const SReferenceDocument&) const = default;
};

class IReferenceSource {
 public:
  virtual ~IReferenceSource() = default;
  // The next document; false after the last one.
  virtual bool Next(SReferenceDocument& document) = 0;
};

class CReferenceList final : public IReferenceSource {
 public:
  explicit CReferenceList(std::vector<SReferenceDocument> documents)
      : m_documents(std::move(documents)) {}
  bool Next(SReferenceDocument& document) override {
    if (m_next >= m_documents.size()) return false;
    document = m_documents[m_next++];
    return true;
  }

 private:
  std::vector<SReferenceDocument> m_documents;
  size_t m_next = 0;
};

}  // namespace samplelibrary
