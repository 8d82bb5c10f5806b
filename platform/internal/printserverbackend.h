#pragma once
// The calls of the print server module (libsgprintserver.so): the CUPS
// client's own procedures, which printer.cpp loads on first use
// (backendmodule.h). Only the client's types are used here; nothing links
// the client but the module.

#include <cups/cups.h>

namespace platform::internal {

struct PrintServerCalls {
  int (*getDests)(cups_dest_t** destinations);
  cups_dest_t* (*getDest)(const char* name, const char* instance, int count,
                          cups_dest_t* destinations);
  void (*freeDests)(int count, cups_dest_t* destinations);
  int (*addOption)(const char* name, const char* value, int count, cups_option_t** options);
  void (*freeOptions)(int count, cups_option_t* options);
  int (*printFile)(const char* queue, const char* file, const char* title, int count,
                   cups_option_t* options);
};

inline constexpr const char* kPrintServerModule = "libsgprintserver.so";
inline constexpr const char* kPrintServerEntry = "SgPrintServerCalls";

}  // namespace platform::internal
