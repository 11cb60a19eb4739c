import {
  LocalRepository,
  now,
  type RepositoryContext,
  type Row,
} from "@data/repositories/local-repository";
import type { Page } from "@data/repositories/record-shape";
import { ITEM_STOCK } from "@data/repositories/item-stock";
import { Conditions, pagedQuery, type PageRequest } from "@data/repositories/paged-list";
import { documentPayload, Outbox } from "@data/outbox";
import type { LocalDatabase, Transaction } from "@db/local-database";
import { insertRows, quoteIdentifier } from "@db/table-columns";
import { partyFigures, type LedgerRow, type PartyFigures } from "@money/party-ledger";

/** A document's lines, in their order. */
export function documentLines(db: LocalDatabase, invoiceId: string): Promise<Row[]> {
  return db.queryAll<Row>(
    "SELECT * FROM invoice_line_items WHERE invoice_id = ? ORDER BY sort_order ASC",
    [invoiceId],
  );
}

export interface PartyListFilters extends PageRequest {
  type?: string | undefined;
  search?: string | undefined;
}

export class PartyRepository extends LocalRepository {
  constructor(context: RepositoryContext) {
    super("parties", "party", context);
  }

  list(filters: PartyListFilters = {}): Promise<Page<Row>> {
    const where = new Conditions()
      .add("_is_deleted = 0")
      .when(filters.type, "type = ?", filters.type ?? null)
      .search(filters.search, "name");
    return pagedQuery(this.db, "parties", "*", where, "name ASC", filters);
  }

  /**
   * The receivable, payable and net balance of each given party row, from the live documents and
   * payments this device holds, by the service's ledger rules. A payment takes the side of the
   * document it pays, as the service reads it (a deleted document included).
   */
  async withFigures(rows: readonly Row[]): Promise<Row[]> {
    if (rows.length === 0) return [];
    const ids = rows.map((row) => String(row["id"]));
    const marks = ids.map(() => "?").join(", ");
    const ledger = await this.db.queryAll<LedgerRow>(
      `SELECT 'document' AS kind, party_id AS partyId, total_pesewas AS amountPesewas,
              document_type AS documentType, status, NULL AS direction,
              NULL AS linkedDocumentType
         FROM invoices WHERE _is_deleted = 0 AND party_id IN (${marks})
       UNION ALL
       SELECT 'payment', pm.party_id, pm.amount_pesewas, NULL, NULL, pm.direction, d.document_type
         FROM payments pm LEFT JOIN invoices d ON d.id = pm.invoice_id
        WHERE pm._is_deleted = 0 AND pm.party_id IN (${marks})`,
      [...ids, ...ids],
    );
    return rows.map((row) => ({ ...row, ...figureColumns(partyOf(row), ledger) }));
  }
}

function partyOf(row: Row) {
  const opening = row["opening_balance_pesewas"];
  return {
    id: String(row["id"]),
    type: String(row["type"]),
    openingBalancePesewas: typeof opening === "number" ? opening : 0,
  };
}

function figureColumns(party: ReturnType<typeof partyOf>, ledger: readonly LedgerRow[]): Row {
  const f: PartyFigures = partyFigures(party, ledger);
  return {
    balance_pesewas: f.balancePesewas,
    total_receivable_pesewas: f.receivablePesewas,
    total_payable_pesewas: f.payablePesewas,
  };
}

export interface ItemListFilters extends PageRequest {
  type?: string | undefined;
  search?: string | undefined;
  lowStockOnly?: boolean | undefined;
}

export class ItemRepository extends LocalRepository {
  constructor(context: RepositoryContext) {
    super("items", "item", context);
  }

  list(filters: ItemListFilters = {}): Promise<Page<Row>> {
    const where = new Conditions()
      .add("_is_deleted = 0")
      .when(filters.type, "type = ?", filters.type ?? null)
      .search(filters.search, "name", "sku", "barcode");
    if (filters.lowStockOnly) {
      where.add(
        `track_inventory = 1 AND low_stock_threshold IS NOT NULL
           AND ${ITEM_STOCK} <= low_stock_threshold`,
      );
    }
    return pagedQuery(this.db, "items", "*", where, "name ASC", filters);
  }
}

export interface DocumentListFilters extends PageRequest {
  documentType?: string | undefined;
  status?: string | undefined;
  partyId?: string | undefined;
  fromDate?: string | undefined;
  toDate?: string | undefined;
  search?: string | undefined;
}

export interface DocumentWithLines {
  document: Row;
  lineItems: Row[];
}

/** Documents of every type travel whole: the header and all of its lines in one change. */
export class InvoiceRepository extends LocalRepository {
  constructor(context: RepositoryContext) {
    super("invoices", "invoice", context);
  }

  async getWithLineItems(
    id: string,
    db: LocalDatabase = this.db,
  ): Promise<DocumentWithLines | null> {
    const document = await this.getById(id, db);
    if (!document) return null;
    return { document, lineItems: await documentLines(db, id) };
  }

  /**
   * The document, its lines and its queued change, stored together or not at all. `fill` adds
   * values that must be taken inside the same transaction (the document's number).
   */
  async createWithLineItems(
    header: Row,
    lines: readonly Row[],
    fill?: (tx: Transaction) => Promise<Row>,
  ): Promise<Row> {
    return this.db.transaction(async (tx) => {
      const values = fill ? { ...header, ...(await fill(tx)) } : header;
      await this.createIn(tx, values);
      const inserted = await this.insertLines(tx, String(values["id"]), lines);
      await Outbox.replacePending(
        tx,
        "invoice",
        String(values["id"]),
        documentPayload(values, inserted),
      );
      return values;
    });
  }

  /** Header changes; the queued change carries the whole document with its current lines. */
  override async update(id: string, changes: Row): Promise<void> {
    await this.db.transaction(async (tx) => {
      await this.updateIn(tx, id, changes);
      await this.queueWhole(tx, id);
    });
  }

  /**
   * Saving an edited document: new header values and a fresh set of lines, in one change.
   * `changes` may be worked out from the stored row, read inside the same transaction. Answers
   * the stored row, or null when there is no such live document.
   */
  async replaceWithLineItems(
    id: string,
    changes: Row | ((stored: Row) => Row),
    lines: readonly Row[],
  ): Promise<Row | null> {
    return this.db.transaction(async (tx) => {
      const stored = await this.getById(id, tx);
      if (!stored) return null;
      const row = await this.updateIn(
        tx,
        id,
        typeof changes === "function" ? changes(stored) : changes,
      );
      if (!row) return null;
      await tx.execSQL("DELETE FROM invoice_line_items WHERE invoice_id = ?", [id]);
      await this.insertLines(tx, id, lines);
      await this.queueWhole(tx, id);
      return row;
    });
  }

  /**
   * A document's paid amount, balance and status as a payment void here moves them, with no queued
   * change: the service moves them itself when the void arrives, and its copy replaces these at
   * the next pull (or comes with its refusal of the void).
   */
  async setPaidFigures(tx: Transaction, id: string, figures: Row): Promise<void> {
    const entries = await this.known(tx, figures);
    if (entries.length === 0) return;
    await tx.execSQL(
      `UPDATE invoices SET ${entries.map(([k]) => `${quoteIdentifier(k)} = ?`).join(", ")} WHERE id = ?`,
      [...entries.map(([, v]) => v), id],
    );
  }

  private async insertLines(tx: Transaction, invoiceId: string, lines: readonly Row[]) {
    const time = now();
    const inserted = lines.map((line): Row => ({
      ...line,
      invoice_id: invoiceId,
      created_at: time,
      updated_at: time,
    }));
    await insertRows(tx, this.context.columns, "invoice_line_items", inserted);
    return inserted;
  }

  private async queueWhole(tx: Transaction, id: string): Promise<void> {
    const whole = await this.getWithLineItems(id, tx);
    if (!whole) return;
    await Outbox.replacePending(
      tx,
      "invoice",
      id,
      documentPayload(whole.document, whole.lineItems),
    );
  }

  list(filters: DocumentListFilters = {}): Promise<Page<Row>> {
    const where = new Conditions()
      .add("i._is_deleted = 0")
      .when(filters.documentType, "i.document_type = ?", filters.documentType ?? null)
      .when(filters.status, "i.status = ?", filters.status ?? null)
      .when(filters.partyId, "i.party_id = ?", filters.partyId ?? null)
      .when(filters.fromDate, "i.invoice_date >= ?", filters.fromDate ?? null)
      .when(filters.toDate, "i.invoice_date <= ?", filters.toDate ?? null)
      .search(filters.search, "i.invoice_number", "p.name");
    return pagedQuery(
      this.db,
      "invoices i LEFT JOIN parties p ON p.id = i.party_id",
      "i.*, p.name AS party_name",
      where,
      "i.invoice_date DESC, i.created_at DESC",
      filters,
    );
  }
}

export interface PaymentListFilters extends PageRequest {
  direction?: string | undefined;
  fromDate?: string | undefined;
  toDate?: string | undefined;
  search?: string | undefined;
}

export class PaymentRepository extends LocalRepository {
  constructor(context: RepositoryContext) {
    super("payments", "payment", context);
  }

  listWithDetails(filters: PaymentListFilters = {}): Promise<Page<Row>> {
    const where = new Conditions()
      .add("pm._is_deleted = 0")
      .when(filters.direction, "pm.direction = ?", filters.direction ?? null)
      .when(filters.fromDate, "pm.payment_date >= ?", filters.fromDate ?? null)
      .when(filters.toDate, "pm.payment_date <= ?", filters.toDate ?? null)
      .search(filters.search, "p.name", "pm.reference_number", "i.invoice_number");
    return pagedQuery(
      this.db,
      `payments pm LEFT JOIN parties p ON p.id = pm.party_id
         LEFT JOIN invoices i ON i.id = pm.invoice_id LEFT JOIN accounts a ON a.id = pm.account_id`,
      "pm.*, p.name AS party_name, i.invoice_number AS invoice_number, a.name AS account_name",
      where,
      "pm.payment_date DESC, pm.created_at DESC",
      filters,
    );
  }
}

export class AccountRepository extends LocalRepository {
  constructor(context: RepositoryContext) {
    super("accounts", "account", context);
  }
}

/** Filled by synchronisation only. */
export class ExpenseRepository extends LocalRepository {
  constructor(context: RepositoryContext) {
    super("expenses", "expense", context);
  }
}

/** Filled by synchronisation only. */
export class ExpenseCategoryRepository extends LocalRepository {
  constructor(context: RepositoryContext) {
    super("expense_categories", "expense_category", context);
  }
}
