#include "app/app.h"

#include <filesystem>
#include <thread>

#include "common/log.h"
#include "http/dispatcher.h"
#include "http/router.h"
#include "http/server.h"

namespace lumeno {

namespace {

constexpr std::size_t kMaxJsonBody = 1024 * 1024;
// An upload holds at most 2,097,152 bytes of file plus the multipart framing.
constexpr std::size_t kMaxUploadBody = 2 * 1024 * 1024 + 64 * 1024;

std::size_t BodyLimit(std::string_view method, std::string_view target) {
  if (method == "POST" && (target.rfind("/api/v1/companies/current/logo", 0) == 0 ||
                           target.rfind("/api/v1/companies/current/signature", 0) == 0)) {
    return kMaxUploadBody;
  }
  return kMaxJsonBody;
}

}  // namespace

int RunApp(const Config& config) {
  std::error_code ec;
  std::filesystem::create_directories(config.data_dir, ec);
  if (ec) {
    LogError("cannot create the data folder " + config.data_dir + ": " + ec.message());
    return 1;
  }
  http::Router router;
  http::Dispatcher dispatcher(router, http::StaticFiles(config.web_root), config.allowed_origins);

  http::ServerOptions options;
  options.address = config.address;
  options.port = config.port;
  options.threads =
      config.threads > 0 ? config.threads : static_cast<int>(std::thread::hardware_concurrency());
  if (options.threads <= 0) options.threads = 2;
  options.body_limit = BodyLimit;
  http::HttpServer server(options,
                          [&dispatcher](http::Request& r) { return dispatcher.Handle(r); });
  if (auto err = server.Listen(); !err.empty()) {
    LogError("cannot listen on port " + std::to_string(config.port) + ": " + err);
    return 1;
  }
  LogInfo("listening on http://" + config.address + ":" + std::to_string(server.port()));
  server.Run(/*handle_signals=*/true);
  LogInfo("stopped");
  return 0;
}

}  // namespace lumeno
