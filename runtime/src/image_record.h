// The earlier name of shared.h, kept so that sources naming it still build.
#pragma once

#include "shared.h"
