import { afterAll, beforeAll, describe, expect, inject, it, vi } from "vitest";
import { companyMembershipSchema, sessionDataSchema } from "@api/auth-state";
import { createSession, type Session } from "@api/create-session";
import { envelopeData } from "@api/envelope";
import { MemoryKeyValueStore, MemoryStorage } from "@api/testing/memory-storage";
import { closeDatabase, initDatabase } from "@db/database";
import { runMigrations } from "@db/migrations/run-migrations";
import { localRecords, serviceRecords, type EntityWord } from "@data/offline-entities";
import { repositories } from "@data/repositories/instances";
import type { ServiceRecord } from "@data/service-records";
import { resetMemoryStores } from "@db/testing/memory-engine";
import { localDatabase } from "@db/local-database";
import { SyncEngine } from "@sync/sync-engine";
import { useSyncStatusStore } from "@sync/sync-status-store";
import { lastSignInCode } from "./outbox";

// The same list and read operations through the local path (the company database, filled by a
// real sync with the service) and through the service path (the REST endpoints) give the same
// records: same rows in the same order, and every field the local path shows has the same value
// on the service. The service may add only the fields it alone knows.

vi.mock("@db/engine/idb-engine", () => import("@db/testing/memory-engine"));

let session: Session;
let service: ReturnType<typeof serviceRecords>;
const ids: Record<string, string> = {};

async function signedIn(): Promise<Session> {
  const s = createSession({
    desktop: false,
    local: new MemoryStorage(),
    secure: new MemoryKeyValueStore(),
    baseUrl: `${inject("baseUrl")}/api/v1`,
  });
  await s.restore();
  const phoneNumber = `02${String(Math.floor(Math.random() * 1e8)).padStart(8, "0")}`;
  await s.apiClient.post("/auth/send-otp", { phoneNumber, channel: "sms" });
  const verified = await s.apiClient.post("/auth/verify-otp", {
    phoneNumber,
    otpCode: lastSignInCode(inject("outboxPath"), phoneNumber),
  });
  const data = envelopeData(verified, sessionDataSchema, "Invalid OTP");
  s.authStore.getState().setAuth(data.user, data.accessToken, data.refreshToken, data.companies);
  const created = await s.apiClient.post("/companies", { name: "Shape Traders" });
  const company = envelopeData(created, companyMembershipSchema, "Failed to create company");
  s.authStore.getState().addCompany(company);
  s.authStore.getState().selectCompany(company.id);
  return s;
}

async function made(word: EntityWord, values: ServiceRecord): Promise<string> {
  const record = await service.create(word, values);
  return String(record?.["id"]);
}

beforeAll(async () => {
  session = await signedIn();
  service = serviceRecords(session.apiClient);
  resetMemoryStores();
  await initDatabase(session.authStore.getState().selectedCompanyId ?? "");
  await runMigrations();

  // Records made on the service...
  ids["party"] = await made("parties", {
    name: "Ama Serwaa",
    type: "Customer",
    phone: "0241234567",
  });
  await made("parties", { name: "Kojo Vendor", type: "Vendor" });
  ids["item"] = await made("items", { name: "Rice 5kg", type: "Product", salePricePesewas: 9000 });
  ids["account"] = await made("accounts", { name: "MoMo", type: "MobileMoney" });
  ids["invoice"] = await made("invoices", {
    documentType: "SaleInvoice",
    partyId: ids["party"],
    invoiceDate: "2026-03-01",
    lineItems: [{ itemId: ids["item"], description: "Rice", quantity: 2, unitPricePesewas: 9000 }],
  });
  const payment = await session.apiClient.post(`/invoices/${ids["invoice"]}/payments`, {
    amountPesewas: 5000,
    accountId: ids["account"],
    paymentMethod: "Cash",
    paymentDate: "2026-03-02",
  });
  ids["payment"] = String((payment.data as ServiceRecord)["id"]);
  // ...and on the device, pushed by the sync engine, which then pulls everything.
  await localRecords.create("items", {
    name: "Beans",
    type: "Product",
    salePricePesewas: 1500,
    trackInventory: false,
  });
  await repositories.parties.create({ id: crypto.randomUUID(), name: "acme local", type: "Both" });
  const engine = new SyncEngine({
    database: () => localDatabase,
    companyId: () => session.authStore.getState().selectedCompanyId,
    api: {
      postQuiet: (path, body) => session.apiClient.postQuiet(path, body),
      get: (path) => session.apiClient.get(path),
    },
    online: {
      isOnline: () => true,
      markOffline: () => undefined,
      subscribe: () => () => undefined,
    },
    status: () => useSyncStatusStore.getState(),
  });
  await engine.runCycle();
  expect(useSyncStatusStore.getState().pendingChanges).toBe(0);
});

afterAll(async () => {
  await closeDatabase();
});

/** Fields only the service holds, by entity and operation. */
const SERVICE_ONLY: Partial<Record<string, readonly string[]>> = {
  "invoices:read": ["partyName", "partyEmail", "partyPhone", "payments"],
  "items:list": ["currentStock", "isLowStock"],
  "items:read": ["currentStock", "isLowStock", "recentStockMovements"],
  "accounts:list": ["balancePesewas"],
  "accounts:read": ["balancePesewas"],
};

function expectSameRecord(local: ServiceRecord, remote: ServiceRecord, extras: readonly string[]) {
  expect(remote).toMatchObject(local);
  const added = Object.keys(remote).filter((key) => !(key in local));
  expect(added.filter((key) => !extras.includes(key))).toEqual([]);
}

describe("the local and the service path give the same records", () => {
  it.each<[EntityWord, Record<string, string | number>]>([
    ["parties", {}],
    ["parties", { search: "ACME", type: "Both" }],
    ["parties", { page: 2, pageSize: 2 }],
    ["items", { search: "rice" }],
    ["items", {}],
    ["invoices", { documentType: "SaleInvoice", search: "serwaa" }],
    ["payments", { direction: "In", fromDate: "2026-03-01" }],
    ["accounts", {}],
  ])("list of %s with %j", async (word, filters) => {
    const [local, remote] = [
      await localRecords.list(word, filters),
      await service.list(word, filters),
    ];
    expect(local.rows.length).toBeGreaterThan(0);
    expect(remote.meta).toEqual(local.meta);
    expect(remote.rows.map((r) => r["id"])).toEqual(local.rows.map((r) => r["id"]));
    local.rows.forEach((row, i) =>
      expectSameRecord(row, remote.rows[i] ?? {}, SERVICE_ONLY[`${word}:list`] ?? []),
    );
  });

  it.each<[EntityWord, string]>([
    ["parties", "party"],
    ["items", "item"],
    ["invoices", "invoice"],
    ["payments", "payment"],
    ["accounts", "account"],
  ])("read of one of %s", async (word, key) => {
    const id = ids[key] ?? "";
    const local = await localRecords.read(word, id);
    expect(local).not.toBeNull();
    const remote = await service.read(word, id);
    expectSameRecord(local ?? {}, remote, SERVICE_ONLY[`${word}:read`] ?? []);
  });

  it("fails on the service path with the service's message or the fallback text", async () => {
    await expect(service.read("items", "no-such-item")).rejects.toThrow("Item not found");
    await expect(service.list("parties", { page: 0 })).rejects.toThrow("page must be");
  });
});
