import { apiClient } from "@api/session";
import { localRecords, serviceRecords } from "@db/offline-entities";
import { useRecordChange, useRecordRead } from "@db/record-source";
import type { ServiceRecord } from "@db/service-records";
import { accountSchema, type Account } from "./account-model";

// The account operations: the company's local database while it is ready, the service otherwise
// (the choice is record-source's). Each answer is checked against the account's shape.

const service = () => serviceRecords(apiClient);

function parseOne(record: ServiceRecord | null, fallback: string): Account {
  if (!record) throw new Error(fallback);
  return accountSchema.parse(record);
}

function parseAll(rows: readonly ServiceRecord[]): Account[] {
  return rows.map((row) => accountSchema.parse(row));
}

/** Every account, by name (one unpaged list on both paths). */
export function useAccounts() {
  return useRecordRead<Account[]>({
    key: ["accounts", "list"],
    local: async () => parseAll((await localRecords.list("accounts")).rows),
    service: async () => parseAll((await service().list("accounts")).rows),
  });
}

export function useAccount(id: string) {
  return useRecordRead<Account | null>({
    key: ["accounts", id],
    local: async () => {
      const record = await localRecords.read("accounts", id);
      return record ? accountSchema.parse(record) : null;
    },
    service: async () => parseOne(await service().read("accounts", id), "Failed to fetch account"),
  });
}

export function useCreateAccount() {
  return useRecordChange<ServiceRecord, Account>({
    entity: "accounts",
    permission: "CreateAccount",
    local: async (request) =>
      parseOne(await localRecords.create("accounts", request), "Failed to create account"),
    service: async (request) =>
      parseOne(await service().create("accounts", request), "Failed to create account"),
  });
}

/** `request` holds the name, type, account number and default flag only. */
export function useUpdateAccount(id: string) {
  return useRecordChange<ServiceRecord, Account>({
    entity: "accounts",
    permission: "EditAccount",
    local: async (request) =>
      parseOne(await localRecords.update("accounts", id, request), "Failed to update account"),
    service: async (request) =>
      parseOne(await service().update("accounts", id, request), "Failed to update account"),
  });
}

export function useDeleteAccount() {
  return useRecordChange<string, null>({
    entity: "accounts",
    permission: "DeleteAccount",
    local: async (id) => {
      await localRecords.delete("accounts", id);
      return null;
    },
    service: async (id) => {
      await service().delete("accounts", id);
      return null;
    },
  });
}
