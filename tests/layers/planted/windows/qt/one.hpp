#pragma once
#include "windows/win32/other.hpp"  // a sibling toolkit
#include "reader/high.hpp"
