#pragma once
// The session whose codec services a test program uses: made, given the
// codec services of the modules the program links and set as the default
// session before the first test runs; its services are released after the
// last.

#include "sgutil/sessions/session.h"

namespace codecsession {

sgutil::CSession& CodecSession();

}  // namespace codecsession
