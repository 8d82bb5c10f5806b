#pragma once
// The FENK system that link tips lay their text out with: the sample unit
// as the test session, opened on first use and shut at the end of the test
// program (shutting it between tests would take the session's players from
// the tests that run later).

namespace urectls::tests {

void OpenFenkSession();

}  // namespace urectls::tests
