import { EllipsisIcon, PlusIcon } from "lucide-react";
import type { ReactNode } from "react";
import { Link } from "react-router";
import { Button } from "./button";
import { Card, CardContent } from "./card";
import { DataTable, type Column } from "./data-table";
import {
  DropdownMenu,
  DropdownMenuContent,
  DropdownMenuItem,
  DropdownMenuTrigger,
} from "./dropdown-menu";
import type { PageInfo } from "./pager";

/** The pieces every record list screen shares: its title bar, row menu and paged table. */

export function RecordListHeader({
  title,
  newTo,
  newLabel,
}: {
  title: string;
  newTo: string;
  newLabel: string;
}) {
  return (
    <div className="flex flex-wrap items-center justify-between gap-2">
      <h1 className="text-2xl font-semibold">{title}</h1>
      <Button asChild>
        <Link to={newTo}>
          <PlusIcon />
          {newLabel}
        </Link>
      </Button>
    </div>
  );
}

/** A row's "View" and "Delete" menu; its clicks stay in the menu and never open the row. */
export function RowActionsMenu({
  name,
  onView,
  onDelete,
}: {
  name: string;
  onView: () => void;
  onDelete: () => void;
}) {
  return (
    <div onClick={(event) => event.stopPropagation()}>
      <DropdownMenu>
        <DropdownMenuTrigger asChild>
          <Button variant="ghost" size="icon" aria-label={`Actions for ${name}`}>
            <EllipsisIcon />
          </Button>
        </DropdownMenuTrigger>
        <DropdownMenuContent align="end">
          <DropdownMenuItem onSelect={onView}>View</DropdownMenuItem>
          <DropdownMenuItem variant="destructive" onSelect={onDelete}>
            Delete
          </DropdownMenuItem>
        </DropdownMenuContent>
      </DropdownMenu>
    </div>
  );
}

/** What a paged list read gives a list screen. */
export interface PagedListQuery<Row> {
  data?: { rows: readonly Row[]; meta: PageInfo } | null | undefined;
  isLoading: boolean;
  error: Error | null;
  refetch: () => unknown;
}

/** The list's table in its card, with the pager when the read has more than one page. */
export function RecordListTable<Row>({
  columns,
  query,
  rowKey,
  empty,
  onRowClick,
  onPageChange,
}: {
  columns: readonly Column<Row>[];
  query: PagedListQuery<Row>;
  rowKey: (row: Row) => string;
  empty: ReactNode;
  onRowClick: (row: Row) => void;
  onPageChange: (page: number) => void;
}) {
  const data = query.data;
  return (
    <Card>
      <CardContent className="p-0">
        <DataTable
          columns={columns}
          rows={data?.rows}
          rowKey={rowKey}
          isLoading={query.isLoading}
          error={query.error?.message ?? null}
          onRetry={() => void query.refetch()}
          empty={empty}
          onRowClick={onRowClick}
          {...(data ? { paging: { ...data.meta, onPageChange } } : {})}
        />
      </CardContent>
    </Card>
  );
}
