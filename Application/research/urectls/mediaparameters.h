#pragma once
// The texts that name what part of a medium to play or show: clip times and
// the query of a video file's location ("file://…/clip.mp4?SegmentFormat=
// time&StartTime=0:00:01.000&Duration=0:00:02.000"), and the open
// parameters of a document (page, named destination). Locations come from
// library data: every reader is bounded, and text it cannot read counts as
// missing (the whole medium plays). Pure functions; any thread.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace urectls {

// Segment formats of video clips.
inline constexpr int32_t kSegmentFrame = 0;
inline constexpr int32_t kSegmentTime = 1;
inline constexpr int32_t kSegmentSample = 2;

// H:MM:SS with an optional fraction of 1 to 7 digits, in 100-ns units
// ("0:00:01.5" is 15,000,000). Hours take 1 to 8 digits, minutes and
// seconds 1 or 2 digits below 60; anything else gives nothing.
std::optional<int64_t> ParseClipTime(std::u16string_view text);

// What the query of a location asks to play; -1 where a value is missing.
struct SVideoQuery {
  int32_t segmentFormat = kSegmentFrame;
  int64_t start = -1;
  int64_t duration = -1;
  int32_t startFrame = -1;
  int32_t frames = -1;
  friend bool operator==(const SVideoQuery&, const SVideoQuery&) = default;
};

// Reads the name=value pairs after the location's first "?", separated by
// "&", names compared without regard to case: "SegmentFormat" ("frame",
// "time", "sample"), "StartTime" and "Duration" (clip times; both or
// neither), "StartFrame" and "Frames" (decimal, 0 to 2^31 − 1; both or
// neither).
SVideoQuery ParseVideoQuery(std::u16string_view location);

// "%XX" for every byte of the UTF-8 form except letters, digits and
// "-._~/"; what a URL fragment or path can carry without being cut or read
// as another parameter.
std::u16string PercentEncode(std::u16string_view text);

// The open parameters of a document: "page=1" without page or name;
// "nameddest=" + name (percent-encoded) and/or "page=" + page, joined by
// "&". A page of 0 with no name still opens at page 1.
std::u16string DocumentOpenParameters(uint32_t page, std::u16string_view namedDestination);

// The URL that opens a document file at its parameters: "file://" + the
// percent-encoded path + "#toolbar=…&navpanes=…&" + parameters.
std::u16string DocumentFileUrl(std::u16string_view path, bool showPanes, uint32_t page,
                               std::u16string_view namedDestination);

}  // namespace urectls
