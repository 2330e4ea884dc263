// vellmora locate [--json] and vellmora read-value ROOT KEYPATH NAME TYPE
// DEFAULT [--json]: the start-up settings lookup, as the viewer does it, for
// people checking their set-up.
#include <cstdint>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "cli/commands.hpp"
#include "settings/read_value.hpp"
#include "settings/registry_roots.hpp"
#include "settings/startup_folder.hpp"

namespace vellmora::cli {

namespace {

using json = nlohmann::ordered_json;
using settings::RegValue;

std::string Dump(const json& value) {
  return value.dump(2, ' ', false, json::error_handler_t::replace);
}

json ValueJson(const RegValue& value) {
  if (const auto* flag = std::get_if<bool>(&value)) return *flag;
  if (const auto* number = std::get_if<int32_t>(&value)) return *number;
  return std::get<std::string>(value);
}

// The default as the letter's kind when the text reads as one: a decimal
// 32-bit integer for "D", true/false for "B"; text otherwise.
RegValue DefaultFor(const std::string& type, const std::string& text) {
  if (type == "D" || type == "d") {
    try {
      size_t used = 0;
      const long long number = std::stoll(text, &used);
      if (used == text.size() && number >= INT32_MIN && number <= INT32_MAX) {
        return static_cast<int32_t>(number);
      }
    } catch (const std::exception&) {
      // Not a number: the default stays text.
    }
  }
  if ((type == "B" || type == "b") && (text == "true" || text == "false")) return text == "true";
  return text;
}

// How the command ended once what it printed is flushed: output that could
// not all be written (a full disk) is a failed write, with a message.
int Finished(const char* command, Ending ending, std::ostream& out, std::ostream& err) {
  return ExitStatusFor(OutputWritten(command, out, err) ? ending : Ending::kWriteFailed);
}

// The ROOT argument's help: the registry root names, or a profile file.
std::string RootHelp() {
  std::string help;
  for (const settings::RegistryRootName& root : settings::kRegistryRootNames) {
    help += std::string(root.name) + ", ";
  }
  return help + "or a profile file";
}

}  // namespace

int RunLocate(const LocateOptions& options, std::ostream& out, std::ostream& err) {
  const settings::StartupFolder found = settings::LookUpStartupFolder();
  const int32_t status = found.status;
  const std::string& sims_path = settings::SimsPath;
  const std::string& initial_folder = found.initial_folder;
  const std::optional<std::string>& resolved = found.resolved;
  if (options.json) {
    out << Dump({{"status", status},
                 {"sims_path", sims_path},
                 {"initial_folder", initial_folder},
                 {"resolved", resolved ? json(*resolved) : json(nullptr)}})
        << "\n";
  } else {
    out << "status: " << status << "\n"
        << "sims_path: " << sims_path << "\n"
        << "initial_folder: " << initial_folder << "\n"
        << "resolved: " << (resolved ? *resolved : "(does not resolve on this machine)") << "\n";
  }
  return Finished("locate", resolved ? Ending::kDone : Ending::kNotResolved, out, err);
}

int RunReadValue(const ReadValueOptions& args, std::ostream& out, std::ostream& err) {
  RegValue slot;
  const int32_t status = settings::ReadRegValue(args.root, args.key_path, args.name, args.type,
                                                DefaultFor(args.type, args.default_text), slot);
  if (args.json) {
    out << Dump({{"status", status}, {"value", ValueJson(slot)}}) << "\n";
  } else {
    out << "status: " << status << "\n"
        << "value: " << settings::ValueText(slot) << "\n";
  }
  return Finished("read-value", status == 0 ? Ending::kDone : Ending::kNotResolved, out, err);
}

void AddLocateCommand(CLI::App& app, std::function<int()>& run) {
  auto* cmd = app.add_subcommand(
      "locate", "Finds the game's folder as the viewer does at start-up, and where it lies here");
  auto options = std::make_shared<LocateOptions>();
  cmd->add_flag("--json", options->json,
                "Print JSON (status, sims_path, initial_folder, resolved)");
  cmd->callback(
      [&run, options] { run = [options] { return RunLocate(*options, std::cout, std::cerr); }; });
}

void AddReadValueCommand(CLI::App& app, std::function<int()>& run) {
  auto* cmd = app.add_subcommand(
      "read-value", "Reads one value from the registry or a profile file, as the viewer would");
  auto args = std::make_shared<ReadValueOptions>();
  cmd->add_option("ROOT", args->root, RootHelp())->required();
  cmd->add_option("KEYPATH", args->key_path, "The registry key path, or the profile section")
      ->required();
  cmd->add_option("NAME", args->name, "The value name, or the profile key")->required();
  cmd->add_option("TYPE", args->type, "S (text), B (boolean), D (32-bit integer)")->required();
  cmd->add_option("DEFAULT", args->default_text, "What the value is when it cannot be read")
      ->required();
  cmd->add_flag("--json", args->json, "Print JSON (status, value)");
  cmd->callback(
      [&run, args] { run = [args] { return RunReadValue(*args, std::cout, std::cerr); }; });
}

}  // namespace vellmora::cli
