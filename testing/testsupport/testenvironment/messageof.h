#pragma once
// The text a call's exception carries, without the kind's header and the
// line end: what the thrower passed or the class's fixed text. Another
// exception gives "other exception: " and its what(), none "".

#include <string>

#include "platform/system/utf.h"
#include "sgutil/core/exception.h"

namespace testenvironment {

template <class Exception, class Call>
std::string MessageOf(Call&& call) {
  try {
    call();
  } catch (const Exception& error) {
    std::string message = platform::ToUtf8(error.sgutil::CException::GetMessage());
    if (message.ends_with("\r\n")) message.resize(message.size() - 2);
    return message;
  } catch (const std::exception& other) {
    return std::string("other exception: ") + other.what();
  }
  return "";
}

// The source file name a call's exception carries; "" when it throws none.
template <class Exception, class Call>
std::u16string SourceOf(Call&& call) {
  try {
    call();
  } catch (const Exception& error) {
    return error.GetSourceFile();
  }
  return u"";
}

}  // namespace testenvironment
