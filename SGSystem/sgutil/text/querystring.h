#pragma once
// CQueryString: a query string, parameters of the form name=value joined by
// '&' (as the multimedia links carry them), and the value of one parameter.
// Names compare exactly; nothing is decoded (no percent escapes, no '+').

#include <string>

namespace sgutil {

class CQueryString {
 public:
  explicit CQueryString(const std::u16string& queryString);
  virtual ~CQueryString();

  // The query string for the name "QUERY_STRING", empty for any other.
  virtual std::u16string GetVariable(const std::u16string& name) const;
  // The value of the first parameter of that name: the text after its '='
  // up to the next '&' or the end; empty when there is none, and for a
  // parameter written without '='. An empty name in the string (as in
  // "=1&a=2") ends the search.
  std::u16string GetParameter(const std::u16string& name) const;

 private:
  std::u16string m_queryString;
};

}  // namespace sgutil
