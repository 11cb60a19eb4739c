import { payable } from "@documents/document-actions";
import type { DocumentType } from "@data/document-types";
import { buildSaveRequest } from "@documents/editor/document-draft";
import {
  initialValues,
  type EditorPricing,
  type FormValues,
  type LineValues,
} from "@documents/editor/form-values";
import { checkPayment, type PayableDocument } from "@documents/payments/payment-form";
import { formatMinorUnits, HOME_CURRENCY } from "@money/format";
import type { TaxCategory } from "@money/levies";
import type { PermissionKey } from "@team/permission-keys";
import type { Device } from "./device";
import type { EntityKind, Expected } from "./invariants";
import type { Random } from "./random";

/*
 * What the devices' users do, through the client's own write paths (repositories, the document
 * save path, the payment dialog's checks and the payment ledger), each within what the device
 * believes its user may do: a device whose role changed while it was offline goes on with the
 * rights it last heard of, as the app's screens would. The checker's record of what it asked
 * for is kept here too (`expected`).
 */
type Row = Record<string, unknown>;

export const TODAY = "2026-03-02";
export const CASH_ACCOUNT = "acc-checker-cash";
const TAX_CATEGORIES: readonly [TaxCategory, ...TaxCategory[]] = [
  "Standard",
  "ZeroRated",
  "Exempt",
];
const DOCUMENT_TYPES: readonly [DocumentType, ...DocumentType[]] = [
  "SaleInvoice",
  "SaleInvoice",
  "PurchaseBill",
];
const PAYMENT_METHODS: readonly [string, ...string[]] = ["Cash", "MobileMoney", "BankTransfer"];
const CURRENCIES: readonly [string, ...string[]] = ["USD", "EUR", "GBP"];

/** Local refusals a user can meet when a record went away under them; not faults. */
export const EXPECTED_REFUSALS = [
  "Invoice not found",
  "Payment not found",
  "Failed to update invoice",
];

export class Workload {
  readonly expected = new Map<string, Expected>();
  private readonly lastTouched = new Map<string, string>();
  /** Actions a device's screens refused because its user lacks the right, as it believes. */
  refusedForRights = 0;

  constructor(
    readonly random: Random,
    /** The company's tax and currency settings, as the editor reads them. */
    private readonly pricing: EditorPricing,
  ) {}

  record(id: string, kind: EntityKind, device: string, extra: Partial<Expected> = {}): void {
    this.expected.set(id, {
      kind,
      creator: device,
      fields: new Map(),
      writers: new Set([device]),
      deletedBy: [],
      ...extra,
    });
  }

  wrote(id: string, device: string, column?: string, token = ""): void {
    const entry = this.expected.get(id);
    if (!entry) return;
    this.lastTouched.set(device, id);
    entry.writers.add(device);
    if (column) entry.fields.set(column, [...(entry.fields.get(column) ?? []), { device, token }]);
  }

  /** Whether the device's screens offer the action; counts the refusal when they do not. */
  allowed(device: Device, key: PermissionKey): boolean {
    if (device.known.has(key)) return true;
    this.refusedForRights += 1;
    return false;
  }

  private async ids(device: Device, sql: string): Promise<string[]> {
    return (await device.client.db.queryAll<Row>(sql)).map((row) => String(row["id"]));
  }

  async createParty(device: Device, token: string): Promise<void> {
    if (!this.allowed(device, "CreateParty")) return;
    const id = this.random.uuid();
    await device.client.parties.create({
      id,
      name: token,
      type: this.random.choose(["Customer", "Vendor"]),
    });
    this.record(id, "party", device.name);
    this.wrote(id, device.name, "name", token);
  }

  async updateParty(device: Device, token: string): Promise<void> {
    if (!this.allowed(device, "EditParty")) return;
    const id = this.mostlyOwn(
      device.name,
      await this.ids(device, "SELECT id FROM parties WHERE _is_deleted = 0 ORDER BY id"),
    );
    if (!id) return;
    // One column per edit: a whole-row change that carries a stale copy of another column
    // shows as that column going back.
    const column = this.random.choose(["name", "address", "notes"]);
    await device.client.parties.update(id, { [column]: token });
    this.wrote(id, device.name, column, token);
  }

  async deleteParty(device: Device): Promise<void> {
    if (!this.allowed(device, "DeleteParty")) return;
    const id = this.random.pick(
      await this.ids(
        device,
        `SELECT id FROM parties AS p WHERE _is_deleted = 0 AND NOT EXISTS
           (SELECT 1 FROM invoices AS i WHERE i.party_id = p.id) ORDER BY id`,
      ),
    );
    if (!id) return;
    await device.client.parties.delete(id);
    this.expected.get(id)?.deletedBy.push(device.name);
  }

  async createItem(device: Device, token: string): Promise<void> {
    if (!this.allowed(device, "CreateItem")) return;
    const id = this.random.uuid();
    await device.client.items.create({
      id,
      name: token,
      type: "Product",
      sale_price_pesewas: this.random.int(100, 100_000),
    });
    this.record(id, "item", device.name);
    this.wrote(id, device.name, "name", token);
  }

  async updateItem(device: Device, token: string): Promise<void> {
    if (!this.allowed(device, "EditItem")) return;
    const id = this.mostlyOwn(
      device.name,
      await this.ids(device, "SELECT id FROM items WHERE _is_deleted = 0 ORDER BY id"),
    );
    if (!id) return;
    const column = this.random.choose(["name", "description", "sku"]);
    await device.client.items.update(id, { [column]: token });
    this.wrote(id, device.name, column, token);
  }

  async deleteItem(device: Device): Promise<void> {
    if (!this.allowed(device, "DeleteItem")) return;
    const id = this.random.pick(
      await this.ids(device, "SELECT id FROM items WHERE _is_deleted = 0 ORDER BY id"),
    );
    if (!id) return;
    await device.client.items.delete(id);
    this.expected.get(id)?.deletedBy.push(device.name);
  }

  /** A new document in cedis, or (`foreign`) in another currency with standard-rated lines. */
  async createDocument(device: Device, token: string, foreign: boolean): Promise<void> {
    if (!this.allowed(device, "CreateInvoice")) return;
    if (foreign && !this.pricing.multiCurrencyEnabled) return;
    const partyId = this.random.pick(
      await this.ids(device, "SELECT id FROM parties WHERE _is_deleted = 0 ORDER BY id"),
    );
    if (!partyId) return;
    const items = await this.ids(device, "SELECT id FROM items WHERE _is_deleted = 0 ORDER BY id");
    const type = this.random.choose(DOCUMENT_TYPES);
    const currency = foreign
      ? { code: this.random.choose(CURRENCIES), rate: this.random.int(80_000, 180_000) / 10_000 }
      : null;
    const saved = await device.documents.createLocalDocument(
      type,
      this.saveRequest(partyId, items, { notes: token }, currency),
      this.pricing,
      device.userId,
    );
    this.record(saved.id, "invoice", device.name);
    this.wrote(saved.id, device.name, "notes", token);
  }

  async editDocument(device: Device, token: string): Promise<void> {
    if (!this.allowed(device, "EditInvoice")) return;
    const id = this.mostlyOwn(
      device.name,
      await this.ids(device, "SELECT id FROM invoices WHERE _is_deleted = 0 ORDER BY id"),
    );
    const doc = id ? await device.client.invoices.getById(id) : null;
    if (!id || !doc) return;
    const items = await this.ids(device, "SELECT id FROM items WHERE _is_deleted = 0 ORDER BY id");
    // The form opens with what the device holds; the user changes one text and the lines.
    const text = (value: unknown) => (typeof value === "string" ? value : "");
    const texts = {
      notes: text(doc["notes"]),
      referenceNumber: text(doc["reference_number"]),
      termsAndConditions: text(doc["terms_and_conditions"]),
    };
    const [column, field] = this.random.choose<readonly [string, keyof typeof texts]>([
      ["notes", "notes"],
      ["reference_number", "referenceNumber"],
      ["terms_and_conditions", "termsAndConditions"],
    ] as const);
    await device.documents.updateLocalDocument(
      id,
      this.saveRequest(
        String(doc["party_id"]),
        items,
        { ...texts, [field]: token },
        currencyOf(doc),
      ),
      this.pricing,
    );
    this.wrote(id, device.name, column, token);
  }

  async deleteDocument(device: Device): Promise<void> {
    if (!this.allowed(device, "VoidInvoice")) return;
    const id = this.random.pick(
      await this.ids(
        device,
        `SELECT id FROM invoices AS i WHERE _is_deleted = 0 AND NOT EXISTS
           (SELECT 1 FROM payments AS p WHERE p.invoice_id = i.id AND p._is_deleted = 0)
         ORDER BY id`,
      ),
    );
    if (!id) return;
    await device.client.invoices.delete(id);
    this.expected.get(id)?.deletedBy.push(device.name);
  }

  /** Documents the payment dialog is offered for on this device, with what is left to pay. */
  async payableDocuments(device: Device): Promise<PayableDocument[]> {
    const rows = await device.client.db.queryAll<Row>(
      `SELECT id, document_type, status, balance_pesewas, currency_code, exchange_rate,
              foreign_balance_minor_units FROM invoices WHERE _is_deleted = 0 ORDER BY id`,
    );
    return rows
      .filter((row) => payable(String(row["document_type"]), String(row["status"])))
      .map((row): PayableDocument => {
        const currency = currencyOf(row);
        return {
          id: String(row["id"]),
          balancePesewas: Number(row["balance_pesewas"]),
          foreign: currency
            ? {
                code: currency.code,
                rate: currency.rate,
                balanceMinorUnits: numberOrUndefined(row["foreign_balance_minor_units"]),
              }
            : undefined,
        };
      })
      .filter((doc) => outstanding(doc) > 0);
  }

  /**
   * A payment through the dialog's checks and the ledger: part of what is left, or (`inFull`)
   * all of it, in the document's currency; now and then at a rate of the day for a foreign one.
   */
  async recordPayment(
    device: Device,
    inFull: boolean,
    doc?: PayableDocument,
  ): Promise<string | null> {
    if (!this.allowed(device, "RecordPayment")) return null;
    const target = doc ?? this.random.pick(await this.payableDocuments(device));
    if (!target) return null;
    const left = outstanding(target);
    const amount = inFull || this.random.chance(0.3) ? left : this.random.int(1, left);
    const rate =
      target.foreign && this.random.chance(0.25)
        ? String(Math.round(target.foreign.rate * this.random.int(9_500, 10_500)) / 10_000)
        : "";
    const checked = checkPayment(target, {
      amount,
      rate,
      accountId: CASH_ACCOUNT,
      paymentMethod: this.random.choose(PAYMENT_METHODS),
      paymentDate: TODAY,
      referenceNumber: "",
    });
    if ("error" in checked) throw new Error(`the payment dialog refused: ${checked.error}`);
    const { id } = await device.ledger.recordPaymentLocally(
      { db: device.client.db, userId: device.userId, today: TODAY },
      checked.request,
    );
    const stored = await device.client.payments.getById(id);
    this.record(id, "payment", device.name, {
      invoiceId: target.id,
      amount: Number(stored?.["amount_pesewas"]),
    });
    this.wrote(target.id, device.name);
    return id;
  }

  async voidPayment(device: Device): Promise<void> {
    if (!this.allowed(device, "DeletePayment")) return;
    const id = this.random.pick(
      await this.ids(device, "SELECT id FROM payments WHERE _is_deleted = 0 ORDER BY id"),
    );
    if (!id) return;
    await device.ledger.voidPaymentLocally(device.client.db, id);
    this.expected.get(id)?.deletedBy.push(device.name);
  }

  /**
   * Half the time the record this device touched last (a user keeps working on one invoice),
   * else mostly one of its own records, so that many keep a single writer.
   */
  mostlyOwn(device: string, ids: readonly string[]): string | undefined {
    const last = this.lastTouched.get(device);
    if (last && ids.includes(last) && this.random.chance(0.5)) return last;
    const own = ids.filter((id) => this.expected.get(id)?.creator === device);
    return this.random.pick(own.length > 0 && this.random.chance(0.8) ? own : ids);
  }

  /** What the editor's form would send: one to four lines, in cedis or in `currency`. */
  private saveRequest(
    partyId: string,
    items: readonly string[],
    texts: Partial<Pick<FormValues, "notes" | "referenceNumber" | "termsAndConditions">>,
    currency: { code: string; rate: number } | null,
  ) {
    const lineItems = Array.from({ length: this.random.int(1, 4) }, (): LineValues => {
      const itemId = this.random.chance(0.5) ? this.random.pick(items) : undefined;
      return {
        key: this.random.uuid(),
        itemId: itemId ?? "",
        description: `Line ${String(this.random.int(1, 999))}`,
        quantity: String(this.random.int(1, 5)),
        unitPrice: formatMinorUnits(
          currency ? this.random.int(100, 5_000) : this.random.int(100, 50_000),
        ),
        discount: formatMinorUnits(this.random.chance(0.2) ? this.random.int(0, 100) : 0),
        // Foreign documents carry standard-rated lines: the levies are where cedis and the
        // document's currency part ways.
        taxRate:
          currency && this.random.chance(0.8) ? "Standard" : this.random.choose(TAX_CATEGORIES),
      };
    });
    const values: FormValues = {
      ...initialValues(TODAY),
      partyId,
      ...texts,
      discount: formatMinorUnits(this.random.chance(0.2) ? this.random.int(0, 500) : 0),
      currencyCode: currency?.code ?? HOME_CURRENCY,
      exchangeRate: currency ? String(currency.rate) : "",
      lineItems,
    };
    return buildSaveRequest(values, this.pricing, { withFulfillment: false });
  }
}

const numberOrUndefined = (value: unknown) => (typeof value === "number" ? value : undefined);

/** A document's own currency and rate when it is not in cedis. */
export function currencyOf(row: Row): { code: string; rate: number } | null {
  const code = row["currency_code"];
  const rate = row["exchange_rate"];
  return typeof code === "string" && code !== HOME_CURRENCY && typeof rate === "number" && rate > 0
    ? { code, rate }
    : null;
}

/** What is left to pay, in the document's own currency. */
export function outstanding(doc: PayableDocument): number {
  return doc.foreign ? (doc.foreign.balanceMinorUnits ?? 0) : doc.balancePesewas;
}
