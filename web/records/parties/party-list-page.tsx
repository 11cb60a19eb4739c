import { useState } from "react";
import { useNavigate } from "react-router";
import { formatGhs } from "@money/format";
import { Badge } from "@ui/badge";
import { cn } from "@ui/cn";
import type { Column } from "@ui/data-table";
import { PAGE_SIZE } from "@ui/pager";
import {
  RecordListHeader,
  RecordListTable,
  RowActionsMenu,
  confirmAndDelete,
} from "@ui/record-list";
import { SearchInput } from "@ui/search-input";
import { Select } from "@ui/select";
import { useDeleteParty, useParties } from "./party-data";
import { balanceOf, balanceTone, PARTY_TYPES, partyTypeBadge, type Party } from "./party-model";

type TypeFilter = "all" | (typeof PARTY_TYPES)[number];

const TYPE_OPTIONS = [
  { value: "all" as const, label: "All types" },
  ...PARTY_TYPES.map((type) => ({ value: type, label: type })),
];

/** "/parties": customers and vendors with search, type filter and pages of 20. */
export function PartyListPage() {
  const navigate = useNavigate();
  const [page, setPage] = useState(1);
  const [search, setSearch] = useState("");
  const [type, setType] = useState<TypeFilter>("all");
  const parties = useParties({
    page,
    pageSize: PAGE_SIZE,
    ...(search ? { search } : {}),
    ...(type === "all" ? {} : { type }),
  });
  const remove = useDeleteParty();

  const askDelete = (party: Party) =>
    confirmAndDelete(remove, {
      id: party.id,
      title: `Delete party "${party.name}"? This cannot be undone.`,
      deleted: "Party deleted",
      after: () => {
        parties.refetch();
      },
    });

  const columns: Column<Party>[] = [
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
    {
      key: "actions",
      header: "",
      align: "right",
      cell: (p) => (
        <RowActionsMenu
          name={p.name}
          onView={() => void navigate(`/parties/${p.id}`)}
          onDelete={() => void askDelete(p)}
        />
      ),
    },
  ];

  return (
    <div className="flex flex-col gap-4">
      <RecordListHeader title="Parties" newTo="/parties/new" newLabel="New Party" />
      <div className="flex flex-wrap items-center gap-2">
        <SearchInput
          value={search}
          placeholder="Search by name or phone..."
          onSearch={(text) => {
            setSearch(text);
            setPage(1);
          }}
        />
        <Select
          aria-label="Party type"
          className="w-40"
          value={type}
          options={TYPE_OPTIONS}
          onValueChange={(next) => {
            setType(next);
            setPage(1);
          }}
        />
      </div>
      <RecordListTable
        columns={columns}
        query={parties}
        rowKey={(p) => p.id}
        empty="No parties found. Add your first customer or vendor!"
        onRowClick={(p) => void navigate(`/parties/${p.id}`)}
        onPageChange={setPage}
      />
    </div>
  );
}
