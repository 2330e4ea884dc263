/*
 * Reads the user from the process's access token and returns its identifier as text, empty if any
 * step fails.
 */
#include "base/user_sid.hpp"

#ifdef _WIN32

#include <windows.h>
// After windows.h, which it needs.
#include <sddl.h>

#include <vector>

namespace vellmora {

std::wstring CurrentUserSid() {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return {};
  DWORD size = 0;
  // With no buffer this call is expected to fail, leaving the needed byte count in `size`.
  GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  std::vector<unsigned char> user(size);
  std::wstring text;
  wchar_t* sid = nullptr;
  if (size != 0 && GetTokenInformation(token, TokenUser, user.data(), size, &size) &&
      ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid, &sid)) {
    text = sid;
    // The conversion allocated this buffer; `text` already holds a copy.
    LocalFree(sid);
  }
  CloseHandle(token);
  return text;
}

}  // namespace vellmora

#endif
