#pragma once
// Matchers for the exception of a call together with where the system says
// it was thrown, EXPECT_THAT(call, ThrowsAt<E>(u"source", line)), or with the
// native cause of the platform failure behind it.

#include <gmock/gmock.h>

#include <string>

#include "sgutil/core/exception.h"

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

// The exception of a call whose native cause (CException::GetNativeCause)
// matches: EXPECT_THAT(call, ThrowsWithCause<E>(u"No such file ... (errno 2)")).
template <class E, class Matcher>
auto ThrowsWithCause(Matcher cause) {
  return testing::Throws<E>(testing::Property(&sgutil::CException::GetNativeCause, cause));
}

}  // namespace testenvironment
