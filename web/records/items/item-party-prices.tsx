import { useQuery } from "@tanstack/react-query";
import { z } from "zod";
import { firstErrorMessage } from "@api/envelope";
import { apiClient } from "@api/session";
import { formatGhs } from "@money/format";
import { useHasPermission } from "@team/permissions-context";
import { Card, CardContent, CardHeader, CardTitle } from "@ui/card";
import { DataTable, type Column } from "@ui/data-table";

const priceSchema = z.object({
  id: z.string(),
  partyName: z.string().nullish(),
  pricePesewas: z.number(),
});
type PartyPrice = z.infer<typeof priceSchema>;

/**
 * The item's party-specific prices (GET /party-item-prices?itemId=), for users who may manage
 * party pricing. Prices are set from the party screens.
 */
export function ItemPartyPrices({ itemId }: { itemId: string }) {
  const allowed = useHasPermission("ManagePartyPricing");
  const prices = useQuery({
    queryKey: ["party-item-prices", itemId],
    enabled: allowed,
    queryFn: async () => {
      const envelope = await apiClient.get(
        `/party-item-prices?itemId=${encodeURIComponent(itemId)}`,
      );
      if (!envelope.success)
        throw new Error(firstErrorMessage(envelope, "Failed to fetch party prices"));
      return z.array(priceSchema).parse(envelope.data);
    },
  });
  if (!allowed) return null;
  const columns: Column<PartyPrice>[] = [
    { key: "party", header: "Party", cell: (p) => p.partyName ?? "-" },
    {
      key: "price",
      header: "Price",
      align: "right",
      cell: (p) => <span className="tabular-nums">{formatGhs(p.pricePesewas)}</span>,
    },
  ];
  return (
    <Card>
      <CardHeader>
        <CardTitle>Party-Specific Prices</CardTitle>
      </CardHeader>
      <CardContent className="p-0">
        <DataTable
          columns={columns}
          rows={prices.data}
          rowKey={(p) => p.id}
          isLoading={prices.isPending}
          error={prices.isError ? prices.error.message : null}
          empty="No party-specific prices set. All parties use the default sale price."
        />
      </CardContent>
    </Card>
  );
}
