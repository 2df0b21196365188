#pragma once
// Filled in by its own part of the layer.

#include "wintypes.h"
