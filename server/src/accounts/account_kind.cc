/*
 * Computes balances for a list of accounts and keeps the default flag on one account after a
 * change. AddFigures reads the company's movements once and works out each balance from that one
 * result. AfterChange reads the stored account back and, if it is the default, sends an update
 * through the sync service for each other account that still has the flag.
 */
#include "accounts/account_kind.h"

#include "domain/account_balance.h"

namespace lumeno::accounts {

using nlohmann::json;

Status AccountRecords::AddFigures(const domain::Actor& actor, std::vector<json>& accounts) const {
  if (accounts.empty()) return Status::Ok();
  auto sums = store_.ListAccountMovements(actor.company_id);
  if (!sums.ok()) return sums.status();
  for (auto& account : accounts) {
    domain::AccountRef ref;
    ref.id = account.value("id", "");
    // A missing opening balance, or one that is not an integer, counts as 0.
    const json opening = account.value("openingBalancePesewas", json(0));
    ref.opening_balance_pesewas = opening.is_number_integer() ? opening.get<int64_t>() : 0;
    const json currency = account.value("currencyCode", json());
    if (currency.is_string()) ref.currency_code = currency.get<std::string>();
    auto balance = domain::AccountBalance(ref, *sums);
    if (!balance.ok()) return balance.status();
    account["balancePesewas"] = *balance;
  }
  return Status::Ok();
}

Status AccountRecords::AfterChange(const domain::Actor& actor, const std::string& id) const {
  auto stored = record_store_.FindSyncRecord(actor.company_id, "account", id);
  if (!stored.ok()) return stored.status();
  if (!stored->has_value() || (*stored)->is_deleted) return NotFound("Account not found");
  const json account = json::parse((*stored)->payload);
  // Clearing the flag on an account ends here, so a company may be left without a default.
  if (account.value("isDefault", false) != true) return Status::Ok();
  storage::RecordListQuery q;
  q.company_id = actor.company_id;
  q.entity_type = "account";
  auto others = record_store_.ListSyncRecords(q);
  if (!others.ok()) return others.status();
  for (const auto& listed : others->records) {
    json other = json::parse(listed.payload);
    if (other.value("id", "") == id || other.value("isDefault", false) != true) {
      continue;
    }
    // The rest of the payload is sent back as it was read; only the flag and the update time
    // change.
    other["isDefault"] = false;
    other["updatedAt"] = FormatInstant(clock_.Now());
    const std::string other_id = other.value("id", "");
    LUMENO_RETURN_IF_ERROR(
        sync_.Apply(actor, "account", other_id, sync::Operation::kUpdate, other));
  }
  return Status::Ok();
}

}  // namespace lumeno::accounts
