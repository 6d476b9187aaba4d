// A web request for a picture over libcurl: http and https only (redirects too), a cap on
// the bytes received and a time limit, the answer decoded into a Texture. The transfer is
// non-blocking and advanced by Poll() on the owner's thread (a timed task polls it once a
// frame); the answer is decoded on a worker that owns the bytes and nothing else (its header
// checked against the picture limits first), and Poll() takes the picture over when ready. One
// request per object; not copyable.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace engine {

class Texture;

struct PictureRequestOptions {
  size_t maxBytes = size_t{16} * 1024 * 1024;
  long timeoutMs = 30000;
  long connectTimeoutMs = 10000;
  long maxRedirects = 5;
};

class PictureRequest {
 public:
  explicit PictureRequest(std::string url, PictureRequestOptions options = {});
  ~PictureRequest();
  PictureRequest(const PictureRequest&) = delete;
  PictureRequest& operator=(const PictureRequest&) = delete;

  // Advances the transfer (or looks at the decoding) without blocking; true once it has
  // finished, well or not.
  bool Poll();
  [[nodiscard]] bool IsDone() const { return done_; }
  // Finished with a 2xx status and a picture that decoded.
  [[nodiscard]] bool Succeeded() const { return done_ && error_.empty(); }
  // Why it failed: the network error, "HTTP error <status>", or why the picture did not decode.
  [[nodiscard]] const std::string& Error() const { return error_; }
  [[nodiscard]] long StatusCode() const { return status_; }
  [[nodiscard]] const std::shared_ptr<Texture>& Picture() const { return picture_; }
  [[nodiscard]] const std::string& Url() const { return url_; }

 private:
  void Finish(int curlResult);
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::string url_;
  std::string error_;
  long status_ = 0;
  bool done_ = false;
  std::shared_ptr<Texture> picture_;
};

}  // namespace engine
