/*
 * Runs ImageHandler downloads against a small HTTP server on a thread of the test process and
 * checks which files and log lines they leave. A test usually sets up a LoopbackServer with its
 * answers, then a Downloads fixture with an engine, a fresh data folder and a log capture. It
 * calls downloadImage and lets Finish run frames until the handler reports no running download.
 * The server is declared first, so it is destroyed last and can answer for as long as the handler
 * exists. Names that are refused must never start a download, so those tests run a few frames
 * instead of calling Finish.
 */
#include "base/screenshot/image_handler.h"

#include "base/hash/hash_lib.h"
#include "base/static/static_variable.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>

#include "engine/backend/headless/headless_runner.h"
#include "engine/platform/log.h"
#include "engine/platform/paths.h"
#include "engine/render/texture.h"

namespace {

namespace fs = std::filesystem;

// A tiny HTTP/1.1 server on 127.0.0.1 with an ephemeral port: one answer per connection,
// from a table of paths; anything else is a 404.
class LoopbackServer {
 public:
  struct Answer {
    int status;
    std::string contentType;
    std::string body;
  };

  // Port 0 lets the kernel pick a free port, and getsockname reads back which one it was. The
  // thread starts last, when the socket already listens and the fields Serve reads are set. A
  // client that connects before the first accept waits in the listen queue.
  explicit LoopbackServer(std::map<std::string, Answer> answers) : answers_(std::move(answers)) {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    int on = 1;
    setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    EXPECT_EQ(bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    EXPECT_EQ(listen(listener_, 8), 0);
    socklen_t len = sizeof addr;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  ~LoopbackServer() {
    // stop_ is set before the socket is shut down, so the loop ends whether Serve is between
    // clients or blocked in accept, which then fails. The join is required: destroying a
    // std::thread that is still joinable ends the program.
    stop_ = true;
    shutdown(listener_, SHUT_RDWR);
    close(listener_);
    thread_.join();
  }
  [[nodiscard]] std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }

 private:
  // Handles one connection at a time and closes it after one answer, so parallel requests are
  // served in turn.
  void Serve() {
    while (!stop_) {
      const int client = accept(listener_, nullptr, nullptr);
      if (client < 0) return;
      std::string request;
      char buf[1024];
      // The request head may arrive in several pieces, so reading goes on until the blank line
      // that ends it. A closed or failed connection ends the reading early.
      while (request.find("\r\n\r\n") == std::string::npos) {
        const ssize_t n = recv(client, buf, sizeof buf, 0);
        if (n <= 0) break;
        request.append(buf, static_cast<size_t>(n));
      }
      // The path lies between the first two spaces. For "GET /cat.png HTTP/1.1" a is 3 and b is
      // 12, so 8 characters are taken from index 4: "/cat.png".
      const size_t a = request.find(' '), b = request.find(' ', a + 1);
      const std::string path = a == std::string::npos ? "" : request.substr(a + 1, b - a - 1);
      auto it = answers_.find(path);
      const Answer answer = it != answers_.end() ? it->second : Answer{404, "text/plain", "no"};
      std::string response = "HTTP/1.1 " + std::to_string(answer.status) + " X\r\n" +
                             "Content-Type: " + answer.contentType + "\r\n" +
                             "Content-Length: " + std::to_string(answer.body.size()) + "\r\n" +
                             "Connection: close\r\n\r\n" + answer.body;
      // send may accept only part of the data, so the loop goes on from where it stopped.
      // MSG_NOSIGNAL turns a client that hung up early into an error return; without it SIGPIPE
      // could kill the whole test program.
      for (size_t sent = 0; sent < response.size();) {
        const ssize_t n =
            send(client, response.data() + sent, response.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += static_cast<size_t>(n);
      }
      close(client);
    }
  }

  // Not changed after the constructor, so the server thread reads it without a lock.
  std::map<std::string, Answer> answers_;
  int listener_ = -1;
  int port_ = 0;
  // Atomic because the destructor writes it while the server thread reads it.
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// Built from iterators and not from a C string, since PNG data contains zero bytes.
std::string PngBytes(int w, int h, engine::Color c) {
  const auto bytes = engine::Texture::Solid(w, h, c)->EncodePng();
  return {bytes.begin(), bytes.end()};
}

// A port nothing listens on: bound once, then closed.
int ClosedPort() {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // sin_port is still zero, so the kernel chooses the port. Its number has to be read before close
  // gives the socket back.
  bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
  close(s);
  return ntohs(addr.sin_port);
}

// The scene in runner owns the handler; the pointer here only borrows it. logs exists before the
// constructor body runs, so messages from the setup are captured too.
struct Downloads {
  fs::path dir;
  engine::HeadlessRunner runner;
  ImageHandler* handler = nullptr;
  engine::LogCapture logs;

  Downloads() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Each test gets a folder named after it. Emptying it first keeps files from an earlier run
    // out of FilesWritten.
    dir = fs::path(LOOPSTAGE_TEST_ARTIFACTS) / "image_handler" / info->name();
    fs::remove_all(dir);
    // Registered before the component is added, so the service is already there for anything the
    // component does from then on.
    runner.GetEngine().AddService<engine::Paths>(dir);
    handler = &runner.GetScene().CreateObject("ImageHandler").AddComponent<ImageHandler>();
    // 65536 bytes, small enough for a test to exceed with a short body.
    handler->maxBytes = 64 * 1024;
  }
  // Runs frames until every download has finished (loopback answers in milliseconds; the
  // bound only keeps a broken build from hanging).
  void Finish() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (handler->Running() > 0 && std::chrono::steady_clock::now() < deadline) {
      runner.Frames(1);
      std::this_thread::yield();
    }
    // In a helper, ASSERT returns from the helper only; the calling test goes on with its own
    // checks.
    ASSERT_EQ(handler->Running(), 0);
  }
  [[nodiscard]] fs::path Pictures() const { return dir / ImageHandler::kFolderName; }
  // Files anywhere under the data folder (the pictures folder included).
  [[nodiscard]] size_t FilesWritten() const {
    size_t n = 0;
    // The folder may not exist after a refused download, and the iterator would throw on a missing
    // one. Directories are not counted, so an empty pictures folder still gives 0.
    if (fs::exists(dir))
      for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file()) ++n;
    return n;
  }
};

TEST(ImageHandler, GoodDownloadIsWrittenAsPng) {
  LoopbackServer server({{"/cat.png", {200, "image/png", PngBytes(8, 4, {1, 0, 0, 1})}}});
  Downloads d;
  d.handler->downloadImage(server.Url("/cat.png"), "cat.png");
  // The download counts as running as soon as the call returns, before any frame. Finish relies on
  // this, or it would return at once.
  EXPECT_EQ(d.handler->Running(), 1);
  d.Finish();
  auto saved = engine::Texture::LoadPng((d.Pictures() / "cat.png").string());
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->Width(), 8);
  EXPECT_EQ(saved->Height(), 4);
  EXPECT_EQ(saved->PixelAt(3, 2), (engine::Color{1, 0, 0, 1}));
  EXPECT_EQ(d.logs.Count(engine::LogLevel::Error, ""), 0);
}

TEST(ImageHandler, ReplacesAFileOfTheSameName) {
  LoopbackServer server({{"/a.png", {200, "image/png", PngBytes(2, 2, {0, 0, 1, 1})}}});
  Downloads d;
  fs::create_directories(d.Pictures());
  { std::ofstream(d.Pictures() / "a.png") << "old"; }
  d.handler->downloadImage(server.Url("/a.png"), "a.png");
  d.Finish();
  // The text "old" is no PNG, so loading succeeds only if the file was really replaced.
  auto saved = engine::Texture::LoadPng((d.Pictures() / "a.png").string());
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->Width(), 2);
}

TEST(ImageHandler, NotFoundWritesNothingAndLogsTheError) {
  // With no paths in its table the server answers 404 to whatever is asked.
  LoopbackServer server({});
  Downloads d;
  d.handler->downloadImage(server.Url("/missing.png"), "missing.png");
  d.Finish();
  EXPECT_EQ(d.FilesWritten(), 0u);
  EXPECT_EQ(d.logs.Count(engine::LogLevel::Error, "HTTP error 404"), 1);
}

TEST(ImageHandler, ConnectionRefusedWritesNothingAndLogsTheError) {
  Downloads d;
  d.handler->downloadImage("http://127.0.0.1:" + std::to_string(ClosedPort()) + "/x.png", "x.png");
  d.Finish();
  EXPECT_EQ(d.FilesWritten(), 0u);
  const auto lines = d.logs.Lines();
  // One line in total, at any level: neither the setup nor the handler may log anything besides
  // the error.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].level, engine::LogLevel::Error);
  // Without its first letter the word matches both "Connection" and "connect".
  EXPECT_NE(lines[0].text.find("onnect"), std::string::npos) << lines[0].text;
}

TEST(ImageHandler, AnswerThatIsNoPictureWritesNothing) {
  // The status is 200, so success at the HTTP level alone must not lead to a file.
  LoopbackServer server({{"/page", {200, "text/html", "<html>hello</html>"}}});
  Downloads d;
  d.handler->downloadImage(server.Url("/page"), "page.png");
  d.Finish();
  EXPECT_EQ(d.FilesWritten(), 0u);
  EXPECT_TRUE(d.logs.Contains("no picture"));
}

TEST(ImageHandler, PictureOverTheSizeCapWritesNothing) {
  std::string big = PngBytes(8, 8, {0, 1, 0, 1});
  // The real PNG stays at the front and filler brings the body to 204800 bytes. The start still
  // looks like a picture, so the log check makes sure that the size was the reason.
  big.resize(200 * 1024, 'x');  // over the 64 KiB cap of the fixture
  LoopbackServer server({{"/big.png", {200, "image/png", big}}});
  Downloads d;
  d.handler->downloadImage(server.Url("/big.png"), "big.png");
  d.Finish();
  EXPECT_EQ(d.FilesWritten(), 0u);
  EXPECT_TRUE(d.logs.Contains("size limit"));
}

// A valid picture too large to hold (20000 x 20000, 1.6 GB as RGBA) is refused from its header
// before anything is decoded.
TEST(ImageHandler, PictureBeyondThePixelLimitIsRefusedFromItsHeader) {
  std::ifstream in(
      fs::path(LOOPSTAGE_SOURCE_DIR) / "tests/engine/hostile_media/valid-20000x20000.png",
      std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // A stream that failed to open yields no bytes, so this catches a missing input file before it
  // could pass for a refused picture.
  ASSERT_GT(bytes.size(), 1000u);
  LoopbackServer server({{"/huge.png", {200, "image/png", bytes}}});
  Downloads d;
  d.handler->downloadImage(server.Url("/huge.png"), "huge.png");
  d.Finish();
  EXPECT_EQ(d.FilesWritten(), 0u);
  EXPECT_TRUE(d.logs.Contains("beyond the limit")) << d.logs.Texts().back();
}

class ImageHandlerRefusedName : public ::testing::TestWithParam<std::string> {};

TEST_P(ImageHandlerRefusedName, IsRefusedWithAnErrorAndNothingIsRequested) {
  LoopbackServer server({{"/x.png", {200, "image/png", PngBytes(2, 2, {1, 1, 1, 1})}}});
  Downloads d;
  // The address is one the server would answer with a valid picture, which leaves the name as the
  // reason for the refusal.
  d.handler->downloadImage(server.Url("/x.png"), GetParam());
  EXPECT_EQ(d.handler->Running(), 0);
  // Gives a download that was started by mistake some frames in which to show itself.
  d.runner.Frames(5);
  EXPECT_EQ(d.FilesWritten(), 0u);
  // FilesWritten looks only below dir, so a file that climbed out of it needs a check of its own.
  EXPECT_FALSE(fs::exists(d.dir.parent_path() / "x.png"));
  EXPECT_EQ(
      d.logs.Count(engine::LogLevel::Error, "[ImageHandler] refused file name \"" + GetParam() +
                                                "\": a plain file name is required"),
      1);
}

// Covers climbing up, no name, subfolders with either slash, the parent folder itself and an
// absolute path. A backslash is an ordinary character in a POSIX file name and is refused all the
// same.
INSTANTIATE_TEST_SUITE_P(Names, ImageHandlerRefusedName,
                         ::testing::Values("../x.png", "", "sub/x.png", "sub\\x.png", "..",
                                           "/tmp/x.png"));

// A downloaded picture never takes the name of a file the game keeps, and lands in its own
// folder whatever its name.
class ImageHandlerReservedName : public ::testing::TestWithParam<std::string> {};

TEST_P(ImageHandlerReservedName, IsRefusedAndTheGamesFileStaysAsItWas) {
  LoopbackServer server({{"/x.png", {200, "image/png", PngBytes(2, 2, {1, 1, 1, 1})}}});
  Downloads d;
  fs::create_directories(d.dir);
  const fs::path own = d.dir / GetParam();
  { std::ofstream(own) << "the game's"; }
  d.handler->downloadImage(server.Url("/x.png"), GetParam());
  EXPECT_EQ(d.handler->Running(), 0);
  d.runner.Frames(5);
  // The one file is the game's own, written above; a picture saved anywhere under dir would make
  // it two.
  EXPECT_EQ(d.FilesWritten(), 1u);
  std::ifstream in(own);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "the game's");
  EXPECT_TRUE(d.logs.Contains("the game keeps a file of that name"));
}

// PREFS.JSON shows that letter case does not get round the refusal. The last two names are
// computed through HashLib, so they follow that function instead of repeating its result.
INSTANTIATE_TEST_SUITE_P(
    Names, ImageHandlerReservedName,
    ::testing::Values("prefs.json", "PREFS.JSON", "prefs.json.corrupt", "device_id",
                      "storage_settings.json", "loopstage.log", "loopstage.1.log",
                      "analytics_events.jsonl", "appsflyer_records.jsonl", ".lock",
                      HashLib::GetHashStringAndDeviceID(StaticVariable::DATA_PLAYER),
                      HashLib::GetHashStringAndDeviceID(StaticVariable::DATA_SOUND) + ".corrupt"));

TEST(ImageHandler, APictureWithTheNameOfAGameFileInTheDataFolderLandsInItsOwnFolder) {
  LoopbackServer server({{"/x.png", {200, "image/png", PngBytes(2, 2, {1, 1, 1, 1})}}});
  Downloads d;
  d.handler->downloadImage(server.Url("/x.png"), "x.png");
  d.Finish();
  // The pair of checks pins down the place: inside the pictures folder, and not beside it in the
  // data folder.
  EXPECT_TRUE(fs::is_regular_file(d.Pictures() / "x.png"));
  EXPECT_FALSE(fs::exists(d.dir / "x.png"));
}

TEST(ImageHandler, OnlyHttpAndHttpsAddressesAreFetched) {
  Downloads d;
  d.handler->downloadImage("file:///etc/hostname", "host.png");
  // Returns at once if the refused address started nothing.
  d.Finish();
  EXPECT_EQ(d.FilesWritten(), 0u);
  EXPECT_TRUE(d.logs.Contains("only http and https"));
}

}  // namespace
