#pragma once

// The one way out for messages (sign-in codes now; reminders and campaigns later). A gateway
// delivers one message or answers a Status; implementations are thread-safe.

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "common/clock.h"
#include "common/status.h"

namespace lumeno::messaging {

struct Message {
  std::string channel;  // "whatsapp", "email" or "sms"
  std::string to;       // phone number or e-mail address
  std::optional<std::string> subject;
  std::string body;
};

class MessageGateway {
 public:
  virtual ~MessageGateway() = default;
  virtual Status Send(const Message& message) = 0;
};

// Appends each message as one JSON line to `path` (channel, to, subject, body, createdAt) and
// prints it on the console: the embedded default when no provider is configured.
std::unique_ptr<MessageGateway> MakeOutboxGateway(std::string path, const Clock& clock);

// E-mail over SMTP with libcurl. `url` is smtp://host:port or smtps://host:port.
struct SmtpSettings {
  std::string url;
  std::string user;
  std::string password;
  std::string from;
};
std::unique_ptr<MessageGateway> MakeSmtpGateway(SmtpSettings settings);

// An HTTP provider API: POST `url` with {"channel", "to", "body"} as JSON and the key as a
// bearer token; any 2xx answer means accepted. A phone number goes out in international form
// ("233244000000"); a recipient that is no Ghanaian number is refused without calling the provider.
std::unique_ptr<MessageGateway> MakeHttpProviderGateway(std::string url, std::string key);

// Sends each channel through its configured gateway, and every other channel to `fallback`.
std::unique_ptr<MessageGateway> MakeRoutingGateway(
    std::map<std::string, std::unique_ptr<MessageGateway>> by_channel,
    std::unique_ptr<MessageGateway> fallback);

}  // namespace lumeno::messaging
