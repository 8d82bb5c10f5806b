/*
 * Splits text at a separator and appends one begin/end pointer pair per field, without clearing
 * what the vector already holds. The pairs point into the caller's text, which must outlive their
 * use.
 */
#include "sgutil/text/splitfields.h"

namespace sgutil {

namespace {

void AppendField(const char* begin, const char* end, std::vector<TFieldSpan>& fields, bool trim) {
  if (trim) {
    while (begin < end && *begin == ' ') ++begin;
    while (end > begin && end[-1] == ' ') --end;
  }
  fields.emplace_back(begin, end);
}

}  // namespace

void SplitFields(const char* begin, const char* end, std::vector<TFieldSpan>& fields,
                 char separator, bool trim) {
  if (begin == nullptr) return;
  const char* fieldStart = begin;
  const char* unit = begin;
  // A null end means the text runs to its zero terminator; otherwise zero bytes are ordinary
  // characters.
  for (; end != nullptr ? unit < end : *unit != '\0'; ++unit) {
    if (*unit == separator) {
      AppendField(fieldStart, unit, fields, trim);
      fieldStart = unit + 1;
    }
  }
  // Empty text adds no field, but a trailing separator adds an empty one: "a," gives "a" and "".
  if (unit != begin) AppendField(fieldStart, unit, fields, trim);
}

void SplitFields(const char* text, size_t length, std::vector<TFieldSpan>& fields, char separator,
                 bool trim) {
  if (text == nullptr) return;
  SplitFields(text, text + length, fields, separator, trim);
}

void SplitFields(const std::string& text, std::vector<TFieldSpan>& fields, char separator,
                 bool trim) {
  SplitFields(text.data(), text.data() + text.size(), fields, separator, trim);
}

}  // namespace sgutil
