#pragma once
// Splits 8-bit text into fields at a separator, as (begin, end) pointer pairs
// into the text; nothing is copied, so the text must outlive the fields.

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace sgutil {

using TFieldSpan = std::pair<const char*, const char*>;

// Appends the fields of [begin, end) to fields; with a null end the text runs
// to its NUL. Every separator ends a field, and the rest after the last one
// is a field too, even when empty ("a;" gives "a" and ""); an empty text
// gives no field at all. With trim, spaces (0x20 only) are cut from both ends
// of each field.
void SplitFields(const char* begin, const char* end, std::vector<TFieldSpan>& fields,
                 char separator, bool trim);
void SplitFields(const char* text, size_t length, std::vector<TFieldSpan>& fields, char separator,
                 bool trim);
void SplitFields(const std::string& text, std::vector<TFieldSpan>& fields, char separator,
                 bool trim);

}  // namespace sgutil
