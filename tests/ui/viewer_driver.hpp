#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/picture.hpp"
#include "fixtures/fixture_builder.hpp"
#include "ui/common/file_filter.hpp"

namespace vellmora::testing {

// The viewer as the window scenarios see it, whatever the toolkit: each test
// program drives its own windows through it (the Qt widgets, or the Win32
// controls through their window messages). Windows and controls go by their
// names ("FrmMain", "Zoom", "about"; "Command10", "List1", "Frame1", ...).
class ViewerDriver {
 public:
  struct Message {
    std::string title;
    std::string text;
    bool operator==(const Message&) const = default;
  };
  // What the open command asked of the open-file dialog. Paths and names in
  // the program's UTF-8 text.
  struct DialogRequest {
    std::vector<FileFilter> filters;
    int filter_index = 0;
    std::string file_name;
    std::optional<std::string> initial_folder;
    bool operator==(const DialogRequest&) const = default;
  };
  struct Rect {
    int left, top, width, height;
    bool operator==(const Rect&) const = default;
  };
  struct Size {
    int width, height;
  };

  virtual ~ViewerDriver() = default;

  // Makes and shows the main window. With `install_path`, the game's
  // installation folder is in the registry as the start-up lookup reads it,
  // with a "Downloads" folder below it; without, the value is missing.
  virtual void Start(std::optional<std::string> install_path) = 0;
  // Where that downloads folder lies as the dialog is given it.
  virtual std::string DownloadsFolder() = 0;

  // The dots per inch of the screen the windows open on (Windows' LogPixels
  // setting for the Win32 windows; the Qt windows are laid out at 96 and
  // scaled by the platform).
  virtual int ScreenDpi() = 0;

  // Writes an object file for the test and returns its path as the dialog
  // would give it; MissingFile names one that does not exist.
  virtual std::string WriteFile(const std::string& name, const fixture::Bytes& bytes) = 0;
  virtual std::string MissingFile(const std::string& name) = 0;
  // Writes an object file where the system keeps no short (8.3) name for it,
  // as on a volume with short names off, and returns its path.
  virtual std::string WriteFileWithoutShortName(const std::string& name,
                                                const fixture::Bytes& bytes) = 0;

  // "Open IFF" with the dialog answered with `path` (empty: Cancel).
  virtual void Open(const std::string& path) = 0;
  // Files dropped onto the main window, in this order, as the desktop's
  // file manager drops them.
  virtual void Drop(const std::vector<std::string>& paths) = 0;
  // The user selects entry `row` of List1.
  virtual void Select(int row) = 0;
  // Presses a command button of a window.
  virtual void Click(std::string_view window, std::string_view button) = 0;
  // Closes a window with its close button.
  virtual void Close(std::string_view window) = 0;
  // Runs `action` inside the program's event loop until the program ends;
  // returns its exit status, or -1 when it did not end within some seconds.
  virtual int RunUntilEnd(const std::function<void()>& action) = 0;

  // Whether a window is loaded and shown; its title.
  virtual bool IsOpen(std::string_view window) = 0;
  virtual std::string Title(std::string_view window) = 0;
  // The caption or text a control shows (a frame's caption as given).
  virtual std::string Text(std::string_view window, std::string_view control) = 0;
  // A control's place in its window's client area, in pixels.
  virtual std::optional<Rect> Place(std::string_view window, std::string_view control) = 0;
  // The width, in pixels, of a control's caption in the font it is drawn
  // with, and the height of a line of that font.
  virtual Size TextExtent(std::string_view window, std::string_view control) = 0;
  // A window's client area as it is drawn on the screen.
  virtual Picture Screenshot(std::string_view window) = 0;

  virtual std::vector<std::string> ListEntries() = 0;
  virtual int32_t ItemData(int row) = 0;
  virtual int ListIndex() = 0;
  virtual int ImageListCount() = 0;
  // The picture Picture1 holds (a null picture when empty), and the Zoom
  // window's Image1 as drawn on screen.
  virtual Picture Picture1() = 0;
  virtual Picture ZoomImage() = 0;

  virtual std::vector<Message> Messages() = 0;
  virtual std::vector<DialogRequest> Requests() = 0;
  virtual std::string IffName() = 0;
};

// One window scenario: a name and what it does with the viewer.
struct Scenario {
  const char* name;
  std::function<void(ViewerDriver&)> run;
  friend void PrintTo(const Scenario& s, std::ostream* out) { *out << s.name; }
};

// The window scenarios that every toolkit's windows pass.
const std::vector<Scenario>& WindowScenarios();

}  // namespace vellmora::testing
