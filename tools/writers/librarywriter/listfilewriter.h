#pragma once
// The research list files ("Libraries.list", "Refworks.list", "Bibles.list"
// and the publication lists) as a test unit's keyword files: paragraphs of
// a keyword spelt as the unit's standard parse-key tables spell it
// (fenkunit/keywordfiles.h), a blank 0xFB61 and the value in FENK codes.
//
// ListParagraph makes one paragraph, so that a test can write any sequence
// of keywords; the list builders write the shapes the loaders read: a
// language, then the entries in order.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace librarywriter {

enum class EListKeyword {
  kPath,
  kBaseFileName,
  kTitle,
  kShortTitle,
  kCategory,
  kSymbol,
  kYear,
  kLanguage,
  kVolumeSetStart,
  kVolumeSetEnd,
  kVolumeListStart,
  kVolumeListEnd,
  kCollectionTitle,
  kCollectionSymbol,
  kRestrictedToLibrarySymbol,
  kRestrictedToPublicationSymbol,
  kRestrictedToPublicationYear,
};

// The keyword, a blank and the value (FENK codes).
std::u16string ListParagraph(EListKeyword keyword, const std::u16string& value = u"");

// One entry of a list; texts in FENK codes, folders and file names in
// Latin letters. A year of 0 and an empty short title or category are not
// written; volumes (folder, base file name) make a volume set.
struct SListEntry {
  std::u16string path;
  std::u16string baseFileName;
  std::u16string title;
  std::u16string symbol;
  std::u16string shortTitle = u"";
  std::u16string category = u"";
  int32_t year = 0;
  std::vector<std::pair<std::u16string, std::u16string>> volumes = {};
};

// Language, then per library Path, File name, Title, Symbol.
std::vector<std::u16string> LibrariesListParagraphs(const std::u16string& languageSymbol,
                                                    const std::vector<SListEntry>& entries);
// Language, then per entry Path, File name, Title, [Short title],
// [Category], Symbol; a volume set bracketed by its start and end with its
// volume list. Years are not written.
std::vector<std::u16string> ReferenceWorksListParagraphs(const std::u16string& languageSymbol,
                                                         const std::vector<SListEntry>& entries);
// Language, then per entry Path, File name, Title, [Short title],
// [Category], Symbol, [Year]; volumes are not written.
std::vector<std::u16string> BiblesListParagraphs(const std::u16string& languageSymbol,
                                                 const std::vector<SListEntry>& entries);
// As the Bibles list, with a volume set written as the publication list
// reads one (start, the set's entry, volume list, end).
std::vector<std::u16string> PublicationListParagraphs(const std::u16string& languageSymbol,
                                                      const std::vector<SListEntry>& entries);

// The keywords of theme files and view files, by their table entries.
enum class EThemeKeyword {
  kDefault,
  kFileName,
  kDocumentId,
  kSymbol,
  kClassification,
  kThemeTitle,
  kThemeSymbol,
  kStyleName,
  kYear,
  kCategory,
};
std::u16string ThemeParagraph(EThemeKeyword keyword, const std::u16string& value = u"");

enum class EViewKeyword {
  kSection,
  kEnd,
  kIncludePublication,
  kIncludeCategory,
  kYearRange,
  kDateSortOrder,
  kTitleSortOrder,
  kYear,
  kViewTitle,
  kSectionIcon,
  kIcon,
  kDocuments,
  kEndDocuments,
  kIncludeDocumentId,
  kIncludeClassification,
  kTocGroup,
  kTocSection,
  kTocOrder,
  kIssueMonth,
  kIssueDay,
  kIssueNumber,
  kTitle,
  kExcludePublication,
  kViewSymbol,
  kDeferredResolution,
  kIgnoredFirst,
  kIgnoredSecond,
  kKind,
};
std::u16string ViewParagraph(EViewKeyword keyword, const std::u16string& value = u"");
// Value word i of the research value table, as the unit spells it.
std::u16string ParseValue(uint32_t entry);

// The paragraphs as a keyword file's bytes.
std::string ListFile(const std::vector<std::u16string>& paragraphs);

}  // namespace librarywriter
