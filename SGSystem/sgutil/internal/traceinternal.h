#pragma once
// The pieces of tracing and of the managed-installation test that are
// computed once per process, uncached, for tests.

#include <string>
#include <string_view>

namespace sgutil::internal {

// The maker's DNS domain, in lower case.
inline constexpr std::u16string_view kMakerDomain = u"sorrelgate.internal";

// Reads the trace switch from the registry (machine, then user).
bool ReadTraceSwitch();
// Forgets the cached switch, so that the next IsEnabled reads it again.
void ResetTraceSwitch();

// The managed-installation test without its cache.
bool ComputeManagedInstallation();

// Whether a DNS suffix is the maker's domain or a domain below it.
bool IsMakerDomainSuffix(std::u16string_view suffix);

}  // namespace sgutil::internal
