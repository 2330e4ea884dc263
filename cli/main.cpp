// vellmora: the command-line companion of the viewer.
#include <functional>
#include <iostream>

#include "base/build_info.hpp"
#include "base/console_text.hpp"
#include "cli/commands.hpp"
#include "cli/exit_status.hpp"
#ifdef VELLMORA_WITH_INDEX
#include "cli/index_commands.hpp"
#endif
#ifdef VELLMORA_WITH_SERVE
#include "cli/serve_command.hpp"
#endif
#include "pictures/platform_loader.hpp"

namespace {

// The end of --help: three commands of this build that a newcomer starts with.
constexpr const char* kExamples =
#if defined(VELLMORA_WITH_INDEX) && defined(VELLMORA_WITH_SERVE) && defined(_WIN32)
    "Examples:\n"
    "  vellmora index %USERPROFILE%\\Downloads  index the object files under a folder\n"
    "  vellmora find chair --room Kitchen       search the index\n"
    "  vellmora serve --open --downloads        the game's downloads in the web browser\n";
#elif defined(VELLMORA_WITH_INDEX) && defined(VELLMORA_WITH_SERVE)
    "Examples:\n"
    "  vellmora index ~/Downloads            index the object files under a folder\n"
    "  vellmora find chair --room Kitchen    search the index\n"
    "  vellmora serve --open                 browse the index in the web browser\n";
#elif defined(VELLMORA_WITH_INDEX)
    "Examples:\n"
    "  vellmora index ~/Downloads            index the object files under a folder\n"
    "  vellmora find chair --room Kitchen    search the index\n"
    "  vellmora duplicates                   files and objects held twice\n";
#else
    "Examples:\n"
    "  vellmora list chair.iff                  the objects of one file\n"
    "  vellmora scan Downloads --format csv     every object under a folder, as CSV\n"
    "  vellmora thumbs Downloads --out thumbs   every thumbnail as a PNG file\n";
#endif

}  // namespace

// Parsing only chooses the work: each Add...Command registers a subcommand and is handed `run` to
// fill, and the chosen work starts once parsing has succeeded. The exit status comes from the
// parser, from the command, or from the decoder check at the end, which overrides the command's.
int main(int argc, char** argv) {
  // Only sets a flag, which LoadedModule() reads once when the first picture is decoded; set any
  // later, it would have no effect.
  vellmora::KeepDecoderMessagesOffStderr();
  vellmora::ShowUtf8OnConsole();
  CLI::App app{"Reads life-simulation object files, as the Vellmora Viewer shows them.",
               "vellmora"};
  app.set_version_flag("--version", std::string("vellmora ") + vellmora::kVersion);
  // Exactly one subcommand: a bare `vellmora` is a parse error and ends with the kUsage status.
  app.require_subcommand(1);

  // Held by reference in the subcommands' callbacks, so it must outlive the parse. For `vellmora
  // index DIR`, the callback stores a closure here that calls RunIndex.
  std::function<int()> run;
  vellmora::cli::AddListCommand(app, run);
  vellmora::cli::AddScanCommand(app, run);
  vellmora::cli::AddLocateCommand(app, run);
  vellmora::cli::AddReadValueCommand(app, run);
  vellmora::cli::AddThumbsCommand(app, run);
  vellmora::cli::AddCatalogueCommand(app, run);
#ifdef VELLMORA_WITH_INDEX
  vellmora::cli::AddIndexCommand(app, run);
  vellmora::cli::AddFindCommand(app, run);
  vellmora::cli::AddDuplicatesCommand(app, run);
  vellmora::cli::AddFilesCommand(app, run);
#endif
#ifdef VELLMORA_WITH_SERVE
  vellmora::cli::AddServeCommand(app, run);
#endif
  // After the subcommands, which would take it as their own footer too.
  app.footer(kExamples);

  try {
    // The help and version exceptions derive from ParseError, so their handlers must come first,
    // or --help would end as a usage error.
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForVersion& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    // Called for the message it prints; CLI11's own error code is dropped for the tool's.
    app.exit(e);
    return vellmora::cli::ExitStatusFor(vellmora::cli::Ending::kUsage);
  }
  // Calling an empty std::function would throw std::bad_function_call.
  if (!run) return vellmora::cli::ExitStatusFor(vellmora::cli::Ending::kUsage);
  const int status = run();
  // A decoder that turned out unable to decode read every picture since as
  // missing (an index run stopped before writing them): a broken install.
  if (const vellmora::DecoderHealth& decoder = vellmora::PlatformDecoderHealth();
      decoder.broken.load(std::memory_order_acquire)) {
    // The reason is stored before `broken` is released, so the acquiring load above makes it
    // readable here.
    std::cerr << "vellmora: " << decoder.reason << "\n";
    // Replaces even a success: TellIndexRun gives kDone for a stopped run.
    return vellmora::cli::ExitStatusFor(vellmora::cli::Ending::kNoDecoder);
  }
  return status;
}
