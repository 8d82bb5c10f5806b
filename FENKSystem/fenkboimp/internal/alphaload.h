#pragma once
// alphaload: the reader of a language's "ALPHABET" document, the sort order
// of the language written as text. Sections of the text are found by their
// headings, which are the string entries of the system document "ALPHASOR";
// the reader turns each section into a plain list for the letter tables.
//
// Lives only while a collation is built. Text that breaks a section's rules
// yields shorter or empty lists, never an error.

#include <cstdint>
#include <string>
#include <vector>

#include "fenkboimp/text/stringcompare.h"

namespace fenk {

class IDocumentStringData;
class ILanguage;
class IScript;
class IScriptsInfo;

class CStringCompare::alphaload {
 public:
  // What the document defines; an absent section leaves its lists empty.
  struct SLists {
    // Section 5: the items of the complex letter lines (0xFB61, codes, tag)
    // and a closing 0xFB61.
    std::u16string letters;
    // Per code of the language's script, by ordinal: the line where the code
    // stands alone as a letter (0xFFFF never, 0xFFFE in several places) and
    // its place in the first reading of the letter lines.
    std::vector<uint16_t> firstLine;
    std::vector<uint16_t> position;
    uint32_t splitThreshold = 0;
    // Sections 1 and 2: one line each, section 1's first.
    std::u16string equivalentX;
    std::vector<uint16_t> equivalentCounts;
    std::vector<uint16_t> equivalentOffsets;
    std::u16string equivalentPool;
    uint16_t section1Lines = 0;
    uint16_t equivalenceLines = 0;
    // Section 6.
    std::u16string expansionX;
    std::vector<uint16_t> expansionCounts;
    std::vector<uint32_t> expansionOffsets;
    std::u16string expansionPool;
    uint16_t expansionLines = 0;
    // Sections 3, 4 and 7 as item lists; section 8 as plain codes.
    std::u16string components;
    uint16_t componentLines = 0;
    std::u16string patterns;
    uint16_t patternLines = 0;
    std::u16string orders;
    std::u16string skipped;
    bool section3First = false;
    // Section 10; empty when absent or of 120 codes or more.
    std::u16string dictionaryName;
  };

  // Nothing is owned; all must outlive the reader.
  alphaload(std::u16string association, std::u16string folder, std::u16string fileName,
            IScriptsInfo& scripts, IScript& script, ILanguage& language,
            IDocumentStringData& headings);
  virtual ~alphaload();

  // Opens the document through the default session and reads it. Opening
  // failures raise the data-access and document exceptions; a heading
  // entry beyond ALPHASOR's entries raises the string data's exception.
  void Load(SLists& lists);
  // Reads the codes of a document's text, as Load reads them.
  void LoadText(const std::u16string& text, SLists& lists);

  // Looks for section k's heading within `length` codes from `from`; true
  // with the position after the heading and the code that follows it, else
  // false with `from`.
  bool FindSection(uint32_t k, uint32_t from, uint32_t length, uint32_t& start);

 private:
  class CReader;

  std::u16string association_;
  std::u16string folder_;
  std::u16string fileName_;
  char16_t current_ = 0;
  IDocumentStringData& headings_;
  IScriptsInfo& scripts_;
  IScript& script_;
  ILanguage& language_;
  std::u16string text_;
};

}  // namespace fenk
