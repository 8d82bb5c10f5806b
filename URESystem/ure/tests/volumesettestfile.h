#pragma once
// Volume-set files of the tests and their volumes: a catalogue record and a titles index that
// gives the volumes' document counts, a table of contents of runs and the
// set's keywords.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "librarywriter/publicationwriter.h"
#include "librarywriter/titlesindexwriter.h"
#include "publicationtestfile.h"

namespace uretest {

struct SVolumeSetContents {
  std::u16string title = u"Collected Works";
  std::u16string shortTitle = u"Works";
  std::u16string symbol = u"CW";
  std::vector<std::u16string> volumeNames;
  std::vector<uint32_t> volumeCounts;
  // Level 2's runs: the set's documents of each entry, in entry order.
  std::vector<std::vector<uint32_t>> runs;
  // Per keyword of the set, its entries and the (volume, keyword) it shows.
  struct SKeyword {
    std::vector<uint32_t> entries;
    std::vector<std::pair<uint32_t, uint32_t>> places;
  };
  std::vector<SKeyword> keywords;
};

// A volume whose documents carry the titles given and whose keyword index
// holds the keywords given (each leading to entry 0); with a
// table-of-contents format text when one is given.
inline std::string VolumeFile(const std::vector<std::u16string>& titles,
                              const std::vector<std::u16string>& keywords,
                              const std::u16string& format = u"") {
  librarywriter::CTitlesIndexWriter index;
  const uint32_t plain = index.AddProgram(std::string("\x00", 1));
  for (const std::u16string& title : titles) index.AddDocument(plain, {index.AddText(title)});
  std::vector<uint32_t> texts;
  for (const std::u16string& keyword : keywords) {
    texts.push_back(index.AddText(keyword));
    index.AddListB({0});
  }
  index.SetItemTexts(texts);
  librarywriter::CPublicationWriter writer;
  writer.SetLanguage(0);
  for (size_t i = 0; i < titles.size(); ++i) writer.AddDocument("d", TextBytes(2));
  librarywriter::CTitleInfoRecordWriter record;
  record.String(197, u"V").Word(69, 0);
  if (!format.empty()) record.String(204, format);
  writer.SetChunk(0, record.Build());
  writer.SetChunk(1, index.Build());
  return writer.Build();
}

inline std::string VolumeSetFile(const SVolumeSetContents& contents) {
  librarywriter::CTitleInfoRecordWriter record;
  record.String(197, contents.title).String(198, contents.shortTitle).String(200, contents.symbol);
  for (const std::u16string& name : contents.volumeNames) record.String(204, name);
  record.Word(69, 0).Word(66, 1990);

  librarywriter::CTitlesIndexWriter titles;
  titles.SetVolumes(contents.volumeCounts);
  uint32_t documents = 0;
  for (const uint32_t count : contents.volumeCounts) documents += count;
  // Mode 1 and mode 2 lead a document to the entry of the run that holds it.
  librarywriter::CTitlesIndexWriter::KindSequences level;
  std::vector<uint32_t> entryOf(documents, 0);
  uint32_t total = 0;
  for (uint32_t entry = 0; entry < contents.runs.size(); ++entry) {
    for (const uint32_t d : contents.runs[entry]) {
      level[2].push_back(d);
      if (d < documents) entryOf[d] = entry + 1;
    }
    total += static_cast<uint32_t>(contents.runs[entry].size());
    level[4].push_back(total);
  }
  level[3] = entryOf;
  level[5] = entryOf;
  titles.AddKindRecord(2, 0, level);
  std::vector<uint32_t> texts;
  for (const auto& keyword : contents.keywords) {
    titles.AddListB(keyword.entries);
    titles.AddEntryLocations(keyword.places);
    texts.push_back(titles.AddText(u"k"));
  }
  titles.SetItemTexts(texts);

  librarywriter::CVolumeSetWriter writer;
  writer.SetChunk(0, record.Build());
  writer.SetChunk(1, titles.Build());
  return writer.Build();
}

}  // namespace uretest
