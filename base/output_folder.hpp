#pragma once

// A folder that a command writes its outputs into, held by an open handle of
// the folder itself. Every file and folder inside is made relative to that
// handle, never by looking its path up again, so that a folder swapped for a
// link while the command runs cannot send an output anywhere else.
//
// Each file is written under a temporary name in the same folder and renamed
// over its own name only once every byte was written and the file closed
// without error: a failed write (a full disk, say) leaves the previous file
// as it was, and what it wrote is removed.
//
// On Windows, whose Win32 functions take paths rather than a folder handle,
// the folder is held open without delete sharing, so that it can be neither
// renamed nor removed (nor so replaced by a link) while outputs go into it.

#include <cstdint>
#include <span>
#include <string>

#include "base/outcome.hpp"

namespace vellmora {

class OutputFolder {
 public:
  // Opens the existing folder at `path` (the user's choice: a link on the way
  // is followed). Its outcome() is kOk, or kFolderNotOpened or kNotAFolder
  // when it cannot.
  static OutputFolder Open(const std::string& path);

  OutputFolder(OutputFolder&& other) noexcept;
  OutputFolder& operator=(OutputFolder&& other) noexcept;
  OutputFolder(const OutputFolder&) = delete;
  OutputFolder& operator=(const OutputFolder&) = delete;
  ~OutputFolder();

  // The folder `name` (one path component) inside this one, made when
  // missing. A symbolic link at the name is removed (its target is left
  // alone) and a folder made in its place; anything else there that is not a
  // folder fails (kNameTaken). Its outcome() says whether it is open.
  OutputFolder Subfolder(const std::string& name) const;

  // Writes the file `name` (one path component) with `pieces` written one
  // after the other, replacing what is at the name (a link itself, never its
  // target). kCannotWrite, with the previous file left as it was, when it
  // cannot.
  OutcomeRecord WriteFile(const std::string& name,
                          std::span<const std::span<const uint8_t>> pieces) const;
  OutcomeRecord WriteFile(const std::string& name, std::span<const uint8_t> bytes) const;

  // kOk when the folder is open; otherwise why it is not, and every write
  // into it fails with the same outcome.
  const OutcomeRecord& outcome() const { return outcome_; }
  // The folder's path, for messages.
  const std::string& path() const { return outcome_.path; }

 private:
#ifdef _WIN32
  using Handle = void*;  // a Win32 HANDLE
#else
  using Handle = int;
#endif
  OutputFolder(Handle handle, OutcomeRecord outcome);
  // A folder that is not open, for the outcome that says why.
  static OutputFolder Failed(Outcome outcome, const std::string& path, std::string reason = {});
  void Close();

  Handle handle_;
  OutcomeRecord outcome_;
};

}  // namespace vellmora
