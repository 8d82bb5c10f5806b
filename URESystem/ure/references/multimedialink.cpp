/*
 * Writes a multimedia link as "mmlink:" text and reads such text back. Formatting puts the path
 * before the "?" and adds a parameter for each value that is set; parsing splits at the first "?",
 * looks each parameter up by name and fills the link as it goes, so a false result or an exception
 * can leave the link partly changed. Map indexes travel as a compact list of numbers and ranges,
 * with a limit on how many values are read back.
 */
#include "ure/references/multimedialink.h"

#include <string_view>

#include "fenkbase/strings/numberrange.h"
#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkboimp/languages/ilanguagesinfo.h"
#include "sgutil/files/fileurl.h"
#include "ure/references/linktext.h"

namespace ure {

CMultimediaLink::~CMultimediaLink() = default;

namespace {

constexpr std::u16string_view kScheme = u"mmlink:";

// Needs a non-empty list and keeps its order and duplicates. run counts the values that have
// extended the current range but are not yet written: 1,2,3,7 leaves "1" open with run at 2, then
// 7 closes it as "1-3,7". A pair at the very end stays "1,2".
std::u16string FormatMapIndexes(const std::vector<int32_t>& indexes) {
  std::u16string out = LinkNumber(indexes.front());
  int run = 0;
  for (std::size_t i = 1; i < indexes.size(); ++i) {
    // In 64 bits, p + 1 cannot overflow at the largest 32-bit index.
    const int64_t v = indexes[i];
    const int64_t p = indexes[i - 1];
    const bool follows = v == p + 1;
    if (i + 1 == indexes.size()) {
      if (run > 0 && follows) {
        out += u'-' + LinkNumber(indexes[i]);
      } else if (run > 0) {
        out += u'-' + LinkNumber(indexes[i - 1]) + u',' + LinkNumber(indexes[i]);
      } else {
        out += u',' + LinkNumber(indexes[i]);
      }
    } else if (follows) {
      ++run;
    } else {
      if (run > 0) out += u'-' + LinkNumber(indexes[i - 1]);
      out += u',' + LinkNumber(indexes[i]);
      run = 0;
    }
  }
  return out;
}

bool EqualsIgnoringCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  // Folds ASCII letters only.
  const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// The decoded value of the first parameter of that name (any case); empty
// when the query has none.
std::u16string QueryValue(std::u16string_view query, std::u16string_view name) {
  std::size_t start = 0;
  // The last parameter sets start one past the size, which ends the loop. A parameter without "="
  // is passed over.
  while (start <= query.size()) {
    std::size_t end = query.find(u'&', start);
    if (end == std::u16string_view::npos) end = query.size();
    const std::u16string_view parameter = query.substr(start, end - start);
    const std::size_t equals = parameter.find(u'=');
    if (equals != std::u16string_view::npos &&
        EqualsIgnoringCase(parameter.substr(0, equals), name)) {
      // UrlDecode drops a leading "file://" of its result; a value is no
      // file URL, so one character in front keeps such a value whole.
      return sgutil::UrlDecode(u"_" + std::u16string(parameter.substr(equals + 1))).substr(1);
    }
    start = end + 1;
  }
  return {};
}

// An unsigned decimal of ASCII digits below 2^32; false for anything else.
bool ReadDecimal(std::u16string_view text, uint32_t& value) {
  // 4294967295 has ten digits, so longer text is refused, leading zeros included, and the 64-bit
  // sum cannot overflow.
  if (text.empty() || text.size() > 10) return false;
  uint64_t result = 0;
  for (const char16_t c : text) {
    if (c < u'0' || c > u'9') return false;
    result = result * 10 + static_cast<uint64_t>(c - u'0');
  }
  if (result > 0xFFFFFFFFu) return false;
  value = static_cast<uint32_t>(result);
  return true;
}

[[noreturn]] void ThrowBadRange() {
  SG_THROW(fenk::CNumberRangeException, u"Invalid format of number range specified.");
}

// Reads a map-index list ("1-3,7"): numbers as the formatter writes them
// (unsigned 32-bit, read back as the signed values they stand for), a range
// adding each number from its first to its last. False when the list would
// hold more than kMaxMultimediaMapIndexes values.
bool ParseMapIndexes(std::u16string_view text, std::vector<int32_t>& indexes) {
  if (text.find(u' ') != std::u16string_view::npos) {
    SG_THROW(fenk::CNumberRangeException, u"Number range value cannot have spaces.");
  }
  std::vector<std::pair<int32_t, int32_t>> ranges;
  std::size_t total = 0;
  std::size_t start = 0;
  while (true) {
    std::size_t end = text.find(u',', start);
    if (end == std::u16string_view::npos) end = text.size();
    const std::u16string_view item = text.substr(start, end - start);
    const std::size_t dash = item.find(u'-');
    uint32_t first = 0;
    uint32_t last = 0;
    if (dash == std::u16string_view::npos) {
      // An empty item fails here too, so "1,,2" and a trailing comma throw.
      if (!ReadDecimal(item, first)) ThrowBadRange();
      last = first;
    } else if (!ReadDecimal(item.substr(0, dash), first) ||
               !ReadDecimal(item.substr(dash + 1), last)) {
      ThrowBadRange();
    }
    // Back to signed before comparing: "4294967295-1" runs from -1 to 1 and counts three values. A
    // range whose end lies below its start adds nothing.
    const int64_t from = static_cast<int32_t>(first);
    const int64_t to = static_cast<int32_t>(last);
    if (to >= from) {
      total += static_cast<std::size_t>(to - from + 1);
      // Checked before any range is expanded, so a short text such as "0-2000000000" cannot demand
      // a huge list.
      if (total > kMaxMultimediaMapIndexes) return false;
    }
    ranges.emplace_back(static_cast<int32_t>(from), static_cast<int32_t>(to));
    if (end == text.size()) break;
    start = end + 1;
  }
  std::vector<int32_t> result;
  result.reserve(total);
  for (const auto& [from, to] : ranges) {
    // The 64-bit counter lets a range that ends at the largest 32-bit value finish.
    for (int64_t v = from; v <= to; ++v) result.push_back(static_cast<int32_t>(v));
  }
  indexes = std::move(result);
  return true;
}

}  // namespace

std::u16string FormatMultimediaLink(const CMultimediaLink& link) {
  std::u16string text(kScheme);
  if (!link.GetPath().empty()) text += sgutil::PathToFileUrl(link.GetPath());
  std::u16string query;
  // Empty strings get no parameter; that also drops a language without a symbol.
  const auto string = [&](const char16_t* key, const std::u16string& value) {
    if (!value.empty()) AppendLinkParameter(query, key, EncodeLinkValue(value));
  };
  string(u"rsconfigid=", link.GetResearchConfigurationId());
  string(u"collection=", link.GetCollection());
  string(u"mmsymbol=", link.GetMultimediaSymbol());
  if (link.GetLanguage() != 0xFFFF) string(u"lang=", LinkLanguageSymbol(link.GetLanguage()));
  if (link.GetMultimediaId() != -1) {
    AppendLinkParameter(query, u"mmid=", LinkNumber(link.GetMultimediaId()));
  }
  if (link.GetMultimediaIndex() != -1) {
    AppendLinkParameter(query, u"mmindex=", LinkNumber(link.GetMultimediaIndex()));
  }
  const std::vector<int32_t> mapIndexes = link.GetMapIndexes();
  // The guard is needed because FormatMapIndexes reads the first element.
  if (!mapIndexes.empty()) AppendLinkParameter(query, u"mapindex=", FormatMapIndexes(mapIndexes));
  // The "?" is written even when the query is empty.
  return text + u'?' + query;
}

bool ParseMultimediaLink(const std::u16string& text, CMultimediaLink& link) {
  if (text.size() <= kScheme.size() ||
      std::u16string_view(text).substr(0, kScheme.size()) != kScheme) {
    return false;
  }
  const std::size_t mark = text.find(u'?', kScheme.size());
  const std::u16string path = text.substr(
      kScheme.size(), mark == std::u16string::npos ? std::u16string::npos : mark - kScheme.size());
  // Without a query only a path can be kept: the link is reset to hold just that, yet the result
  // is still false.
  if (mark == std::u16string::npos || mark + 1 == text.size()) {
    if (!path.empty()) {
      link = CMultimediaLink();
      link.SetPath(path);
    }
    return false;
  }
  link.SetPath(path);
  const std::u16string_view query = std::u16string_view(text).substr(mark + 1);

  const std::u16string language = QueryValue(query, u"lang");
  // 0xFFFF stands for no language; the formatter writes no "lang" for it.
  link.SetLanguage(
      language.empty()
          ? uint16_t{0xFFFF}
          : fenk::CFENKSystemObjectsProvider::GetLanguagesInfo()->GetLanguageIndex(language));
  link.SetResearchConfigurationId(QueryValue(query, u"rsconfigid"));
  link.SetCollection(QueryValue(query, u"collection"));
  link.SetMultimediaSymbol(QueryValue(query, u"mmsymbol"));

  uint32_t id = 0;
  // Zero, unreadable text and values above the signed range all become -1, no id.
  link.SetMultimediaId(ReadDecimal(QueryValue(query, u"mmid"), id) && id != 0 && id <= 0x7FFFFFFF
                           ? static_cast<int32_t>(id)
                           : -1);

  const std::u16string index = QueryValue(query, u"mmindex");
  if (!index.empty()) {
    // An index needs an id, a symbol or a path to belong to. These are read back from the link, so
    // the setters above must run first.
    if (link.GetMultimediaId() == -1 && link.GetMultimediaSymbol().empty() &&
        link.GetPath().empty()) {
      return false;
    }
    uint32_t value = 0;
    // An unreadable or too large index counts as 0 and does not fail the link.
    link.SetMultimediaIndex(
        ReadDecimal(index, value) && value <= 0x7FFFFFFF ? static_cast<int32_t>(value) : 0);
  } else if (link.GetMultimediaId() == -1) {
    // Without an index only an id will do: "mmsymbol=x" alone fails, while "mmsymbol=x&mmindex=0"
    // passes.
    return false;
  }

  const std::u16string mapIndexes = QueryValue(query, u"mapindex");
  if (!mapIndexes.empty()) {
    std::vector<int32_t> values;
    // Too many values give false; a malformed list throws CNumberRangeException through to the
    // caller.
    if (!ParseMapIndexes(mapIndexes, values)) return false;
    link.SetMapIndexes(values);
  }
  return true;
}

}  // namespace ure
