#include "fenkboimp/text/urdudata.h"

#include <algorithm>
#include <optional>

#include "fenkbase/document/documentareadatatable.h"
#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkboimp/internal/systemfile.h"
#include "fenkboimp/languages/ilanguage.h"
#include "fenkboimp/languages/ilanguagesinfo.h"
#include "fenkboimp/scripts/iscript.h"
#include "fenkboimp/scripts/iscriptsinfo.h"
#include "sgdas/sgdas.h"
#include "sgutil/files/path.h"

namespace fenk {

namespace {

constexpr char16_t kUrduFileName[] = u"NASKH-TA.BLE";
constexpr int kRunScript = 40;
constexpr char16_t kSpanStart = 0xFB50;
constexpr char16_t kSpanEnd = 0xFB51;
constexpr char16_t kLineEnd = 0xFB68;
constexpr char16_t kSeparator = 0x185;
constexpr std::size_t kMaxLetters = 80;
constexpr std::size_t kMaxRun = 9;      // codes a listed run may have
constexpr std::size_t kMaxSearch = 10;  // codes a looked-up run may have
constexpr std::size_t kClasses = 5;
constexpr std::size_t kMaxCells = 16382;

bool IsRunEnd(char16_t code) { return code == kLineEnd || code == 0xFB6A || code == 0xFB93; }

[[noreturn]] void ThrowInvalid() {
  SG_THROW(CDocumentAreaDataTableInvalidFormatException, u"Invalid data.");
}

// The index of the code in the list, appending it when `add`; empty when
// absent (or when the list is full).
std::optional<std::size_t> IndexOf(std::u16string& list, char16_t code, bool add) {
  const std::size_t at = list.find(code);
  if (at != std::u16string::npos) return at;
  if (!add || list.size() == kMaxLetters) return std::nullopt;
  list.push_back(code);
  return list.size() - 1;
}

std::size_t EntryUnits(std::size_t lengthClass) { return 2 * lengthClass + 4; }

}  // namespace

CUrduData::CUrduData(uint16_t language)
    : scripts_(CFENKSystemObjectsProvider::GetScriptsInfo()),
      script_(scripts_->GetScript(kRunScript)) {
  const auto languageObject = CFENKSystemObjectsProvider::GetLanguagesInfo()->GetLanguage(language);
  if (languageObject.Get() == nullptr) return;
  const std::u16string path = sgutil::CPath::Combine(languageObject->GetSymbol(), kUrduFileName);
  sgutil::CSession* session = CFENKSystemObjectsProvider::GetDefaultSession();
  if (!sgdas::GetRedirector(session)->Exists(internal::kLanguageKey, path)) return;
  internal::CSystemStringFile file(session, internal::kLanguageKey, path);
  IDocumentStream& document = file.GetDocument();
  document.SeekToBegin();
  std::u16string text(document.GetLength() / 2, u'\0');
  const uint32_t bytes = static_cast<uint32_t>(text.size() * 2);
  if (document.Read(text.data(), bytes) != bytes) ThrowInvalid();
  Load(text);
}

CUrduData::CUrduData(const std::u16string& text)
    : scripts_(CFENKSystemObjectsProvider::GetScriptsInfo()),
      script_(scripts_->GetScript(kRunScript)) {
  Load(text);
}

CUrduData::~CUrduData() = default;

bool CUrduData::IsDiacritic(char16_t code) const { return scripts_->IsDiacritic(code); }

void CUrduData::Load(const std::u16string& t) {
  const std::size_t n = t.size();
  std::size_t first = 0;
  if (n != 0 && t[0] == kSpanStart) {
    const std::size_t close = t.find(kSpanEnd, 1);
    if (close == std::u16string::npos || close + 1 >= n || t[close + 1] != kLineEnd) ThrowInvalid();
    first = close + 2;
  }
  struct SLine {
    char16_t g;
    std::u16string run;
    std::size_t k, j, c;
  };
  // Reads the line at `pos`, indexing its first and last letter; the
  // counting pass adds new letters to the lists.
  auto read_line = [&](std::size_t& pos, bool add) {
    SLine line{};
    line.g = t[pos];
    if (!script_->Contains(line.g, true) || t[pos + 1] != kSeparator) ThrowInvalid();
    pos += 2;
    while (pos < n && !IsRunEnd(t[pos])) {
      if (!script_->Contains(t[pos], true) || line.run.size() == kMaxRun) ThrowInvalid();
      line.run.push_back(t[pos++]);
    }
    // A line that the text ends without its end code is cut.
    if (pos == n || line.run.empty()) ThrowInvalid();
    ++pos;
    // A run that begins with marks is filed under its first letter.
    const auto letter =
        std::find_if(line.run.begin(), line.run.end(), [&](char16_t x) { return !IsDiacritic(x); });
    if (letter == line.run.end()) ThrowInvalid();
    const auto k = IndexOf(initials_, *letter, add);
    const auto j = IndexOf(finals_, line.run.back(), add);
    if (!k || !j) ThrowInvalid();
    line.k = *k;
    line.j = *j;
    line.c = (line.run.size() - 1) / 2;
    return line;
  };
  // Lines are read while at least a code, its separator and a run fit.
  auto more = [&](std::size_t pos) { return pos + 4 < n; };

  std::vector<uint16_t> work(kMaxLetters * kMaxLetters * kClasses, 0);
  for (std::size_t pos = first; more(pos);) {
    const SLine line = read_line(pos, true);
    ++work[line.k * kMaxLetters * kClasses + line.j * kClasses + line.c];
  }
  const std::size_t cells = finals_.size() * initials_.size() * kClasses;
  if (cells > kMaxCells) ThrowInvalid();
  offsets_.assign(cells, 0);
  std::size_t sum = 0;
  for (std::size_t k = 0; k < initials_.size(); ++k) {
    for (std::size_t j = 0; j < finals_.size(); ++j) {
      for (std::size_t c = 0; c < kClasses; ++c) {
        offsets_[(k * finals_.size() + j) * kClasses + c] = static_cast<uint32_t>(sum);
        sum += work[k * kMaxLetters * kClasses + j * kClasses + c] * EntryUnits(c);
      }
    }
  }
  store_.assign(sum, 0);
  counts_.assign(cells, 0);
  for (std::size_t pos = first; more(pos);) {
    const SLine line = read_line(pos, false);
    const std::size_t cell = (line.k * finals_.size() + line.j) * kClasses + line.c;
    const std::size_t at = offsets_[cell] + EntryUnits(line.c) * counts_[cell]++;
    store_[at] = line.g;
    store_[at + 1] = static_cast<char16_t>(line.run.size());
    std::copy(line.run.begin(), line.run.end(),
              store_.begin() + static_cast<std::ptrdiff_t>(at + 2));
  }
}

bool CUrduData::FindReplacement(const char16_t* t, uint32_t n, const char16_t* /*plainText*/,
                                uint32_t /*plainLength*/, uint32_t& replacedCount,
                                CFENKString& replacement) {
  if (n == 0 || initials_.empty()) return false;
  auto is_mark = [&](char16_t code) { return code > 0xFBFF || IsDiacritic(code); };
  // The tail: the last code with the marks right before it.
  std::size_t rest = n - 1;
  while (rest > 0 && is_mark(t[rest - 1])) --rest;
  if (rest == 0) return false;
  const char16_t last = t[rest - 1];
  const std::size_t j = finals_.find(last);
  if (j == std::u16string::npos) return false;

  // The run, built backwards from the last letter: each letter with the
  // marks of its cluster that are letter codes (below the FENK range).
  std::u16string run;
  std::size_t start = rest - 1;  // start of the current cluster
  std::size_t letter = start;    // the current letter
  auto take_cluster = [&]() {
    std::u16string cluster(1, t[letter]);
    start = letter;
    while (start > 0 && is_mark(t[start - 1])) {
      --start;
      if (t[start] < 0xFA00) cluster.insert(cluster.begin(), t[start]);
    }
    run.insert(0, cluster);
    return run.size() <= kMaxSearch;
  };
  if (!take_cluster()) return false;
  std::size_t k = initials_.find(t[letter]);
  while (k == std::u16string::npos) {
    if (start == 0) return false;
    letter = start - 1;
    if (!take_cluster()) return false;
    k = initials_.find(t[letter]);
  }
  const std::size_t c = (run.size() - 1) / 2;
  const std::size_t cell = (k * finals_.size() + j) * kClasses + c;
  if (cell > kMaxCells) ThrowInvalid();
  std::optional<char16_t> g;
  for (std::size_t e = 0; e < counts_[cell] && !g; ++e) {
    const char16_t* entry = store_.data() + offsets_[cell] + EntryUnits(c) * e;
    if (entry[1] == run.size() && std::equal(run.begin(), run.end(), entry + 2)) g = entry[0];
  }
  if (!g) return false;
  // The first letter's FENK marks stay before G; its last presentation
  // mark too, unless it is the neutral one.
  CFENKString out;
  std::optional<char16_t> presentation;
  for (std::size_t i = start; i < letter; ++i) {
    if (t[i] >= 0xFA00 && t[i] <= 0xFBFF) out.push_back(t[i]);
    if (t[i] >= 0xFC00 && t[i] <= 0xFEFF) presentation = t[i];
  }
  if (presentation && *presentation != 0xFC40) out.push_back(*presentation);
  out.push_back(*g);
  out.append(t + rest, t + n);
  replacement = std::move(out);
  replacedCount = static_cast<uint32_t>(n - start);
  return true;
}

}  // namespace fenk
