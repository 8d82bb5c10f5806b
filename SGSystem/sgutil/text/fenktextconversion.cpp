/*
 * Both wrappers go through one atomic pointer: a call loads it once, uses the built-in converter
 * while it is null, and forwards its argument unchanged.
 */
#include "sgutil/text/fenktextconversion.h"

#include <atomic>

#include "sgutil/text/stringutil.h"

namespace sgutil {

namespace {

// Code-page text through the thread's ANSI code page, one code per unit.
class CDefaultConversion final : public IFENKTextConversion {
 public:
  std::u16string CodePageToFENK(std::string_view text) const override {
    return NarrowToWide(text, 0);
  }
  std::string FENKToCodePage(std::u16string_view codes) const override {
    return WideToNarrow(codes, 0);
  }
};

CDefaultConversion g_defaultConversion;
std::atomic<IFENKTextConversion*> g_conversion{nullptr};

const IFENKTextConversion& Installed() {
  // Acquire pairs with the release half of the exchange below, so a thread that sees a new pointer
  // also sees what the installer wrote before publishing it.
  IFENKTextConversion* conversion = g_conversion.load(std::memory_order_acquire);
  if (conversion != nullptr) return *conversion;
  return g_defaultConversion;
}

}  // namespace

IFENKTextConversion* SetFENKTextConversion(IFENKTextConversion* conversion) {
  IFENKTextConversion* previous = g_conversion.exchange(conversion, std::memory_order_acq_rel);
  // The first installer gets the default's address, not null, and can hand it back later to
  // restore it.
  return previous != nullptr ? previous : &g_defaultConversion;
}

std::u16string CodePageTextToFENK(std::string_view text) {
  return Installed().CodePageToFENK(text);
}

std::string FENKToCodePageText(std::u16string_view codes) {
  return Installed().FENKToCodePage(codes);
}

}  // namespace sgutil
