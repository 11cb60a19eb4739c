#pragma once

// Companies: creation with the creator as "Owner", default number series and the tax rates in
// force in Ghana; the settings record, the logo and signature images, the numbering the client
// seeds from, and the blocks of numbers devices take to number documents offline.
// Every change is recorded in the activity log. Permission checks happen before these calls
// (AccessService). Thread-safe.

#include <string>
#include <vector>

#include "common/clock.h"
#include "common/status.h"
#include "domain/actor.h"
#include "domain/company_changes.h"
#include "domain/records.h"
#include "storage/company_store.h"
#include "storage/file_store.h"

namespace lumeno::companies {

enum class ImageSlot { kLogo, kSignature };

class CompanyService {
 public:
  CompanyService(storage::CompanyStore& store, storage::FileStore& files, const Clock& clock)
      : store_(store), files_(files), clock_(clock) {}

  StatusOr<domain::Membership> Create(const std::string& user_id, const std::string& name);
  StatusOr<domain::Company> Get(const std::string& company_id);
  StatusOr<domain::Company> Update(const domain::Actor& actor,
                                   const domain::CompanyChanges& changes);
  // Stores a PNG, JPEG or WebP image (recognised by content, at most kMaxImageBytes).
  StatusOr<domain::Company> SetImage(const domain::Actor& actor, ImageSlot slot,
                                     const std::string& bytes);
  StatusOr<domain::Company> DeleteSignature(const domain::Actor& actor);
  StatusOr<std::vector<domain::NumberSeries>> Numbering(const std::string& company_id);
  // Sets aside for the device a block of consecutive numbers of each requested series, which no
  // other device and no number the service issues will ever use; at most one request per type.
  static constexpr int64_t kMaxBlockSize = 1000;
  StatusOr<storage::NumberBlocks> TakeNumberBlocks(
      const domain::Actor& actor, const std::string& device_id,
      const std::vector<storage::NumberBlockRequest>& requests);

  static const std::vector<domain::NumberSeries>& DefaultSeries();

 private:
  // Reads the company, lets `change` edit it, and writes it back with `action`; retries when a
  // concurrent writer got there first.
  template <typename Fn>
  StatusOr<domain::Company> Modify(const domain::Actor& actor, const std::string& action,
                                   Fn&& change);

  storage::CompanyStore& store_;
  storage::FileStore& files_;
  const Clock& clock_;
};

}  // namespace lumeno::companies
