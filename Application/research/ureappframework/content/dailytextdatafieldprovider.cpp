/*
 * Writes the page of one day's texts into a composite document as the builder asks for its fields,
 * and formats the dates for its title. The page field drives the rest: caption, navigation line,
 * then the dated texts one by one, each found through its publication's index and checked before
 * it is written. While writing, the provider records the link ranges and separator positions as
 * offsets in the composite text, so its getters have these results only after the page field has
 * been provided. A text that can't be read is left out and the others still appear.
 */
#include "ureappframework/content/dailytextdatafieldprovider.h"

#include <algorithm>
#include <map>

#include "appframework/widgets/locale.h"
#include "appframework/widgets/resourcebundle.h"
#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbase/document/document.h"
#include "fenkbase/strings/fenkstring.h"
#include "fenkbase/strings/fenkstringcharacters.h"
#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkboimp/languages/dateinfo.h"
#include "fenkboimp/languages/ilanguage.h"
#include "fenkboimp/languages/ilanguagesinfo.h"
#include "fenkboimp/languages/languageutilities.h"
#include "fenkboimp/scripts/iscript.h"
#include "fenkboimp/scripts/iscriptsinfo.h"
#include "platform/system/longdate.h"
#include "sgutil/core/exception.h"
#include "ure/library/ilibrarian.h"
#include "ure/publication/ipublication.h"
#include "ure/references/documenttextreference.h"
#include "ure/search/idocumentindex.h"
#include "ureappframework/browser/iresearchbrowsercontentprovider.h"
#include "ureappframework/browser/researcheditorinputs.h"
#include "ureapputil/citations/publicationcitationformatter.h"

namespace ureappframework {

namespace daily_text {

constexpr char16_t kParagraphEnd = 0xFB68;
constexpr char16_t kLastParagraphEnd = 0xFB6A;
constexpr char16_t kNavigationStyle = 0xFAAD;
constexpr char16_t kHeadingStyle = 0xFA9E;
constexpr char16_t kLeftToRightMark = 0xCA2F;
constexpr char16_t kLeftArrow = 0x02A5;
constexpr char16_t kRightArrow = 0x02A8;
// A number in the library's own language numbering; GetLanguageWindowsLangID turns such numbers
// into Windows ids, so the two kinds must not be compared directly.
constexpr uint16_t kArabic = 14;
constexpr char16_t kFrameworkBundle[] = u"sg.ui.UREAppFrameworkPlugin.ResourceBundle";

fenk::CFENKString Codes(std::initializer_list<char16_t> codes) { return fenk::CFENKString(codes); }

// Tells which codes ProvideDataField strips from a field name before comparing it. Both ranges
// include their end values. A marker left in the name would keep it from matching either known
// field.
bool IsAttributeMarker(char16_t code) {
  return code == 0xFB53 || code == 0xFB55 || code == 0xFB56 || (code >= 0xFBD2 && code <= 0xFBDA) ||
         (code >= 0xFC40 && code <= 0xFC4F);
}

void ReplaceAll(std::u16string& text, const std::u16string& what, const std::u16string& with) {
  // An empty search text is found at every position, so the loop would never end without this
  // return.
  if (what.empty()) return;
  // The search resumes behind the inserted text, so a replacement that itself contains the
  // placeholder is not replaced again.
  for (size_t at = text.find(what); at != std::u16string::npos;
       at = text.find(what, at + with.size())) {
    text.replace(at, what.size(), with);
  }
}

// Goes from the language to its script and asks that for the direction. An unknown language, a
// missing script or an exception counts as left to right, so a heading can still be written.
bool IsRightToLeftLanguage(uint16_t language) {
  try {
    const auto languageObject =
        fenk::CFENKSystemObjectsProvider::GetLanguagesInfo()->GetLanguage(language);
    if (languageObject == nullptr) return false;
    const auto script =
        fenk::CFENKSystemObjectsProvider::GetScriptsInfo()->GetScript(languageObject->GetScript());
    return script != nullptr && script->IsRightToLeft();
  } catch (const sgutil::CException&) {
    return false;
  }
}

// Digits 0 to 9 moved to the Arabic-Indic block.
std::u16string ArabicIndicDigits(std::u16string text) {
  for (char16_t& c : text) {
    // The offset 0x0630 takes '0' (0x0030) to 0x0660 and '9' (0x0039) to 0x0669; other characters
    // stay as they are.
    if (c >= u'0' && c <= u'9') c = static_cast<char16_t>(c + 0x0630);
  }
  return text;
}

}  // namespace daily_text

CDailyTextDataFieldProvider::CDailyTextDataFieldProvider(
    const sgutil::TMngPointer<ure::ILibrary>& library,
    std::vector<ure::CDocumentDatedTextReference> texts, fenk::CFENKString caption,
    std::u16string bundleId)
    : m_library(library),
      m_texts(std::move(texts)),
      m_caption(std::move(caption)),
      m_bundleId(std::move(bundleId)) {}

// Built on the first call and kept until the program ends, so callers may hold the reference. The
// name has no attribute markers, which is why ProvideDataField strips them before it compares.
const fenk::CFENKString& CDailyTextDataFieldProvider::DateFieldName() {
  static const fenk::CFENKString name{0x0803, 0x081A, 0x082D, 0x081E};
  return name;
}

const fenk::CFENKString& CDailyTextDataFieldProvider::PageFieldName() {
  static const fenk::CFENKString name{0x080F, 0x081A, 0x0820, 0x081E};
  return name;
}

std::u16string CDailyTextDataFieldProvider::BundleText(const std::u16string& key) const {
  // The framework's own bundle is made on first use.
  if (m_bundleId == daily_text::kFrameworkBundle) return FrameworkBundleText(key);
  auto bundle = appframework::ext::CResourceBundle::GetBundle(m_bundleId);
  // A missing bundle gives an empty text instead of an error. For the navigation format that means
  // a line without links.
  return bundle != nullptr ? bundle->GetString(key) : std::u16string();
}

// Compares the field's name without its text attributes, but carries attributes found on the date
// field's name over to the caption. A name that is neither the date nor the page field writes
// nothing.
void CDailyTextDataFieldProvider::ProvideDataField(const fenk::CFENKString& fieldName,
                                                   CCompositeIndexedDocumentBuilder& builder) {
  const uint16_t language = builder.GetLanguage();
  fenk::CFENKString name = fieldName;
  fenk::TextAttributeStates states;
  states.length = static_cast<uint32_t>(name.size());
  bool attributed = false;
  if (!name.empty()) {
    name.GetTextAttributes(0, static_cast<uint32_t>(name.size()), states.attributeFB53, states.bold,
                           states.italic, states.underline, states.doubleUnderline,
                           states.strikeThrough, states.subscript, states.superscript);
    attributed = states.attributeFB53 != 0 || states.bold != 0 || states.italic != 0 ||
                 states.underline != 0 || states.doubleUnderline != 0 ||
                 states.strikeThrough != 0 || states.subscript != 0 || states.superscript != 0;
    if (attributed) {
      // The attributes are read before this step, since erasing the markers loses them. A name of
      // one marker and four letters shrinks to the four letters and can then match.
      name.erase(std::remove_if(name.begin(), name.end(), daily_text::IsAttributeMarker),
                 name.end());
    }
  }
  if (name == DateFieldName()) {
    if (attributed) {
      states.start = 0;
      // The states were measured over the field name; start and length must now span the whole
      // caption. The change is made on m_caption itself, so a page field provided later starts
      // from the attributed caption.
      states.length = static_cast<uint32_t>(m_caption.size());
      m_caption.SetTextAttributes(states);
    }
    builder.AppendText(language, m_caption);
  } else if (name == PageFieldName()) {
    WritePage(builder, language);
  }
}

// Writes title, navigation line and texts in this order. The order matters because link ranges and
// separators are taken from the builder's current text end. A day without texts gets the bundle's
// notice in place of them.
void CDailyTextDataFieldProvider::WritePage(CCompositeIndexedDocumentBuilder& builder,
                                            uint16_t language) {
  using namespace daily_text;
  m_caption = ApplyTitleAttributes(m_caption);
  builder.AppendText(language, Codes({0xFB41, 0xFAAC}) + m_caption + Codes({kParagraphEnd}));
  WriteNavigationLine(builder, language);
  if (m_texts.empty()) {
    builder.AppendText(language, fenk::UnicodeToFENK(BundleText(u"NODAILYTEXT"), language, 1) +
                                     Codes({kParagraphEnd}));
    return;
  }
  // Shared by all WriteText calls of this page, so that neighbouring texts of the same document
  // get one heading. With ids 5, 5, 8 the first and third text have one; with 5, 8, 5 all three
  // do.
  int32_t lastId = -1;
  for (const ure::CDocumentDatedTextReference& reference : m_texts) {
    WriteText(builder, language, reference, lastId);
  }
}

void CDailyTextDataFieldProvider::WriteNavigationLine(CCompositeIndexedDocumentBuilder& builder,
                                                      uint16_t language) {
  // Ties a placeholder found in the format to its label and to its slot in m_ranges. The slot
  // follows the link kind, whatever place the format gives the link on the line.
  struct SEntry {
    size_t placeholderLength;
    const char16_t* key;
    SRange* range;
  };
  const std::u16string format = BundleText(u"DATENAV_FORMAT");
  const struct {
    const char16_t* placeholder;
    const char16_t* key;
  } placeholders[5] = {{u"%PW", u"DATENAV_PREVWEEK"},
                       {u"%PD", u"DATENAV_PREVDAY"},
                       {u"%T", u"DATENAV_TODAY"},
                       {u"%ND", u"DATENAV_NEXTDAY"},
                       {u"%NW", u"DATENAV_NEXTWEEK"}};
  // Keyed by the position in the format, so walking the map writes the links in the format's
  // order, not in the order of the table above. Only the first occurrence of a placeholder is
  // entered; one that is absent leaves its range untouched.
  std::map<size_t, SEntry> entries;
  for (size_t i = 0; i < 5; ++i) {
    const std::u16string placeholder = placeholders[i].placeholder;
    const size_t at = format.find(placeholder);
    if (at != std::u16string::npos) {
      entries.emplace(at, SEntry{placeholder.size(), placeholders[i].key, &m_ranges[i]});
    }
  }
  bool first = true;
  for (auto it = entries.begin(); it != entries.end(); ++it) {
    // Taken before the style code is appended, so the range of the first link on the line begins
    // at that code.
    const uint32_t start = builder.GetTextEnd();
    if (first) builder.AppendText(language, daily_text::Codes({daily_text::kNavigationStyle}));
    first = false;
    builder.AppendText(language, FormatNavigationText(BundleText(it->second.key), language));
    *it->second.range = SRange(start, builder.GetTextEnd());
    const auto next = std::next(it);
    // Only format text between two placeholders is written; text before the first or after the
    // last is dropped. In "%PW | %PD" the first placeholder is at 0 with length 3, so the gap runs
    // from 3 to 6 and gives " | ".
    const size_t gapStart = it->first + it->second.placeholderLength;
    if (next != entries.end() && next->first > gapStart) {
      builder.AppendText(
          language,
          fenk::WStringToFENK(format.substr(gapStart, next->first - gapStart), language, 1));
    }
  }
  builder.AppendText(language, daily_text::Codes({daily_text::kParagraphEnd}));
}

// Works in two stages: first everything that may fail on the source (publication, document, index,
// range) is fetched and checked, then the text is written. An early return therefore leaves the
// page and lastId unchanged.
void CDailyTextDataFieldProvider::WriteText(CCompositeIndexedDocumentBuilder& builder,
                                            uint16_t language,
                                            const ure::CDocumentDatedTextReference& reference,
                                            int32_t& lastId) {
  using namespace daily_text;
  // The numbers are cast to unsigned below, where a negative one would turn into a huge index.
  if (m_library == nullptr || reference.GetPublication() < 0 || reference.GetDocument() < 0) return;
  sgutil::TMngPointer<ure::IPublication> publication;
  sgutil::TMngPointer<fenk::IDocument> document;
  sgutil::TMngPointer<ure::IDocumentIndex> index;
  try {
    const auto entry = static_cast<uint32_t>(reference.GetPublication());
    const auto number = static_cast<uint32_t>(reference.GetDocument());
    if (!m_library->IsEntryAvailable(entry)) return;
    m_library->GetPublication(publication, entry);
    if (publication == nullptr) return;
    document = publication->GetDocument(number);
    // Without an index the text can't be located, so a document that has none is skipped by the
    // null check below.
    if (publication->HasDocumentIndex(number)) index = publication->GetDocumentIndex(number);
  } catch (const sgutil::CException&) {
    return;
  }
  if (document == nullptr || index == nullptr) return;

  // The range, its last code and the document id come from the index and
  // the document, which may be damaged: such a text is left out before
  // anything of it is written, and the day's other texts still show.
  int32_t start = 0;
  int32_t length = 0;
  bool odd = false;
  bool trailing = false;
  int32_t id = -1;
  try {
    if (!FindDatedTextRange(*index, reference, start, length)) return;
    // The index's range is held to the document's text and to whole codes.
    const int64_t textLength = document->GetTextLength();
    // Offsets and lengths count bytes, and a code takes two, so the start is rounded down to an
    // even offset. With a text length of 30, start 7 becomes 6; a negative start becomes 0.
    const int64_t from = std::clamp<int64_t>(start, 0, textLength) & ~int64_t{1};
    const int64_t count = std::clamp<int64_t>(length, 0, textLength - from);
    start = static_cast<int32_t>(from);
    length = static_cast<int32_t>(count & ~int64_t{1});
    // The copy limit is measured on the range as the index gives it.
    odd = (count & 1) != 0;
    if (length >= 2) {
      char16_t last = 0;
      // Looks at the last code of the range to decide how the text is closed. A range ending in
      // kLastParagraphEnd loses that code, so length 40 becomes 38, and two ordinary paragraph
      // ends follow later. One ending in kParagraphEnd stays as it is, and one with any other
      // ending is kept whole and gets the two paragraph ends.
      if (document->ReadText(&last, 1, static_cast<uint32_t>(start + length - 2)) == 1) {
        if (last == kLastParagraphEnd) {
          length -= 2;
          trailing = true;
        } else if (last != kParagraphEnd) {
          trailing = true;
        }
      }
    }
    // From here on -1 means that the document has no id. Its text is then copied as plain text,
    // without heading, separator or link to the source.
    if (!index->GetDocumentID(id)) id = -1;
  } catch (const sgutil::CException&) {
    return;
  }

  if (id == -1) {
    // ReadText counts codes while length counts bytes, hence the half. The string is cut
    // afterwards to what was really read, so a short read leaves no zero codes on the page.
    fenk::CFENKString text(static_cast<size_t>(length / 2), u'\0');
    try {
      const uint32_t read = document->ReadText(text.data(), static_cast<uint32_t>(text.size()),
                                               static_cast<uint32_t>(start));
      text.resize(std::min<size_t>(read, text.size()));
    } catch (const sgutil::CException&) {
      return;
    }
    builder.AppendText(language, text);
  } else {
    const auto documentId = static_cast<uint32_t>(id);
    if (id != lastId) {
      // The builder records no segment for an empty range: the new
      // document's separator goes above its heading.
      SegmentStarted(documentId, builder.GetTextEnd(), 0);
      fenk::CFENKString heading = Codes({kHeadingStyle});
      heading.push_back(IsRightToLeftLanguage(language) ? kLeftArrow : kLeftToRightMark);
      heading.push_back(fenk::kRegularSpaceCode);
      heading += FormatHeadingCitation(*publication, reference, start, length);
      // The heading is linked to the very range shown below it, after the closing code has been
      // taken off.
      builder.AppendDocumentLinkText(language, documentId, static_cast<uint32_t>(start),
                                     static_cast<uint32_t>(start + length), heading);
      builder.AppendText(language, Codes({kParagraphEnd}));
      lastId = id;
    }
    // A range above the builder's limit is added as an external range instead of being copied; one
    // exactly at the limit is still copied.
    if (static_cast<uint32_t>(length) + (odd ? 1u : 0u) > builder.GetMaximumCopyLength()) {
      builder.AppendExternalDocumentRange(language, documentId, static_cast<uint32_t>(start),
                                          static_cast<uint32_t>(length));
    } else {
      builder.AppendDocumentRange(language, documentId, document, static_cast<uint32_t>(start),
                                  static_cast<uint32_t>(length));
    }
  }
  if (trailing) builder.AppendText(language, Codes({kParagraphEnd, kParagraphEnd}));
}

// Asks the librarian for the citation of the shown range and formats it by the publication's own
// rules. Without a librarian, citation or format information the result is empty, and the heading
// keeps just its leading codes. WriteText has already made sure that m_library is set.
fenk::CFENKString CDailyTextDataFieldProvider::FormatHeadingCitation(
    ure::IPublication& publication, const ure::CDocumentDatedTextReference& reference,
    int32_t start, int32_t length) {
  // The same list goes to the librarian and to the formatter, so the parts requested and the parts
  // formatted stay in step.
  const std::vector<uint32_t> parts{1, 3, 4, 5, 7, 8, 9, 10, 11, 2};
  try {
    ure::ILibrarian* librarian = m_library->GetLibrarian();
    if (librarian == nullptr) return {};
    ure::CPublicationCitationInfo info;
    const std::vector<ure::CDocumentTextReference> references{
        ure::CDocumentTextReference(reference.GetDocument(), reference.GetPublication(),
                                    reference.GetCollection(), start, length)};
    if (!librarian->MakeCitation(std::vector<int>(parts.begin(), parts.end()), references, info,
                                 nullptr)) {
      return {};
    }
    const auto formatInfo = publication.GetReferenceFormatInfo();
    if (formatInfo == nullptr) return {};
    ureapputil::CPublicationCitationFormatter formatter(
        parts, ureapputil::CDocumentDescriptionFormat(0, 1, 0, 1, 0, 0));
    fenk::CFENKString text;
    formatter.Format(text, info, *formatInfo);
    return text;
  } catch (const sgutil::CException&) {
    // A heading without its citation still separates the documents.
    return {};
  }
}

void CDailyTextDataFieldProvider::SegmentStarted(uint32_t documentId, uint32_t compositeStart,
                                                 uint32_t) {
  // Repeated calls for the current document add nothing. The position WriteText reports ahead of
  // the heading is thus the one kept, even if the same document is reported again for its text.
  if (static_cast<int32_t>(documentId) == m_lastDocumentId) return;
  m_lastDocumentId = static_cast<int32_t>(documentId);
  m_separators.push_back(compositeStart);
}

// Hands out the ranges in the order of link kinds 100 to 104, which is also the order of the
// placeholder table in WriteNavigationLine.
void CDailyTextDataFieldProvider::GetLinkRanges(SRange& previousWeek, SRange& previousDay,
                                                SRange& today, SRange& nextDay,
                                                SRange& nextWeek) const {
  previousWeek = m_ranges[0];
  previousDay = m_ranges[1];
  today = m_ranges[2];
  nextDay = m_ranges[3];
  nextWeek = m_ranges[4];
}

void CDailyTextDataFieldProvider::GetSeparatorPositions(std::vector<uint32_t>& positions) const {
  // Appends to the caller's list without clearing it, so a list that is used again must be emptied
  // first.
  positions.insert(positions.end(), m_separators.begin(), m_separators.end());
}

fenk::CFENKString CDailyTextDataFieldProvider::FormatNavigationText(const std::u16string& text,
                                                                    uint16_t language) {
  using daily_text::kLeftArrow;
  using daily_text::kRightArrow;
  // The label is converted before the arrows go in, because the arrows are already FENK codes. The
  // placeholders must be converted the same way, or they would not be found in the converted
  // label.
  std::u16string result = fenk::WStringToFENK(text, language, 1);
  // The longer placeholders go first: "%AL" is a part of "%AAL".
  daily_text::ReplaceAll(result, fenk::WStringToFENK(u"%AAL", language, 1),
                         std::u16string{kLeftArrow, kLeftArrow});
  daily_text::ReplaceAll(result, fenk::WStringToFENK(u"%AAR", language, 1),
                         std::u16string{kRightArrow, kRightArrow});
  daily_text::ReplaceAll(result, fenk::WStringToFENK(u"%AL", language, 1),
                         std::u16string{kLeftArrow});
  daily_text::ReplaceAll(result, fenk::WStringToFENK(u"%AR", language, 1),
                         std::u16string{kRightArrow});
  return fenk::CFENKString(result);
}

// Searches the index's dated texts in order for the one whose start equals the reference's
// locator; the first match wins. With texts (100, 40) and (140, 60), locator 140 gives start 140
// and length 60. On false, start and length are left as they were. The range is not checked
// against the document, so the caller must do that.
bool FindDatedTextRange(ure::IDocumentIndex& index,
                        const ure::CDocumentDatedTextReference& reference, int32_t& start,
                        int32_t& length) {
  if (!index.HasDatedTexts()) return false;
  const uint32_t count = index.GetDatedTextCount();
  for (uint32_t i = 0; i < count; ++i) {
    const ure::IDocumentIndex::CDatedTextInfo text = index.GetDatedText(i);
    if (text.GetLongValue(0) == reference.GetLocator()) {
      start = text.GetLongValue(0);
      length = text.GetLongValue(1);
      return true;
    }
  }
  return false;
}

std::u16string GetDateStringInLongFormat(uint16_t language, const std::tm& date) {
  const auto user = static_cast<uint16_t>(appframework::ext::CLocale::GetDefault()->GetLCID());
  const int own = fenk::GetLanguageWindowsLangID(language);
  uint16_t id = 0;
  // The low ten bits of a Windows language id are the primary language. A user with 0x0C07 and a
  // library language of 0x0407 share 0x007, so the date follows the user's regional format instead
  // of the language's default one.
  if ((user & 0x3FF) == (static_cast<uint16_t>(own) & 0x3FF)) {
    id = user;
  } else if (language == daily_text::kArabic) {
    id = 0x3001;
  } else {
    id = static_cast<uint16_t>(own);
  }
  std::u16string name = appframework::ext::CLocale::LookupName(id);
  if (name.empty()) {
    // A primary language id alone names the language's first locale.
    appframework::ext::CLocale::ForEachName([&](uint16_t lcid, const std::u16string& entry) {
      // Only an id without region bits can match here: 0x0007 finds the first locale such as
      // 0x0407, while 0x0407 itself equals no masked value. If nothing matches, the name stays
      // empty.
      if (name.empty() && (lcid & 0x3FF) == id && id != 0) name = entry;
    });
  }
  std::u16string text =
      platform::FormatLongDate(name, date.tm_year + 1900, date.tm_mon + 1, date.tm_mday);
  if (language == daily_text::kArabic) text = daily_text::ArabicIndicDigits(std::move(text));
  return text;
}

namespace daily_text {

// The title's date stands inside the interface's words ("Text für ..."):
// it takes the interface's language when that is not the library's.
std::u16string TitleDate(uint16_t language, const std::tm& date) {
  const auto locale = appframework::ext::CLocale::GetDefault();
  const uint16_t user = locale.Get() != nullptr ? static_cast<uint16_t>(locale->GetLCID()) : 0;
  const int own = fenk::GetLanguageWindowsLangID(language);
  // Without a user locale, or when both languages agree, the ordinary long format is used,
  // including its handling of Arabic digits.
  if (user == 0 || (user & 0x3FF) == (static_cast<uint16_t>(own) & 0x3FF)) {
    return GetDateStringInLongFormat(language, date);
  }
  const std::u16string name = appframework::ext::CLocale::LookupName(user);
  if (name.empty()) return GetDateStringInLongFormat(language, date);
  return platform::FormatLongDate(name, date.tm_year + 1900, date.tm_mon + 1, date.tm_mday);
}

}  // namespace daily_text

// Builds the title in two layers: first the date, from the bundle's date format or else as a long
// date, then the bundle's title text around it. If the title text is empty or has no "%D", the
// date alone is returned.
std::u16string FormatDailyTextTitle(uint16_t language, const std::tm& date) {
  std::u16string text;
  const std::u16string format = FrameworkBundleText(u"DAILYTEXT_FENK_DATE_FORMAT");
  if (!format.empty()) {
    try {
      fenk::CDateInfo info(language);
      fenk::CFENKString weekday;
      fenk::CFENKString month;
      info.GetWeekdayName(date.tm_wday, weekday);
      info.GetMonthName(date.tm_mon + 1, 0, month);
      // Set only after both name lookups have succeeded, so a failing lookup leaves the text empty
      // and leads to the long date below.
      text = format;
      // "%DAYOFWEEK" before "%DAY", which is a part of it.
      daily_text::ReplaceAll(text, u"%DAYOFWEEK", fenk::FENKToUnicode(weekday, language, 1));
      daily_text::ReplaceAll(text, u"%MONTH", fenk::FENKToUnicode(month, language, 1));
      daily_text::ReplaceAll(
          text, u"%DAY",
          fenk::FENKToUnicode(fenk::LongToFENKString(date.tm_mday, language, 10), language, 1));
      daily_text::ReplaceAll(
          text, u"%YEAR",
          fenk::FENKToUnicode(fenk::LongToFENKString(date.tm_year + 1900, language, 10), language,
                              1));
    } catch (const sgutil::CException&) {
      // A conversion may fail with some placeholders already replaced; a half-filled text would
      // pass the emptiness check below and reach the title.
      text.clear();
    }
  }
  if (text.empty()) text = daily_text::TitleDate(language, date);
  std::u16string title = FrameworkBundleText(u"DAILYTEXT_TITLE");
  if (title.find(u"%D") == std::u16string::npos) return text;
  daily_text::ReplaceAll(title, u"%D", text);
  return title;
}

}  // namespace ureappframework
