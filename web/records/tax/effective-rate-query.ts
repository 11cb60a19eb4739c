import { useQuery } from "@tanstack/react-query";
import { apiClient } from "@api/session";
import { fetchEffectiveRate, shouldAskEffectiveRate } from "./effective-rate";

/** The effective rate for the chosen currency pair; null while unknown or when none applies. */
export function useEffectiveExchangeRate(
  from: string | null | undefined,
  to: string | null | undefined,
) {
  return useQuery({
    queryKey: ["exchange-rates", "effective", from ?? "", to ?? ""],
    queryFn: () => fetchEffectiveRate((path) => apiClient.get(path), from ?? "", to ?? ""),
    enabled: shouldAskEffectiveRate(from, to),
    retry: false,
  });
}
