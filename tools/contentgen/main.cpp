// contentgen: generates the game's media from the JSON in content/ (see content/README.md).
//   contentgen --content content --out build/default/content [--threads 2]
#include <CLI/CLI.hpp>

#include <chrono>
#include <exception>
#include <iostream>

#include "generator.h"

// NOLINTNEXTLINE(bugprone-exception-escape): std::terminate prints one that escapes
int main(int argc, char** argv) {
  CLI::App app{"Generates the Loopstage content: loops, figures, icons, backgrounds, UI art"};
  contentgen::GeneratorOptions options;
  bool quiet = false;
  // The folder's existence is checked during parsing. --out has no such check because Generate
  // creates the folder.
  app.add_option("--content", options.contentDir, "folder with the designer's JSON")
      ->required()
      ->check(CLI::ExistingDirectory);
  app.add_option("--out", options.outputDir, "folder to write the generated content into")
      ->required();
  app.add_option("--threads", options.threads, "worker threads (0: one per hardware thread)");
  app.add_flag("--quiet", quiet, "print nothing on success");
  // The macro returns from main with the parser's own exit code on bad arguments, and also after
  // --help, so nothing below runs then.
  CLI11_PARSE(app, argc, argv);
  try {
    // A steady clock is not affected by changes to the system time.
    const auto start = std::chrono::steady_clock::now();
    const auto report = contentgen::Generate(options);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    if (!quiet) {
      std::cout << "contentgen: " << report.files << " files, " << report.bytes << " bytes, "
                << report.loops << " loops of " << report.loopFrames << " frames, in "
                << took.count() << " s\n";
    }
  } catch (const std::exception& e) {
    // Errors are printed even with --quiet, and the non-zero exit code lets a calling build step
    // stop.
    std::cerr << "contentgen: " << e.what() << '\n';
    return 1;
  }
  return 0;
}
