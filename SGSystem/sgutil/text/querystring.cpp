/*
 * Looks a parameter up by scanning the string from left to right on each call, keeping no index or
 * parsed copy.
 */
#include "sgutil/text/querystring.h"

namespace sgutil {

CQueryString::CQueryString(const std::u16string& queryString) : m_queryString(queryString) {}

CQueryString::~CQueryString() = default;

std::u16string CQueryString::GetVariable(const std::u16string& name) const {
  return name == u"QUERY_STRING" ? m_queryString : std::u16string();
}

std::u16string CQueryString::GetParameter(const std::u16string& name) const {
  // Asks through the virtual method, so an override in a derived class can supply another string.
  const std::u16string query = GetVariable(u"QUERY_STRING");
  const std::size_t length = query.size();
  constexpr std::size_t kNone = std::u16string::npos;
  std::size_t start = 0;
  for (;;) {
    const std::size_t equals = query.find(u'=', start);
    const std::size_t ampersand = query.find(u'&', start);
    // An '=' beyond the next '&' belongs to a later parameter: in "a&b=2", a has no value. Further
    // '=' signs stay in the value, so "a=b=c" gives "b=c".
    const bool hasValue = equals != kNone && (ampersand == kNone || equals < ampersand);
    const std::size_t nameEnd = hasValue ? equals : (ampersand != kNone ? ampersand : length);
    // Also ends the search on an empty string or "&&".
    if (nameEnd == start) return {};
    if (query.compare(start, nameEnd - start, name) == 0) {
      if (!hasValue) return {};
      const std::size_t valueEnd = ampersand != kNone ? ampersand : length;
      return query.substr(equals + 1, valueEnd - equals - 1);
    }
    if (ampersand == kNone || ampersand + 1 == length) return {};
    start = ampersand + 1;
  }
}

}  // namespace sgutil
