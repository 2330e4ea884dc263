#pragma once
#include "cli/exit_status.hpp"  // upward: the index may not use the tool
#include "reader/high.hpp"
