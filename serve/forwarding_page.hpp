#pragma once

// The page `vellmora serve --open` opens: a file in the user's runtime
// folder (XDG_RUNTIME_DIR; on Windows the user's temporary folder),
// readable by the user alone (mode 0600; on Windows an access list that
// names the user alone), that forwards the browser to the server's address.
// The address holds the token; a program's command line is readable by
// every user of the machine (ps, /proc, the task manager), so the browser is
// started on this file's name instead.

#include <memory>
#include <string>

namespace vellmora::serve {

class ForwardingPage {
 public:
  // Writes the page forwarding to `address`; null with the reason when it
  // cannot (no runtime folder, an address of other characters than a
  // server's address has, a failed write).
  static std::unique_ptr<ForwardingPage> Write(const std::string& address, std::string& error);
  // Removes the page.
  ~ForwardingPage();
  ForwardingPage(const ForwardingPage&) = delete;
  ForwardingPage& operator=(const ForwardingPage&) = delete;

  const std::string& path() const { return path_; }
  // The page's file:// address, to hand to the browser.
  std::string Url() const;

 private:
  explicit ForwardingPage(std::string path) : path_(std::move(path)) {}
  std::string path_;
};

}  // namespace vellmora::serve
