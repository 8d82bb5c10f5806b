#pragma once
// Writers of the library index sections that describe documents
// (docs/formats/indexsections.md): document information (14), document
// identifiers (10 and 16), section classes (12), document classification
// (11), titles (13) and the publication set (9). Each returns the section's
// bytes, version byte included.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "codecwriters/mtec3encoder.h"
#include "fenkbase/strings/fenkstring.h"

namespace librarywriter {

// Section 14. Fields are given as stored: value + 1, 0 for absent.
struct SDocumentInfoPublication {
  std::array<uint32_t, 10> widths{};
  uint32_t yearBase = 0;
  std::vector<std::array<uint32_t, 10>> entries;
  // Bits appended to the record after its entries.
  uint32_t padding = 0;
};
std::string DocumentInfoSection(const std::vector<SDocumentInfoPublication>& publications,
                                uint32_t version = 1);

// Sections 10 and 16 from the identifiers of the library's documents,
// ascending; a document without one is left out. A new group starts every
// groupSize identifiers.
struct SDocumentID {
  uint32_t identifier;
  uint32_t publication;
  uint32_t document;
};
struct SDocumentIDSections {
  std::string section10;
  std::string section16;
};
// documentCounts gives each publication's number of documents.
SDocumentIDSections DocumentIDSections(const std::vector<SDocumentID>& ids,
                                       const std::vector<uint32_t>& documentCounts,
                                       uint32_t groupSize = 64, uint32_t version = 1);

// Section 12. A record as its fields decode; count is the decoded count
// (the stored one plus 1 for tags 0 to 6).
struct SSectionClassRecord {
  uint32_t tag;
  uint32_t flag = 0;
  uint32_t sectionClass = 0;
  uint32_t valueWidth = 0;
  uint32_t count = 1;
  // count values of valueWidth bits when valueWidth is not 0.
  std::vector<uint32_t> values;
};
struct SSectionClassWidths {
  uint32_t flag = 1;
  uint32_t sectionClass = 8;
  uint32_t valueWidth = 5;
  uint32_t count = 16;
};
// Per document, its groups of 32 items, each a list of records.
std::string SectionClassSection(
    const std::vector<std::vector<std::vector<SSectionClassRecord>>>& documents,
    const SSectionClassWidths& widths = {}, uint32_t version = 1);

// Section 11. Per document its runs, consecutive items apart from the
// first run after every 32nd record, which may start anywhere; the writer
// picks the shortest record form of each run.
struct SClassRun {
  uint32_t first;
  uint32_t count;
  uint32_t documentClass;
};
std::string ClassificationSection(const std::vector<std::vector<SClassRun>>& documents,
                                  uint32_t version = 1);

// Section 13: per entry its groups of titles, titlesPerGroup titles in each
// group but the last, compressed with the dictionary, whose context the
// section carries. maxTitle is the longest title's length in code units.
std::string TitlesSection(const std::vector<std::vector<std::vector<std::u16string>>>& entries,
                          const codecwriters::CMtec3Dictionary& dictionary, uint32_t titlesPerGroup,
                          uint32_t maxTitle, uint32_t version = 1);

// Section 9: the strings in order.
std::string PublicationSetSection(const std::vector<fenk::CFENKString>& strings,
                                  uint32_t version = 1);

}  // namespace librarywriter
