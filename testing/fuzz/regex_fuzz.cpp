// Fuzzes the regular-expression engine with untrusted patterns and subjects.
// The input up to its first NUL byte is the pattern, the rest the subject;
// the whole input is also compiled as one pattern. Both instances search,
// replace and split; crashes, sanitizer reports and overlong stacks count as
// findings, and so does a search whose skipping of start positions changes
// its answer: it must agree with the bare tree's search, which tries every
// position, wherever neither spends its step budget. The budgets keep every
// search short however the pattern backtracks.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "sgutil/regex/regex.h"
#include "sgutil/regex/regexcompiler.h"
#include "sgutil/regex/regexnode.h"
#include "sgutil/text/splitfields.h"

namespace {

constexpr size_t kMaxPattern = 64;
constexpr size_t kMaxSubject = 1024;
// The bare tree's search, which tries every position, gets this budget.
constexpr uint64_t kBareTreeSteps = uint64_t{1} << 20;

class EchoCallback : public sgutil::TRegExReplaceCallback {
 public:
  std::u16string operator()(const sgutil::TRegexMatch<char16_t>& match) const override {
    return match.GetMatch(1) + u"|" + match.GetMatch(0);
  }
};

template <class C>
bool SameResult(const sgutil::TRegexMatch<C>& a, const sgutil::TRegexMatch<C>& b) {
  const auto& x = a.GetCaptures();
  const auto& y = b.GetCaptures();
  return x.Size() == y.Size() && std::equal(x.begin(), x.end(), y.begin());
}

// The expression's search over [from, to) against the bare tree's.
template <class C>
void CompareWithBareTree(const sgutil::TRegEx<C>& expression, const std::basic_string<C>& pattern,
                         const std::basic_string<C>& subject, uint32_t from, uint32_t to,
                         int32_t flags) {
  sgutil::TRegExCompiler<C> compiler;
  typename sgutil::TRegExNode<C>::Pointer root;
  if (compiler.Compile(pattern.c_str(), static_cast<uint32_t>(pattern.size()), root) != 0) return;
  sgutil::CRegExCharTraits<C> traits(flags);
  traits.SetStepBudget(kBareTreeSteps);
  sgutil::TRegexMatch<C> bare;
  const bool bareFound = root->Search(subject.data(), &traits, from, to, bare);
  sgutil::TRegexMatch<C> match;
  const bool found =
      expression.Search(subject.data(), static_cast<uint32_t>(subject.size()), from, to, match);
  if (bare.GetError() != 0 || match.GetError() != 0) return;
  if (found != bareFound || !SameResult(match, bare)) __builtin_trap();
}

template <class C>
void Exercise(const std::basic_string<C>& pattern, const std::basic_string<C>& subject,
              int32_t flags) {
  const sgutil::TRegEx<C> expression(pattern.c_str(), flags);
  const auto length = static_cast<uint32_t>(subject.size());
  sgutil::TRegexMatch<C> match;
  if (expression.Search(subject.data(), length, match)) {
    for (int32_t mark = 0; mark <= 10; ++mark) {
      const auto* span = match.GetSpan(mark);
      if (span != nullptr && (span->first > span->second || span->second > length))
        __builtin_trap();
      (void)match.GetMatch(mark);
    }
  }
  const uint32_t from = length / 3;
  expression.Search(subject.data(), length, from, length - from / 2, match);
  CompareWithBareTree(expression, pattern, subject, 0, length, flags);
  CompareWithBareTree(expression, pattern, subject, from, length - from / 2, flags);
  static const C kReplacement[] = {'<', '\\', '&', '\\', '1', '\\', '9', '\\', 'x', '\\', 0};
  std::basic_string<C> out;
  expression.ReplaceAll(subject.data(), length, kReplacement,
                        std::char_traits<C>::length(kReplacement), out);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* input = reinterpret_cast<const char*>(data);
  // The whole input as one pattern, NUL bytes included.
  sgutil::TRegExCompiler<char> compiler;
  sgutil::TRegExNode<char>::Pointer root;
  compiler.Compile(input, static_cast<uint32_t>(size), root);

  const char* nul = static_cast<const char*>(std::memchr(input, 0, size));
  const size_t patternLength = nul != nullptr ? static_cast<size_t>(nul - input) : size;
  if (patternLength > kMaxPattern) return 0;
  const size_t subjectStart = nul != nullptr ? patternLength + 1 : size;
  if (size - subjectStart > kMaxSubject) return 0;
  const std::string pattern(input, patternLength);
  const std::string subject(input + subjectStart, size - subjectStart);
  const int32_t flags = static_cast<int32_t>(subject.size() % 2);

  Exercise(pattern, subject, flags);

  // The 16-bit instance: bytes become units of the same value, and 0xFF
  // bytes become a unit above 0xFF.
  auto widen = [](const std::string& text) {
    std::u16string wide;
    for (char unit : text) {
      const auto value = static_cast<unsigned char>(unit);
      wide.push_back(value == 0xFF ? u'\u2014' : static_cast<char16_t>(value));
    }
    return wide;
  };
  const std::u16string widePattern = widen(pattern);
  const std::u16string wideSubject = widen(subject);
  Exercise(widePattern, wideSubject, flags);
  std::u16string replaced = wideSubject;
  sgutil::RegExReplaceAll(replaced, widePattern.c_str(), EchoCallback(), flags);

  std::vector<sgutil::TFieldSpan> fields;
  sgutil::SplitFields(subject, fields, pattern.empty() ? ';' : pattern[0], flags != 0);
  return 0;
}
