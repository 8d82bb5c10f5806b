#pragma once
// Whether a node holds a value of a type under a key, decided from the node's
// own reads. A key with a slash is looked up in the node of its path, which
// is not made when missing. A backing-store failure answers false.
//
// Text, booleans and integers count as each other where the typed reads
// convert them; a stored float, double or byte array counts whatever its
// value, zero and empty included.

#include <string>

#include "appframework/preferences/ipreferences.h"

namespace appframework::internal {

bool ContainsBoolean(IEclipsePreferences* node, const std::u16string& key);
bool ContainsByteArray(IEclipsePreferences* node, const std::u16string& key);
bool ContainsDouble(IEclipsePreferences* node, const std::u16string& key);
bool ContainsFloat(IEclipsePreferences* node, const std::u16string& key);
bool ContainsInt(IEclipsePreferences* node, const std::u16string& key);
bool ContainsLong(IEclipsePreferences* node, const std::u16string& key);
bool ContainsString(IEclipsePreferences* node, const std::u16string& key);

}  // namespace appframework::internal
