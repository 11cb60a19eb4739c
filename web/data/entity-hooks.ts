import { apiClient } from "@api/session";
import type { LocalMutationResult } from "@data/local-mutation";
import {
  localRecords,
  OFFLINE_ENTITIES,
  serviceRecords,
  type EntityWord,
  type ListFilters,
} from "@data/offline-entities";
import type { Page } from "@data/repositories/record-shape";
import { useRecordChange, useRecordRead, type RecordReadResult } from "@data/record-source";
import type { ServiceRecord } from "@data/service-records";

// The data operations of the offline entities as screens use them, each on whichever path is
// current. Cache keys: the entity word with the list's filters, or with the record's id.

const service = serviceRecords(apiClient);

export function useEntityList(
  word: EntityWord,
  filters: ListFilters = {},
): RecordReadResult<Page<ServiceRecord>> {
  return useRecordRead({
    key: [word, filters],
    local: () => localRecords.list(word, filters),
    service: () => service.list(word, filters),
  });
}

/** One record; a document not yet pulled to this device is read from the service. */
export function useEntityRecord(
  word: EntityWord,
  id: string,
): RecordReadResult<ServiceRecord | null> {
  return useRecordRead<ServiceRecord | null>({
    key: [word, id],
    local: () => localRecords.read(word, id),
    service: () => service.read(word, id),
    serviceWhenMissing: word === "invoices",
  });
}

type SimpleEntity = "parties" | "items" | "accounts";

export function useEntityCreate(
  word: SimpleEntity,
): LocalMutationResult<ServiceRecord, ServiceRecord | null> {
  return useRecordChange({
    entity: word,
    permission: OFFLINE_ENTITIES[word].permissions.create,
    local: (values: ServiceRecord) => localRecords.create(word, values),
    service: (values: ServiceRecord) => service.create(word, values),
  });
}

/**
 * A save of the record's form: `changes` holds every field of the form, with a cleared field as
 * null (the service replaces the form's fields, so a field left out is cleared there).
 */
export function useEntityUpdate(
  word: SimpleEntity,
): LocalMutationResult<{ id: string; changes: ServiceRecord }, ServiceRecord | null> {
  return useRecordChange({
    entity: word,
    permission: OFFLINE_ENTITIES[word].permissions.update,
    local: ({ id, changes }: { id: string; changes: ServiceRecord }) =>
      localRecords.update(word, id, changes),
    service: ({ id, changes }: { id: string; changes: ServiceRecord }) =>
      service.update(word, id, changes),
  });
}

export function useEntityDelete(word: EntityWord): LocalMutationResult<string, void> {
  return useRecordChange({
    entity: word,
    permission: OFFLINE_ENTITIES[word].permissions.delete,
    local: (id: string) => localRecords.delete(word, id),
    service: async (id: string) => {
      await service.delete(word, id);
    },
  });
}
