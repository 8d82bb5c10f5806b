#pragma once
// What the configuration tests share: a session tree as one line of text,
// and expected registry dumps with the sandbox's folders filled in.

#include <string>

#include "fenkunit/fenkunit.h"
#include "platform/system/utf.h"
#include "sgutil/core/platforminfo.h"
#include "sgutil/registry/configentry.h"

namespace fenkbase::tests {

// Name(attribute=value ...){child child}; attributes and children in order,
// braces only for a node with children.
inline std::string TreeText(const sgutil::IConfigEntry& node) {
  std::string text = platform::ToUtf8(node.GetName());
  const std::size_t attributes = node.GetAttributeCount();
  if (attributes != 0) {
    text += '(';
    for (std::size_t index = 0; index < attributes; ++index) {
      std::u16string name;
      std::u16string value;
      node.GetAttribute(index, name, value);
      if (index != 0) text += ' ';
      text += platform::ToUtf8(name) + '=' + platform::ToUtf8(value);
    }
    text += ')';
  }
  if (node.HasChildren()) {
    text += '{';
    for (std::size_t index = 0; index < node.GetChildCount(); ++index) {
      if (index != 0) text += ' ';
      text += TreeText(*node.GetChild(index));
    }
    text += '}';
  }
  return text;
}

// The text with $CONFIG (the "Configurations" key path), $UNIT, $TMP, $DATA
// (the sandbox's folders) and $USER (the login name) replaced.
inline std::string Expand(std::string text, const fenkunit::CFENKUnit& unit) {
  const std::pair<std::string, std::string> fields[] = {
      {"$CONFIG", "Software\\Sorrelgate\\FENK\\System\\2.4\\Configurations"},
      {"$UNIT", platform::ToUtf8(unit.GetUnitFolder())},
      {"$TMP", platform::ToUtf8(unit.GetTempFolder())},
      {"$DATA", platform::ToUtf8(unit.GetApplicationDataFolder())},
      {"$USER", platform::ToUtf8(sgutil::GetCurrentUserName())},
  };
  for (const auto& [field, value] : fields) {
    for (std::size_t at = text.find(field); at != std::string::npos;
         at = text.find(field, at + value.size())) {
      text.replace(at, field.size(), value);
    }
  }
  return text;
}

}  // namespace fenkbase::tests
