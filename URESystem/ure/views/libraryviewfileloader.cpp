/*
 * Turns a keyword file into calls on ILibraryViewLoader. ProcessKeyword checks the place of each
 * keyword, mostly against the previous one in m_state, and usually just stores the value. An
 * element goes to the view only when a later keyword or the end of the file shows that its
 * settings are complete; Flush and the Emit methods do this and reset the fields for the next
 * element. Nothing is taken back on an exception, so calls made before it stay in effect.
 */
#include "ure/views/libraryviewfileloader.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "fenkbase/strings/fenkstringcharacters.h"
#include "fenkbase/strings/numberrange.h"
#include "ure/collections/keywordfileloader.h"
#include "ure/library/researchresources.h"
#include "ure/views/ilibraryviewloader.h"

namespace ure {

namespace {

// The keyword file loaders name their states and keywords alike: each keeps
// its own in a namespace of its own.
namespace libraryviewfileloader {

// The state names the last keyword read; the keywords without effect
// leave it.
enum EKeyword : uint32_t {
  // The values serve both as positions in the table given to Run and as the numbers in the stateIn
  // lists, so inserting or moving a keyword affects both.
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
  kKind
};

constexpr char16_t kRangeMark = 2126;

std::u16string Misplaced(const std::u16string& keyword) {
  return u"The " + keyword + u" keyword is in an invalid location in the library view file";
}

// The line number in the exception is the same for every rule, so the message has to tell them
// apart.
void Require(bool allowed, const std::u16string& message) {
  if (!allowed) throw CLibraryViewFileFormatException(message, u"libraryviewfileloader", __LINE__);
}

// Appends the numbers of each (first, last) pair: first alone for a last
// of 0, first to last for a last not below first, nothing else. The list
// as a whole stays within the bound, however many ranges add to it.
void Expand(const std::vector<std::pair<int32_t, int32_t>>& ranges,
            std::vector<uint32_t>& numbers) {
  constexpr char16_t kTooMany[] = u"A number range names too many items in the library view file";
  for (const auto& [from, to] : ranges) {
    const auto first = static_cast<uint32_t>(from);
    const auto last = static_cast<uint32_t>(to);
    // Limiting the size first keeps the unsigned subtraction from wrapping below 0.
    const size_t room =
        kMaxViewRangeNumbers - std::min<size_t>(numbers.size(), kMaxViewRangeNumbers);
    if (last == 0) {
      Require(room > 0, kTooMany);
      numbers.push_back(first);
    } else if (last >= first) {
      // last - first is one less than the count to add, hence the strict comparison: 3 to 7 adds
      // five numbers, and 4 < room asks for room of at least 5.
      Require(last - first < room, kTooMany);
      // Testing after the push ends the loop even if last is the largest uint32_t, where a
      // condition n <= last would never become false.
      for (uint32_t n = first;; ++n) {
        numbers.push_back(n);
        if (n == last) break;
      }
    }
  }
}

// Separates publication numbers from a symbol: a single character outside these codes makes the
// whole text a symbol.
bool IsNumberList(const fenk::CFENKString& text) {
  return !text.empty() && std::ranges::all_of(text, [](char16_t code) {
    return (code >= 2100 && code <= 2109) || code == 2116 || code == kRangeMark;
  });
}

// The constructor does the whole parse. Of section, category and publication at most one is
// pending, since the keyword that starts one flushes first. A document group can be open beside a
// publication, which then joins it as an issue.
class CLibraryViewFileLoader : public TKeywordFileLoader<int> {
 public:
  CLibraryViewFileLoader(sgutil::CSession* session, sgutil::TIRStream<char>& document,
                         ILibraryViewLoader& view)
      : TKeywordFileLoader(session, u"", 1), m_view(view) {
    // Collects the value words in the order the handlers index them: 0 for the sort orders, 1 to 3
    // for TOC group, 4 and 5 for TOC order, 6 and 7 for deferred resolution, 8 to 12 for kind.
    const std::vector<fenk::CFENKString>& values = LoadParseValues();
    for (const uint32_t entry : {0u, 27u, 28u, 29u, 30u, 31u, 47u, 48u, 49u, 50u, 51u, 52u, 53u}) {
      m_values.push_back(values.at(entry));
    }
    // Run comes last in the constructor because ProcessKeyword needs m_view and m_values ready.
    // The pairs stand in the order of EKeyword.
    Run(document, {{false, 4},  {false, 5},  {true, 21},  {true, 20},  {true, 22},  {true, 24},
                   {true, 23},  {true, 5},   {true, 25},  {true, 127}, {true, 128}, {true, 129},
                   {true, 130}, {true, 131}, {true, 132}, {true, 133}, {true, 134}, {true, 135},
                   {true, 141}, {true, 142}, {true, 143}, {true, 1},   {true, 157}, {true, 159},
                   {true, 158}, {true, 166}, {true, 167}, {true, 168}});
  }

  bool ProcessKeyword(uint32_t keywordNumber, int32_t, const fenk::CFENKString&,
                      const fenk::CFENKString& value) override {
    // The last keyword that had an effect. Each stateIn list holds the EKeyword values that may
    // come directly before the keyword at hand.
    const int state = m_state;
    const auto stateIn = [state](std::initializer_list<int> states) {
      return std::ranges::find(states, state) != states.end();
    };
    switch (keywordNumber) {
      case kSection:
        // The new section is only noted here, because its icon and kind come in later keywords;
        // the next Flush passes it to the view.
        Flush(true);
        m_sectionPending = true;
        m_sectionTitle = value;
        ++m_depth;
        break;
      case kEnd:
        // End directly after Section is refused. With a Kind in between, Flush adds the section
        // and EndSection closes it at once.
        Require(state != 0 && m_depth > 0, Misplaced(u"End"));
        Flush(true);
        m_view.EndSection();
        --m_depth;
        break;
      case kIncludePublication:
        // Passing false keeps an open document group, so that this publication can become its
        // issue.
        Flush(false);
        m_publicationPending = true;
        m_publication = value;
        break;
      case kIncludeCategory:
        Flush(true);
        m_categoryPending = true;
        m_category = value;
        break;
      case kYearRange: {
        // Allowed right after a category, a classification or an excluded publication. A single
        // year sets both bounds and so selects just that year.
        Require(stateIn({3, 14, 22}), Misplaced(u"Year range"));
        const size_t mark = value.find(kRangeMark);
        if (mark == fenk::CFENKString::npos) {
          m_firstYear = m_lastYear = Number(value);
        } else {
          m_firstYear = Number(value.substr(0, mark));
          m_lastYear = Number(value.substr(mark + 1));
        }
        break;
      }
      case kDateSortOrder:
        Require(stateIn({3, 4, 6, 10, 13, 14, 22}), Misplaced(u"Date sort order"));
        // Codes 1 and 2 sort by date, 3 and 4 by title. The word in m_values[0] picks the first of
        // each pair, any other value the second.
        PlaceSort(value == m_values[0] ? 1 : 2);
        break;
      case kTitleSortOrder:
        Require(stateIn({3, 4, 5, 10, 13, 14, 22}), Misplaced(u"Title sort order"));
        PlaceSort(value == m_values[0] ? 3 : 4);
        break;
      case kYear:
        Require(state == 2, Misplaced(u"Year"));
        m_year = Number(value);
        break;
      case kViewTitle:
        m_view.SetTitle(value);
        break;
      case kSectionIcon:
        Require(stateIn({0, 27}), Misplaced(u"Section icon"));
        m_sectionIcon = value;
        break;
      case kIcon:
        m_icon = value;
        break;
      case kDocuments:
        Flush(true);
        m_groupOpen = true;
        break;
      case kEndDocuments:
        Require(m_groupOpen && state != 11 && !m_sectionPending && !m_categoryPending,
                Misplaced(u"End documents"));
        EmitGroup();
        break;
      case kIncludeDocumentId: {
        Require(m_groupOpen && stateIn({10, 11, 13}), Misplaced(u"Include document ID"));
        Require(!value.empty(),
                u"The Include document ID keyword is missing the document ID number");
        std::vector<std::pair<int32_t, int32_t>> ranges;
        // A malformed list ends the load here, whereas EmitPublication falls back to a symbol.
        // Repeated keywords add to the same id list and share its bound.
        fenk::ParseNumberRange(value, ranges);
        Expand(ranges, m_documentIds);
        break;
      }
      case kIncludeClassification:
        Require(m_groupOpen, Misplaced(u"Include document classification"));
        // 0 means that the group has no classification yet.
        Require(m_classification == 0,
                u"Multiple Include document classification keywords cannot be specified in a "
                u"document group");
        Require(m_documentIds.empty() && m_publication.empty(),
                u"The Include document classification keyword cannot be specified with other "
                u"document keywords");
        Require(!value.empty(),
                u"The Include document classification keyword is missing the classification "
                u"number");
        m_classification = static_cast<uint16_t>(Number(value));
        break;
      case kTocGroup:
        Require(stateIn({2, 7, 10, 17}), Misplaced(u"TOC group"));
        Choose(value, 1, {0, 1, 2}, m_tocGroup);
        break;
      case kTocSection:
        Require(stateIn({2, 7, 10, 17}), Misplaced(u"TOC section"));
        // A section number sets group 3, a value that the TOC group keyword itself cannot give.
        m_tocGroup = 3;
        m_tocSection = Number(value);
        break;
      case kTocOrder:
        Require(stateIn({2, 7, 10, 15, 16}), Misplaced(u"TOC order"));
        Choose(value, 4, {0, 1}, m_tocOrder);
        break;
      case kIssueMonth:
        // Issue month and Issue number must each follow the publication or its year directly, so a
        // publication can have only one of them.
        Require(m_groupOpen && stateIn({2, 7}), Misplaced(u"Issue month"));
        m_issueMonth = Number(value);
        break;
      case kIssueDay:
        Require(m_groupOpen && state == 18, Misplaced(u"Issue day"));
        m_issueDay = Number(value);
        break;
      case kIssueNumber:
        Require(m_groupOpen && stateIn({2, 7}), Misplaced(u"Issue number"));
        m_issueNumber = Number(value);
        break;
      case kTitle:
        Require(stateIn({2, 13}), Misplaced(u"Title"));
        m_title = value;
        break;
      case kExcludePublication:
        // Tests the pending flag and not the state, so exclusions may come at any point until the
        // category is emitted.
        Require(m_categoryPending,
                u"The Exclude publication keyword can only be used with Include category "
                u"keyword in the library view file");
        m_excluded.push_back(value);
        break;
      case kViewSymbol:
        Require(state == 8, Misplaced(u"View symbol"));
        m_view.SetSymbol(value);
        break;
      case kDeferredResolution: {
        // An unknown word leaves -1 and so the old setting. The flag is read when an element is
        // emitted, so it also reaches one that is still pending, and it holds until the keyword
        // appears again.
        int flag = -1;
        Choose(value, 6, {1, 0}, flag);
        if (flag >= 0) m_deferred = flag == 1;
        break;
      }
      case kKind:
        // The order is not straight: the fourth word gives 5 and the fifth 4. Without a pending
        // section the kind belongs to the root, and m_kind returns to 0 so that the next section
        // does not inherit it.
        Choose(value, 8, {1, 2, 3, 5, 4}, m_kind);
        if (!m_sectionPending) {
          m_view.SetRootKind(m_kind);
          m_kind = 0;
        }
        break;
      default:
        return true;  // the keywords without effect
    }
    m_state = static_cast<int>(keywordNumber);
    return true;
  }

  // No further keyword will cause a flush, so pending elements are handed over here; a group
  // without End documents is closed as well.
  void EndOfFile() override {
    if (m_categoryPending) EmitCategory();
    if (m_publicationPending) EmitPublication();
    if (m_groupOpen) EmitGroup();
    Require(!m_sectionPending, u"A section is missing the End keyword in the library view file");
  }

 private:
  static int32_t Number(const fenk::CFENKString& value) { return fenk::FENKStringToLong(value); }

  // The result of the first of the value words (from entry index first of
  // m_values) that the value is; none leaves the setting.
  void Choose(const fenk::CFENKString& value, size_t first, std::initializer_list<int> results,
              int& setting) const {
    // With first 1 and results 0, 1, 2, a value equal to m_values[3] gives 2.
    size_t index = first;
    for (const int result : results) {
      if (value == m_values[index++]) {
        setting = result;
        return;
      }
    }
  }

  void PlaceSort(int code) {
    // The first order since the last reset is the primary one, the next the secondary; a further
    // one replaces the secondary.
    if (!m_firstSortSet) {
      m_firstSort = code;
      m_firstSortSet = true;
    } else {
      m_secondSort = code;
    }
  }

  // Emits the first pending element: section, category, publication, then
  // (unless a publication is about to join it) the document group.
  void Flush(bool withGroup) {
    // At most one element leaves per call. A publication pending in an open group goes out by
    // itself, and the group stays open.
    if (m_sectionPending) {
      m_view.AddSection(m_sectionTitle, m_sectionIcon, m_kind);
      m_sectionTitle.clear();
      m_sectionIcon.clear();
      m_title.clear();
      m_kind = 0;
      m_sectionPending = false;
    } else if (m_categoryPending) {
      EmitCategory();
    } else if (m_publicationPending) {
      EmitPublication();
    } else if (withGroup && m_groupOpen) {
      EmitGroup();
    }
  }

  void ClearSorts() {
    m_firstSort = m_secondSort = 0;
    m_firstSortSet = false;
  }

  // Clearing m_publication also matters to the classification keyword, which is accepted only
  // while it is empty.
  void ClearPublication() {
    m_title.clear();
    m_publication.clear();
    m_icon.clear();
    m_year = m_issueNumber = m_issueMonth = m_issueDay = 0;
    m_tocGroup = m_tocOrder = m_tocSection = 0;
  }

  void EmitCategory() {
    m_view.AddCategory(m_category, m_icon, m_firstYear, m_lastYear, m_excluded, m_firstSort,
                       m_secondSort, m_deferred);
    m_category.clear();
    m_title.clear();
    m_icon.clear();
    m_firstYear = m_lastYear = 0;
    m_excluded.clear();
    ClearSorts();
    m_categoryPending = false;
  }

  // Numbers and symbols share one keyword. A range from 3 to 5 makes three AddPublicationByNumber
  // calls. Text that cannot be parsed as a range, or one such as 7 to 3 that yields no number, is
  // passed on as a symbol together with the year.
  void EmitPublication() {
    std::vector<uint32_t> numbers;
    if (IsNumberList(m_publication)) {
      try {
        std::vector<std::pair<int32_t, int32_t>> ranges;
        fenk::ParseNumberRange(m_publication, ranges);
        Expand(ranges, numbers);
      } catch (const fenk::CNumberRangeException&) {
        numbers.clear();
      }
    }
    for (const uint32_t number : numbers) {
      m_view.AddPublicationByNumber(static_cast<int32_t>(number), m_title, m_icon, m_tocGroup,
                                    m_tocOrder, m_tocSection, m_deferred);
    }
    if (numbers.empty()) {
      m_view.AddPublication(m_publication, m_year, m_title, m_icon, m_tocGroup, m_tocOrder,
                            m_tocSection, m_deferred);
    }
    ClearPublication();
    m_publicationPending = false;
  }

  // A pending publication takes precedence over a classification, and that over document ids. The
  // title is passed on only for a single id, and a group with none of the three adds nothing.
  void EmitGroup() {
    if (m_publicationPending) {
      m_view.AddIssue(m_publication, m_year, m_issueNumber, m_issueMonth, m_issueDay, m_icon,
                      m_tocGroup, m_tocOrder, m_tocSection, m_deferred);
      m_publicationPending = false;
    } else if (m_classification != 0) {
      m_view.AddDocumentClassification(m_classification, m_icon, m_firstYear, m_lastYear,
                                       m_firstSort, m_secondSort, m_deferred);
    } else if (m_documentIds.size() == 1) {
      m_view.AddDocumentId(m_documentIds.front(), m_title, m_icon, m_deferred);
    } else if (m_documentIds.size() > 1) {
      m_view.AddDocumentIds(m_documentIds, m_icon, m_firstSort, m_secondSort, m_deferred);
    }
    ClearPublication();
    m_firstYear = m_lastYear = 0;
    ClearSorts();
    m_classification = 0;
    m_documentIds.clear();
    m_groupOpen = false;
  }

  ILibraryViewLoader& m_view;
  std::vector<fenk::CFENKString> m_values;
  int m_depth = 0;
  bool m_sectionPending = false;
  bool m_categoryPending = false;
  bool m_publicationPending = false;
  bool m_groupOpen = false;
  fenk::CFENKString m_sectionTitle;
  fenk::CFENKString m_sectionIcon;
  int m_kind = 0;
  fenk::CFENKString m_title;
  fenk::CFENKString m_icon;
  fenk::CFENKString m_publication;
  int32_t m_year = 0;
  int32_t m_issueNumber = 0;
  int32_t m_issueMonth = 0;
  int32_t m_issueDay = 0;
  int m_tocGroup = 0;
  int m_tocOrder = 0;
  int32_t m_tocSection = 0;
  fenk::CFENKString m_category;
  int32_t m_firstYear = 0;
  int32_t m_lastYear = 0;
  std::vector<fenk::CFENKString> m_excluded;
  int m_firstSort = 0;
  int m_secondSort = 0;
  bool m_firstSortSet = false;
  uint16_t m_classification = 0;
  std::vector<uint32_t> m_documentIds;
  bool m_deferred = false;
};

}  // namespace libraryviewfileloader

}  // namespace

void LoadLibraryViewFile(sgutil::CSession* session,
                         const sgutil::TMngPointer<sgutil::IStreamBuffer>& buffer,
                         ILibraryViewLoader& view) {
  // The loader's constructor runs the whole parse, so no further call on it is needed to fill the
  // view.
  LoadKeywordFile<libraryviewfileloader::CLibraryViewFileLoader>(session, buffer, view);
}

}  // namespace ure
