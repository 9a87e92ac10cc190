#include <gtest/gtest.h>

#include "engine/support/support.h"
