import { EllipsisIcon, PlusIcon } from "lucide-react";
import type { ReactNode } from "react";
import { Link } from "react-router";
import { Button } from "./button";
import { Card, CardContent } from "./card";
import { cn } from "./cn";
import { confirm } from "./confirm-dialog";
import { DataTable, type Column } from "./data-table";
import {
  DropdownMenu,
  DropdownMenuContent,
  DropdownMenuItem,
  DropdownMenuTrigger,
} from "./dropdown-menu";
import type { PageInfo } from "./pager";
import { notify } from "./toaster";

/**
 * The pieces record screens share: a list's title bar, row menu and paged table, the confirmed
 * delete, and the headline figure cards of detail and report pages.
 */

export function RecordListHeader({
  title,
  newTo,
  newLabel,
}: {
  title: string;
  /** The new-record button; a list without one leaves both out. */
  newTo?: string | undefined;
  newLabel?: string | undefined;
}) {
  return (
    <div className="flex flex-wrap items-center justify-between gap-2">
      <h1 className="text-2xl font-semibold">{title}</h1>
      {newTo && newLabel && (
        <Button asChild>
          <Link to={newTo}>
            <PlusIcon />
            {newLabel}
          </Link>
        </Button>
      )}
    </div>
  );
}

/**
 * A row's "View" and "Delete" menu (or another destructive word such as "Void"; left out without
 * `onDelete`); its clicks stay in the menu and never open the row.
 */
export function RowActionsMenu({
  name,
  onView,
  onDelete,
  deleteLabel = "Delete",
}: {
  name: string;
  onView: () => void;
  onDelete?: (() => void) | undefined;
  deleteLabel?: string;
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
          {onDelete && (
            <DropdownMenuItem variant="destructive" onSelect={onDelete}>
              {deleteLabel}
            </DropdownMenuItem>
          )}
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

/** A delete call in the shape of the data layer's mutations. */
export interface DeleteMutation {
  mutate: (
    id: string,
    handlers: { onSuccess: () => void; onError: (error: Error) => void },
  ) => void;
}

/**
 * Asks `title` (and `description`) in the confirm dialog; on yes deletes `id`, then reports `deleted` and runs
 * `after`, or shows the failure's message.
 */
export async function confirmAndDelete(
  remove: DeleteMutation,
  {
    id,
    title,
    description,
    deleted,
    after,
    confirmText = "Delete",
  }: {
    id: string;
    title: string;
    description?: string;
    deleted: string;
    after: () => void;
    confirmText?: string;
  },
): Promise<void> {
  const asked = { title, confirmText, destructive: true, ...(description ? { description } : {}) };
  if (!(await confirm(asked))) return;
  remove.mutate(id, {
    onSuccess: () => {
      notify.success(deleted);
      after();
    },
    onError: (error) => notify.error(error.message),
  });
}

/** One headline figure of a record or report: a label over a large number, and a note below. */
export function FigureCard({
  label,
  children,
  note,
  className,
}: {
  label: string;
  children: ReactNode;
  note?: string;
  className?: string | false;
}) {
  return (
    <Card>
      <CardContent className="flex flex-col gap-1 py-4">
        <span className="text-sm text-muted-foreground">{label}</span>
        <span className={cn("text-2xl font-semibold tabular-nums", className)}>{children}</span>
        {note && <span className="text-xs text-muted-foreground">{note}</span>}
      </CardContent>
    </Card>
  );
}
