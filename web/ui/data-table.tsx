import type { ReactNode } from "react";
import { cn } from "@ui/cn";
import { Pager, type PageInfo } from "@ui/pager";
import { EmptyState, ErrorState, LoadingState } from "@ui/states";

export interface Column<Row> {
  /** Unique within the table. */
  key: string;
  header: ReactNode;
  cell: (row: Row) => ReactNode;
  align?: "left" | "right" | "center";
  className?: string;
}

interface DataTableProps<Row> {
  columns: readonly Column<Row>[];
  rows: readonly Row[] | undefined;
  rowKey: (row: Row) => string;
  isLoading?: boolean;
  /** The load's error text; shown in place of the rows. */
  error?: string | null;
  onRetry?: () => void;
  /** Shown when the load succeeded with no rows. */
  empty?: ReactNode;
  onRowClick?: (row: Row) => void;
  /** Rows below the body, for example a totals line. */
  footer?: ReactNode;
  paging?: PageInfo & { onPageChange: (page: number) => void };
  pagerFormat?: (info: PageInfo) => string;
  className?: string;
}

const ALIGN = { left: "text-left", right: "text-right", center: "text-center" } as const;

/** A list of records: headers, rows, and the pager below; loading, error and empty states. */
export function DataTable<Row>({
  columns,
  rows,
  rowKey,
  isLoading = false,
  error,
  onRetry,
  empty,
  onRowClick,
  footer,
  paging,
  pagerFormat,
  className,
}: DataTableProps<Row>) {
  let body: ReactNode;
  if (isLoading) body = <LoadingState />;
  else if (error) body = <ErrorState message={error} {...(onRetry ? { onRetry } : {})} />;
  else if (!rows || rows.length === 0)
    body =
      typeof empty === "string" || empty === undefined ? (
        <EmptyState title={empty ?? "No records found."} />
      ) : (
        empty
      );

  return (
    <div className={cn("flex flex-col", className)}>
      {body ?? (
        <div className="overflow-x-auto">
          <table className="w-full text-sm">
            <thead>
              <tr className="border-b border-border">
                {columns.map((column) => (
                  <th
                    key={column.key}
                    scope="col"
                    className={cn(
                      "h-10 whitespace-nowrap px-3 font-medium text-muted-foreground",
                      ALIGN[column.align ?? "left"],
                      column.className,
                    )}
                  >
                    {column.header}
                  </th>
                ))}
              </tr>
            </thead>
            <tbody>
              {rows?.map((row) => (
                <tr
                  key={rowKey(row)}
                  onClick={onRowClick ? () => onRowClick(row) : undefined}
                  // A row that opens is a stop of the tab order and opens with Enter; Enter on a
                  // button inside it (the row menu) stays that button's.
                  tabIndex={onRowClick ? 0 : undefined}
                  onKeyDown={
                    onRowClick
                      ? (event) => {
                          if (event.key === "Enter" && event.target === event.currentTarget) {
                            event.preventDefault();
                            onRowClick(row);
                          }
                        }
                      : undefined
                  }
                  className={cn(
                    "border-b border-border last:border-0 hover:bg-muted/50",
                    onRowClick &&
                      "cursor-pointer focus-visible:bg-muted/50 focus-visible:outline-2 focus-visible:-outline-offset-2 focus-visible:outline-ring",
                  )}
                >
                  {columns.map((column) => (
                    <td
                      key={column.key}
                      className={cn("px-3 py-2", ALIGN[column.align ?? "left"], column.className)}
                    >
                      {column.cell(row)}
                    </td>
                  ))}
                </tr>
              ))}
            </tbody>
            {footer && <tfoot className="border-t border-border font-medium">{footer}</tfoot>}
          </table>
        </div>
      )}
      {paging && body === undefined && (
        <Pager {...paging} {...(pagerFormat ? { format: pagerFormat } : {})} />
      )}
    </div>
  );
}
