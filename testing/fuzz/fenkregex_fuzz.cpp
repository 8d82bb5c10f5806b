// Fuzzes the FENK regular-expression compiler and matcher with untrusted
// patterns and subjects, over the scripts and English character data of a
// test unit (made once per process). The input up to its first NUL byte is
// the pattern, the rest the subject. Each byte stands for one FENK code of a
// small alphabet (the pattern operators, Latin letters and digits, blanks,
// line ends, ignorable, attribute and diacritic codes), so that short inputs
// reach every construct; a byte from 0xF0 on takes the next two bytes as
// any code. The pattern is compiled plain and whole-word, searched forward
// and backward and used for a replace; crashes, sanitizer reports, overlong
// stacks and hangs count as findings (the searches' step budgets keep them
// short however the pattern backtracks).

#include <cstddef>
#include <cstdint>
#include <string>

#include "fenkbase/regex/fenkregularexpression.h"
#include "fenkbase/regex/fenkregularexpressioncompiler.h"
#include "fenkbase/regex/fenkregularexpressionmatcher.h"
#include "fenkbase/regex/findchartraits.h"
#include "fenksystem/standardsystem.h"

namespace {

constexpr std::size_t kMaxPattern = 96;
constexpr std::size_t kMaxSubject = 1024;

constexpr char16_t kAlphabet[] = {
    0x0217, 0x084A, 0x0181, 0x0847, 0x021A, 0x021B, 0x084B, 0x084C, 0x0841, 0x0185, 0x0848, 0x0180,
    0x087E, 0x087F, 0x084E, 0x0843, 0xFB71, 0x0218, 0x0830, 0x0816, 0x082C, 0x0812, 0x081D, 0x0803,
    0xFB76, 0xFB98, 0xFBB6, 0x0868, 0x0214, 0x0219, 0x0897, 0x083E, 0x081B, 0x0801, 0x0834, 0x0835,
    0x083D, 0x0844, 0x0840, 0x081A, 0x081B, 0x081C, 0x0800, 0x0801, 0xFB61, 0xFB68, 0xFB6A, 0xFB72,
    0xFB93, 0xFB67, 0xFB57, 0xFC41, 0xFBD2, 0x0861, 0x020C, 0xFA40, 0x0891, 0x0892,
};
constexpr std::size_t kAlphabetSize = sizeof(kAlphabet) / sizeof(kAlphabet[0]);

std::u16string Codes(const uint8_t* data, std::size_t size, std::size_t limit) {
  std::u16string codes;
  for (std::size_t i = 0; i < size && codes.size() < limit; ++i) {
    if (data[i] >= 0xF0 && i + 2 < size) {
      codes += static_cast<char16_t>(data[i + 1] | (data[i + 2] << 8));
      i += 2;
    } else {
      codes += kAlphabet[data[i] % kAlphabetSize];
    }
  }
  return codes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static fenksystem::CStandardFENKSystem system;
  std::size_t split = 0;
  while (split < size && data[split] != 0) ++split;
  const std::u16string pattern = Codes(data, split, kMaxPattern);
  const std::u16string subject =
      split < size ? Codes(data + split + 1, size - split - 1, kMaxSubject) : std::u16string();
  const auto length = static_cast<uint32_t>(subject.size());

  fenk::CFENKRegularExpressionCompiler compiler;
  const fenk::CFindCharTraits traits(0, true, true, true);
  for (const bool wholeWord : {false, true}) {
    const auto root =
        compiler.Compile(pattern.data(), static_cast<uint32_t>(pattern.size()), wholeWord);
    if (root == nullptr) continue;
    for (const bool forward : {true, false}) {
      fenk::CBufferWithMemory buffer(subject.data(), length);
      buffer.SetStepBudget(uint64_t{1} << 18);
      fenk::FENKRegExCaptures captures;
      root->Search(buffer, nullptr, traits, 0, length, captures, forward);
    }
  }
  fenk::CFENKRegularExpressionMatcher matcher(0, pattern.c_str(), false);
  fenk::CFENKString replaced;
  matcher.Replace(subject.data(), length, pattern.data(), static_cast<uint32_t>(pattern.size()),
                  replaced);
  return 0;
}
