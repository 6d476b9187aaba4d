// Video export as the player runs it, wall-clock: `loopstage --render-video` of a 60-second
// mix at 1920x1080 and 30 fps, the whole process tree held to four cores (taskset), from the
// command to the finished MP4. The mix places eight characters one by one and uses every other
// action, so the stage is full for most of the minute.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "process.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kMix = R"({"format":"loopmix","version":1,"sampleRate":48000,
"theme":"Normal","slots":8,"length":2880000,"created":"2027-01-02 12:00:00","actions":[
{"at":48000,"do":"place","slot":0,"character":"Thumpo"},
{"at":192000,"do":"place","slot":1,"character":"Snapjaw"},
{"at":336000,"do":"place","slot":2,"character":"Tikka"},
{"at":480000,"do":"place","slot":3,"character":"Bongo"},
{"at":624000,"do":"place","slot":4,"character":"Swoosh"},
{"at":768000,"do":"place","slot":5,"character":"Zappy"},
{"at":912000,"do":"place","slot":6,"character":"Bassy"},
{"at":1056000,"do":"place","slot":7,"character":"Chordo"},
{"at":1200000,"do":"mute","slot":1},{"at":1392000,"do":"solo","slot":3},
{"at":1632000,"do":"unsolo","slot":3},{"at":1728000,"do":"unmute","slot":1},
{"at":1824000,"do":"add-slot"},{"at":1872000,"do":"remove","slot":0},
{"at":2016000,"do":"reset"},
{"at":2064000,"do":"place","slot":2,"character":"Thumpo"},
{"at":2160000,"do":"place","slot":3,"character":"Snapjaw"},
{"at":2256000,"do":"place","slot":4,"character":"Tikka"},
{"at":2352000,"do":"place","slot":5,"character":"Bongo"}]})";

void BM_ExportMinute(benchmark::State& state) {
  const fs::path dir = fs::path(LOOPSTAGE_BENCH_CONTENT_DIR).parent_path() / "bench-video";
  fs::create_directories(dir);
  const fs::path mix = dir / "minute.loopmix";
  std::ofstream(mix) << kMix;
  const fs::path game =
      fs::canonical("/proc/self/exe").parent_path().parent_path() / "app" / "loopstage";
  for (auto _ : state) {
    const auto r =
        bench::RunProcess({"/usr/bin/taskset", "-c", "0-3", game.string(), "--render-video",
                           mix.string(), "--output", (dir / "minute.mp4").string(), "--size",
                           "1920x1080", "--fps", "30", "--data-dir", (dir / "data").string(),
                           "--content", LOOPSTAGE_BENCH_CONTENT_DIR, "--log-level", "warning"});
    if (r.exitCode != 0) {
      state.SkipWithError("the export failed");
      break;
    }
  }
  state.counters["video_seconds"] = 60;
}

BENCHMARK(BM_ExportMinute)
    ->Name("video/export_60s_1080p30_4cores")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
