#include <gtest/gtest.h>

#include "system/system.h"
