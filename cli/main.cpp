// vellmora: the command-line companion of the viewer.
#include <functional>
#include <iostream>

#include "base/build_info.hpp"
#include "cli/allocator.hpp"
#include "cli/commands.hpp"
#ifdef VELLMORA_WITH_INDEX
#include "cli/index_commands.hpp"
#endif
#ifdef VELLMORA_WITH_SERVE
#include "cli/serve_command.hpp"
#endif
#include "pictures/platform_loader.hpp"

int main(int argc, char** argv) {
  vellmora::cli::TuneAllocator();
  vellmora::KeepDecoderMessagesOffStderr();
  CLI::App app{"Reads life-simulation object files, as the Vellmora Viewer shows them.",
               "vellmora"};
  app.set_version_flag("--version", std::string("vellmora ") + vellmora::kVersion);
  app.require_subcommand(1);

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
#endif
#ifdef VELLMORA_WITH_SERVE
  vellmora::cli::AddServeCommand(app, run);
#endif

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForVersion& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    app.exit(e);
    return vellmora::cli::ExitStatusFor(vellmora::cli::Ending::kUsage);
  }
  return run ? run() : vellmora::cli::ExitStatusFor(vellmora::cli::Ending::kUsage);
}
