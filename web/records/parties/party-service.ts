import { useMutation, useQuery, useQueryClient } from "@tanstack/react-query";
import { apiClient } from "@api/session";
import type { Page } from "@data/repositories/record-shape";
import {
  fetchServicePage,
  fetchServiceRecord,
  sendServiceChange,
  type RecordClient,
} from "@data/service-records";
import { namedRecordIds } from "@sync/record-ids";
import { useSyncEngine } from "@data/sync-engine-context";
import {
  partyGroupSchema,
  partyItemPriceSchema,
  partyStatementSchema,
  type PartyGroup,
  type PartyItemPrice,
  type PartyStatement,
} from "./party-model";

// The party calls that always go to the service: statements, groups and party prices. Groups
// and prices are cached under their own words; every change refreshes them.

let client: RecordClient = apiClient;

/** Lets tests answer the calls. */
export function setPartyServiceClient(next: RecordClient): void {
  client = next;
}

export const partyGroupKeys = { all: ["party-groups"] as const };
export const partyPriceKeys = { all: ["party-item-prices"] as const };

export function usePartyStatement(id: string, fromDate: string, toDate: string) {
  return useQuery({
    queryKey: ["parties", id, "statement", fromDate, toDate],
    queryFn: async (): Promise<PartyStatement> => {
      const query = new URLSearchParams();
      if (fromDate) query.set("fromDate", fromDate);
      if (toDate) query.set("toDate", toDate);
      const path = `/parties/${encodeURIComponent(id)}/statement?${query.toString()}`;
      return partyStatementSchema.parse(
        await fetchServiceRecord(client, path, "Failed to fetch statement"),
      );
    },
    enabled: fromDate !== "" && toDate !== "",
  });
}

export interface GroupFilters {
  page?: number;
  pageSize?: number;
  search?: string;
}

export function usePartyGroups(filters: GroupFilters = {}) {
  return useQuery({
    queryKey: [...partyGroupKeys.all, filters],
    queryFn: async (): Promise<Page<PartyGroup>> => {
      const page = await fetchServicePage(
        client,
        "/party-groups",
        { ...filters },
        "Failed to fetch party groups",
      );
      return { ...page, rows: page.rows.map((row) => partyGroupSchema.parse(row)) };
    },
    // Party counts change with every party saved (on either path): read them afresh each time.
    staleTime: 0,
  });
}

export function usePartyGroup(id: string | undefined) {
  return useQuery({
    queryKey: [...partyGroupKeys.all, "one", id],
    queryFn: async () =>
      partyGroupSchema.parse(
        await fetchServiceRecord(
          client,
          `/party-groups/${encodeURIComponent(id ?? "")}`,
          "Failed to fetch party group",
        ),
      ),
    enabled: id !== undefined && id !== "",
  });
}

export interface GroupRequest {
  name: string;
  description?: string;
}

/** Creates a group, or updates the one with `id`. */
export function useSavePartyGroup(id: string | undefined) {
  const queries = useQueryClient();
  return useMutation({
    mutationFn: (body: GroupRequest) =>
      id === undefined
        ? sendServiceChange(client, "POST", "/party-groups", body, "Failed to create party group")
        : sendServiceChange(
            client,
            "PUT",
            `/party-groups/${encodeURIComponent(id)}`,
            body,
            "Failed to update party group",
          ),
    onSuccess: () => queries.invalidateQueries({ queryKey: partyGroupKeys.all }),
  });
}

export function useDeletePartyGroup() {
  const queries = useQueryClient();
  return useMutation({
    mutationFn: (id: string) =>
      sendServiceChange(
        client,
        "DELETE",
        `/party-groups/${encodeURIComponent(id)}`,
        undefined,
        "Failed to delete party group",
      ),
    // The group's parties were unassigned too.
    onSuccess: async () => {
      await queries.invalidateQueries({ queryKey: partyGroupKeys.all });
      await queries.invalidateQueries({ queryKey: ["parties"] });
    },
  });
}

export function usePartyItemPrices(filters: { partyId?: string; itemId?: string; page?: number }) {
  return useQuery({
    queryKey: [...partyPriceKeys.all, filters],
    queryFn: async (): Promise<Page<PartyItemPrice>> => {
      const page = await fetchServicePage(
        client,
        "/party-item-prices",
        { ...filters },
        "Failed to fetch prices",
      );
      return { ...page, rows: page.rows.map((row) => partyItemPriceSchema.parse(row)) };
    },
    // Never asked without a party or an item.
    enabled: Boolean(filters.partyId || filters.itemId),
  });
}

export function useSetPartyPrice() {
  const queries = useQueryClient();
  const engine = useSyncEngine();
  return useMutation({
    mutationFn: async (body: { partyId: string; itemId: string; pricePesewas: number }) => {
      // A party or an item made on this device must reach the service first.
      await engine.pushRecords(namedRecordIds(body));
      return sendServiceChange(client, "POST", "/party-item-prices", body, "Failed to set price");
    },
    onSuccess: () => queries.invalidateQueries({ queryKey: partyPriceKeys.all }),
  });
}

export function useRemovePartyPrice() {
  const queries = useQueryClient();
  return useMutation({
    mutationFn: (id: string) =>
      sendServiceChange(
        client,
        "DELETE",
        `/party-item-prices/${encodeURIComponent(id)}`,
        undefined,
        "Failed to delete price",
      ),
    onSuccess: () => queries.invalidateQueries({ queryKey: partyPriceKeys.all }),
  });
}
