// lumeno-fake-gateway: a stand-in for the payment gateway on loopback, for the HTTP tests and the
// end-to-end flows. It answers the calls the service makes the way the real gateway does:
//   POST /charge                      Mobile Money: answers "pay_offline", then confirms on its
//                                     own after --confirm-after-ms and sends one signed
//                                     notification to the notification address
//   POST /transaction/initialize      card: answers an https authorization_url; confirmed by
//                                     POST /__fake/pay/:reference (the customer paying)
//   GET  /transaction/verify/:ref     the transaction's status
// and a few calls of its own for tests: POST /__fake/config {"notifyUrl", "confirmAfterMs"},
// POST /__fake/resend/:reference (sends the same signed notification again) and
// GET /__fake/transactions/:reference. A phone number ending in 0000000 is declined.
// Prints "fake gateway listening on http://127.0.0.1:PORT" once it listens.

#include <curl/curl.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "http/server.h"
#include "payments/gateway_rules.h"

namespace {

using lumeno::http::Request;
using lumeno::http::Response;
using nlohmann::json;

// One payment, kept under its reference for the life of the process. Its status leaves ongoing
// once, in Settle, for success or failed.
struct Charge {
  std::string key;  // the secret key it was made with; signs its notification
  json request;
  std::string channel;
  std::string status = "ongoing";
  std::string gateway_response;
  std::string notification;  // the last body sent
  int notifications = 0;
};

// Held wherever charges is touched and released before each Post: if the service asks for the
// transaction's status while it handles the notification, Handle needs this lock to answer.
std::mutex mutex;
std::map<std::string, Charge> charges;
std::string notify_url;
int confirm_after_ms = 1500;
int next_access = 1;

Response Answer(int status, json body) {
  Response r;
  r.status = status;
  r.body = body.dump();
  return r;
}

Response Refuse(int status, const std::string& message) {
  return Answer(status, {{"status", false}, {"message", message}});
}

std::string BearerKey(const Request& r) {
  // Empty unless the header starts with this prefix; 7 is its length, space included.
  const std::string auth(r.Header("authorization"));
  return auth.rfind("Bearer ", 0) == 0 ? auth.substr(7) : "";
}

// The one shape for verification, notification and the tests' own view, so they agree. The caller
// holds the mutex, as c lives in charges.
json TransactionData(const std::string& reference, const Charge& c) {
  return {{"reference", reference},
          {"status", c.status},
          {"amount", c.request.value("amount", 0)},
          {"currency", c.request.value("currency", "GHS")},
          {"channel", c.channel},
          {"gateway_response", c.gateway_response},
          {"metadata", c.request.value("metadata", json::object())}};
}

// Posts the body with its signature; answers the HTTP status (0 when unreachable).
long Post(const std::string& url, const std::string& body, const std::string& signature) {
  CURL* curl = curl_easy_init();
  if (curl == nullptr) return 0;
  const std::string header = "x-paystack-signature: " + signature;
  curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
  headers = curl_slist_append(headers, header.c_str());
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  // libcurl does not copy this text, so body must stay alive until curl_easy_perform returns.
  curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
  curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, 15L);
  // Post runs on several threads, where libcurl must not use signals for its timeouts.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  // Takes and drops the answer, which libcurl would otherwise print to stdout. Returning less than
  // size * n would make the transfer fail. The plus sign turns the lambda into the plain function
  // pointer this variadic call needs.
  curl_easy_setopt(
      curl, CURLOPT_WRITEFUNCTION,
      +[](char*, std::size_t size, std::size_t n, void*) { return size * n; });
  long status = 0;
  if (curl_easy_perform(curl) == CURLE_OK) curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
  return status;
}

// Counts a notification once the service has answered it, so a test that sees the count sees
// what the service made of it.
void Delivered(const std::string& reference) {
  std::lock_guard lock(mutex);
  charges[reference].notifications += 1;
}

// Settles the charge and sends its one notification.
void Settle(const std::string& reference, bool paid) {
  std::string body;
  std::string key;
  std::string url;
  {
    std::lock_guard lock(mutex);
    auto it = charges.find(reference);
    // Testing and changing the status under one lock lets a charge settle once: if a test pays it
    // through /__fake/pay/ before the timer fires, the timer's call ends here with no second
    // notification.
    if (it == charges.end() || it->second.status != "ongoing") return;
    Charge& c = it->second;
    c.status = paid ? "success" : "failed";
    c.gateway_response = paid ? "Approved" : "Declined";
    // Built after the status is set, since the data carries it. The exact text is stored because
    // the signature covers these bytes and a resend must repeat them.
    body = json{{"event", paid ? "charge.success" : "charge.failed"},
                {"data", TransactionData(reference, c)}}
               .dump();
    c.notification = body;
    key = c.key;
    url = notify_url;
  }
  // With no address set the charge is still settled and can be verified, but nothing is sent or
  // counted.
  if (url.empty()) return;
  const long status = Post(url, body, lumeno::payments::NotificationSignature(key, body));
  std::fprintf(stderr, "fake gateway: notified %s: %ld\n", reference.c_str(), status);
  Delivered(reference);
}

Response Start(const Request& r, const std::string& channel) {
  const std::string key = BearerKey(r);
  // Only the prefix is checked, so a test may use a key of its own; it is stored with the charge
  // and must match when the charge is verified.
  if (key.rfind("sk_", 0) != 0) return Refuse(401, "Invalid key");
  const json body = json::parse(r.body, nullptr, false);
  // The object test must come first, as value() throws on anything else; text that did not parse
  // fails it too. A missing field reads as null and fails its type test, and amounts such as 0 or
  // 12.5 are refused.
  if (!body.is_object() || !body.value("amount", json()).is_number_integer() ||
      body["amount"].get<int64_t>() <= 0 || !body.value("email", json()).is_string() ||
      !body.value("reference", json()).is_string()) {
    return Refuse(400, "Invalid request");
  }
  std::string phone;
  if (channel == "mobile_money") {
    const json mm = body.value("mobile_money", json::object());
    phone = mm.value("phone", "");
    const std::string provider = mm.value("provider", "");
    if (phone.size() != 10 || (provider != "mtn" && provider != "vod" && provider != "tgo")) {
      return Refuse(400, "Invalid Mobile Money details");
    }
  }
  const std::string reference = body["reference"].get<std::string>();
  int access = 0;
  {
    std::lock_guard lock(mutex);
    // The search and the insertion share one lock, so of two requests with the same reference one
    // is refused. A reference stays taken after its charge has failed.
    if (charges.count(reference)) return Refuse(400, "Duplicate Transaction Reference");
    Charge& c = charges[reference];
    c.key = key;
    c.request = body;
    c.channel = channel;
    access = next_access++;
  }
  // A card charge starts no timer and stays ongoing until /__fake/pay/ is called for it. It must
  // return before the phone is cut below, since its phone is empty and substr(3) would throw.
  if (channel == "card") {
    return Answer(
        200, {{"status", true},
              {"message", "Authorization URL created"},
              {"data",
               {{"authorization_url", "https://checkout.gateway.test/" + std::to_string(access)},
                {"access_code", std::to_string(access)},
                {"reference", reference}}}});
  }
  // The last seven of the ten characters decide: 0240000000 is declined, 0241234567 is paid.
  const bool paid = phone.substr(3) != "0000000";
  // Runs apart from the request so that the answer does not wait for the delay; the values are
  // copied, as Start may have returned by then.
  std::thread([reference, paid] {
    std::this_thread::sleep_for(std::chrono::milliseconds(confirm_after_ms));
    Settle(reference, paid);
  }).detach();
  return Answer(200, {{"status", true},
                      {"message", "Charge attempted"},
                      {"data",
                       {{"reference", reference},
                        {"status", "pay_offline"},
                        {"display_text",
                         "Please complete authorization process on your mobile "
                         "phone"}}}});
}

// Empty both when the prefix does not match and when nothing follows it, so a path without a
// reference falls through to the 404 at the end of Handle.
std::string After(const std::string& path, const std::string& prefix) {
  return path.rfind(prefix, 0) == 0 ? path.substr(prefix.size()) : "";
}

Response Handle(Request& r) {
  if (r.method == "POST" && r.path == "/charge") return Start(r, "mobile_money");
  if (r.method == "POST" && r.path == "/transaction/initialize") return Start(r, "card");
  if (r.method == "GET" && !After(r.path, "/transaction/verify/").empty()) {
    std::lock_guard lock(mutex);
    auto it = charges.find(After(r.path, "/transaction/verify/"));
    if (it == charges.end()) return Refuse(404, "Transaction reference not found");
    if (it->second.key != BearerKey(r)) return Refuse(401, "Invalid key");
    return Answer(200, {{"status", true},
                        {"message", "Verification successful"},
                        {"data", TransactionData(it->first, it->second)}});
  }
  if (r.method == "POST" && r.path == "/__fake/config") {
    const json body = json::parse(r.body, nullptr, false);
    std::lock_guard lock(mutex);
    // Fields left out keep their current values, and a body that is no object changes nothing.
    if (body.is_object()) {
      notify_url = body.value("notifyUrl", notify_url);
      confirm_after_ms = body.value("confirmAfterMs", confirm_after_ms);
    }
    return Answer(200, {{"status", true}});
  }
  if (r.method == "POST" && !After(r.path, "/__fake/pay/").empty()) {
    // Returns only after the attempt to notify has ended, so a test can look at the outcome at
    // once. An unknown or settled reference gets the same 200.
    Settle(After(r.path, "/__fake/pay/"), true);
    return Answer(200, {{"status", true}});
  }
  if (r.method == "POST" && !After(r.path, "/__fake/resend/").empty()) {
    std::string body;
    std::string key;
    std::string url;
    {
      std::lock_guard lock(mutex);
      auto it = charges.find(After(r.path, "/__fake/resend/"));
      if (it == charges.end() || it->second.notification.empty()) return Refuse(404, "Not sent");
      body = it->second.notification;
      key = it->second.key;
      url = notify_url;
    }
    const long status = Post(url, body, lumeno::payments::NotificationSignature(key, body));
    Delivered(After(r.path, "/__fake/resend/"));
    return Answer(200, {{"status", true}, {"serviceStatus", status}});
  }
  if (r.method == "GET" && !After(r.path, "/__fake/transactions/").empty()) {
    std::lock_guard lock(mutex);
    auto it = charges.find(After(r.path, "/__fake/transactions/"));
    if (it == charges.end()) return Refuse(404, "Not found");
    json data = TransactionData(it->first, it->second);
    data["notifications"] = it->second.notifications;
    data["notification"] = it->second.notification;
    return Answer(200, {{"status", true}, {"data", data}});
  }
  return Refuse(404, "Not found");
}

}  // namespace

int main(int argc, char** argv) {
  lumeno::http::ServerOptions options;
  options.address = "127.0.0.1";
  // Port 0 lets the system choose a free one, which the line printed after Listen reports. With
  // two threads, one can answer a status request while the other is still sending a notification.
  options.port = 0;
  options.threads = 2;
  options.body_limit = [](std::string_view, std::string_view) { return std::size_t{1 << 20}; };
  // Arguments are read in pairs: an unknown flag is skipped with its value, and a last flag
  // without a value is ignored.
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string flag = argv[i];
    if (flag == "--port") options.port = static_cast<uint16_t>(std::atoi(argv[i + 1]));
    if (flag == "--confirm-after-ms") confirm_after_ms = std::atoi(argv[i + 1]);
    if (flag == "--notify-url") notify_url = argv[i + 1];
  }
  // Done before the server and the timer threads start, as libcurl's global setup belongs ahead of
  // other threads.
  curl_global_init(CURL_GLOBAL_DEFAULT);
  lumeno::http::HttpServer server(options, Handle);
  if (auto err = server.Listen(); !err.empty()) {
    std::fprintf(stderr, "fake gateway: %s\n", err.c_str());
    return 1;
  }
  std::printf("fake gateway listening on http://127.0.0.1:%u\n", server.port());
  // Into a pipe stdout is buffered, so without the flush a test waiting for this line would not
  // get it.
  std::fflush(stdout);
  server.Run(/*handle_signals=*/true);
  return 0;
}
