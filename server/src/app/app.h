#pragma once

// The program: every service built from the outside parts it needs (storage, files, clock,
// message and payment gateways, the revenue authority), each given only what it uses as
// constructor arguments, in one place (app.cc); then the routes, the scheduled passes and the
// server.

#include <string>

#include "accounts/account_kind.h"
#include "app/config.h"
#include "auth/access.h"
#include "auth/auth_service.h"
#include "auth/guard.h"
#include "common/clock.h"
#include "companies/company_service.h"
#include "documents/document_drafts.h"
#include "documents/document_kind.h"
#include "documents/document_pdf.h"
#include "documents/document_service.h"
#include "documents/due_sweep.h"
#include "documents/fulfillment_service.h"
#include "domain/tax_authority.h"
#include "expenses/expense_kind.h"
#include "expenses/expense_service.h"
#include "http/router.h"
#include "items/item_kind.h"
#include "items/stock_service.h"
#include "messaging/gateway.h"
#include "parties/party_kind.h"
#include "parties/party_service.h"
#include "payments/online_payment_service.h"
#include "payments/payment_gateway.h"
#include "payments/payment_kind.h"
#include "payments/payment_service.h"
#include "payments/secret_box.h"
#include "pdf/renderer.h"
#include "pos/pos_service.h"
#include "records/record_service.h"
#include "recurring/recurring_service.h"
#include "reports/analytics_service.h"
#include "reports/exchange_gain_loss.h"
#include "storage/file_store.h"
#include "storage/store.h"
#include "sync/sync_service.h"
#include "tax/exchange_rate_service.h"
#include "tax/tax_rate_service.h"
#include "tax/tin_service.h"
#include "tax/vat_return_report.h"
#include "tax/withholding_service.h"
#include "team/team_service.h"

namespace lumeno {

// What the services are built from. The references must outlive the Wiring.
struct Parts {
  storage::Store& store;
  storage::FileStore& files;
  const Clock& clock;
  messaging::MessageGateway& messages;
  auth::AuthSettings auth_settings;
  domain::TaxAuthority* tax_authority = nullptr;  // none: TINs are checked by their form only
  payments::PaymentGateway& payment_gateway;
  const payments::SecretBox& secrets;
  pdf::Renderer renderer;
  std::string payment_customer_email;
  std::string public_url;  // empty: file addresses are built from the request's Host
};

// Every service of the program, wired once. Thread-safe once built, like the services.
class Wiring {
 public:
  explicit Wiring(Parts parts);
  Wiring(const Wiring&) = delete;
  Wiring& operator=(const Wiring&) = delete;

  // Every route of the API, under /api/v1.
  void AddRoutes(http::Router& router);

  // What the scheduler runs.
  documents::DueSweep& due_sweep() { return due_sweep_; }
  sync::SyncService& sync() { return sync_; }
  recurring::RecurringService& recurring() { return recurring_; }
  // What start-up checks.
  documents::DocumentPdfService& document_pdfs() { return document_pdfs_; }

 private:
  Parts parts_;
  auth::AuthService auth_;
  auth::AccessService access_;
  auth::Guard guard_;
  companies::CompanyService companies_;
  team::TeamService team_;
  tax::TaxRateService tax_rates_;
  tax::ExchangeRateService exchange_rates_;
  tax::WithholdingService withholding_;
  tax::TinService tin_;
  tax::VatReturnReport vat_returns_;
  items::StockService stock_;
  items::ItemRules item_rules_;
  parties::PartyRules party_rules_;
  documents::DocumentRules document_rules_;
  payments::PaymentRules payment_rules_;
  expenses::ExpenseRules expense_rules_;
  sync::SyncService sync_;
  documents::DueSweep due_sweep_;
  parties::PartyService parties_;
  documents::DocumentDrafts drafts_;
  parties::PartyRecords party_records_;
  items::ItemRecords item_records_;
  accounts::AccountRecords account_records_;
  documents::DocumentRecords document_records_;
  payments::PaymentRecords payment_records_;
  records::RecordService records_;
  documents::DocumentService documents_;
  documents::FulfillmentService fulfillments_;
  documents::DocumentPdfService document_pdfs_;
  payments::PaymentService payments_;
  payments::OnlinePaymentService online_payments_;
  expenses::ExpenseService expenses_;
  recurring::RecurringService recurring_;
  pos::PosService pos_;
  reports::AnalyticsService analytics_;
  reports::ExchangeGainLossReport gain_loss_;
};

// Opens the storage, builds the services and the routes, listens and serves until stopped.
// Returns the process exit code.
int RunApp(const Config& config);

}  // namespace lumeno
