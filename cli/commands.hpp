#pragma once

#include <CLI/CLI.hpp>

namespace vellmora::cli {

// Exit statuses shared by the commands.
inline constexpr int kExitOk = 0;
inline constexpr int kExitRejected = 1;
inline constexpr int kExitUsage = 2;

// Each command registers its subcommand and sets `run` to what it does when
// chosen; `run` returns the exit status.
void AddListCommand(CLI::App& app, std::function<int()>& run);
void AddScanCommand(CLI::App& app, std::function<int()>& run);
void AddLocateCommand(CLI::App& app, std::function<int()>& run);
void AddReadValueCommand(CLI::App& app, std::function<int()>& run);
void AddThumbsCommand(CLI::App& app, std::function<int()>& run);
void AddCatalogueCommand(CLI::App& app, std::function<int()>& run);

}  // namespace vellmora::cli
