#include "app/app.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <stop_token>
#include <thread>

#include "common/key_file.h"
#include "common/log.h"
#include "domain/access.h"
#include "domain/auth_service.h"
#include "domain/company_service.h"
#include "domain/exchange_rate_service.h"
#include "domain/tax_rate_service.h"
#include "domain/team_service.h"
#include "http/dispatcher.h"
#include "http/guard.h"
#include "http/handlers/routes.h"
#include "http/route_permissions.h"
#include "http/router.h"
#include "http/server.h"
#include "messaging/gateway.h"
#include "messaging/tax_authority_client.h"
#include "payments/online_payment_service.h"
#include "payments/payment_gateway.h"
#include "payments/secret_box.h"
#include "storage/file_store.h"
#include "storage/store.h"
#include "sync/account_service.h"
#include "sync/party_figures.h"
#include "sync/recurring_service.h"
#include "sync/sync_service.h"
#include "sync/vat_return_report.h"
#include "sync/withholding_service.h"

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

std::unique_ptr<messaging::MessageGateway> MakeGateway(const Config& c, const Clock& clock) {
  std::map<std::string, std::unique_ptr<messaging::MessageGateway>> providers;
  if (!c.smtp_url.empty()) {
    providers["email"] = messaging::MakeSmtpGateway(
        {c.smtp_url, c.smtp_user, c.smtp_password,
         c.smtp_from.empty() ? std::string("no-reply@lumeno.local") : c.smtp_from});
  }
  if (!c.sms_api_url.empty()) {
    providers["sms"] = messaging::MakeHttpProviderGateway(c.sms_api_url, c.sms_api_key);
  }
  if (!c.whatsapp_api_url.empty()) {
    providers["whatsapp"] =
        messaging::MakeHttpProviderGateway(c.whatsapp_api_url, c.whatsapp_api_key);
  }
  const std::string outbox = (std::filesystem::path(c.data_dir) / "outbox.jsonl").string();
  for (const char* channel : {"email", "sms", "whatsapp"}) {
    if (providers.count(channel) == 0) {
      LogInfo(std::string("no ") + channel + " provider: messages go to " + outbox);
    }
  }
  return messaging::MakeRoutingGateway(std::move(providers),
                                       messaging::MakeOutboxGateway(outbox, clock));
}

domain::AuthSettings AuthSettingsFrom(const Config& c) {
  domain::AuthSettings s;
  s.access_ttl = std::chrono::seconds(c.access_token_ttl);
  s.refresh_ttl = std::chrono::seconds(c.refresh_token_ttl);
  s.refresh_grace = std::chrono::seconds(c.refresh_grace);
  s.otp_ttl = std::chrono::seconds(c.otp_ttl);
  s.otp_cooldown = std::chrono::seconds(c.otp_cooldown);
  return s;
}

}  // namespace

// How often the statuses that time decides are brought up to date for every company, besides
// the start of each day.
constexpr std::chrono::minutes kDueSweepInterval{10};
// How often due recurring invoices are looked for.
constexpr std::chrono::minutes kRecurringInterval{10};

namespace {

// On a thread of its own until the thread is asked to stop: waits `first_wait`, runs `pass`, then
// waits as long as each run answers before the next. Stops (and is joined) when the thread object
// goes.
std::jthread Repeat(std::chrono::milliseconds first_wait,
                    std::function<std::chrono::milliseconds()> pass) {
  return std::jthread([first_wait, pass = std::move(pass)](std::stop_token stop) {
    std::mutex mutex;
    std::condition_variable_any wake;
    for (auto wait = first_wait;;) {
      std::unique_lock lock(mutex);
      wake.wait_for(lock, stop, wait, [] { return false; });
      if (stop.stop_requested()) return;
      lock.unlock();
      wait = pass();
    }
  });
}

// The wait until the next due sweep: the interval, or less when a day (UTC) starts sooner.
std::chrono::milliseconds UntilNextDueSweep(TimePoint now) {
  const auto next_day = std::chrono::floor<std::chrono::days>(now) + std::chrono::days(1);
  return std::min<std::chrono::milliseconds>(kDueSweepInterval, next_day - now);
}

void SweepDueStatuses(sync::SyncService& sync) {
  if (auto swept = sync.RefreshDueStatuses(); !swept.ok()) {
    LogError("due-status sweep: " + swept.message());
  }
}

}  // namespace

int RunApp(const Config& config) {
  std::error_code ec;
  std::filesystem::create_directories(config.data_dir, ec);
  if (ec) {
    LogError("cannot create the data folder " + config.data_dir + ": " + ec.message());
    return 1;
  }
  curl_global_init(CURL_GLOBAL_DEFAULT);
  const std::string url =
      config.database_url.empty()
          ? "sqlite:" + (std::filesystem::path(config.data_dir) / "lumeno.db").string()
          : config.database_url;
  const bool postgres = url.rfind("postgres", 0) == 0;
  // Handlers wait for the database on the I/O threads: SQLite answers in microseconds, so one
  // thread per core; a PostgreSQL round trip is longer, so more threads keep the cores busy.
  const int cores = std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
  const int threads = config.threads > 0 ? config.threads : (postgres ? 4 * cores : cores);
  auto opened = storage::OpenStore(url, static_cast<std::size_t>(std::max(threads, 1)) + 2);
  if (!opened.ok()) {
    LogError("cannot open the database: " + opened.status().message());
    return 1;
  }
  std::unique_ptr<storage::Store> store = std::move(opened).value();
  LogInfo(postgres ? "database: PostgreSQL" : "database: " + url);
  auto files =
      storage::MakeDiskFileStore((std::filesystem::path(config.data_dir) / "uploads").string());
  SystemClock clock;
  auto gateway = MakeGateway(config, clock);
  const auto code_key = LoadOrCreateKey(
      config.sign_in_code_key,
      (std::filesystem::path(config.data_dir) / "sign-in-code.key").string(), "sign-in code key");
  if (!code_key.ok()) {
    LogError("cannot open the sign-in code key: " + code_key.status().message());
    return 1;
  }
  domain::AuthSettings auth_settings = AuthSettingsFrom(config);
  auth_settings.code_key.assign(code_key->begin(), code_key->end());
  domain::AuthService auth(*store, *gateway, clock, auth_settings);
  domain::AccessService access(*store, clock);
  domain::CompanyService companies(*store, *files, clock);
  domain::TaxRateService tax_rates(*store, clock);
  http::Guard guard(auth, access);
  sync::SyncService sync(*store, clock);
  domain::TeamService team(*store, clock);
  sync::RecordService records(*store, sync, clock);
  domain::PartyService parties(*store, clock);
  sync::ConnectPartyFigures(records, sync, *store, clock, parties);
  sync::StockService stock(*store, clock);
  stock.Attach(records, sync);
  domain::ExchangeRateService exchange_rates(*store, clock);
  sync::ExchangeGainLossReport gain_loss(*store);
  sync::WithholdingService withholding(*store, clock);
  std::unique_ptr<domain::TaxAuthority> tax_authority;
  if (!config.tax_authority_url.empty()) {
    tax_authority =
        messaging::MakeHttpTaxAuthority(config.tax_authority_url, config.tax_authority_key);
  } else {
    LogInfo("no tax authority configured: TINs are checked by their form only");
  }
  domain::TinService tin(tax_authority.get());
  sync::VatReturnReport vat_returns(*store);
  sync::DocumentService documents(*store, records, sync, clock);
  sync::AccountService accounts(*store, sync, clock);
  accounts.Attach(records);
  sync::ExpenseService expenses(*store, sync, records, clock);
  domain::AnalyticsService analytics(*store, clock);
  sync::RecurringService recurring(*store, records, sync, clock);
  sync::DocumentPdfService document_pdfs(records, companies, *files,
                                         pdf::Renderer(pdf::FontFilesIn(config.pdf_font_dir)));
  document_pdfs.CheckReady();
  auto secrets = payments::SecretBox::Open(
      config.settings_key, (std::filesystem::path(config.data_dir) / "settings.key").string());
  if (!secrets.ok()) {
    LogError("cannot open the settings key: " + secrets.status().message());
    return 1;
  }
  auto payment_gateway = payments::MakeHttpPaymentGateway(config.paystack_base_url);
  payments::OnlinePaymentService online_payments(*store, sync, records, *payment_gateway, *secrets,
                                                 clock, config.paystack_customer_email);
  sync::FulfillmentService fulfillments(*store, records, sync, clock);
  http::Services services{
      auth,      companies,   tax_rates,     *files,          guard,       config.public_url,
      sync,      team,        records,       parties,         stock,       exchange_rates,
      gain_loss, withholding, tin,           vat_returns,     documents,   expenses,
      analytics, recurring,   document_pdfs, online_payments, fulfillments};

  http::Router router;
  http::RegisterAllRoutes(router, services);
  for (const auto& [method, pattern] : router.Routes()) {
    if (http::FindRouteRule(method, pattern) == nullptr) {
      LogError("route without a permission rule: " + method + " " + pattern);
    }
  }
  http::Dispatcher dispatcher(
      router,
      http::StaticFiles(config.web_root, http::ClientContentSecurityPolicy(config.public_url)),
      config.allowed_origins);

  // "Overdue" and "Expired" follow the calendar without any request, and reading a document
  // never writes: the sweep writes them to the change log so devices pull them, once before the
  // first request is answered (the service may have been down when a day began), then at the
  // start of each day and every interval.
  SweepDueStatuses(sync);

  http::ServerOptions options;
  options.address = config.address;
  options.port = config.port;
  options.threads = threads > 0 ? threads : 2;
  options.body_limit = BodyLimit;
  http::HttpServer server(options,
                          [&dispatcher](http::Request& r) { return dispatcher.Handle(r); });
  if (auto err = server.Listen(); !err.empty()) {
    LogError("cannot listen on port " + std::to_string(config.port) + ": " + err);
    return 1;
  }
  LogInfo("listening on http://" + config.address + ":" + std::to_string(server.port()));
  // Both threads stop (and are joined) before the services go.
  const std::jthread due_sweep = Repeat(UntilNextDueSweep(clock.Now()), [&sync, &clock] {
    SweepDueStatuses(sync);
    return UntilNextDueSweep(clock.Now());
  });
  // Recurring invoices are issued from the start of their day (UTC): at start-up, which catches
  // up after downtime, and then every interval.
  const std::jthread recurring_issues = Repeat(std::chrono::milliseconds(0), [&recurring] {
    if (auto issued = recurring.RunDue(); !issued.ok()) {
      LogError("recurring invoices: " + issued.status().message());
    } else if (*issued > 0) {
      LogInfo("recurring invoices: " + std::to_string(*issued) + " issued");
    }
    return std::chrono::milliseconds(kRecurringInterval);
  });
  server.Run(/*handle_signals=*/true);
  LogInfo("stopped");
  return 0;
}

}  // namespace lumeno
