#pragma once
#include "reader/high.hpp"  // upward: base may use nothing
