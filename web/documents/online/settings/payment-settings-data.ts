import { useMutation, useQuery, useQueryClient } from "@tanstack/react-query";
import { apiClient } from "@api/session";
import { fetchServiceRecord, sendServiceChange } from "@data/service-records";
import { gatewayConfigSchema, type GatewayConfigRequest } from "./payment-settings-form";

// The payment gateway settings always live on the service. The key is under "paystack-config",
// so saving also refreshes whether online payments are offered on documents.
const configKey = ["paystack-config", "settings"] as const;

export function useGatewayConfig() {
  return useQuery({
    queryKey: configKey,
    queryFn: async () =>
      gatewayConfigSchema.parse(
        await fetchServiceRecord(apiClient, "/paystack/config", "Failed to fetch Paystack config"),
      ),
  });
}

export function useSaveGatewayConfig() {
  const queryClient = useQueryClient();
  return useMutation({
    mutationFn: (request: GatewayConfigRequest) =>
      sendServiceChange(
        apiClient,
        "PUT",
        "/paystack/config",
        request,
        "Failed to update Paystack config",
      ),
    onSuccess: () => queryClient.invalidateQueries({ queryKey: ["paystack-config"] }),
  });
}
