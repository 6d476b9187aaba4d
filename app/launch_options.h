// What the command line chooses for one run of the game. Plain data.
#pragma once

#include <filesystem>
#include <string>

struct LaunchOptions {
  bool headless = false;
  bool demo = false;
  int frames = 600;               // headless: frames to run before quitting
  std::filesystem::path dataDir;  // empty: the platform default
  std::filesystem::path outputDir = "demo-output";
  std::filesystem::path contentDir;  // empty: found next to the binary or in the build tree
  std::filesystem::path recordFile;  // empty: no recording
  std::filesystem::path mixFile;     // a mix to open at launch (or to export with renderVideo)
  bool renderVideo = false;          // export `mixFile` to the video `outputDir` names
  std::string videoSize = "1920x1080";
  int videoFps = 30;
};
