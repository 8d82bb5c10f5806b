#include "app/startup/applicationcommandline.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "app/internal/asciicase.h"
#include "platform/system/utf.h"

namespace {

constexpr std::array<std::u16string_view, 15> kOptionNames = {
    u"shutdownmsg",     u"session",    u"features",    u"rsconfig",  u"lib",
    u"appsettingsname", u"p",          u"pt",          u"dde",       u"register",
    u"regserver",       u"unregister", u"unregserver", u"embedding", u"automation"};

}  // namespace

bool CApplicationCommandLine::IsOptionName(const std::u16string& name) {
  for (const std::u16string_view known : kOptionNames) {
    if (EqualsIgnoringAsciiCase(name, known)) return true;
  }
  return false;
}

void CApplicationCommandLine::Parse(const std::vector<std::u16string>& arguments) {
  const std::size_t count = std::min(arguments.size(), kMaxArguments);
  m_refused = arguments.size() - count;
  for (std::size_t i = 0; i < count; ++i) {
    const bool last = i + 1 == count;
    const std::u16string& argument = arguments[i];
    if (argument.size() > kMaxArgumentLength) {
      // Read as an empty argument in its place: the option before it takes
      // the empty value, and the next argument keeps its own meaning.
      ++m_refused;
      ParseParam(std::u16string(), false, last);
      continue;
    }
    if (!argument.empty() && (argument[0] == u'-' || argument[0] == u'/')) {
      const std::u16string name = argument.substr(1);
      if (IsOptionName(name)) {
        ParseParam(name, true, last);
        continue;
      }
    }
    ParseParam(argument, false, last);
  }
}

std::vector<std::u16string> CApplicationCommandLine::ArgumentsOfMain(int argc,
                                                                     const char* const* argv) {
  std::vector<std::u16string> arguments;
  if (argc <= 1 || argv == nullptr) return arguments;
  // One more than the bound, so Parse counts the arguments it ignores.
  const std::size_t count =
      std::min<std::size_t>(static_cast<std::size_t>(argc - 1), kMaxArguments + 1);
  arguments.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::string_view bytes(argv[i + 1] == nullptr ? "" : argv[i + 1]);
    // Four bytes at most per unit: longer texts are too long whatever they
    // hold, and are not converted.
    if (bytes.size() > 4 * kMaxArgumentLength) {
      arguments.emplace_back(kMaxArgumentLength + 1, u'?');
      continue;
    }
    arguments.push_back(platform::FromUtf8(std::string(bytes)));
  }
  return arguments;
}
