#pragma once

// Who the program runs as, in the terms of Windows' access lists: what the
// files and folders made for their owner alone (the index's, serve's page)
// name as the one user granted access.

#ifdef _WIN32

#include <string>

namespace vellmora {

// The security identifier of the user this process runs as, as its text
// ("S-1-5-21-..."), as an access list's entry in SDDL names it; empty when
// the system does not say.
std::wstring CurrentUserSid();

}  // namespace vellmora

#endif
