#pragma once
// The markup of the exporter's raw text, cut into runs of text (entities
// decoded) and tags, for the reference-work readers. The text comes from
// modules of unknown quality: a tag left open and an entity that is unknown,
// unfinished or names no character throw std::runtime_error.

#include <cstddef>
#include <string>

namespace samplelibrary::internal {

struct SMarkupToken {
  enum class EKind { kText, kTag };
  EKind kind = EKind::kText;
  // Text: UTF-8 with entities decoded. Tag: its name.
  std::string text;
  bool closing = false;
  // A tag that closes itself ("<lb/>").
  bool empty = false;
  // What follows the name inside the tag.
  std::string attributes;
};

class CMarkupScanner {
 public:
  explicit CMarkupScanner(const std::string& markup) : m_markup(markup) {}
  // The next token; false at the end.
  bool Next(SMarkupToken& token);

 private:
  const std::string& m_markup;
  size_t m_at = 0;
};

// The value of the attribute `name="value"` among a tag's attributes
// (entities left as they are); empty when it has none.
std::string Attribute(const std::string& attributes, const std::string& name);

}  // namespace samplelibrary::internal
