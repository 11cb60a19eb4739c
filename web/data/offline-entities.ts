import type { Row } from "@data/repositories/local-repository";
import { repositories } from "@data/repositories/instances";
import type { Page } from "@data/repositories/record-shape";
import {
  fetchServiceList,
  fetchServicePage,
  fetchServiceRecord,
  sendServiceChange,
  type QueryValue,
  type RecordClient,
  type ServiceRecord,
} from "@data/service-records";
import type { WritePermission } from "@data/write-permissions";
import type { SyncedEntityType } from "@db/contract/entities.generated";
import { fromPullPayload, rowToRecord } from "@db/contract/wire-shape";

/** The offline entities by their request-cache word. */
export type EntityWord = "parties" | "items" | "invoices" | "payments" | "accounts";

export type ListFilters = Readonly<Record<string, QueryValue>>;

interface EntityInfo {
  /** Service path of the collection. */
  path: string;
  /** The fallback texts of failed service calls ("Failed to ..."). */
  failures: { list: string; read: string; create: string; update: string; delete: string };
  /** The keys a change needs; checked before a local write runs. */
  permissions: { create: WritePermission; update: WritePermission; delete: WritePermission };
  /** Cache words whose answers a change makes stale. */
  invalidates: readonly EntityWord[];
}

export const OFFLINE_ENTITIES: Readonly<Record<EntityWord, EntityInfo>> = {
  parties: {
    path: "/parties",
    failures: failures("parties", "party"),
    permissions: { create: "CreateParty", update: "EditParty", delete: "DeleteParty" },
    invalidates: ["parties"],
  },
  items: {
    path: "/items",
    failures: failures("items", "item"),
    permissions: { create: "CreateItem", update: "EditItem", delete: "DeleteItem" },
    invalidates: ["items"],
  },
  invoices: {
    path: "/invoices",
    failures: failures("invoices", "invoice"),
    permissions: { create: "CreateInvoice", update: "EditInvoice", delete: "VoidInvoice" },
    invalidates: ["invoices"],
  },
  payments: {
    path: "/payments",
    failures: {
      ...failures("payments", "payment"),
      create: "Failed to record payment",
      delete: "Failed to void payment",
    },
    permissions: { create: "RecordPayment", update: "RecordPayment", delete: "DeletePayment" },
    invalidates: ["payments", "invoices"],
  },
  accounts: {
    path: "/accounts",
    failures: failures("accounts", "account"),
    permissions: { create: "CreateAccount", update: "EditAccount", delete: "DeleteAccount" },
    invalidates: ["accounts"],
  },
};

function failures(plural: string, singular: string): EntityInfo["failures"] {
  return {
    list: `Failed to fetch ${plural}`,
    read: `Failed to fetch ${singular}`,
    create: `Failed to create ${singular}`,
    update: `Failed to update ${singular}`,
    delete: `Failed to delete ${singular}`,
  };
}

/** The entity each word names. */
const ENTITY_OF: Readonly<Record<EntityWord, SyncedEntityType>> = {
  parties: "party",
  items: "item",
  invoices: "invoice",
  payments: "payment",
  accounts: "account",
};

function recordsOf(entity: EntityWord, page: Page<Row>): Page<ServiceRecord> {
  return { ...page, rows: page.rows.map((row) => rowToRecord(ENTITY_OF[entity], row)) };
}

function text(filters: ListFilters, key: string): string | undefined {
  const value = filters[key];
  return value === undefined || value === null || value === "" ? undefined : String(value);
}

function pageOf(filters: ListFilters) {
  return {
    page: typeof filters["page"] === "number" ? filters["page"] : undefined,
    pageSize: typeof filters["pageSize"] === "number" ? filters["pageSize"] : undefined,
  };
}

/** The local path: the company database's rows in the service's shape. */
export const localRecords = {
  async list(entity: EntityWord, filters: ListFilters = {}): Promise<Page<ServiceRecord>> {
    const page = pageOf(filters);
    const search = text(filters, "search");
    switch (entity) {
      case "parties": {
        const parties = await repositories.parties.list({
          ...page,
          search,
          type: text(filters, "type"),
        });
        return recordsOf("parties", {
          ...parties,
          rows: await repositories.parties.withFigures(parties.rows),
        });
      }
      case "items":
        return recordsOf(
          "items",
          await repositories.items.list({
            ...page,
            search,
            type: text(filters, "type"),
            lowStockOnly: filters["lowStockOnly"] === true || filters["lowStockOnly"] === "true",
          }),
        );
      case "invoices":
        return recordsOf(
          "invoices",
          await repositories.invoices.list({
            ...page,
            search,
            documentType: text(filters, "documentType"),
            status: text(filters, "status"),
            partyId: text(filters, "partyId"),
            fromDate: text(filters, "fromDate"),
            toDate: text(filters, "toDate"),
          }),
        );
      case "payments":
        return recordsOf(
          "payments",
          await repositories.payments.listWithDetails({
            ...page,
            search,
            direction: text(filters, "direction"),
            fromDate: text(filters, "fromDate"),
            toDate: text(filters, "toDate"),
          }),
        );
      case "accounts": {
        // Accounts are one unpaged list, by name.
        const rows = await repositories.accounts.getAll({ orderBy: "name ASC" });
        return {
          rows: rows.map((row) => rowToRecord("account", row)),
          totalCount: rows.length,
          meta: { page: 1, pageSize: rows.length, totalCount: rows.length, totalPages: 1 },
        };
      }
    }
  },

  /** One live record; a document comes with its lines under `lineItems`. */
  async read(entity: EntityWord, id: string): Promise<ServiceRecord | null> {
    if (entity === "invoices") {
      const whole = await repositories.invoices.getWithLineItems(id);
      if (!whole) return null;
      return {
        ...rowToRecord("invoice", whole.document),
        lineItems: whole.lineItems.map((line) => rowToRecord("invoice_line", line)),
      };
    }
    const row = await repositories[entity].getById(id);
    if (!row) return null;
    if (entity === "parties") {
      const [withFigures] = await repositories.parties.withFigures([row]);
      return rowToRecord("party", withFigures ?? row);
    }
    return rowToRecord(ENTITY_OF[entity], row);
  },

  /**
   * Creates a party, item or account from service-shaped values (documents and payments are made
   * by their own operations, which compute their figures first). Answers the stored record.
   */
  async create(entity: "parties" | "items" | "accounts", values: ServiceRecord) {
    const id = typeof values["id"] === "string" ? values["id"] : crypto.randomUUID();
    await repositories[entity].create(toRow(ENTITY_OF[entity], { ...values, id }));
    return localRecords.read(entity, id);
  },

  async update(entity: "parties" | "items" | "accounts", id: string, changes: ServiceRecord) {
    await repositories[entity].update(id, toRow(ENTITY_OF[entity], changes));
    return localRecords.read(entity, id);
  },

  async delete(entity: EntityWord, id: string): Promise<void> {
    await repositories[entity].delete(id);
  },
};

/** Service-shaped values as local columns: flags as 0/1, no nested lists. */
export function toRow(entity: SyncedEntityType, values: ServiceRecord): Row {
  const row: Row = {};
  for (const [key, value] of Object.entries(fromPullPayload(entity, values))) {
    if (value === null || ["string", "number"].includes(typeof value))
      row[key] = value as Row[string];
  }
  return row;
}

/** The service path of the same operations. */
export function serviceRecords(client: RecordClient) {
  const info = (entity: EntityWord) => OFFLINE_ENTITIES[entity];
  return {
    list(entity: EntityWord, filters: ListFilters = {}): Promise<Page<ServiceRecord>> {
      if (entity === "accounts") {
        return fetchServiceList(client, info(entity).path, info(entity).failures.list).then(
          (rows) => ({
            rows,
            totalCount: rows.length,
            meta: { page: 1, pageSize: rows.length, totalCount: rows.length, totalPages: 1 },
          }),
        );
      }
      return fetchServicePage(client, info(entity).path, filters, info(entity).failures.list);
    },
    read(entity: EntityWord, id: string): Promise<ServiceRecord> {
      const path = `${info(entity).path}/${encodeURIComponent(id)}`;
      return fetchServiceRecord(client, path, info(entity).failures.read);
    },
    create(entity: EntityWord, values: ServiceRecord) {
      return sendServiceChange(
        client,
        "POST",
        info(entity).path,
        values,
        info(entity).failures.create,
      );
    },
    update(entity: EntityWord, id: string, changes: ServiceRecord) {
      const path = `${info(entity).path}/${encodeURIComponent(id)}`;
      return sendServiceChange(client, "PUT", path, changes, info(entity).failures.update);
    },
    delete(entity: EntityWord, id: string) {
      const path = `${info(entity).path}/${encodeURIComponent(id)}`;
      return sendServiceChange(client, "DELETE", path, undefined, info(entity).failures.delete);
    },
  };
}
