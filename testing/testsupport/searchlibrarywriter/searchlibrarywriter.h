#pragma once
// WriteSearchLibrary: the files of a library whose index is a corpus of
// the mini index. "Main.lidx" holds the corpus's word list with the
// occurrence lists, the character set, the character lengths and the
// composite word flags; "main.LIB" holds a card per entry and the groups;
// each entry's publication file, named by its symbol, holds the corpus's
// documents of that publication: as text, a paragraph per corpus paragraph
// of its words with a blank between two and the paragraph end code last;
// as index segment, a division per section and the word count of each
// sentence, a word a token. The corpus's words must be FENK codes of a
// single token each.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "librarywriter/libraryinformationwriter.h"

namespace fenk {
class IStringCompare;
}

namespace miniindex {
class CMiniIndex;
}

namespace searchlibrarywriter {

// The card of an entry; entry k holds the corpus's publication k.
struct SEntry {
  std::u16string title;
  std::u16string symbol;
  uint16_t year = 0;
  std::vector<std::u16string> categories;
};

// Stores a file of the library folder.
using FPut = std::function<void(const std::string& name, const std::string& bytes)>;

// The corpus's words are sorted with the collation; every file is in
// language 0.
void WriteSearchLibrary(miniindex::CMiniIndex& corpus, const std::vector<SEntry>& entries,
                        const std::vector<librarywriter::SGroup>& groups,
                        fenk::IStringCompare& collation, const FPut& put);

// A document's text as the library holds it.
std::u16string DocumentText(miniindex::CMiniIndex& corpus, uint32_t publication, uint32_t document);

}  // namespace searchlibrarywriter
