#pragma once

#include <string>

namespace vellmora::settings::testing {

// The Wine prefix with the test registry that scripts/make-test-prefix made:
// the one WINEPREFIX names when it carries the script's mark; otherwise (a
// test program run on its own) a fresh one in a temporary folder, made once
// per program. Windows builds run inside the prefix and read it through the
// real registry functions.
const std::string& TestPrefix();

// The prefix's folder as this build's file functions take it (Windows
// builds under Wine reach the host's paths through drive Z:).
std::string TestPrefixFolder();

}  // namespace vellmora::settings::testing
