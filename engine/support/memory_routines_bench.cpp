#include <benchmark/benchmark.h>

#include "engine/support/support.h"
