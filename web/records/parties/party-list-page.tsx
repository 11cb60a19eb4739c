import { EllipsisIcon, PlusIcon } from "lucide-react";
import { useState } from "react";
import { Link, useNavigate } from "react-router";
import { formatGhs } from "@money/format";
import { Badge } from "@ui/badge";
import { Button } from "@ui/button";
import { Card, CardContent } from "@ui/card";
import { cn } from "@ui/cn";
import { confirm } from "@ui/confirm-dialog";
import { DataTable, type Column } from "@ui/data-table";
import {
  DropdownMenu,
  DropdownMenuContent,
  DropdownMenuItem,
  DropdownMenuTrigger,
} from "@ui/dropdown-menu";
import { PAGE_SIZE } from "@ui/pager";
import { SearchInput } from "@ui/search-input";
import { Select } from "@ui/select";
import { notify } from "@ui/toaster";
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

  const askDelete = async (party: Party) => {
    const yes = await confirm({
      title: `Delete party "${party.name}"? This cannot be undone.`,
      confirmText: "Delete",
      destructive: true,
    });
    if (!yes) return;
    remove.mutate(party.id, {
      onSuccess: () => {
        notify.success("Party deleted");
        parties.refetch();
      },
      onError: (error) => notify.error(error.message),
    });
  };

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
        // The row opens the party; the menu's own clicks stay in the menu.
        <div onClick={(event) => event.stopPropagation()}>
          <DropdownMenu>
            <DropdownMenuTrigger asChild>
              <Button variant="ghost" size="icon" aria-label={`Actions for ${p.name}`}>
                <EllipsisIcon />
              </Button>
            </DropdownMenuTrigger>
            <DropdownMenuContent align="end">
              <DropdownMenuItem onSelect={() => void navigate(`/parties/${p.id}`)}>
                View
              </DropdownMenuItem>
              <DropdownMenuItem variant="destructive" onSelect={() => void askDelete(p)}>
                Delete
              </DropdownMenuItem>
            </DropdownMenuContent>
          </DropdownMenu>
        </div>
      ),
    },
  ];

  const data = parties.data;
  return (
    <div className="flex flex-col gap-4">
      <div className="flex flex-wrap items-center justify-between gap-2">
        <h1 className="text-2xl font-semibold">Parties</h1>
        <Button asChild>
          <Link to="/parties/new">
            <PlusIcon />
            New Party
          </Link>
        </Button>
      </div>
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
      <Card>
        <CardContent className="p-0">
          <DataTable
            columns={columns}
            rows={data?.rows}
            rowKey={(p) => p.id}
            isLoading={parties.isLoading}
            error={parties.error?.message ?? null}
            onRetry={parties.refetch}
            empty="No parties found. Add your first customer or vendor!"
            onRowClick={(p) => void navigate(`/parties/${p.id}`)}
            {...(data
              ? {
                  paging: {
                    page: data.meta.page,
                    totalPages: data.meta.totalPages,
                    totalCount: data.meta.totalCount,
                    onPageChange: setPage,
                  },
                }
              : {})}
          />
        </CardContent>
      </Card>
    </div>
  );
}
