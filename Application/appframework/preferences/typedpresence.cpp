/*
 * Finds out whether a key is present by reading it, since a read gives back the caller's default
 * for an absent key. Each public function hands one type's rule to PresenceTestPresence, which
 * resolves a key with a path to its node and applies the rule there. The rules compare reads under
 * chosen defaults, and some also look at the text form.
 */
#include "appframework/preferences/typedpresence.h"

#include "appframework/preferences/preferenceexceptions.h"
#include "appframework/preferences/preferencepaths.h"

namespace appframework::internal {

namespace {

using TPresenceRule = bool (*)(IEclipsePreferences* node, const std::u16string& key);

bool PresenceTestPresence(IEclipsePreferences* node, const std::u16string& key,
                          TPresenceRule rule) {
  try {
    if (const auto split = SplitKey(key)) {
      // Node could make a missing node, so existence is checked first; a missing one means the key
      // is absent.
      if (!node->NodeExists(split->first)) return false;
      return rule(node->Node(split->first), split->second);
    }
    return rule(node, key);
  } catch (const CBackingStoreException&) {
    return false;
  }
}

// Ignores case for A to Z only, so "TRUE" passes; the length check turns most other texts away
// before the copy.
bool PresenceIsBooleanWord(const std::u16string& text) {
  if (text.size() != 4 && text.size() != 5) return false;
  std::u16string lower;
  for (char16_t c : text)
    lower += (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c - u'A' + u'a') : c;
  return lower == u"true" || lower == u"false";
}

// An absent key gives back "a" and then "b", so neither comparison holds. A stored "a" is caught
// by the second one.
bool PresenceHoldsText(IEclipsePreferences* node, const std::u16string& key) {
  return node->Get(key, u"a") != u"a" || node->Get(key, u"b") != u"b";
}

// For an absent key both defaults come back and the text is empty, so all three parts fail. A
// stored false shows when the default is true.
bool PresenceHoldsBoolean(IEclipsePreferences* node, const std::u16string& key) {
  return node->GetBoolean(key, false) || !node->GetBoolean(key, true) ||
         PresenceIsBooleanWord(node->Get(key, u""));
}

// Two different defaults tell a stored value, zero and empty included, from
// an absent one.
bool PresenceHoldsByteArray(IEclipsePreferences* node, const std::u16string& key) {
  return !node->GetByteArray(key, {}).empty() ||
         node->GetByteArray(key, {0}) != std::vector<uint8_t>{0};
}

bool PresenceHoldsDouble(IEclipsePreferences* node, const std::u16string& key) {
  // A stored 0.0 is caught by the second read, where it differs from the default 1.0, and a stored
  // 1.0 by the first.
  if (node->GetDouble(key, 0.0) != 0.0 || node->GetDouble(key, 1.0) != 1.0) return true;
  const std::u16string text = node->Get(key, u"");
  return text == u"0.0" || text == u"0";
}

bool PresenceHoldsFloat(IEclipsePreferences* node, const std::u16string& key) {
  if (node->GetFloat(key, 0.0f) != 0.0f || node->GetFloat(key, 1.0f) != 1.0f) return true;
  const std::u16string text = node->Get(key, u"");
  return text == u"0.0" || text == u"0";
}

// A zero may be just the default, so the text decides: exactly "0" counts, while "00" does not.
bool PresenceHoldsInt(IEclipsePreferences* node, const std::u16string& key) {
  return node->GetInt(key, 0) != 0 || node->Get(key, u"") == u"0";
}

bool PresenceHoldsLong(IEclipsePreferences* node, const std::u16string& key) {
  return node->GetLong(key, 0) != 0 || node->Get(key, u"") == u"0";
}

}  // namespace

bool ContainsBoolean(IEclipsePreferences* node, const std::u16string& key) {
  return PresenceTestPresence(node, key, PresenceHoldsBoolean);
}
bool ContainsByteArray(IEclipsePreferences* node, const std::u16string& key) {
  return PresenceTestPresence(node, key, PresenceHoldsByteArray);
}
bool ContainsDouble(IEclipsePreferences* node, const std::u16string& key) {
  return PresenceTestPresence(node, key, PresenceHoldsDouble);
}
bool ContainsFloat(IEclipsePreferences* node, const std::u16string& key) {
  return PresenceTestPresence(node, key, PresenceHoldsFloat);
}
bool ContainsInt(IEclipsePreferences* node, const std::u16string& key) {
  return PresenceTestPresence(node, key, PresenceHoldsInt);
}
bool ContainsLong(IEclipsePreferences* node, const std::u16string& key) {
  return PresenceTestPresence(node, key, PresenceHoldsLong);
}
bool ContainsString(IEclipsePreferences* node, const std::u16string& key) {
  return PresenceTestPresence(node, key, PresenceHoldsText);
}

}  // namespace appframework::internal
