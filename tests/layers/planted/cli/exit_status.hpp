#pragma once
#include "index/update.hpp"
