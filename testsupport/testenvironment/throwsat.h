#pragma once
// A matcher for the exception of a call together with where the system says
// it was thrown: EXPECT_THAT(call, ThrowsAt<E>(u"source", line)).

#include <gmock/gmock.h>

#include <string>

#include "sgutil/exception.h"

namespace testenvironment {

template <class E>
auto ThrowsAt(const char16_t* sourceFile, int32_t line) {
  return testing::Throws<E>(testing::AllOf(
      testing::Property(&sgutil::CException::GetSourceFile, std::u16string(sourceFile)),
      testing::Property(&sgutil::CException::GetLine, line)));
}

// The same with a fragment of the exception's text.
template <class E>
auto ThrowsAt(const char16_t* sourceFile, int32_t line, const std::string& text) {
  return testing::Throws<E>(testing::AllOf(
      testing::Property(&sgutil::CException::GetSourceFile, std::u16string(sourceFile)),
      testing::Property(&sgutil::CException::GetLine, line),
      testing::Property(&sgutil::CException::what, testing::HasSubstr(text))));
}

}  // namespace testenvironment
