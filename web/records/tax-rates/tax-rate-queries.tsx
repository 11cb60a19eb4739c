import { useMutation, useQuery, useQueryClient } from "@tanstack/react-query";
import { createContext, useContext, type ReactNode } from "react";
import {
  createTaxRate,
  deactivateTaxRate,
  getTaxRate,
  listTaxRates,
  updateTaxRate,
  type ServiceClient,
  type TaxRateRequest,
} from "./tax-rate-service";

// The screens' data: request-cache keys, queries and mutations over the service calls. Changes
// invalidate every "tax-rates" key so the list and the edit form read the new rows.

const ServiceClientContext = createContext<ServiceClient | null>(null);

/** Gives the tax-rate screens the session's ApiClient (or a fake one in tests). */
export function TaxRateClientProvider({
  client,
  children,
}: {
  client: ServiceClient;
  children: ReactNode;
}) {
  return <ServiceClientContext.Provider value={client}>{children}</ServiceClientContext.Provider>;
}

function useServiceClient(): ServiceClient {
  const client = useContext(ServiceClientContext);
  if (!client) throw new Error("TaxRateClientProvider is missing above the tax-rate screens");
  return client;
}

export const taxRateKeys = {
  all: ["tax-rates"] as const,
  one: (id: string) => ["tax-rates", id] as const,
};

export function useTaxRates() {
  const client = useServiceClient();
  return useQuery({ queryKey: taxRateKeys.all, queryFn: () => listTaxRates(client) });
}

export function useTaxRate(id: string | undefined) {
  const client = useServiceClient();
  return useQuery({
    queryKey: taxRateKeys.one(id ?? ""),
    queryFn: () => getTaxRate(client, id ?? ""),
    enabled: id !== undefined,
  });
}

/** Creates a rate, or updates the one with `id`. */
export function useSaveTaxRate(id: string | undefined) {
  const client = useServiceClient();
  const queries = useQueryClient();
  return useMutation({
    mutationFn: (body: TaxRateRequest) =>
      id === undefined ? createTaxRate(client, body) : updateTaxRate(client, id, body),
    onSuccess: () => queries.invalidateQueries({ queryKey: taxRateKeys.all }),
  });
}

export function useDeactivateTaxRate() {
  const client = useServiceClient();
  const queries = useQueryClient();
  return useMutation({
    mutationFn: (id: string) => deactivateTaxRate(client, id),
    onSuccess: () => queries.invalidateQueries({ queryKey: taxRateKeys.all }),
  });
}
