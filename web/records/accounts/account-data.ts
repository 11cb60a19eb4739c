import { useQuery } from "@tanstack/react-query";
import { apiClient } from "@api/session";
import { useDatabaseReady } from "@db/database-ready";
import { localRecords, serviceRecords } from "@data/offline-entities";
import { useRecordChange, useRecordRead } from "@data/record-source";
import type { ServiceRecord } from "@data/service-records";
import { accountSchema, type Account } from "./account-model";

// The account operations: the company's local database while it is ready, the service otherwise
// (the choice is record-source's). Each answer is checked against the account's shape. The
// local table has no running balance: beside the local path the service's balances are read, and
// an account the service has not answered for shows its opening balance.

const service = () => serviceRecords(apiClient);

function parseOne(record: ServiceRecord | null, fallback: string): Account {
  if (!record) throw new Error(fallback);
  return accountSchema.parse(record);
}

function parseAll(rows: readonly ServiceRecord[]): Account[] {
  return rows.map((row) => accountSchema.parse(row));
}

/** The service's balances by account id; read only beside the local path, never retried. */
function useServiceBalances() {
  const ready = useDatabaseReady();
  const balances = useQuery({
    queryKey: ["accounts", "service-balances"],
    queryFn: async () => {
      const rows = (await service().list("accounts")).rows;
      return new Map(
        rows.flatMap((row) =>
          typeof row["id"] === "string" && Number.isSafeInteger(row["balancePesewas"])
            ? [[row["id"], row["balancePesewas"] as number] as const]
            : [],
        ),
      );
    },
    enabled: ready,
    retry: false,
    staleTime: 0,
  });
  return balances.data;
}

function withBalance(account: Account, balances: ReadonlyMap<string, number> | undefined) {
  const balance = balances?.get(account.id);
  return account.balancePesewas === undefined && balance !== undefined
    ? { ...account, balancePesewas: balance }
    : account;
}

/** Every account, by name (one unpaged list on both paths). */
export function useAccounts() {
  const read = useRecordRead<Account[]>({
    key: ["accounts", "list"],
    local: async () => parseAll((await localRecords.list("accounts")).rows),
    service: async () => parseAll((await service().list("accounts")).rows),
  });
  const balances = useServiceBalances();
  return { ...read, data: read.data?.map((account) => withBalance(account, balances)) };
}

export function useAccount(id: string) {
  const read = useAccountRecord(id);
  const balances = useServiceBalances();
  return { ...read, data: read.data && withBalance(read.data, balances) };
}

function useAccountRecord(id: string) {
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
