/*
 * Turns the configuration into a running service. RunApp prepares the data folder, store, keys and
 * gateways, hands them to Wiring, which builds the services on top of them, then registers the
 * routes and serves requests. Two background threads repeat the due-status sweep and the issue of
 * recurring invoices while the server runs. Lifetimes rest on declaration order: what is borrowed
 * is declared before its borrower, both among Wiring's members and among RunApp's locals, so it is
 * destroyed later.
 */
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

#include "accounts/account_routes.h"
#include "auth/auth_routes.h"
#include "common/key_file.h"
#include "common/log.h"
#include "companies/company_routes.h"
#include "documents/document_routes.h"
#include "documents/fulfillment_routes.h"
#include "documents/pdf_routes.h"
#include "expenses/expense_routes.h"
#include "http/dispatcher.h"
#include "http/route_permissions.h"
#include "http/server.h"
#include "items/item_routes.h"
#include "messaging/tax_authority_client.h"
#include "parties/party_kind.h"
#include "parties/party_routes.h"
#include "payments/gateway_routes.h"
#include "payments/payment_routes.h"
#include "pos/pos_routes.h"
#include "recurring/recurring_routes.h"
#include "reports/report_routes.h"
#include "sync/sync_routes.h"
#include "tax/exchange_rate_routes.h"
#include "tax/tax_authority_routes.h"
#include "tax/tax_rate_routes.h"
#include "tax/withholding_routes.h"
#include "team/team_routes.h"

namespace lumeno {

namespace {

constexpr std::size_t kMaxJsonBody = 1024 * 1024;
// An upload holds at most 2,097,152 bytes of file plus the multipart framing.
constexpr std::size_t kMaxUploadBody = 2 * 1024 * 1024 + 64 * 1024;

// Matching by prefix lets a target with a query string keep the larger limit: POST
// /api/v1/companies/current/logo?v=2 may send 2,162,688 bytes, while a PUT to the same target gets
// 1,048,576.
std::size_t BodyLimit(std::string_view method, std::string_view target) {
  if (method == "POST" && (target.rfind("/api/v1/companies/current/logo", 0) == 0 ||
                           target.rfind("/api/v1/companies/current/signature", 0) == 0)) {
    return kMaxUploadBody;
  }
  return kMaxJsonBody;
}

// A channel gets a provider only when its address is configured. The outbox file in the data
// folder is handed to the routing gateway beside the providers, for channels that have none.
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
  // Has to come before the return below, which moves `providers` away.
  for (const char* channel : {"email", "sms", "whatsapp"}) {
    if (providers.count(channel) == 0) {
      LogInfo(std::string("no ") + channel + " provider: messages go to " + outbox);
    }
  }
  return messaging::MakeRoutingGateway(std::move(providers),
                                       messaging::MakeOutboxGateway(outbox, clock));
}

// The configured numbers are seconds. The key for sign-in codes is not set here; RunApp adds it
// once it has been loaded.
auth::AuthSettings AuthSettingsFrom(const Config& c) {
  auth::AuthSettings s;
  s.access_ttl = std::chrono::seconds(c.access_token_ttl);
  s.refresh_ttl = std::chrono::seconds(c.refresh_token_ttl);
  s.refresh_grace = std::chrono::seconds(c.refresh_grace);
  s.otp_ttl = std::chrono::seconds(c.otp_ttl);
  s.otp_cooldown = std::chrono::seconds(c.otp_cooldown);
  return s;
}

}  // namespace

// Members are built in the order the class declares them, whatever the order written here, so a
// service must be declared after those it takes. The rules and records without an initialiser
// here, such as party_rules_ and payment_records_, are default-built at their place in that order,
// ahead of sync_ and records_, which receive their addresses. The renderer is moved out of parts_
// into document_pdfs_, so parts_.renderer must not be used afterwards.
Wiring::Wiring(Parts parts)
    : parts_(std::move(parts)),
      auth_(parts_.store, parts_.store, parts_.store, parts_.messages, parts_.clock,
            parts_.auth_settings),
      access_(parts_.store, parts_.clock),
      guard_(auth_, access_),
      companies_(parts_.store, parts_.files, parts_.clock),
      team_(parts_.store, parts_.store, parts_.store, parts_.clock),
      tax_rates_(parts_.store, parts_.clock),
      exchange_rates_(parts_.store, parts_.clock),
      withholding_(parts_.store, parts_.store, parts_.clock),
      tin_(parts_.tax_authority),
      vat_returns_(parts_.store),
      stock_(parts_.store, parts_.store, parts_.store, parts_.clock),
      item_rules_(parts_.store),
      sync_(parts_.store, parts_.store, parts_.clock,
            {&item_rules_, &party_rules_, &document_rules_, &payment_rules_, &expense_rules_}),
      due_sweep_(parts_.store, parts_.store, parts_.clock),
      parties_(parts_.store, parts_.store, sync_, parts_.clock),
      drafts_(parts_.store, parts_.store, parts_.store, parts_.clock),
      party_records_(parties_),
      item_records_(parts_.store),
      account_records_(parts_.store, parts_.store, sync_, parts_.clock),
      document_records_(drafts_, parts_.store, sync_),
      records_(parts_.store, sync_, parts_.clock,
               {&party_records_, &item_records_, &account_records_, &document_records_,
                &payment_records_}),
      documents_(parts_.store, records_, drafts_, sync_, parts_.clock),
      fulfillments_(parts_.store, records_, sync_, parts_.clock),
      document_pdfs_(records_, companies_, parts_.files, std::move(parts_.renderer)),
      payments_(records_, sync_, parts_.clock),
      online_payments_(parts_.store, parts_.store, parts_.store, parts_.store, sync_, records_,
                       parts_.payment_gateway, parts_.secrets, parts_.clock,
                       parts_.payment_customer_email),
      expenses_(parts_.store, sync_, records_, parts_.clock),
      recurring_(parts_.store, parts_.store, parts_.store, records_, drafts_, sync_, parts_.clock),
      pos_(parts_.store, records_, drafts_, sync_, parts_.clock),
      analytics_(parts_.store, parts_.clock),
      gain_loss_(parts_.store) {}

// The routes are handed this object's own services and guard, so the Wiring should outlive the
// router; RunApp declares it first for that order.
void Wiring::AddRoutes(http::Router& router) {
  auth::AddAuthRoutes(router, guard_, auth_);
  companies::AddCompanyRoutes(router, guard_, companies_, parts_.public_url);
  companies::AddFileRoutes(router, parts_.files);
  team::AddTeamRoutes(router, guard_, team_);
  tax::AddTaxRateRoutes(router, guard_, tax_rates_);
  tax::AddExchangeRateRoutes(router, guard_, exchange_rates_);
  tax::AddWithholdingRoutes(router, guard_, withholding_);
  tax::AddTaxAuthorityRoutes(router, guard_, tin_, vat_returns_);
  sync::AddSyncRoutes(router, guard_, sync_);
  parties::AddPartyRoutes(router, guard_, records_, parties_);
  items::AddItemRoutes(router, guard_, records_, stock_);
  accounts::AddAccountRoutes(router, guard_, records_);
  documents::AddDocumentRoutes(router, guard_, records_, documents_);
  documents::AddFulfillmentRoutes(router, guard_, fulfillments_);
  documents::AddDocumentPdfRoutes(router, guard_, document_pdfs_);
  payments::AddPaymentRoutes(router, guard_, records_, payments_);
  payments::AddGatewayRoutes(router, guard_, online_payments_);
  expenses::AddExpenseRoutes(router, guard_, expenses_);
  recurring::AddRecurringRoutes(router, guard_, recurring_);
  pos::AddPosRoutes(router, guard_, pos_);
  reports::AddReportRoutes(router, guard_, analytics_, gain_loss_);
}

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
      // The predicate is always false, so a spurious wake-up does not start a pass early: the wait
      // ends when the time is up or a stop is requested. The stop token wakes it at once, so
      // shutdown does not sit out a wait of up to ten minutes.
      wake.wait_for(lock, stop, wait, [] { return false; });
      // Checked after the wait and before the pass, so a stop request does not start one more run.
      if (stop.stop_requested()) return;
      lock.unlock();
      // The next wait starts when the pass has finished, so passes on one thread never overlap. A
      // stop that arrives during a pass takes effect once it returns.
      wait = pass();
    }
  });
}

// The wait until the next due sweep: the interval, or less when a day (UTC) starts sooner.
std::chrono::milliseconds UntilNextDueSweep(TimePoint now) {
  // Midnight is strictly after `now`, so the wait is never zero. At 12:00 it is the full 10
  // minutes, at 23:55 it is 5, and at exactly 00:00 the next midnight is a day off and it is 10
  // again.
  const auto next_day = std::chrono::floor<std::chrono::days>(now) + std::chrono::days(1);
  return std::min<std::chrono::milliseconds>(kDueSweepInterval, next_day - now);
}

// A failure is logged and not passed on, so it stops neither start-up nor the schedule; the next
// pass tries again.
void SweepDueStatuses(documents::DueSweep& sweep) {
  if (auto swept = sweep.Run(); !swept.ok()) {
    LogError("due-status sweep: " + swept.message());
  }
}

}  // namespace

// Returns 1 when a start-up step reports failure and 0 once the server has stopped. The steps
// depend on each other: the data folder comes before the files kept in it, the keys before the
// services that use them, and the routes before the server.
int RunApp(const Config& config) {
  std::error_code ec;
  // A folder that already exists is not an error here. It must be there first, since the default
  // database, uploads, outbox and key files have their paths under it.
  std::filesystem::create_directories(config.data_dir, ec);
  if (ec) {
    LogError("cannot create the data folder " + config.data_dir + ": " + ec.message());
    return 1;
  }
  // Called ahead of the server and scheduled threads because libcurl's global set-up is not
  // thread-safe in all builds.
  curl_global_init(CURL_GLOBAL_DEFAULT);
  // Without a configured address the database is a file in the data folder: a data_dir of
  // /srv/data gives sqlite:/srv/data/lumeno.db.
  const std::string url =
      config.database_url.empty()
          ? "sqlite:" + (std::filesystem::path(config.data_dir) / "lumeno.db").string()
          : config.database_url;
  const bool postgres = url.rfind("postgres", 0) == 0;
  // Handlers wait for the database on the I/O threads: SQLite answers in microseconds, so one
  // thread per core; a PostgreSQL round trip is longer, so more threads keep the cores busy.
  const int cores = std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
  // A positive setting wins. Otherwise 8 cores give 32 threads on PostgreSQL and 8 on SQLite.
  const int threads = config.threads > 0 ? config.threads : (postgres ? 4 * cores : cores);
  // Two more than the I/O threads, so 8 threads pass 10: the due sweep and the recurring invoices
  // run on two threads of their own and use the store as well.
  auto opened = storage::OpenStore(url, static_cast<std::size_t>(std::max(threads, 1)) + 2);
  if (!opened.ok()) {
    LogError("cannot open the database: " + opened.status().message());
    return 1;
  }
  std::unique_ptr<storage::Store> store = std::move(opened).value();
  // A PostgreSQL address can carry a password, so only the kind of database is logged for it.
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
  auth::AuthSettings auth_settings = AuthSettingsFrom(config);
  // Must happen before the Wiring is built, because Parts takes the settings by value and a later
  // change here would not reach the services.
  auth_settings.code_key.assign(code_key->begin(), code_key->end());
  std::unique_ptr<domain::TaxAuthority> tax_authority;
  if (!config.tax_authority_url.empty()) {
    tax_authority =
        messaging::MakeHttpTaxAuthority(config.tax_authority_url, config.tax_authority_key);
  } else {
    LogInfo("no tax authority configured: TINs are checked by their form only");
  }
  auto secrets = payments::SecretBox::Open(
      config.settings_key, (std::filesystem::path(config.data_dir) / "settings.key").string());
  if (!secrets.ok()) {
    LogError("cannot open the settings key: " + secrets.status().message());
    return 1;
  }
  auto payment_gateway = payments::MakeHttpPaymentGateway(config.paystack_base_url);
  // The store, files, clock, gateways and secrets are borrowed, so these locals must stay declared
  // above this line. The settings, the renderer and the strings are held by value. The tax
  // authority pointer is null when none is configured.
  Wiring wiring({*store, *files, clock, *gateway, auth_settings, tax_authority.get(),
                 *payment_gateway, *secrets, pdf::Renderer(pdf::FontFilesIn(config.pdf_font_dir)),
                 config.paystack_customer_email, config.public_url});
  wiring.document_pdfs().CheckReady();

  http::Router router;
  wiring.AddRoutes(router);
  // Compares the registered routes with the permission table, so a route added without a rule
  // shows up at start-up. It is only logged; the service still starts.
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
  SweepDueStatuses(wiring.due_sweep());

  http::ServerOptions options;
  options.address = config.address;
  options.port = config.port;
  options.threads = threads > 0 ? threads : 2;
  options.body_limit = BodyLimit;
  // The handler refers to `dispatcher`, which is declared earlier and so outlives the server.
  http::HttpServer server(options,
                          [&dispatcher](http::Request& r) { return dispatcher.Handle(r); });
  // Listen answers with an error text, and an empty one means success. Listening before the
  // scheduled threads start means that a port already in use ends the program without either of
  // them running.
  if (auto err = server.Listen(); !err.empty()) {
    LogError("cannot listen on port " + std::to_string(config.port) + ": " + err);
    return 1;
  }
  LogInfo("listening on http://" + config.address + ":" + std::to_string(server.port()));
  // Both threads stop (and are joined) before the services go.
  const std::jthread due_sweep = Repeat(UntilNextDueSweep(clock.Now()), [&wiring, &clock] {
    SweepDueStatuses(wiring.due_sweep());
    // The clock is read again after the sweep, so the time it took does not push the next one past
    // the start of the day.
    return UntilNextDueSweep(clock.Now());
  });
  // Recurring invoices are issued from the start of their day (UTC): at start-up, which catches
  // up after downtime, and then every interval.
  const std::jthread recurring_issues = Repeat(std::chrono::milliseconds(0), [&wiring] {
    // A failed run is logged and tried again at the next interval. A run that issues nothing stays
    // silent, which keeps the log free of a line every ten minutes.
    if (auto issued = wiring.recurring().RunDue(); !issued.ok()) {
      LogError("recurring invoices: " + issued.status().message());
    } else if (*issued > 0) {
      LogInfo("recurring invoices: " + std::to_string(*issued) + " issued");
    }
    return std::chrono::milliseconds(kRecurringInterval);
  });
  // Blocks until the server stops. The two threads are stopped and joined as the function returns,
  // after "stopped" is logged, so a pass still under way is finished before the process ends.
  server.Run(/*handle_signals=*/true);
  LogInfo("stopped");
  return 0;
}

}  // namespace lumeno
