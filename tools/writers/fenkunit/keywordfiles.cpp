/*
 * Produces keyword documents and parse-table files as bytes, along with the standard word lists
 * that go into them. Paragraph lists are first joined into one text, which is then either encoded
 * bare or wrapped in a document. The word lists are plain vectors in which a word's position is
 * its number, so inserting or reordering an entry renumbers those after it. The table functions
 * take such lists, standard or a test's own, and leave the file layout to the string-file writers.
 */
#include "fenkunit/keywordfiles.h"

#include <string>
#include <utility>

#include "fenkdocument/documentwriter.h"
#include "fenkdocument/stringfilewriter.h"
#include "fenkunit/systemfiles.h"

namespace fenkunit {

namespace {

// The code pages of the override files' value pairs, in value order.
constexpr const char* kValueCodePages[] = {"932",  "949",  "1250", "1252", "874",
                                           "936",  "950",  "1361", "1258", "1251",
                                           "1253", "1254", "1255", "1256", "1257"};

}  // namespace

std::u16string KeywordText(const std::vector<std::u16string>& paragraphs) {
  std::u16string text;
  // The end mark follows the last paragraph too. An empty paragraph becomes a lone mark, while an
  // empty list gives an empty text.
  for (const std::u16string& paragraph : paragraphs) text += paragraph + kParagraphEnd;
  return text;
}

std::string KeywordBytes(const std::vector<std::u16string>& paragraphs) {
  return fenkdocument::CodeBytes(KeywordText(paragraphs));
}

std::string KeywordFileOfText(const std::u16string& text) {
  return fenkdocument::CDocumentWriter().SetText(text).Build();
}

std::string KeywordFile(const std::vector<std::u16string>& paragraphs) {
  return KeywordFileOfText(KeywordText(paragraphs));
}

std::vector<std::u16string> StandardParseKeys() {
  std::vector<std::u16string> keys;
  // The position is the keyword's number, from "Language" at 0 to "Range" at 11.
  for (const char* key : {"Language", "Path", "Style file", "File name", "Section", "End",
                          "Default", "Header", "Option", "Mark", "Unmark", "Range"}) {
    keys.push_back(LatinCodes(key));
  }
  return keys;
}

std::vector<std::u16string> StandardParseValues() {
  std::vector<std::u16string> values{LatinCodes("FENK to Unicode"), LatinCodes("Unicode to FENK")};
  // The page at position i takes values 2 + 2i and 3 + 2i: "1252" is at position 3 and gets 8 and
  // 9. The 15 pages and the two Unicode entries make 32 values.
  for (const char* page : kValueCodePages) {
    values.push_back(LatinCodes(std::string("FENK to ") + page));
    values.push_back(LatinCodes(std::string(page) + " to FENK"));
  }
  return values;
}

std::vector<std::u16string> StandardResearchParseKeys() {
  // The colon ends a stand-in, so that none begins another.
  std::vector<std::u16string> keys;
  // Every position is filled first, so the list has its full length and the named keywords below
  // can be written over their own positions.
  for (std::size_t i = 0; i < kResearchParseKeyCount; ++i) {
    keys.push_back(LatinCodes("Keyword " + std::to_string(i) + ":"));
  }
  // The first number is the position in the list. It must stay below kResearchParseKeyCount,
  // because the assignment does not check it; the highest here is 168 of 169 entries. Positions
  // left out, such as 0 and 4, keep their numbered words.
  const std::pair<std::size_t, const char*> spelt[] = {
      {1, "Title"},
      {2, "Short title"},
      {3, "Symbol"},
      {5, "Year"},
      {6, "Category"},
      {18, "Document ID"},
      {19, "Document classification"},
      {20, "Include category"},
      {21, "Include publication"},
      {22, "Year range"},
      {23, "Title sort order"},
      {24, "Date sort order"},
      {25, "View title"},
      {26, "Theme title"},
      {27, "Style name"},
      {28, "Publications path"},
      {29, "Library information file"},
      {30, "Library index file"},
      {31, "Multimedia path"},
      {32, "Multimedia file"},
      {33, "Theme file"},
      {34, "Themes path"},
      {35, "View file"},
      {36, "Views path"},
      {137, "Collection title"},
      {138, "Collection symbol"},
      {152, "Tracking path"},
      {153, "Blocking path"},
      {159, "View symbol"},
      {160, "Theme symbol"},
      {161, "Link prefix"},
      {162, "Link override"},
      {168, "Kind"},
  };
  for (const auto& [index, spelling] : spelt) keys[index] = LatinCodes(spelling);
  return keys;
}

std::vector<std::u16string> StandardResearchParseValues() {
  std::vector<std::u16string> values;
  for (std::size_t i = 0; i < kResearchParseValueCount; ++i) {
    // The closing colon keeps "Value 1:" from being the beginning of "Value 10:".
    values.push_back(LatinCodes("Value " + std::to_string(i) + ":"));
  }
  return values;
}

std::vector<std::vector<std::u16string>> StandardParseOptions() {
  // Each inner list is one record, name first and value second. ParseOptionsFile passes the
  // separator for these fields to the writer.
  return {{LatinCodes("Version"), LatinCodes("1")},
          {LatinCodes("Direction"), LatinCodes("Both")},
          {LatinCodes("Strict"), LatinCodes("No")}};
}

std::string ParseTableFile(const std::vector<std::u16string>& words) {
  return fenkdocument::StringFile({words.begin(), words.end()});
}

std::string ParseOptionsFile(const std::vector<std::vector<std::u16string>>& options) {
  return fenkdocument::SplitStringFile(std::u16string(1, kParseOptionSeparator), options);
}

}  // namespace fenkunit
