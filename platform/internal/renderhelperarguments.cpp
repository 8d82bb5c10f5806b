// The helper's arguments (renderprocess.h); built into the platform library
// and into the helper.

#include <charconv>
#include <string_view>

#include "platform/internal/renderprocess.h"

namespace platform::internal {

namespace {

// The position of each word is the numeric value of its ERenderKind: one side indexes by the kind,
// the other casts the found index back. A new kind must go at the same place in both lists.
constexpr std::string_view kKindNames[] = {"pdf", "svg", "html"};

// The whole text has to be the number. from_chars skips no blanks, takes no plus sign and reports
// values out of range; the check of end refuses a rest, so "12x" fails at the x.
template <typename Number>
bool ParseRenderNumber(const char* text, Number& number) {
  const std::string_view view(text);
  const auto [end, error] = std::from_chars(view.data(), view.data() + view.size(), number);
  return error == std::errc() && end == view.data() + view.size();
}

}  // namespace

std::vector<std::string> RenderHelperArguments(const SRenderJob& job, const RenderBudget& budget) {
  return {std::string(kKindNames[size_t(job.kind)]),
          std::to_string(job.page),
          std::to_string(job.width),
          std::to_string(job.height),
          std::to_string(budget.time.count()),
          std::to_string(budget.memory)};
}

std::optional<SRenderHelperCall> ParseRenderHelperArguments(int argc, const char* const* argv) {
  // The program's own name and the six texts that RenderHelperArguments makes, in the same order.
  if (argc != 7) return std::nullopt;
  SRenderHelperCall call;
  size_t kind = 0;
  while (kind < std::size(kKindNames) && kKindNames[kind] != argv[1]) ++kind;
  if (kind == std::size(kKindNames)) return std::nullopt;
  call.kind = ERenderKind(kind);
  int64_t milliseconds = 0;
  if (!ParseRenderNumber(argv[2], call.page) || !ParseRenderNumber(argv[3], call.width) ||
      !ParseRenderNumber(argv[4], call.height) || !ParseRenderNumber(argv[5], milliseconds) ||
      !ParseRenderNumber(argv[6], call.budget.memory)) {
    return std::nullopt;
  }
  // The signs are checked first, since a negative size cast to uint64_t would become huge; the
  // 64-bit product cannot overflow.
  if (call.width <= 0 || call.height <= 0 ||
      uint64_t(call.width) * uint64_t(call.height) > kMaxImagePixels || milliseconds <= 0) {
    return std::nullopt;
  }
  call.budget.time = std::chrono::milliseconds(milliseconds);
  return call;
}

uint64_t RenderMemoryLimit(const SRenderHelperCall& call) {
  // A picture of 1000 by 500 adds 2 * 4 * 500000 = 4000000 bytes to the budget.
  return call.budget.memory + 2 * 4 * uint64_t(call.width) * uint64_t(call.height);
}

}  // namespace platform::internal
