/*
 * Downloads a picture with libcurl and decodes it without blocking the polling thread. The
 * constructor sets up the transfer, Poll advances it, and Finish either records an error or starts
 * the decode on a worker, whose result a later Poll collects. done_ is set once an outcome is
 * final, and from then on Poll returns at once. The bytes gather in Impl::body, which is moved
 * into the worker.
 */
#include "engine/render/picture_request.h"

#include <curl/curl.h>
#include <array>

#include <chrono>
#include <future>
#include <mutex>
#include <span>
#include <utility>
#include <vector>

#include "engine/render/texture.h"

namespace engine {
namespace {

// libcurl's global setup should run once before any handle is made; call_once ensures this even
// when requests start on several threads.
void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool AllowedScheme(const std::string& url) {
  auto starts = [&](const char* prefix) {
    const std::string p(prefix);
    if (url.size() < p.size()) return false;
    for (size_t i = 0; i < p.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(url[i])) != p[i]) return false;
    return true;
  };
  return starts("http://") || starts("https://");
}

}  // namespace

struct PictureRequest::Impl {
  CURLM* multi = nullptr;
  CURL* easy = nullptr;
  std::vector<uint8_t> body;
  // The answer's decoding, on a worker of its own: it touches nothing but the bytes it owns.
  std::future<std::pair<std::shared_ptr<Texture>, std::string>> decoding;
  size_t maxBytes = 0;
  bool tooLarge = false;
  std::array<char, CURL_ERROR_SIZE> errorBuffer = {};

  // libcurl calls this for each piece of the body. Returning fewer bytes than it was given makes
  // libcurl stop with a write error, and tooLarge lets Finish report the real cause.
  static size_t Write(char* data, size_t size, size_t count, void* self) {
    auto* impl = static_cast<Impl*>(self);
    const size_t n = size * count;
    if (impl->body.size() + n > impl->maxBytes) {
      impl->tooLarge = true;
      return 0;  // aborts the transfer
    }
    impl->body.insert(impl->body.end(), data, data + n);
    return n;
  }
};

PictureRequest::PictureRequest(std::string url, PictureRequestOptions options)
    : impl_(std::make_unique<Impl>()), url_(std::move(url)) {
  // A refused address leaves both handles null, which is why the destructor tests them.
  if (!AllowedScheme(url_)) {
    error_ = "Unsupported protocol: only http and https addresses are fetched";
    done_ = true;
    return;
  }
  GlobalInit();
  impl_->maxBytes = options.maxBytes;
  impl_->easy = curl_easy_init();
  impl_->multi = curl_multi_init();
  if (!impl_->easy || !impl_->multi) {
    error_ = "Cannot start the web request";
    done_ = true;
    return;
  }
  CURL* e = impl_->easy;
  curl_easy_setopt(e, CURLOPT_URL, url_.c_str());
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(e, CURLOPT_MAXREDIRS, options.maxRedirects);
  curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, options.timeoutMs);
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, options.connectTimeoutMs);
  // This limit stops a transfer whose size is announced in advance; the count in Write covers
  // answers that do not state one.
  curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.maxBytes));
  // Keeps libcurl from using signals for timeouts, which is needed in a program with several
  // threads.
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Impl::Write);
  // The callback receives the heap-allocated Impl, whose address stays fixed for the life of the
  // request.
  curl_easy_setopt(e, CURLOPT_WRITEDATA, impl_.get());
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, impl_->errorBuffer.data());
  curl_easy_setopt(e, CURLOPT_USERAGENT, "Loopstage");
  curl_multi_add_handle(impl_->multi, e);
}

// The easy handle is detached from the multi handle before either is cleaned up, as libcurl
// requires. If a decode is still running, destroying its future waits for it to end.
PictureRequest::~PictureRequest() {
  if (impl_->multi && impl_->easy) curl_multi_remove_handle(impl_->multi, impl_->easy);
  if (impl_->easy) curl_easy_cleanup(impl_->easy);
  if (impl_->multi) curl_multi_cleanup(impl_->multi);
}

bool PictureRequest::Poll() {
  if (done_) return true;
  // A valid future means the transfer is over and only the decode is pending. get() empties the
  // future, so the result is taken once.
  if (impl_->decoding.valid()) {
    if (impl_->decoding.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
      return false;
    }
    auto [picture, why] = impl_->decoding.get();
    picture_ = std::move(picture);
    if (!picture_) error_ = "The answer is no picture: " + why;
    done_ = true;
    return true;
  }
  int running = 0;
  if (curl_multi_perform(impl_->multi, &running) != CURLM_OK) {
    error_ = "The web request failed";
    done_ = true;
    return true;
  }
  int left = 0;
  while (CURLMsg* msg = curl_multi_info_read(impl_->multi, &left)) {
    if (msg->msg == CURLMSG_DONE && msg->easy_handle == impl_->easy) {
      Finish(static_cast<int>(msg->data.result));
      // After a good answer done_ is still false here, because Finish has only started the decode.
      return done_;
    }
  }
  return false;
}

void PictureRequest::Finish(int curlResult) {
  curl_easy_getinfo(impl_->easy, CURLINFO_RESPONSE_CODE, &status_);
  const auto result = static_cast<CURLcode>(curlResult);
  // Tested before the general error, since an abort from Write also arrives as a failed result and
  // would otherwise be reported as a write error.
  if (impl_->tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
    error_ = "The picture exceeds the size limit of " + std::to_string(impl_->maxBytes) + " bytes";
  } else if (result != CURLE_OK) {
    // The buffer holds the more detailed message but can be empty, in which case libcurl's generic
    // text for the code is used.
    error_ = impl_->errorBuffer[0] ? impl_->errorBuffer.data() : curl_easy_strerror(result);
  } else if (status_ < 200 || status_ >= 300) {
    error_ = "HTTP error " + std::to_string(status_);
  } else {
    // Decoded off the caller's thread; Poll() hands the picture over once it is ready.
    impl_->decoding = std::async(std::launch::async, [body = std::move(impl_->body)] {
      std::string why;
      auto picture = Texture::Decode(std::span<const uint8_t>(body), &why);
      return std::pair{std::move(picture), std::move(why)};
    });
    impl_->body = {};
    return;
  }
  done_ = true;
  impl_->body.clear();
  impl_->body.shrink_to_fit();
}

}  // namespace engine
