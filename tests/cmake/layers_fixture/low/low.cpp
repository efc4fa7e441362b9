#include "low/low.h"

#include <string>

#include "high/high.h"

int Low() { return 1; }
