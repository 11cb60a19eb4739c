/*
 * Runs the server binary on a folder of its own and talks to it over loopback. Call turns its
 * arguments into JSON text and headers for SendHttp, which opens a new connection per request,
 * while SendRaw sends bytes as given. SignIn requests a code, reads it from the outbox file
 * through LastCode and trades it for tokens, which CreateCompany then uses.
 */
#include "support/server_process.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <filesystem>
#include <fstream>
#include <regex>
#include <stdexcept>

#include "support/test_databases.h"

namespace lumeno::testing {

namespace beast = boost::beast;
namespace bhttp = boost::beast::http;
namespace net = boost::asio;
using tcp = net::ip::tcp;

std::string HttpAnswer::error_code() const {
  // A body that is not a JSON object, or lists no errors, gives ""; of several errors the first
  // one's code is returned.
  if (!json.is_object() || !json.contains("errors") || json["errors"].empty()) return "";
  return json["errors"][0].value("code", "");
}

HttpAnswer SendHttp(int port, const std::string& method, const std::string& target,
                    const std::map<std::string, std::string>& headers, const std::string& body) {
  net::io_context ioc;
  tcp::socket socket(ioc);
  socket.connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), static_cast<uint16_t>(port)));
  bhttp::request<bhttp::string_body> req(bhttp::string_to_verb(method), target, 11);
  req.set(bhttp::field::host, "127.0.0.1:" + std::to_string(port));
  for (const auto& [k, v] : headers) req.set(k, v);
  req.body() = body;
  // Sets the body's length header. An empty POST or PUT announces a length of 0, while an empty
  // GET goes without the header.
  if (!body.empty() || method == "POST" || method == "PUT") req.prepare_payload();
  // The server may answer and stop reading before the whole body is sent (a body over the
  // limit): the answer is still there to read.
  beast::error_code write_error;
  bhttp::write(socket, req, write_error);
  beast::flat_buffer buffer;
  bhttp::response_parser<bhttp::string_body> parser;
  // Raises the parser's default limit to 64 MiB so that large answers can be read whole.
  parser.body_limit(64 * 1024 * 1024);
  // An answer to HEAD may announce a length but carries no body; without the skip the read would
  // wait for bytes that do not come.
  parser.skip(method == "HEAD");
  bhttp::read(socket, buffer, parser);
  const auto& res = parser.get();
  HttpAnswer out;
  out.status = static_cast<int>(res.result_int());
  for (const auto& f : res) {
    std::string name(f.name_string());
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // A header sent twice keeps its last value.
    out.headers[name] = std::string(f.value());
  }
  out.body = res.body();
  // Parses without exceptions: a body that is not JSON becomes null, for which ok() is false.
  out.json = nlohmann::json::parse(out.body, nullptr, false);
  if (out.json.is_discarded()) out.json = nullptr;
  beast::error_code ec;
  socket.shutdown(tcp::socket::shutdown_both, ec);
  return out;
}

std::string SendRaw(int port, const std::string& bytes) {
  net::io_context ioc;
  tcp::socket socket(ioc);
  socket.connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), static_cast<uint16_t>(port)));
  net::write(socket, net::buffer(bytes));
  std::string out;
  char buf[4096];
  beast::error_code ec;
  for (;;) {
    const std::size_t n = socket.read_some(net::buffer(buf), ec);
    // Appends before looking at ec, since the server's close arrives as an error code and is the
    // normal way out. A connection the server keeps open would block here.
    out.append(buf, n);
    if (ec) break;
  }
  return out;
}

ServerProcess::ServerProcess(const std::string& database_url, std::vector<std::string> extra) {
  data_dir_ = MakeTempDir();
  std::vector<std::string> args = {
      LUMENO_SERVER_BINARY, "--port",  "0",         "--address", "127.0.0.1",
      "--data-dir",         data_dir_, "--threads", "2"};
  if (!database_url.empty()) {
    args.push_back("--database");
    args.push_back(database_url);
  }
  for (auto& e : extra) args.push_back(std::move(e));
  process_.emplace(std::move(args), data_dir_ + "/server.log");
}

ServerProcess::~ServerProcess() {
  // The server works in data_dir_, so it must have ended before the folder is deleted.
  process_.reset();
  std::error_code ec;
  std::filesystem::remove_all(data_dir_, ec);
}

std::string ServerProcess::LastCode(const std::string& to) const {
  std::ifstream in(data_dir_ + "/outbox.jsonl");
  std::string line;
  std::string code;
  const std::regex digits("code is ([0-9]{6})");
  while (std::getline(in, line)) {
    auto j = nlohmann::json::parse(line, nullptr, false);
    // Skips lines that do not parse as JSON and messages to other recipients.
    if (j.is_discarded() || j.value("to", "") != to) continue;
    std::smatch m;
    const std::string body = j.value("body", "");
    // Later matches overwrite earlier ones, and a message without a six-digit code leaves the last
    // one standing.
    if (std::regex_search(body, m, digits)) code = m[1];
  }
  return code;
}

HttpAnswer ServerProcess::Call(const std::string& method, const std::string& path,
                               const nlohmann::json& body, const std::string& token,
                               const std::string& company) const {
  std::map<std::string, std::string> headers;
  std::string text;
  // A null body sends neither text nor Content-Type, whereas an empty JSON object is sent as "{}".
  if (!body.is_null()) {
    headers["Content-Type"] = "application/json";
    text = body.dump();
  }
  if (!token.empty()) headers["Authorization"] = "Bearer " + token;
  if (!company.empty()) headers["X-Company-Id"] = company;
  return SendHttp(port(), method, "/api/v1" + path, headers, text);
}

ServerProcess::Session ServerProcess::SignIn(const std::string& phone) const {
  auto sent = Call("POST", "/auth/send-otp", {{"phoneNumber", phone}, {"channel", "sms"}});
  if (!sent.ok()) throw std::runtime_error("send-otp failed: " + sent.body);
  // LastCode is read after send-otp has answered, so the message must be in the outbox by then;
  // otherwise an empty code is sent and this step throws.
  auto verified =
      Call("POST", "/auth/verify-otp", {{"phoneNumber", phone}, {"otpCode", LastCode(phone)}});
  if (!verified.ok()) throw std::runtime_error("verify-otp failed: " + verified.body);
  const auto& d = verified.data();
  return {d["accessToken"], d["refreshToken"], d["user"]["id"]};
}

std::string ServerProcess::CreateCompany(const Session& s, const std::string& name) const {
  auto created = Call("POST", "/companies", {{"name", name}}, s.access_token);
  if (!created.ok()) throw std::runtime_error("create company failed: " + created.body);
  return created.data()["id"];
}

}  // namespace lumeno::testing
