/*
 * Maps permissions and roles to their text names and back, and works out the permission set a role
 * grants. PermissionsFor is where these meet: Owner and Admin start from the whole enum and take
 * exceptions away, Manager and Salesperson are listed one by one, and a custom role's keys are
 * parsed into a set. The key table is indexed by the enum's value, so parsing, naming and listing
 * keys all depend on the two keeping the same order.
 */
#include "domain/permissions.h"

#include <array>
#include <initializer_list>

namespace lumeno::domain {
namespace {

using P = Permission;

// Entry i must be the key of the enumerator with value i: kViewAuditLog is 4 and finds
// "ViewAuditLog" at index 4. A permission inserted in the enum needs its key at the same place, or
// the later ones take their neighbour's key. Too few entries still compile and leave empty keys at
// the end.
constexpr std::array<std::string_view, kPermissionCount> kKeys = {
    "ViewTeamMembers",
    "InviteTeamMember",
    "ChangeTeamRole",
    "RemoveTeamMember",
    "ViewAuditLog",
    "CreateInvoice",
    "ViewInvoices",
    "EditInvoice",
    "VoidInvoice",
    "SendInvoice",
    "RecordPayment",
    "CreateParty",
    "ViewParties",
    "EditParty",
    "DeleteParty",
    "CreateItem",
    "ViewItems",
    "EditItem",
    "DeleteItem",
    "ViewPayments",
    "DeletePayment",
    "CreateExpense",
    "ViewExpenses",
    "EditExpense",
    "DeleteExpense",
    "CreateAccount",
    "ViewAccounts",
    "EditAccount",
    "DeleteAccount",
    "ViewReports",
    "ExportReports",
    "ViewCompanySettings",
    "EditCompanySettings",
    "DeleteCompany",
    "UsePOS",
    "ManageTaxRates",
    "UseSync",
    "ManageRecurringInvoices",
    "ManagePartyGroups",
    "ManageUnitsOfMeasure",
    "ManagePartyPricing",
    "ManageWarehouses",
    "ManageStockTransfers",
    "ManageReminderSchedules",
    "SendBulkSms",
    "ViewSmsLogs",
    "ManageSenderIds",
    "ManageBackups",
    "ViewPrescriptions",
    "CreatePrescription",
    "EditPrescription",
    "DispensePrescription",
    "ViewControlledSubstanceLog",
    "ManageControlledSubstances",
    "ViewInsuranceClaims",
    "CreateInsuranceClaim",
    "EditInsuranceClaim",
    "SubmitInsuranceClaim",
    "ManagePharmacySettings",
    "ManageFixedAssets",
    "ManageLoans",
    "ManageCheques",
    "ViewTrialBalance",
    "ManageWithholdingTax",
    "ViewWhtCertificates",
    "ManageGraIntegration",
    "ManageEmployees",
    "ManagePayroll",
    "ViewPayslips",
    "ManageApiKeys",
    "ManageWebhooks",
    "ManageStore",
    "ManageStoreOrders",
    "ManageCampaigns",
    "ManageMessageTemplates",
    "ManageBusinessCards",
};

PermissionSet SetOf(std::initializer_list<Permission> list) {
  PermissionSet s;
  for (auto p : list) s.Add(p);
  return s;
}

// Walks the enum up to kCount, so a newly added permission goes to Owner and Admin without a
// change here; one that Admin must not have has to be added to its exceptions.
PermissionSet All(std::initializer_list<Permission> except) {
  PermissionSet s;
  for (std::size_t i = 0; i < kPermissionCount; ++i) {
    const auto p = static_cast<Permission>(i);
    bool skip = false;
    for (auto e : except) skip = skip || e == p;
    if (!skip) s.Add(p);
  }
  return s;
}

// Built on the first call and shared afterwards. Being an explicit list, it leaves a new
// permission out until it is added here.
const PermissionSet& ManagerSet() {
  static const PermissionSet s = SetOf({
      P::kCreateInvoice,
      P::kViewInvoices,
      P::kEditInvoice,
      P::kVoidInvoice,
      P::kSendInvoice,
      P::kRecordPayment,
      P::kCreateParty,
      P::kViewParties,
      P::kEditParty,
      P::kDeleteParty,
      P::kCreateItem,
      P::kViewItems,
      P::kEditItem,
      P::kDeleteItem,
      P::kViewPayments,
      P::kDeletePayment,
      P::kCreateExpense,
      P::kViewExpenses,
      P::kEditExpense,
      P::kDeleteExpense,
      P::kCreateAccount,
      P::kViewAccounts,
      P::kEditAccount,
      P::kDeleteAccount,
      P::kViewReports,
      P::kExportReports,
      P::kViewTeamMembers,
      P::kUsePOS,
      P::kManageTaxRates,
      P::kUseSync,
      P::kManageRecurringInvoices,
      P::kManagePartyGroups,
      P::kManageUnitsOfMeasure,
      P::kManagePartyPricing,
      P::kManageWarehouses,
      P::kManageStockTransfers,
      P::kManageReminderSchedules,
      P::kSendBulkSms,
      P::kViewSmsLogs,
      P::kManageBackups,
      P::kViewPrescriptions,
      P::kCreatePrescription,
      P::kEditPrescription,
      P::kDispensePrescription,
      P::kViewControlledSubstanceLog,
      P::kManageControlledSubstances,
      P::kViewInsuranceClaims,
      P::kCreateInsuranceClaim,
      P::kEditInsuranceClaim,
      P::kSubmitInsuranceClaim,
  });
  return s;
}

}  // namespace

// at() throws std::out_of_range for a value outside the table, such as kCount.
std::string_view PermissionKey(Permission p) { return kKeys.at(static_cast<std::size_t>(p)); }

// The match is exact, including case; an unknown key gives nullopt.
std::optional<Permission> ParsePermission(std::string_view key) {
  for (std::size_t i = 0; i < kKeys.size(); ++i) {
    if (kKeys[i] == key) return static_cast<Permission>(i);
  }
  return std::nullopt;
}

std::string_view RoleName(Role r) {
  switch (r) {
    case Role::kOwner:
      return "Owner";
    case Role::kAdmin:
      return "Admin";
    case Role::kManager:
      return "Manager";
    case Role::kSalesperson:
      return "Salesperson";
    case Role::kCustom:
      return "Custom";
  }
  // Reached when the value is none of the enumerators, for instance after a cast from an integer.
  return "Custom";
}

std::optional<Role> ParseRole(std::string_view name) {
  // Comparing through RoleName keeps the spellings in one place, but a new role must also join
  // this list to be parsed.
  for (Role r : {Role::kOwner, Role::kAdmin, Role::kManager, Role::kSalesperson, Role::kCustom}) {
    if (RoleName(r) == name) return r;
  }
  return std::nullopt;
}

std::vector<std::string> PermissionSet::Keys() const {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < kPermissionCount; ++i) {
    // Walking by index gives the keys in enum order, whatever order they were added in.
    if (bits_.test(i)) out.emplace_back(kKeys[i]);
  }
  return out;
}

PermissionSet PermissionsFor(Role role, const std::optional<std::vector<std::string>>& custom) {
  switch (role) {
    case Role::kOwner:
      return All({});
    case Role::kAdmin:
      return All({P::kDeleteCompany});
    case Role::kManager:
      return ManagerSet();
    case Role::kSalesperson:
      return SetOf({P::kCreateInvoice, P::kViewInvoices, P::kRecordPayment, P::kViewParties,
                    P::kViewItems, P::kViewPayments, P::kViewAccounts, P::kUsePOS, P::kUseSync});
    case Role::kCustom:
      // A list that is present but empty grants nothing; the default set below applies when there
      // is no list at all. For the other roles the list is ignored.
      if (custom) {
        PermissionSet s;
        for (const auto& key : *custom) {
          // Unknown keys are dropped without an error, and a repeated key sets the same bit again.
          if (auto p = ParsePermission(key)) s.Add(*p);
        }
        return s;
      }
      return SetOf({P::kViewInvoices, P::kViewParties, P::kViewItems, P::kViewPayments,
                    P::kViewAccounts, P::kUseSync});
  }
  // A role value outside the enum gets no permissions.
  return {};
}

}  // namespace lumeno::domain
