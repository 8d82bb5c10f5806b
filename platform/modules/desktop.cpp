// The desktop module's calls (internal/desktopbackend.h).

#include <gio/gio.h>

#include "platform/internal/desktopbackend.h"

namespace platform::internal {

namespace {

// The default application of the file's guessed type; null when none.
GAppInfo* DefaultApplicationOf(GFile* file) {
  // A lookup that fails ends as the same null as a type without a handler; the error is ours to
  // free. A non-null result carries a reference that the caller must drop.
  GError* error = nullptr;
  GAppInfo* application = g_file_query_default_handler(file, nullptr, &error);
  if (error != nullptr) g_error_free(error);
  return application;
}

// Does no I/O, so a path that names nothing still yields an object; hence the separate existence
// checks in the callers, who each unref the result.
GFile* FileOf(const std::string& nativePath) { return g_file_new_for_path(nativePath.c_str()); }

bool HasGioDefaultApplication(const std::string& path) {
  GFile* file = FileOf(path);
  if (file == nullptr) return false;
  bool found = false;
  if (g_file_query_exists(file, nullptr)) {
    if (GAppInfo* application = DefaultApplicationOf(file)) {
      found = true;
      g_object_unref(application);
    }
  }
  g_object_unref(file);
  return found;
}

std::string GetGioDefaultApplicationId(const std::string& path) {
  GFile* file = FileOf(path);
  if (file == nullptr) return {};
  std::string id;
  if (g_file_query_exists(file, nullptr)) {
    if (GAppInfo* application = DefaultApplicationOf(file)) {
      // The id belongs to the application object and may be null, so it is copied before the
      // unref.
      if (const char* name = g_app_info_get_id(application); name != nullptr) id = name;
      g_object_unref(application);
    }
  }
  g_object_unref(file);
  return id;
}

bool OpenWithGioDefaultApplication(const std::string& path) {
  GFile* file = FileOf(path);
  if (file == nullptr) return false;
  bool started = false;
  if (g_file_query_exists(file, nullptr)) {
    if (GAppInfo* application = DefaultApplicationOf(file)) {
      // A one-element list on the stack: the launch only borrows the list and the file, so neither
      // is handed over.
      GList files{file, nullptr, nullptr};
      GError* error = nullptr;
      started = g_app_info_launch(application, &files, nullptr, &error) != 0;
      if (error != nullptr) g_error_free(error);
      g_object_unref(application);
    }
  }
  g_object_unref(file);
  return started;
}

const DesktopCalls kSgDesktopCalls{&HasGioDefaultApplication, &GetGioDefaultApplicationId,
                                   &OpenWithGioDefaultApplication};

}  // namespace

}  // namespace platform::internal

// C linkage keeps the exported name unmangled for lookup by name; the untyped result must be cast
// back to DesktopCalls.
extern "C" __attribute__((visibility("default"))) const void* SgDesktopCalls() {
  return &platform::internal::kSgDesktopCalls;
}
