#pragma once
// Documents from outside drawn where a drawing can be stopped whatever the
// library under it does: in a helper program of its own (sgrenderhelper,
// built from modules/renderhelper.cpp), started for each drawing with the
// document on its standard input and the picture read back from its
// standard output. The helper holds itself to the budget's processor time
// and address space (setrlimit); the caller's side ends it when it goes
// over either, when its stop token is set, or when it is still not done
// after many times its time budget (a helper that waits on nothing it will
// get), and takes no picture larger than asked.
//
// Wire format, helper to caller: the picture's width and height (32 bits
// each, host order) and then its pixels, rows top to bottom; nothing at all
// when the document cannot be drawn. Any thread.

#include <cstdint>
#include <optional>
#include <span>
#include <stop_token>
#include <string>
#include <vector>

#include "platform/graphics/documentrender.h"
#include "platform/graphics/image.h"

namespace platform::internal {

enum class ERenderKind : uint8_t { kPdf, kSvg, kHtml };

struct SRenderJob {
  ERenderKind kind = ERenderKind::kPdf;
  // The 1-based page of a PDF; unused for the others.
  int32_t page = 1;
  int32_t width = 0;
  int32_t height = 0;
  std::span<const uint8_t> document;
};

inline constexpr const char* kRenderHelper = "sgrenderhelper";

// The picture the helper drew; nothing when it could not be started, the
// document cannot be drawn, the budget ran out or the stop token was set.
std::optional<Image> RenderInHelper(const SRenderJob& job, const RenderBudget& budget,
                                    std::stop_token stop);

// The helper's own arguments and the parsing of them, shared by both sides.
std::vector<std::string> RenderHelperArguments(const SRenderJob& job, const RenderBudget& budget);
struct SRenderHelperCall {
  ERenderKind kind = ERenderKind::kPdf;
  int32_t page = 1;
  int32_t width = 0;
  int32_t height = 0;
  RenderBudget budget;
};
// Nothing for arguments the caller's side never gives.
std::optional<SRenderHelperCall> ParseRenderHelperArguments(int argc, const char* const* argv);

// The memory a drawing of width × height may take: the budget and twice
// the picture (the surface drawn on and the copy sent back).
uint64_t RenderMemoryLimit(const SRenderHelperCall& call);

}  // namespace platform::internal
