#include <gtest/gtest.h>

#include "engine/abi/engine_state.h"

TEST(EngineState, Placeholder) {}
