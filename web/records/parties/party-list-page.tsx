import { formatGhs } from "@money/format";
import {
  choiceFilter,
  listQuery,
  RecordListScreen,
  viewOrDelete,
  type RecordListConfig,
} from "@records/kit/record-list-screen";
import { Badge } from "@ui/badge";
import { cn } from "@ui/cn";
import { useDeleteParty, useParties, type PartyListFilters } from "./party-data";
import { balanceOf, balanceTone, PARTY_TYPES, partyTypeBadge, type Party } from "./party-model";

const PARTY_LIST: RecordListConfig<Party> = {
  title: "Parties",
  create: { label: "New Party", to: "/parties/new" },
  search: { placeholder: "Search by name or phone..." },
  filters: [choiceFilter("type", "Party type", "All types", PARTY_TYPES)],
  useRows: (params) => useParties(listQuery(params) as PartyListFilters),
  rowKey: (p) => p.id,
  rowName: (p) => p.name,
  rowPath: (p) => `/parties/${p.id}`,
  columns: [
    { key: "name", header: "Name", cell: (p) => <span className="font-medium">{p.name}</span> },
    {
      key: "type",
      header: "Type",
      cell: (p) => <Badge variant={partyTypeBadge(p.type)}>{p.type}</Badge>,
    },
    { key: "phone", header: "Phone", cell: (p) => p.phone || "-" },
    { key: "email", header: "Email", cell: (p) => p.email || "-" },
    {
      key: "balance",
      header: "Balance",
      align: "right",
      cell: (p) => (
        <span className={cn("tabular-nums", balanceTone(balanceOf(p)))}>
          {formatGhs(balanceOf(p))}
        </span>
      ),
    },
  ],
  remove: {
    useMutation: useDeleteParty,
    title: (p) => `Delete party "${p.name}"? This cannot be undone.`,
    done: "Party deleted",
    refetch: true,
  },
  rowActions: viewOrDelete(),
  empty: "No parties found. Add your first customer or vendor!",
};

/** "/parties": customers and vendors with search, type filter and pages of 20. */
export function PartyListPage() {
  return <RecordListScreen config={PARTY_LIST} />;
}
