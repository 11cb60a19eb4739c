// Generated from contracts/entities.json by scripts/generate-entity-contract.mjs; edit that file and run
// `npm run contract` (the build, the type check and the tests run it too).
import { z } from "zod";

/** The lists a field's value is one of. */
export const ENTITY_CHOICES = {
  partyType: ["Customer", "Vendor", "Both"],
  itemType: ["Product", "Service"],
  taxCategory: ["Standard", "ZeroRated", "Exempt"],
  drugSchedule: ["None", "OTC", "PrescriptionOnly", "Controlled"],
  dosageForm: ["Tablet", "Capsule", "Syrup", "Injection", "Cream", "Ointment", "Drops", "Inhaler", "Suppository", "Powder", "Suspension", "Other"],
  storageCondition: ["RoomTemperature", "Refrigerated", "Frozen", "ControlledRoom"],
  documentType: ["SaleInvoice", "Estimate", "SaleOrder", "DeliveryChallan", "CreditNote", "PurchaseBill", "PurchaseOrder", "DebitNote"],
  documentStatus: ["Draft", "Sent", "Paid", "PartiallyPaid", "Overdue", "Cancelled", "Void", "Accepted", "Rejected", "Expired", "Converted"],
  fulfillmentStatus: ["Unfulfilled", "PartiallyFulfilled", "Fulfilled"],
  paymentDirection: ["In", "Out"],
  paymentMethod: ["Cash", "MobileMoney", "BankTransfer", "Cheque", "Card"],
  accountType: ["Cash", "Bank", "MobileMoney", "Wallet"],
} as const;

/** Every entity: its local table, the schema version that made it, and its fields. */
export const ENTITIES = {
  party: {
    table: "parties",
    since: 1,
    lineOf: null,
    fields: [
      { wire: "name", column: "name", kind: "text", required: true, write: "always", since: 1, local: { type: "TEXT", notNull: true, default: null, references: null } },
      { wire: "type", column: "type", kind: "text", required: true, oneOf: "partyType", write: "always", since: 1, local: { type: "TEXT", notNull: true, default: null, references: null } },
      { wire: "phone", column: "phone", kind: "text", write: "always", since: 1, local: { type: "TEXT", notNull: false, default: null, references: null } },
      { wire: "email", column: "email", kind: "text", write: "always", since: 1, local: { type: "TEXT", notNull: false, default: null, references: null } },
      { wire: "tin", column: "tin", kind: "text", write: "always", since: 1, local: { type: "TEXT", notNull: false, default: null, references: null } },
      { wire: "address", column: "address", kind: "text", write: "always", since: 1, local: { type: "TEXT", notNull: false, default: null, references: null } },
      { wire: "city", column: "city", kind: "text", write: "always", since: 1, local: { type: "TEXT", notNull: false, default: null, references: null } },
      { wire: "region", column: "region", kind: "text", write: "always", since: 1, local: { type: "TEXT", notNull: false, default: null, references: null } },
      { wire: "creditLimitPesewas", column: "credit_limit_pesewas", kind: "money", write: "always", since: 1, local: { type: "INTEGER", notNull: false, default: null, references: null } },
      { wire: "openingBalancePesewas", column: "opening_balance_pesewas", kind: "money", default: 0, write: "create", since: 1, local: { type: "INTEGER", notNull: true, default: "0", references: null } },
      { wire: "groupId", column: "group_id", kind: "reference", write: "always", since: 1, local: { type: "TEXT", notNull: false, default: null, references: null } },
      { wire: "notes", column: "notes", kind: "text", write: "always", since: 1, local: { type: "TEXT", notNull: false, default: null, references: null } },
      { wire: "balancePesewas", column: "balance_pesewas", kind: "signedMoney", figure: "read" },
      { wire: "totalReceivablePesewas", column: "total_receivable_pesewas", kind: "money", figure: "read" },
      { wire: "totalPayablePesewas", column: "total_payable_pesewas", kind: "money", figure: "read" },
    ],
  },
  item: {
    table: "items",
    since: 1,
    lineOf: null,
    fields: [
      { wire: "name", column: "name", kind: "text", required: true, write: "always", since: 1, local: { type: "TEXT", notNull: true, default: null, references: null } },
      { wire: "type", column: "type", kind: "text", required: true, oneOf: "itemType", write: "always", since: 1, local: { type: "TEXT", notNull: true, default: null, references: null } },
      { wire: "description", column: "description", kind: "text", write: "always", since: 1, local: { type: "TEXT", notNull: false, default: null, references: null } },
      { wire: "hsCode", column: "hs_code", kind: "text", write: "always", since: 1, local: { type: "TEXT", notNull: false, default: null, references: null } },
      { wire: "sku", column: "sku", kind: "text", write: "always", since: 1, local: { type: "TEXT", notNull: false, default: null, references: null } },
      { wire: "barcode", column: "barcode", kind: "text", write: "always", since: 1, local: { type: "TEXT", notNull: false, default: null, references: null } },
      { wire: "categoryId", column: "category_id", kind: "reference", write: "always", since: 1, local: { type: "TEXT", notNull: false, default: null, references: null } },
      { wire: "salePricePesewas", column: "sale_price_pesewas", kind: "money", required: true, write: "always", since: 1, local: { type: "INTEGER", notNull: true, default: null, references: null } },
      { wire: "purchasePricePesewas", column: "purchase_price_pesewas", kind: "money", write: "always", since: 1, local: { type: "INTEGER", notNull: false, default: null, references: null } },
      { wire: "taxRate", column: "tax_rate", kind: "text", default: "Standard", oneOf: "taxCategory", write: "always", since: 1, local: { type: "TEXT", notNull: true, default: "'Standard'", references: null } },
      { wire: "trackInventory", column: "track_inventory", kind: "flag", default: true, write: "always", since: 1, local: { type: "INTEGER", notNull: true, default: "1", references: null } },
      { wire: "lowStockThreshold", column: "low_stock_threshold", kind: "count", write: "always", since: 1, local: { type: "INTEGER", notNull: false, default: null, references: null } },
      { wire: "openingStock", column: "opening_stock", kind: "integer", default: 0, write: "create", since: 1, local: { type: "INTEGER", notNull: true, default: "0", references: null } },
      { wire: "imageUrl", column: "image_url", kind: "text", write: "always", since: 1, local: { type: "TEXT", notNull: false, default: null, references: null } },
      { wire: "primaryUnitId", column: "primary_unit_id", kind: "reference", since: 3, local: { type: "TEXT", notNull: false, default: null, references: null } },
      { wire: "trackBatches", column: "track_batches", kind: "flag", default: false, since: 3, local: { type: "INTEGER", notNull: true, default: "0", references: null } },
      { wire: "trackSerialNumbers", column: "track_serial_numbers", kind: "flag", default: false, since: 3, local: { type: "INTEGER", notNull: true, default: "0", references: null } },
      { wire: "drugSchedule", column: "drug_schedule", kind: "text", default: "None", oneOf: "drugSchedule", write: "always", group: "pharmacy", since: 7, local: { type: "TEXT", notNull: true, default: "'None'", references: null } },
      { wire: "genericName", column: "generic_name", kind: "text", write: "always", group: "pharmacy", since: 7, local: { type: "TEXT", notNull: false, default: null, references: null } },
      { wire: "manufacturer", column: "manufacturer", kind: "text", write: "always", group: "pharmacy", since: 7, local: { type: "TEXT", notNull: false, default: null, references: null } },
      { wire: "dosageForm", column: "dosage_form", kind: "text", oneOf: "dosageForm", write: "always", group: "pharmacy", since: 7, local: { type: "TEXT", notNull: false, default: null, references: null } },
      { wire: "strength", column: "strength", kind: "text", write: "always", group: "pharmacy", since: 7, local: { type: "TEXT", notNull: false, default: null, references: null } },
      { wire: "requiresPrescription", column: "requires_prescription", kind: "flag", default: false, write: "always", group: "pharmacy", since: 7, local: { type: "INTEGER", notNull: true, default: "0", references: null } },
      { wire: "nhiaCode", column: "nhia_code", kind: "text", write: "always", group: "pharmacy", since: 7, local: { type: "TEXT", notNull: false, default: null, references: null } },
      { wire: "storageCondition", column: "storage_condition", kind: "text", oneOf: "storageCondition", write: "always", group: "pharmacy", since: 7, local: { type: "TEXT", notNull: false, default: null, references: null } },
      { wire: "currentStock", column: "current_stock", kind: "integer", figure: "stored", since: 10, local: { type: "INTEGER", notNull: false, default: null, references: null } },
    ],
  },
  invoice: {
    table: "invoices",
    since: 1,
    lineOf: null,
    fields: [
      { wire: "documentType", column: "document_type", kind: "text", required: true, oneOf: "documentType", since: 1, local: { type: "TEXT", notNull: true, default: null, references: null } },
      { wire: "invoiceNumber", column: "invoice_number", kind: "text", required: true, since: 1, local: { type: "TEXT", notNull: true, default: null, references: null } },
      { wire: "partyId", column: "party_id", kind: "reference", required: true, since: 1, local: { type: "TEXT", notNull: true, default: null, references: null } },
      { wire: "invoiceDate", column: "invoice_date", kind: "date", required: true, since: 1, local: { type: "TEXT", notNull: true, default: null, references: null } },
      { wire: "dueDate", column: "due_date", kind: "date", since: 1, local: { type: "TEXT", notNull: false, default: null, references: null } },
      { wire: "validUntilDate", column: "valid_until_date", kind: "date", since: 8, local: { type: "TEXT", notNull: false, default: null, references: null } },
      { wire: "referenceNumber", column: "reference_number", kind: "text", since: 1, local: { type: "TEXT", notNull: false, default: null, references: null } },
      { wire: "convertedFromId", column: "converted_from_id", kind: "reference", since: 1, local: { type: "TEXT", notNull: false, default: null, references: null } },
      { wire: "rejectionReason", column: null, kind: "text" },
      { wire: "voidedAt", column: null, kind: "time" },
      { wire: "subtotalPesewas", column: "subtotal_pesewas", kind: "money", default: 0, since: 1, local: { type: "INTEGER", notNull: true, default: "0", references: null } },
      { wire: "discountPesewas", column: "discount_pesewas", kind: "money", default: 0, since: 1, local: { type: "INTEGER", notNull: true, default: "0", references: null } },
      { wire: "vatPesewas", column: "vat_pesewas", kind: "money", default: 0, since: 1, local: { type: "INTEGER", notNull: true, default: "0", references: null } },
      { wire: "nhilPesewas", column: "nhil_pesewas", kind: "money", default: 0, since: 1, local: { type: "INTEGER", notNull: true, default: "0", references: null } },
      { wire: "getfundPesewas", column: "getfund_pesewas", kind: "money", default: 0, since: 1, local: { type: "INTEGER", notNull: true, default: "0", references: null } },
      { wire: "covidLevyPesewas", column: "covid_levy_pesewas", kind: "money", default: 0, since: 1, local: { type: "INTEGER", notNull: true, default: "0", references: null } },
      { wire: "totalPesewas", column: "total_pesewas", kind: "money", default: 0, since: 1, local: { type: "INTEGER", notNull: true, default: "0", references: null } },
      { wire: "paidPesewas", column: "paid_pesewas", kind: "money", default: 0, since: 1, local: { type: "INTEGER", notNull: true, default: "0", references: null } },
      { wire: "balancePesewas", column: "balance_pesewas", kind: "money", default: 0, since: 1, local: { type: "INTEGER", notNull: true, default: "0", references: null } },
      { wire: "isTaxInclusive", column: "is_tax_inclusive", kind: "flag", default: false, since: 1, local: { type: "INTEGER", notNull: true, default: "0", references: null } },
      { wire: "vatRateUsed", column: "vat_rate_used", kind: "number", default: 0, since: 1, local: { type: "REAL", notNull: true, default: "0", references: null } },
      { wire: "nhilRateUsed", column: "nhil_rate_used", kind: "number", default: 0, since: 1, local: { type: "REAL", notNull: true, default: "0", references: null } },
      { wire: "getfundRateUsed", column: "getfund_rate_used", kind: "number", default: 0, since: 1, local: { type: "REAL", notNull: true, default: "0", references: null } },
      { wire: "covidLevyRateUsed", column: "covid_levy_rate_used", kind: "number", default: 0, since: 1, local: { type: "REAL", notNull: true, default: "0", references: null } },
      { wire: "status", column: "status", kind: "text", default: "Draft", oneOf: "documentStatus", since: 1, local: { type: "TEXT", notNull: true, default: "'Draft'", references: null } },
      { wire: "paymentMethod", column: "payment_method", kind: "text", since: 1, local: { type: "TEXT", notNull: false, default: null, references: null } },
      { wire: "notes", column: "notes", kind: "text", since: 1, local: { type: "TEXT", notNull: false, default: null, references: null } },
      { wire: "termsAndConditions", column: "terms_and_conditions", kind: "text", since: 1, local: { type: "TEXT", notNull: false, default: null, references: null } },
      { wire: "createdByUserId", column: "created_by_user_id", kind: "reference", required: true, since: 1, local: { type: "TEXT", notNull: true, default: null, references: null } },
      { wire: "currencyCode", column: "currency_code", kind: "text", since: 4, local: { type: "TEXT", notNull: false, default: null, references: null } },
      { wire: "exchangeRate", column: "exchange_rate", kind: "number", since: 4, local: { type: "REAL", notNull: false, default: null, references: null } },
      { wire: "foreignSubtotalMinorUnits", column: "foreign_subtotal_minor_units", kind: "foreignMoney", since: 4, local: { type: "INTEGER", notNull: false, default: null, references: null } },
      { wire: "foreignTotalMinorUnits", column: "foreign_total_minor_units", kind: "foreignMoney", since: 4, local: { type: "INTEGER", notNull: false, default: null, references: null } },
      { wire: "foreignPaidMinorUnits", column: "foreign_paid_minor_units", kind: "foreignMoney", since: 4, local: { type: "INTEGER", notNull: false, default: null, references: null } },
      { wire: "foreignBalanceMinorUnits", column: "foreign_balance_minor_units", kind: "foreignMoney", since: 4, local: { type: "INTEGER", notNull: false, default: null, references: null } },
      { wire: "requiresFulfillment", column: "requires_fulfillment", kind: "flag", default: false, since: 5, local: { type: "INTEGER", notNull: true, default: "0", references: null } },
      { wire: "fulfillmentStatus", column: "fulfillment_status", kind: "text", default: "Unfulfilled", oneOf: "fulfillmentStatus", since: 5, local: { type: "TEXT", notNull: true, default: "'Unfulfilled'", references: null } },
      { wire: "lineItems", column: "line_items", kind: "lines", of: "invoice_line" },
      { wire: "partyName", column: "party_name", kind: "text", figure: "read" },
    ],
  },
  invoice_line: {
    table: "invoice_line_items",
    since: 1,
    lineOf: "invoice",
    fields: [
      { wire: "invoiceId", column: "invoice_id", kind: "reference", required: true, since: 1, local: { type: "TEXT", notNull: true, default: null, references: "invoices(id) ON DELETE CASCADE" } },
      { wire: "itemId", column: "item_id", kind: "reference", since: 1, local: { type: "TEXT", notNull: false, default: null, references: null } },
      { wire: "description", column: "description", kind: "text", required: true, since: 1, local: { type: "TEXT", notNull: true, default: null, references: null } },
      { wire: "quantity", column: "quantity", kind: "number", required: true, since: 1, local: { type: "REAL", notNull: true, default: null, references: null } },
      { wire: "unitPricePesewas", column: "unit_price_pesewas", kind: "money", required: true, since: 1, local: { type: "INTEGER", notNull: true, default: null, references: null } },
      { wire: "discountPesewas", column: "discount_pesewas", kind: "money", default: 0, since: 1, local: { type: "INTEGER", notNull: true, default: "0", references: null } },
      { wire: "taxRate", column: "tax_rate", kind: "text", default: "Standard", oneOf: "taxCategory", since: 1, local: { type: "TEXT", notNull: true, default: "'Standard'", references: null } },
      { wire: "vatPesewas", column: "vat_pesewas", kind: "money", default: 0, since: 1, local: { type: "INTEGER", notNull: true, default: "0", references: null } },
      { wire: "nhilPesewas", column: "nhil_pesewas", kind: "money", default: 0, since: 1, local: { type: "INTEGER", notNull: true, default: "0", references: null } },
      { wire: "getfundPesewas", column: "getfund_pesewas", kind: "money", default: 0, since: 1, local: { type: "INTEGER", notNull: true, default: "0", references: null } },
      { wire: "covidLevyPesewas", column: "covid_levy_pesewas", kind: "money", default: 0, since: 1, local: { type: "INTEGER", notNull: true, default: "0", references: null } },
      { wire: "totalPesewas", column: "total_pesewas", kind: "money", default: 0, since: 1, local: { type: "INTEGER", notNull: true, default: "0", references: null } },
      { wire: "sortOrder", column: "sort_order", kind: "integer", default: 0, since: 1, local: { type: "INTEGER", notNull: true, default: "0", references: null } },
      { wire: "unitOfMeasureId", column: "unit_of_measure_id", kind: "reference", since: 3, local: { type: "TEXT", notNull: false, default: null, references: null } },
      { wire: "foreignUnitPriceMinorUnits", column: "foreign_unit_price_minor_units", kind: "foreignMoney", since: 4, local: { type: "INTEGER", notNull: false, default: null, references: null } },
      { wire: "foreignTotalMinorUnits", column: "foreign_total_minor_units", kind: "foreignMoney", since: 4, local: { type: "INTEGER", notNull: false, default: null, references: null } },
      { wire: "quantityFulfilled", column: "quantity_fulfilled", kind: "number", default: 0, since: 5, local: { type: "REAL", notNull: true, default: "0", references: null } },
    ],
  },
  payment: {
    table: "payments",
    since: 1,
    lineOf: null,
    fields: [
      { wire: "direction", column: "direction", kind: "text", required: true, oneOf: "paymentDirection", since: 1, local: { type: "TEXT", notNull: true, default: null, references: null } },
      { wire: "partyId", column: "party_id", kind: "reference", required: true, since: 1, local: { type: "TEXT", notNull: true, default: null, references: null } },
      { wire: "invoiceId", column: "invoice_id", kind: "reference", since: 1, local: { type: "TEXT", notNull: false, default: null, references: null } },
      { wire: "accountId", column: "account_id", kind: "reference", required: true, since: 1, local: { type: "TEXT", notNull: true, default: null, references: null } },
      { wire: "amountPesewas", column: "amount_pesewas", kind: "positiveMoney", required: true, since: 1, local: { type: "INTEGER", notNull: true, default: null, references: null } },
      { wire: "paymentDate", column: "payment_date", kind: "date", required: true, since: 1, local: { type: "TEXT", notNull: true, default: null, references: null } },
      { wire: "paymentMethod", column: "payment_method", kind: "text", required: true, oneOf: "paymentMethod", since: 1, local: { type: "TEXT", notNull: true, default: null, references: null } },
      { wire: "referenceNumber", column: "reference_number", kind: "text", since: 1, local: { type: "TEXT", notNull: false, default: null, references: null } },
      { wire: "notes", column: "notes", kind: "text", since: 1, local: { type: "TEXT", notNull: false, default: null, references: null } },
      { wire: "createdByUserId", column: "created_by_user_id", kind: "reference", required: true, since: 1, local: { type: "TEXT", notNull: true, default: null, references: null } },
      { wire: "currencyCode", column: "currency_code", kind: "text", since: 4, local: { type: "TEXT", notNull: false, default: null, references: null } },
      { wire: "exchangeRate", column: "exchange_rate", kind: "number", since: 4, local: { type: "REAL", notNull: false, default: null, references: null } },
      { wire: "foreignAmountMinorUnits", column: "foreign_amount_minor_units", kind: "foreignMoney", since: 4, local: { type: "INTEGER", notNull: false, default: null, references: null } },
      { wire: "exchangeGainLossPesewas", column: "exchange_gain_loss_pesewas", kind: "signedMoney", since: 4, local: { type: "INTEGER", notNull: false, default: null, references: null } },
      { wire: "partyName", column: "party_name", kind: "text", figure: "read" },
      { wire: "invoiceNumber", column: "invoice_number", kind: "text", figure: "read" },
      { wire: "accountName", column: "account_name", kind: "text", figure: "read" },
    ],
  },
  account: {
    table: "accounts",
    since: 1,
    lineOf: null,
    fields: [
      { wire: "type", column: "type", kind: "text", required: true, oneOf: "accountType", write: "always", since: 1, local: { type: "TEXT", notNull: true, default: null, references: null } },
      { wire: "name", column: "name", kind: "text", required: true, write: "always", since: 1, local: { type: "TEXT", notNull: true, default: null, references: null } },
      { wire: "accountNumber", column: "account_number", kind: "text", write: "always", since: 1, local: { type: "TEXT", notNull: false, default: null, references: null } },
      { wire: "openingBalancePesewas", column: "opening_balance_pesewas", kind: "signedMoney", default: 0, write: "create", since: 1, local: { type: "INTEGER", notNull: true, default: "0", references: null } },
      { wire: "isDefault", column: "is_default", kind: "flag", default: false, write: "always", since: 1, local: { type: "INTEGER", notNull: true, default: "0", references: null } },
      { wire: "currencyCode", column: "currency_code", kind: "text", write: "create", since: 4, local: { type: "TEXT", notNull: false, default: null, references: null } },
      { wire: "balancePesewas", column: "balance_pesewas", kind: "signedMoney", figure: "read" },
    ],
  },
  expense_category: {
    table: "expense_categories",
    since: 6,
    lineOf: null,
    fields: [
      { wire: "name", column: "name", kind: "text", required: true, since: 6, local: { type: "TEXT", notNull: true, default: null, references: null } },
    ],
  },
  expense: {
    table: "expenses",
    since: 6,
    lineOf: null,
    fields: [
      { wire: "categoryId", column: "category_id", kind: "reference", required: true, since: 6, local: { type: "TEXT", notNull: true, default: null, references: "expense_categories(id)" } },
      { wire: "partyId", column: "party_id", kind: "reference", since: 6, local: { type: "TEXT", notNull: false, default: null, references: null } },
      { wire: "accountId", column: "account_id", kind: "reference", required: true, since: 6, local: { type: "TEXT", notNull: true, default: null, references: "accounts(id)" } },
      { wire: "amountPesewas", column: "amount_pesewas", kind: "money", required: true, since: 6, local: { type: "INTEGER", notNull: true, default: null, references: null } },
      { wire: "vatPesewas", column: "vat_pesewas", kind: "money", default: 0, since: 6, local: { type: "INTEGER", notNull: true, default: "0", references: null } },
      { wire: "expenseDate", column: "expense_date", kind: "date", required: true, since: 6, local: { type: "TEXT", notNull: true, default: null, references: null } },
      { wire: "paymentMethod", column: "payment_method", kind: "text", required: true, oneOf: "paymentMethod", since: 6, local: { type: "TEXT", notNull: true, default: null, references: null } },
      { wire: "referenceNumber", column: "reference_number", kind: "text", since: 6, local: { type: "TEXT", notNull: false, default: null, references: null } },
      { wire: "description", column: "description", kind: "text", since: 6, local: { type: "TEXT", notNull: false, default: null, references: null } },
      { wire: "createdByUserId", column: "created_by_user_id", kind: "reference", required: true, since: 6, local: { type: "TEXT", notNull: true, default: null, references: null } },
      { wire: "currencyCode", column: null, kind: "text" },
      { wire: "exchangeRate", column: null, kind: "number" },
      { wire: "foreignAmountMinorUnits", column: null, kind: "foreignMoney" },
      { wire: "categoryName", column: null, kind: "text", figure: "read" },
      { wire: "partyName", column: null, kind: "text", figure: "read" },
    ],
  },
} as const;

export type EntityType = keyof typeof ENTITIES;
/** The entities that sync changes on their own (lines travel with their entity). */
export type SyncedEntityType = "party" | "item" | "invoice" | "payment" | "account" | "expense_category" | "expense";

/** An invoice line as the service answers it and screens read it. */
export const invoiceLineRecordSchema = z.object({
  id: z.string(),
  invoiceId: z.string(),
  itemId: z.string().optional().catch(undefined),
  description: z.string(),
  quantity: z.number(),
  unitPricePesewas: z.number().int(),
  discountPesewas: z.number().int().catch(0),
  taxRate: z.string().catch("Standard"),
  vatPesewas: z.number().int().catch(0),
  nhilPesewas: z.number().int().catch(0),
  getfundPesewas: z.number().int().catch(0),
  covidLevyPesewas: z.number().int().catch(0),
  totalPesewas: z.number().int().catch(0),
  sortOrder: z.number().int().catch(0),
  unitOfMeasureId: z.string().optional().catch(undefined),
  foreignUnitPriceMinorUnits: z.number().int().optional().catch(undefined),
  foreignTotalMinorUnits: z.number().int().optional().catch(undefined),
  quantityFulfilled: z.number().catch(0),
  createdAt: z.string().optional().catch(undefined),
  updatedAt: z.string().optional().catch(undefined),
});
export type InvoiceLineRecord = z.infer<typeof invoiceLineRecordSchema>;

/** A party as the service answers it and screens read it. */
export const partyRecordSchema = z.object({
  id: z.string(),
  name: z.string(),
  type: z.string(),
  phone: z.string().optional().catch(undefined),
  email: z.string().optional().catch(undefined),
  tin: z.string().optional().catch(undefined),
  address: z.string().optional().catch(undefined),
  city: z.string().optional().catch(undefined),
  region: z.string().optional().catch(undefined),
  creditLimitPesewas: z.number().int().optional().catch(undefined),
  openingBalancePesewas: z.number().int().catch(0),
  groupId: z.string().optional().catch(undefined),
  notes: z.string().optional().catch(undefined),
  balancePesewas: z.number().int().optional().catch(undefined),
  totalReceivablePesewas: z.number().int().optional().catch(undefined),
  totalPayablePesewas: z.number().int().optional().catch(undefined),
  createdAt: z.string().optional().catch(undefined),
  updatedAt: z.string().optional().catch(undefined),
});
export type PartyRecord = z.infer<typeof partyRecordSchema>;

/** The values the endpoints write of a party; absent ones are unset. */
export interface PartyWrite {
  name: string;
  type: string;
  phone?: string;
  email?: string;
  tin?: string;
  address?: string;
  city?: string;
  region?: string;
  creditLimitPesewas?: number;
  openingBalancePesewas?: number;
  groupId?: string;
  notes?: string;
}

/** An item as the service answers it and screens read it. */
export const itemRecordSchema = z.object({
  id: z.string(),
  name: z.string(),
  type: z.string(),
  description: z.string().optional().catch(undefined),
  hsCode: z.string().optional().catch(undefined),
  sku: z.string().optional().catch(undefined),
  barcode: z.string().optional().catch(undefined),
  categoryId: z.string().optional().catch(undefined),
  salePricePesewas: z.number().int(),
  purchasePricePesewas: z.number().int().optional().catch(undefined),
  taxRate: z.string().catch("Standard"),
  trackInventory: z.boolean().catch(true),
  lowStockThreshold: z.number().int().optional().catch(undefined),
  openingStock: z.number().int().catch(0),
  imageUrl: z.string().optional().catch(undefined),
  primaryUnitId: z.string().optional().catch(undefined),
  trackBatches: z.boolean().catch(false),
  trackSerialNumbers: z.boolean().catch(false),
  drugSchedule: z.string().catch("None"),
  genericName: z.string().optional().catch(undefined),
  manufacturer: z.string().optional().catch(undefined),
  dosageForm: z.string().optional().catch(undefined),
  strength: z.string().optional().catch(undefined),
  requiresPrescription: z.boolean().catch(false),
  nhiaCode: z.string().optional().catch(undefined),
  storageCondition: z.string().optional().catch(undefined),
  currentStock: z.number().int().optional().catch(undefined),
  createdAt: z.string().optional().catch(undefined),
  updatedAt: z.string().optional().catch(undefined),
});
export type ItemRecord = z.infer<typeof itemRecordSchema>;

/** The values the endpoints write of an item; absent ones are unset. */
export interface ItemWrite {
  name: string;
  type: string;
  description?: string;
  hsCode?: string;
  sku?: string;
  barcode?: string;
  categoryId?: string;
  salePricePesewas: number;
  purchasePricePesewas?: number;
  taxRate?: string;
  trackInventory?: boolean;
  lowStockThreshold?: number;
  openingStock?: number;
  imageUrl?: string;
  drugSchedule?: string;
  genericName?: string;
  manufacturer?: string;
  dosageForm?: string;
  strength?: string;
  requiresPrescription?: boolean;
  nhiaCode?: string;
  storageCondition?: string;
}

/** An invoice as the service answers it and screens read it. */
export const invoiceRecordSchema = z.object({
  id: z.string(),
  documentType: z.string(),
  invoiceNumber: z.string(),
  partyId: z.string(),
  invoiceDate: z.string(),
  dueDate: z.string().optional().catch(undefined),
  validUntilDate: z.string().optional().catch(undefined),
  referenceNumber: z.string().optional().catch(undefined),
  convertedFromId: z.string().optional().catch(undefined),
  rejectionReason: z.string().optional().catch(undefined),
  voidedAt: z.string().optional().catch(undefined),
  subtotalPesewas: z.number().int().catch(0),
  discountPesewas: z.number().int().catch(0),
  vatPesewas: z.number().int().catch(0),
  nhilPesewas: z.number().int().catch(0),
  getfundPesewas: z.number().int().catch(0),
  covidLevyPesewas: z.number().int().catch(0),
  totalPesewas: z.number().int().catch(0),
  paidPesewas: z.number().int().catch(0),
  balancePesewas: z.number().int().catch(0),
  isTaxInclusive: z.boolean().catch(false),
  vatRateUsed: z.number().catch(0),
  nhilRateUsed: z.number().catch(0),
  getfundRateUsed: z.number().catch(0),
  covidLevyRateUsed: z.number().catch(0),
  status: z.string().catch("Draft"),
  paymentMethod: z.string().optional().catch(undefined),
  notes: z.string().optional().catch(undefined),
  termsAndConditions: z.string().optional().catch(undefined),
  createdByUserId: z.string(),
  currencyCode: z.string().optional().catch(undefined),
  exchangeRate: z.number().optional().catch(undefined),
  foreignSubtotalMinorUnits: z.number().int().optional().catch(undefined),
  foreignTotalMinorUnits: z.number().int().optional().catch(undefined),
  foreignPaidMinorUnits: z.number().int().optional().catch(undefined),
  foreignBalanceMinorUnits: z.number().int().optional().catch(undefined),
  requiresFulfillment: z.boolean().catch(false),
  fulfillmentStatus: z.string().catch("Unfulfilled"),
  lineItems: z.array(invoiceLineRecordSchema).catch([]),
  partyName: z.string().optional().catch(undefined),
  createdAt: z.string().optional().catch(undefined),
  updatedAt: z.string().optional().catch(undefined),
});
export type InvoiceRecord = z.infer<typeof invoiceRecordSchema>;

/** A payment as the service answers it and screens read it. */
export const paymentRecordSchema = z.object({
  id: z.string(),
  direction: z.string(),
  partyId: z.string(),
  invoiceId: z.string().optional().catch(undefined),
  accountId: z.string(),
  amountPesewas: z.number().int(),
  paymentDate: z.string(),
  paymentMethod: z.string(),
  referenceNumber: z.string().optional().catch(undefined),
  notes: z.string().optional().catch(undefined),
  createdByUserId: z.string(),
  currencyCode: z.string().optional().catch(undefined),
  exchangeRate: z.number().optional().catch(undefined),
  foreignAmountMinorUnits: z.number().int().optional().catch(undefined),
  exchangeGainLossPesewas: z.number().int().optional().catch(undefined),
  partyName: z.string().optional().catch(undefined),
  invoiceNumber: z.string().optional().catch(undefined),
  accountName: z.string().optional().catch(undefined),
  createdAt: z.string().optional().catch(undefined),
  updatedAt: z.string().optional().catch(undefined),
});
export type PaymentRecord = z.infer<typeof paymentRecordSchema>;

/** An account as the service answers it and screens read it. */
export const accountRecordSchema = z.object({
  id: z.string(),
  type: z.string(),
  name: z.string(),
  accountNumber: z.string().optional().catch(undefined),
  openingBalancePesewas: z.number().int().catch(0),
  isDefault: z.boolean().catch(false),
  currencyCode: z.string().optional().catch(undefined),
  balancePesewas: z.number().int().optional().catch(undefined),
  createdAt: z.string().optional().catch(undefined),
  updatedAt: z.string().optional().catch(undefined),
});
export type AccountRecord = z.infer<typeof accountRecordSchema>;

/** The values the endpoints write of an account; absent ones are unset. */
export interface AccountWrite {
  type: string;
  name: string;
  accountNumber?: string;
  openingBalancePesewas?: number;
  isDefault?: boolean;
  currencyCode?: string;
}

/** An expense category as the service answers it and screens read it. */
export const expenseCategoryRecordSchema = z.object({
  id: z.string(),
  name: z.string(),
  createdAt: z.string().optional().catch(undefined),
  updatedAt: z.string().optional().catch(undefined),
});
export type ExpenseCategoryRecord = z.infer<typeof expenseCategoryRecordSchema>;

/** An expense as the service answers it and screens read it. */
export const expenseRecordSchema = z.object({
  id: z.string(),
  categoryId: z.string(),
  partyId: z.string().optional().catch(undefined),
  accountId: z.string(),
  amountPesewas: z.number().int(),
  vatPesewas: z.number().int().catch(0),
  expenseDate: z.string(),
  paymentMethod: z.string(),
  referenceNumber: z.string().optional().catch(undefined),
  description: z.string().optional().catch(undefined),
  createdByUserId: z.string(),
  currencyCode: z.string().optional().catch(undefined),
  exchangeRate: z.number().optional().catch(undefined),
  foreignAmountMinorUnits: z.number().int().optional().catch(undefined),
  categoryName: z.string().optional().catch(undefined),
  partyName: z.string().optional().catch(undefined),
  createdAt: z.string().optional().catch(undefined),
  updatedAt: z.string().optional().catch(undefined),
});
export type ExpenseRecord = z.infer<typeof expenseRecordSchema>;
