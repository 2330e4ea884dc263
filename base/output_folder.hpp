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
#include <optional>
#include <span>
#include <string>

namespace vellmora {

class OutputFolder {
 public:
  // Opens the existing folder at `path` (the user's choice: a link on the way
  // is followed). Nothing, with the reason in `error`, when it cannot.
  static std::optional<OutputFolder> Open(const std::string& path, std::string& error);

  OutputFolder(OutputFolder&& other) noexcept;
  OutputFolder& operator=(OutputFolder&& other) noexcept;
  OutputFolder(const OutputFolder&) = delete;
  OutputFolder& operator=(const OutputFolder&) = delete;
  ~OutputFolder();

  // The folder `name` (one path component) inside this one, made when
  // missing. A symbolic link at the name is removed (its target is left
  // alone) and a folder made in its place; anything else there that is not a
  // folder fails, with the reason in `error`.
  std::optional<OutputFolder> Subfolder(const std::string& name, std::string& error) const;

  // Writes the file `name` (one path component) with `pieces` written one
  // after the other, replacing what is at the name (a link itself, never its
  // target). False, with the reason in `error` and the previous file left as
  // it was, when it cannot.
  bool WriteFile(const std::string& name, std::span<const std::span<const uint8_t>> pieces,
                 std::string& error) const;
  bool WriteFile(const std::string& name, std::span<const uint8_t> bytes, std::string& error) const;

  // The folder's path, for messages.
  const std::string& path() const { return path_; }

 private:
#ifdef _WIN32
  using Handle = void*;  // a Win32 HANDLE
#else
  using Handle = int;
#endif
  OutputFolder(Handle handle, std::string path);
  void Close();

  Handle handle_;
  std::string path_;
};

}  // namespace vellmora
