#pragma once
#include "base/low.hpp"
