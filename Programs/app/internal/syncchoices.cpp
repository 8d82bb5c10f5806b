/*
 * Turns lists of numbers and names into comma-ended text and back. Both readers cut the text with
 * the same splitter and then decode each piece by itself, so a damaged piece cannot disturb its
 * neighbours. The name writer escapes the two characters that the reader treats specially, which
 * lets a name holding them survive the round trip.
 */
#include "app/internal/syncchoices.h"

#include <algorithm>
#include <limits>
#include <string>

namespace syncchoices {

namespace {

// The pieces of the text that a comma ends, within the bounds.
std::vector<std::u16string_view> Pieces(std::u16string_view text) {
  // A piece cut by this limit has lost its comma and is dropped, not read in part. The pieces are
  // views into the caller's text, which must outlive them.
  if (text.size() > kMaximumTextUnits) text = text.substr(0, kMaximumTextUnits);
  std::vector<std::u16string_view> pieces;
  std::size_t start = 0;
  while (pieces.size() < kMaximumChoices) {
    const std::size_t comma = text.find(u',', start);
    if (comma == std::u16string_view::npos) break;
    pieces.push_back(text.substr(start, comma - start));
    start = comma + 1;
  }
  return pieces;
}

int32_t ReadNumber(std::u16string_view piece) {
  std::size_t i = 0;
  while (i < piece.size() && (piece[i] == u' ' || piece[i] == u'\t')) ++i;
  bool negative = false;
  if (i < piece.size() && (piece[i] == u'-' || piece[i] == u'+')) negative = piece[i++] == u'-';
  int64_t value = 0;
  // One above the largest int32, so that "-2147483648" is still read exactly. Holding the value
  // here at each digit keeps the multiplication by ten inside int64 however many digits follow.
  constexpr int64_t kLimit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
  for (; i < piece.size() && piece[i] >= u'0' && piece[i] <= u'9'; ++i) {
    value = std::min(kLimit, value * 10 + (piece[i] - u'0'));
  }
  if (negative) return static_cast<int32_t>(-value);
  return static_cast<int32_t>(std::min<int64_t>(value, std::numeric_limits<int32_t>::max()));
}

int HexValue(char16_t unit) {
  if (unit >= u'0' && unit <= u'9') return unit - u'0';
  if (unit >= u'A' && unit <= u'F') return unit - u'A' + 10;
  if (unit >= u'a' && unit <= u'f') return unit - u'a' + 10;
  return -1;
}

}  // namespace

std::vector<int32_t> ParsePositions(std::u16string_view text) {
  std::vector<int32_t> positions;
  for (const std::u16string_view piece : Pieces(text)) positions.push_back(ReadNumber(piece));
  return positions;
}

std::u16string FormatPositions(const std::vector<int32_t>& positions) {
  std::u16string text;
  for (const int32_t position : positions) {
    for (const char c : std::to_string(position)) text += static_cast<char16_t>(c);
    text += u',';
  }
  return text;
}

std::vector<std::u16string> ParseNames(std::u16string_view text) {
  std::vector<std::u16string> names;
  for (const std::u16string_view piece : Pieces(text)) {
    std::u16string name;
    for (std::size_t i = 0; i < piece.size(); ++i) {
      // A percent sign not followed by two hex digits stands for itself.
      if (piece[i] == u'%' && i + 2 < piece.size() && HexValue(piece[i + 1]) >= 0 &&
          HexValue(piece[i + 2]) >= 0) {
        name += static_cast<char16_t>(HexValue(piece[i + 1]) * 16 + HexValue(piece[i + 2]));
        // With the loop's own step this passes all three units: "A%2CB," gives "A,B".
        i += 2;
      } else {
        name += piece[i];
      }
    }
    if (!name.empty()) names.push_back(std::move(name));
  }
  return names;
}

std::u16string FormatNames(const std::vector<std::u16string>& names) {
  std::u16string text;
  for (const std::u16string& name : names) {
    for (const char16_t unit : name) {
      if (unit == u',') {
        text += u"%2C";
      } else if (unit == u'%') {
        // Without this a name that really contains "%2C" would come back with a comma; it is
        // written as "%252C".
        text += u"%25";
      } else {
        text += unit;
      }
    }
    text += u',';
  }
  return text;
}

}  // namespace syncchoices
