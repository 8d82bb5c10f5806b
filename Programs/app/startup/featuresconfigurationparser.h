#pragma once
// CFeaturesConfigurationParser: the features file, a FENK document whose
// text is fenk-xml, as a flat map: each Feature's name to its "available"
// value, name + ".visible" to its "visible" value, name + "." + a
// Property's name to the Property's "value", and ".visible" to the root's
// "visible" value. A later entry of the same key replaces the earlier one.
//
// The file is outside data. A structure error throws sgutil::CException of
// source "featuresconfigurationparser" with its line (62: the root is not
// FeaturesConfig; 102: a Feature lacks name or available; 150: a Property
// lacks name or value; 166: a Feature's child is not a Property; 174: a
// root's child is not a Feature); the parser's and the file's own
// exceptions pass through. Entries parsed before an error stay in the map:
// callers that apply a map parse into a map of their own. Any thread.

#include <cstdint>
#include <map>
#include <string>

#include "fenkbase/strings/fenkstring.h"

class CFeaturesConfigurationParser {
 public:
  using Features = std::map<std::u16string, std::u16string>;

  // Files larger than this are refused (a features file holds a few lines).
  static constexpr uint32_t kMaxFileBytes = 1024 * 1024;

  static void ParseFile(const std::u16string& path, Features& features);
  static void Parse(const fenk::CFENKString& text, Features& features);
};
