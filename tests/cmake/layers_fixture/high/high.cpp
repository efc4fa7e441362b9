#include "high/high.h"

#include "low/low.h"
#include "other/outside.h"

int High() { return Low(); }
