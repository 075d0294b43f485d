// The analysis, a program of its own, may not reach into the application either.
#include "app/Meter.h"
