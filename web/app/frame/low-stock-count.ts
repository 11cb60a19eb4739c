import { useQuery } from "@tanstack/react-query";
import { z } from "zod";
import { apiClient, useAuthStore } from "@api/session";

const lowStockSchema = z.object({ lowStockItemCount: z.number().int() }).passthrough();

/** The service's count of items at or below their low-stock level. */
export async function fetchLowStockCount(): Promise<number> {
  const envelope = await apiClient.get("/items/low-stock-alerts");
  if (!envelope.success) throw new Error("Failed to fetch low stock alerts");
  return lowStockSchema.parse(envelope.data).lowStockItemCount;
}

/**
 * The Items badge: the count when above 0, else nothing. A failed read (the service lacks the
 * call, the user lacks the right, the device is offline) also shows nothing and is not retried.
 */
export function useLowStockBadge(enabled: boolean): Record<string, number> {
  const companyId = useAuthStore((s) => s.selectedCompanyId);
  const { data } = useQuery({
    queryKey: ["low-stock-alerts", companyId],
    queryFn: fetchLowStockCount,
    enabled: enabled && companyId !== null,
    retry: false,
  });
  return data !== undefined && data > 0 ? { "/items": data } : {};
}
