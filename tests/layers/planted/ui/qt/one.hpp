#pragma once
#include "reader/high.hpp"
#include "ui/win32/other.hpp"  // a sibling toolkit
