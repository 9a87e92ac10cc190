#include "engine/support/support.h"
