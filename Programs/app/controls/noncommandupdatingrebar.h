#pragma once
// CNonCommandUpdatingReBar: the strip that holds the research area's three
// navigation tool bars as bands, one shown at a time. Its owner sets the
// bands' states itself. Lifetime as CReBar. User-interface thread only.

#include <cstdint>

#include "sgctls/controls/rebar.h"

class CNonCommandUpdatingReBar : public sgctls::controls::CReBar {};
