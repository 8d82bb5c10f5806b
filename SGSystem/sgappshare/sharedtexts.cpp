/*
 * Loads the shared dialogs' texts by id and fills their numbered placeholders in a single pass, so
 * an argument that itself contains "%1" is not expanded again.
 */
#include "sgappshare/sharedtexts.h"

#include "sgutil/resources/applicationresources.h"

// Made by sg_resources from resources/sgappshare.sgrc; registers once.
void RegisterSgAppShareResources();

namespace sgappshare {

std::u16string SharedText(ESharedText id) {
  // The lookup depends on the string table, so registration comes first on every call.
  RegisterSgAppShareResources();
  return sgutil::LoadApplicationString(static_cast<uint16_t>(id)).value_or(std::u16string());
}

std::u16string SharedText(ESharedText id, std::initializer_list<std::u16string> arguments) {
  const std::u16string format = SharedText(id);
  std::u16string text;
  for (std::size_t i = 0; i < format.size(); ++i) {
    const char16_t next = i + 1 < format.size() ? format[i + 1] : u'\0';
    const std::size_t index = static_cast<std::size_t>(next - u'1');
    // With two arguments, "%2" takes index 1, while "%3", "%0" and a "%" at the end stay as they
    // are written.
    if (format[i] == u'%' && next >= u'1' && next <= u'9' && index < arguments.size()) {
      text += arguments.begin()[index];
      ++i;
      continue;
    }
    text += format[i];
  }
  return text;
}

}  // namespace sgappshare
