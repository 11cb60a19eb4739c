/*
 * Holds the gateway that writes messages to a local file and the one that picks a gateway by
 * channel. RoutingGateway owns its gateways and passes on their Status unchanged, so a failed
 * channel is not retried through the fallback. Both sit behind MessageGateway, so a caller cannot
 * tell which one it holds.
 */
#include <cstdio>
#include <mutex>
#include <nlohmann/json.hpp>

#include "common/log.h"
#include "messaging/gateway.h"

namespace lumeno::messaging {
namespace {

class OutboxGateway : public MessageGateway {
 public:
  // The clock is kept by reference and must outlive the gateway.
  OutboxGateway(std::string path, const Clock& clock) : path_(std::move(path)), clock_(clock) {}

  Status Send(const Message& m) override {
    nlohmann::json line = {{"channel", m.channel},
                           {"to", m.to},
                           {"body", m.body},
                           {"createdAt", FormatInstant(clock_.Now())}};
    if (m.subject) line["subject"] = *m.subject;
    // Without an indent, dump escapes line breaks inside strings, so a message of several lines
    // still fills one line of the file. Invalid UTF-8 is replaced instead of throwing.
    const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    {
      // Held from open to close, so lines from concurrent calls do not mix. The JSON is built
      // before the lock to keep that time short.
      std::lock_guard lock(mu_);
      FILE* f = std::fopen(path_.c_str(), "a");
      if (f == nullptr) {
        LogError("outbox: cannot open " + path_);
        return Status(ErrorCode::kDeliveryFailed, "The message could not be sent");
      }
      std::fprintf(f, "%s\n", text.c_str());
      std::fclose(f);
    }
    LogInfo("outbox: " + m.channel + " to " + m.to + ": " + m.body);
    return Status::Ok();
  }

 private:
  std::string path_;
  const Clock& clock_;
  std::mutex mu_;
};

class RoutingGateway : public MessageGateway {
 public:
  RoutingGateway(std::map<std::string, std::unique_ptr<MessageGateway>> by_channel,
                 std::unique_ptr<MessageGateway> fallback)
      : by_channel_(std::move(by_channel)), fallback_(std::move(fallback)) {}

  Status Send(const Message& m) override {
    // The match is exact and case-sensitive: "SMS" would not find a gateway stored under "sms" and
    // would go to the fallback.
    auto it = by_channel_.find(m.channel);
    return it != by_channel_.end() ? it->second->Send(m) : fallback_->Send(m);
  }

 private:
  std::map<std::string, std::unique_ptr<MessageGateway>> by_channel_;
  std::unique_ptr<MessageGateway> fallback_;
};

}  // namespace

std::unique_ptr<MessageGateway> MakeOutboxGateway(std::string path, const Clock& clock) {
  return std::make_unique<OutboxGateway>(std::move(path), clock);
}

std::unique_ptr<MessageGateway> MakeRoutingGateway(
    std::map<std::string, std::unique_ptr<MessageGateway>> by_channel,
    std::unique_ptr<MessageGateway> fallback) {
  return std::make_unique<RoutingGateway>(std::move(by_channel), std::move(fallback));
}

}  // namespace lumeno::messaging
