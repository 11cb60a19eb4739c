#pragma once

// Permission keys and the built-in role sets, exactly as the product defines them. A member's
// permission set is worked out from the role, or from the custom role's keys.

#include <bitset>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumeno::domain {

// In the keys' defined order.
enum class Permission {
  kViewTeamMembers,
  kInviteTeamMember,
  kChangeTeamRole,
  kRemoveTeamMember,
  kViewAuditLog,
  kCreateInvoice,
  kViewInvoices,
  kEditInvoice,
  kVoidInvoice,
  kSendInvoice,
  kRecordPayment,
  kCreateParty,
  kViewParties,
  kEditParty,
  kDeleteParty,
  kCreateItem,
  kViewItems,
  kEditItem,
  kDeleteItem,
  kViewPayments,
  kDeletePayment,
  kCreateExpense,
  kViewExpenses,
  kEditExpense,
  kDeleteExpense,
  kCreateAccount,
  kViewAccounts,
  kEditAccount,
  kDeleteAccount,
  kViewReports,
  kExportReports,
  kViewCompanySettings,
  kEditCompanySettings,
  kDeleteCompany,
  kUsePOS,
  kManageTaxRates,
  kUseSync,
  kManageRecurringInvoices,
  kManagePartyGroups,
  kManageUnitsOfMeasure,
  kManagePartyPricing,
  kManageWarehouses,
  kManageStockTransfers,
  kManageReminderSchedules,
  kSendBulkSms,
  kViewSmsLogs,
  kManageSenderIds,
  kManageBackups,
  kViewPrescriptions,
  kCreatePrescription,
  kEditPrescription,
  kDispensePrescription,
  kViewControlledSubstanceLog,
  kManageControlledSubstances,
  kViewInsuranceClaims,
  kCreateInsuranceClaim,
  kEditInsuranceClaim,
  kSubmitInsuranceClaim,
  kManagePharmacySettings,
  kManageFixedAssets,
  kManageLoans,
  kManageCheques,
  kViewTrialBalance,
  kManageWithholdingTax,
  kViewWhtCertificates,
  kManageGraIntegration,
  kManageEmployees,
  kManagePayroll,
  kViewPayslips,
  kManageApiKeys,
  kManageWebhooks,
  kManageStore,
  kManageStoreOrders,
  kManageCampaigns,
  kManageMessageTemplates,
  kManageBusinessCards,
  kCount,
};

inline constexpr std::size_t kPermissionCount = static_cast<std::size_t>(Permission::kCount);

enum class Role { kOwner, kAdmin, kManager, kSalesperson, kCustom };

std::string_view PermissionKey(Permission p);
std::optional<Permission> ParsePermission(std::string_view key);
std::string_view RoleName(Role r);
std::optional<Role> ParseRole(std::string_view name);

// A set of permissions; cheap to copy.
class PermissionSet {
 public:
  bool Has(Permission p) const { return bits_.test(static_cast<std::size_t>(p)); }
  void Add(Permission p) { bits_.set(static_cast<std::size_t>(p)); }
  std::size_t size() const { return bits_.count(); }
  // Whether every permission of `other` is in this set.
  bool Covers(const PermissionSet& other) const { return (other.bits_ & ~bits_).none(); }
  // The keys in their defined order.
  std::vector<std::string> Keys() const;

 private:
  std::bitset<kPermissionCount> bits_;
};

// The rule: a custom role with a key list gets the listed keys that are permission keys;
// otherwise the built-in set of the role ("Custom" without a list: the default custom set).
PermissionSet PermissionsFor(Role role, const std::optional<std::vector<std::string>>& custom);

}  // namespace lumeno::domain
