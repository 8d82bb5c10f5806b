/*
 * Loads the plug-in modules, starts the eager plug-ins and reports the outcome. Standard and
 * sgutil exceptions become one line on `errors` and a false result.
 */
#include "pluginstartup.h"

#include <exception>
#include <string>
#include <vector>

#include "appframework/plugins/pluginloader.h"
#include "appframework/plugins/pluginregistry.h"
#include "platform/system/utf.h"
#include "sgutil/core/exception.h"

namespace {

std::string JoinedOrNone(const std::vector<std::u16string>& names) {
  if (names.empty()) return "none";
  std::string joined;
  for (const std::u16string& name : names) {
    if (!joined.empty()) joined += ", ";
    joined += platform::ToUtf8(name);
  }
  return joined;
}

}  // namespace

bool StartPlugins(std::FILE* out, std::FILE* errors, const std::function<void()>& beforeStart) {
  bool started = true;
  try {
    appframework::ext::CPluginLoader::LoadPlugins(u"");
    // This runs inside the try block: an exception from the callback is reported like a failed
    // load, and the eager plug-ins are then not started.
    if (beforeStart) beforeStart();
    appframework::ext::CPluginRegistry::GetInstance()->StartEagerPlugins();
  } catch (const sgutil::CException& error) {
    // An exception without a text of its own is named by where it was thrown.
    std::string message = platform::ToUtf8(error.sgutil::CException::GetMessage());
    if (message.empty()) {
      message = error.what();
      // The format below adds its own line end, so "text\r\n" is cut to "text" first.
      while (!message.empty() && (message.back() == '\n' || message.back() == '\r'))
        message.pop_back();
    }
    std::fprintf(errors, "The plug-ins cannot be started: %s\n", message.c_str());
    started = false;
  } catch (const std::exception& error) {
    std::fprintf(errors, "The plug-ins cannot be started: %s\n", error.what());
    started = false;
  }
  // Both lists are printed after a failure too, and so show how far the start came; an empty one
  // reads "none".
  std::fprintf(out, "Plug-in modules accepted: %s.\n",
               JoinedOrNone(appframework::ext::CPluginLoader::GetEnumeratedModules()).c_str());
  std::fprintf(
      out, "Plug-ins started: %s.\n",
      JoinedOrNone(appframework::ext::CPluginRegistry::GetInstance()->GetStartedPluginIds())
          .c_str());
  return started;
}
