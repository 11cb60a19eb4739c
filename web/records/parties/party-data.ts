import { apiClient } from "@api/session";
import { localRecords, serviceRecords, type ListFilters } from "@data/offline-entities";
import { useRecordChange, useRecordRead } from "@data/record-source";
import type { Page } from "@data/repositories/record-shape";
import type { ServiceRecord } from "@data/service-records";
import { savedValues, withoutCreateOnly } from "@db/contract/wire-shape";
import type { PartyRequest } from "./party-form";
import { partySchema, type Party } from "./party-model";

// The party operations: the company's local database while it is ready, the service otherwise
// (the choice is record-source's). Each answer is checked against the party's shape.

export interface PartyListFilters {
  page?: number;
  pageSize?: number;
  type?: string;
  search?: string;
}

const service = () => serviceRecords(apiClient);

function parsePage(page: Page<ServiceRecord>): Page<Party> {
  return { ...page, rows: page.rows.map((row) => partySchema.parse(row)) };
}

function parseOne(record: ServiceRecord | null, fallback: string): Party {
  if (!record) throw new Error(fallback);
  return partySchema.parse(record);
}

/**
 * Every writable field, absent values cleared, so an update clears what the form emptied; the
 * opening balance is set once, at creation, on both paths.
 */
function fullValues(request: PartyRequest, editing: boolean): ServiceRecord {
  return savedValues("party", { ...request }, !editing);
}

export function listPartiesLocally(filters: PartyListFilters): Promise<Page<Party>> {
  return localRecords.list("parties", filters as ListFilters).then(parsePage);
}

export function useParties(filters: PartyListFilters, enabled = true) {
  return useRecordRead<Page<Party> | null>({
    key: ["parties", "list", filters],
    local: () => (enabled ? listPartiesLocally(filters) : Promise.resolve(null)),
    service: () =>
      enabled
        ? service()
            .list("parties", filters as ListFilters)
            .then(parsePage)
        : Promise.resolve(null),
  });
}

export function useParty(id: string) {
  return useRecordRead<Party | null>({
    key: ["parties", id],
    local: () => localRecords.read("parties", id).then((r) => (r ? partySchema.parse(r) : null)),
    service: () =>
      service()
        .read("parties", id)
        .then((r) => partySchema.parse(r)),
  });
}

export function useCreateParty() {
  return useRecordChange<PartyRequest, Party>({
    entity: "parties",
    permission: "CreateParty",
    local: async (request) =>
      parseOne(
        await localRecords.create("parties", fullValues(request, false)),
        "Failed to create party",
      ),
    service: async (request) =>
      parseOne(await service().create("parties", { ...request }), "Failed to create party"),
  });
}

export function useUpdateParty(id: string) {
  return useRecordChange<PartyRequest, Party>({
    entity: "parties",
    permission: "EditParty",
    local: async (request) =>
      parseOne(
        await localRecords.update("parties", id, fullValues(request, true)),
        "Failed to update party",
      ),
    service: async (request) => {
      // The opening balance is never sent with an update.
      const body = withoutCreateOnly("party", { ...request });
      return parseOne(await service().update("parties", id, body), "Failed to update party");
    },
  });
}

export function useDeleteParty() {
  return useRecordChange<string, null>({
    entity: "parties",
    permission: "DeleteParty",
    local: async (id) => {
      await localRecords.delete("parties", id);
      return null;
    },
    service: async (id) => {
      await service().delete("parties", id);
      return null;
    },
  });
}
