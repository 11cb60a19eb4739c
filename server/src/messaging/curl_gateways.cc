// The configured providers: SMTP and an HTTP provider API, both through libcurl. A provider's
// failure detail goes to the log; the caller gets DELIVERY_FAILED.

#include <curl/curl.h>

#include <cstring>
#include <ctime>
#include <nlohmann/json.hpp>

#include "common/crypto.h"
#include "common/log.h"
#include "domain/validation.h"
#include "messaging/gateway.h"
#include "net/http_client.h"

namespace lumeno::messaging {
namespace {

// The detail goes to the log only; the returned text is fixed, whichever step failed.
Status Failed(const std::string& detail) {
  LogError("message provider: " + detail);
  return Status(ErrorCode::kDeliveryFailed, "The message could not be sent. Please try again.");
}

// Read position in a message being sent. It borrows the text, so the string must outlive the
// transfer.
struct Upload {
  const std::string* data;
  std::size_t offset = 0;
};

// libcurl calls this until it returns 0, which marks the end of the message. With 100 bytes to
// send and room for 64, the calls return 64, 36 and then 0.
std::size_t ReadUpload(char* buffer, std::size_t size, std::size_t nitems, void* userp) {
  auto* up = static_cast<Upload*>(userp);
  const std::size_t room = size * nitems;
  const std::size_t left = up->data->size() - up->offset;
  const std::size_t n = left < room ? left : room;
  std::memcpy(buffer, up->data->data() + up->offset, n);
  up->offset += n;
  return n;
}

// The offset is written as a literal +0000 because gmtime_r gives the time in UTC.
std::string MailDate() {
  const time_t now = time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char buf[64];
  std::strftime(buf, sizeof buf, "%a, %d %b %Y %H:%M:%S +0000", &tm);
  return buf;
}

using net::OneLine;

// Each Send opens its own curl handle and only reads the settings, so concurrent calls share no
// changing state.
class SmtpGateway : public MessageGateway {
 public:
  explicit SmtpGateway(SmtpSettings s) : s_(std::move(s)) {}

  Status Send(const Message& m) override {
    CURL* curl = curl_easy_init();
    if (curl == nullptr) return Failed("curl_easy_init failed");
    // Addresses and subject pass through OneLine because a line break in them would start a new
    // header. The body needs no such step: it follows the blank line that ends the headers, so its
    // own line breaks are plain text. A message without a subject gets "Lumeno".
    const std::string payload = "Date: " + MailDate() + "\r\n" + "To: <" + OneLine(m.to) + ">\r\n" +
                                "From: <" + OneLine(s_.from) + ">\r\n" + "Message-ID: <" +
                                NewUuid() + "@lumeno>\r\n" +
                                "Subject: " + OneLine(m.subject.value_or("Lumeno")) + "\r\n" +
                                "Content-Type: text/plain; charset=utf-8\r\n\r\n" + m.body + "\r\n";
    Upload up{&payload};
    // The envelope recipient is set apart from the To header; SMTP delivers by the envelope, so
    // both are built from the same address.
    curl_slist* rcpt = curl_slist_append(nullptr, ("<" + OneLine(m.to) + ">").c_str());
    const std::string from = "<" + OneLine(s_.from) + ">";
    curl_easy_setopt(curl, CURLOPT_URL, s_.url.c_str());
    // An empty user means sending without a login, so no credentials are set.
    if (!s_.user.empty()) {
      curl_easy_setopt(curl, CURLOPT_USERNAME, s_.user.c_str());
      curl_easy_setopt(curl, CURLOPT_PASSWORD, s_.password.c_str());
      curl_easy_setopt(curl, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_TRY));
    }
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, from.c_str());
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, rcpt);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, ReadUpload);
    // libcurl keeps just the pointer, so `up` and the payload it points to must stay alive until
    // curl_easy_perform returns.
    curl_easy_setopt(curl, CURLOPT_READDATA, &up);
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 20L);
    // Keeps libcurl from using signals for its timeouts, which matters in a process with several
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    const CURLcode rc = curl_easy_perform(curl);
    // The recipient list is not copied by libcurl, so it can be freed only once the transfer is
    // over.
    curl_slist_free_all(rcpt);
    curl_easy_cleanup(curl);
    if (rc != CURLE_OK) return Failed(std::string("smtp: ") + curl_easy_strerror(rc));
    return Status::Ok();
  }

 private:
  SmtpSettings s_;
};

// Posts each message as JSON and judges the outcome by the HTTP status alone. It leaves max_answer
// at 0, so the provider's answer body is dropped unread.
class HttpProviderGateway : public MessageGateway {
 public:
  HttpProviderGateway(std::string url, std::string key)
      : url_(std::move(url)), key_(std::move(key)) {}

  Status Send(const Message& m) override {
    std::string to = m.to;
    if (m.channel != "email") {
      // Providers, like WhatsApp, know numbers only in international form: a local "0244…"
      // reaches someone else or no one.
      auto international = domain::InternationalPhone(m.to);
      if (!international) return Failed("http: the recipient is not a Ghanaian phone number");
      to = *international;
    }
    nlohmann::json body = {{"channel", m.channel}, {"to", to}, {"body", m.body}};
    // The key is left out, not sent as null, when the message has no subject.
    if (m.subject) body["subject"] = *m.subject;
    net::HttpRequest request;
    request.method = "POST";
    request.url = url_;
    request.headers = {"Content-Type: application/json"};
    if (!key_.empty()) request.headers.push_back("Authorization: Bearer " + OneLine(key_));
    // Invalid UTF-8 in the message is replaced with U+FFFD; the default mode of dump would throw
    // instead.
    request.body = body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    request.timeout_seconds = 15;
    const net::HttpResult answer = net::Send(request);
    // Transport failure is tested first, since the status means an answer only once one has
    // arrived. Redirects count as failures too: 302 lies outside 200 to 299.
    if (!answer.reached()) return Failed("http: " + answer.failure);
    if (answer.status < 200 || answer.status > 299) {
      return Failed("http: status " + std::to_string(answer.status));
    }
    return Status::Ok();
  }

 private:
  std::string url_;
  std::string key_;
};

}  // namespace

std::unique_ptr<MessageGateway> MakeSmtpGateway(SmtpSettings settings) {
  return std::make_unique<SmtpGateway>(std::move(settings));
}

std::unique_ptr<MessageGateway> MakeHttpProviderGateway(std::string url, std::string key) {
  return std::make_unique<HttpProviderGateway>(std::move(url), std::move(key));
}

}  // namespace lumeno::messaging
