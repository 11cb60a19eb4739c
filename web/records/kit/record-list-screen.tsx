import { EllipsisIcon, PlusIcon, type LucideIcon } from "lucide-react";
import { useState, type ReactNode } from "react";
import { Link, useNavigate } from "react-router";
import { Button } from "@ui/button";
import { Card, CardContent, CardHeader, CardTitle } from "@ui/card";
import { DataTable, type Column } from "@ui/data-table";
import { DateInput } from "@ui/date";
import {
  DropdownMenu,
  DropdownMenuContent,
  DropdownMenuItem,
  DropdownMenuTrigger,
} from "@ui/dropdown-menu";
import { Input, Label } from "@ui/input";
import { PAGE_SIZE, type PageInfo } from "@ui/pager";
import { confirmAndDelete, type DeleteMutation } from "@ui/record-list";
import { SearchInput } from "@ui/search-input";
import { Select } from "@ui/select";
import { LoadingState } from "@ui/states";

/** A filter above the list: a choice, an on/off button, or a date. */
export type ListFilter =
  | {
      kind: "select";
      name: string;
      /** The control's name for assistive technology. */
      label: string;
      /** The option that filters nothing; its value is the filter's start. */
      all: { value: string; label: string };
      /** The other options, or a read of them (called as a hook). */
      options:
        | readonly { value: string; label: string }[]
        | { useOptions: () => readonly { value: string; label: string }[] };
      width: "w-40" | "w-48";
    }
  | { kind: "toggle"; name: string; label: string }
  | { kind: "date"; name: string; label: string; id: string };

/** The filters in force: a select's value, a toggle's state, a date or "". */
export type FilterValues = Record<string, string | boolean>;

/** What the list asks its read for. */
export interface ListParams {
  page: number;
  pageSize: number;
  search: string;
  /** Only the filters that filter: a select off its "all" value, a toggle on, a date given. */
  filters: FilterValues;
}

/** The params as the record reads take them: the page, and the search and filters in force. */
export function listQuery(params: ListParams) {
  return {
    page: params.page,
    pageSize: params.pageSize,
    ...(params.search ? { search: params.search } : {}),
    ...params.filters,
  };
}

/** What a list read gives: one page with its place among the pages, or the whole list. */
export interface ListRead<Row> {
  data?: { rows: readonly Row[]; meta: PageInfo } | readonly Row[] | null | undefined;
  isLoading: boolean;
  error: Error | null;
  refetch: () => unknown;
}

/** A request-cache query as a list read: loading until its first answer. */
export function queryRows<Rows extends ListRead<unknown>["data"]>(query: {
  data: Rows | undefined;
  isPending: boolean;
  error: Error | null;
  refetch: () => unknown;
}) {
  return {
    data: query.data,
    isLoading: query.isPending,
    error: query.error,
    refetch: query.refetch,
  };
}

/** What a row action does: open the row, open its edit page, remove it, or the screen's own. */
export type RowActionDoes<Row> = "open" | "edit" | "remove" | ((row: Row) => void);

export interface RowAction<Row> {
  label: string;
  /** The icon of an icon button (icon-style actions). */
  icon?: LucideIcon;
  destructive?: boolean;
  shown?: (row: Row) => boolean;
  does: RowActionDoes<Row>;
}

export interface RowActions<Row> {
  /** A menu behind one button, or a button each with its icon. */
  style: "menu" | "icons";
  /** The menu button's name; "Actions for <name>" unless told. */
  menuLabel?: (row: Row) => string;
  /** Icon buttons keep their clicks from opening the row. */
  actions: readonly RowAction<Row>[];
}

/** "View" and "Delete" in the row's menu. */
export function viewOrDelete<Row>(): RowActions<Row> {
  return {
    style: "menu",
    actions: [
      { label: "View", does: "open" },
      { label: "Delete", does: "remove", destructive: true },
    ],
  };
}

/** A choice among stored values, each its own label, or "all" of them. */
export function choiceFilter(
  name: string,
  label: string,
  allLabel: string,
  values: readonly string[],
): ListFilter {
  return {
    kind: "select",
    name,
    label,
    all: { value: "all", label: allLabel },
    options: values.map((value) => ({ value, label: value })),
    width: "w-40",
  };
}

/** A list screen, whole: its words, its read, its columns and what its rows offer. */
export interface RecordListConfig<Row> {
  title: string;
  /** The new-record button: a page, or the screen's own action (a dialog). */
  create?: { label: string; to: string } | { label: string; onClick: () => void };
  /** Buttons before the new-record one, such as a link to a related screen. */
  headerLinks?: readonly { label: string; to: string; icon: LucideIcon }[];
  /** A title over the table, inside its card. */
  cardTitle?: string;
  /** Applied on Enter, or with `live` at every keystroke (a search the service answers). */
  search?: { placeholder: string; live?: boolean };
  filters?: readonly ListFilter[];
  /** The read, called as a hook on every render. */
  useRows: (params: ListParams) => ListRead<Row>;
  rowKey: (row: Row) => string;
  /** The row's name, in the names of its actions. */
  rowName: (row: Row) => string;
  columns: readonly Column<Row>[];
  /** The row's page; rows without one do not open. */
  rowPath?: (row: Row) => string;
  editPath?: (row: Row) => string;
  /** The remove action's question, its word and what it says when done. */
  remove?: {
    useMutation: () => DeleteMutation;
    title: (row: Row) => string;
    description?: (row: Row) => string;
    confirmText?: string;
    done: string;
    /** Reads the list again afterwards (a read the mutation does not renew itself). */
    refetch?: boolean;
  };
  rowActions?: RowActions<Row>;
  empty: string;
  /** The loading state in place of the table, with its words, rather than inside it. */
  loadingState?: { text?: string };
}

function startFilters(filters: readonly ListFilter[]): FilterValues {
  const values: FilterValues = {};
  for (const filter of filters) {
    values[filter.name] =
      filter.kind === "select" ? filter.all.value : filter.kind === "toggle" ? false : "";
  }
  return values;
}

/** The filters that narrow the list, as the read is given them. */
export function activeFilters(filters: readonly ListFilter[], values: FilterValues): FilterValues {
  const active: FilterValues = {};
  for (const filter of filters) {
    const value = values[filter.name];
    if (filter.kind === "select" ? value !== filter.all.value : value !== false && value !== "")
      active[filter.name] = value ?? "";
  }
  return active;
}

function rowsOf<Row>(data: ListRead<Row>["data"]): readonly Row[] | undefined {
  if (!data) return undefined;
  return "rows" in data ? data.rows : data;
}

/**
 * A record list from its configuration: title bar, search and filters (each change starts again
 * from the first page), the table with its loading, failure and empty states, pages of 20, rows
 * that open, and each row's actions.
 */
export function RecordListScreen<Row>({ config }: { config: RecordListConfig<Row> }) {
  const navigate = useNavigate();
  const filters = config.filters ?? [];
  const [page, setPage] = useState(1);
  const [search, setSearch] = useState("");
  const [values, setValues] = useState(() => startFilters(filters));
  const read = config.useRows({
    page,
    pageSize: PAGE_SIZE,
    search,
    filters: activeFilters(filters, values),
  });
  const remove = config.remove?.useMutation();
  const filter = (name: string, value: string | boolean) => {
    setValues((current) => ({ ...current, [name]: value }));
    setPage(1);
  };

  const run = (does: RowActionDoes<Row>, row: Row) => {
    if (typeof does === "function") return does(row);
    if (does === "open" && config.rowPath) return void navigate(config.rowPath(row));
    if (does === "edit" && config.editPath) return void navigate(config.editPath(row));
    if (does === "remove" && remove && config.remove) {
      const entry = config.remove;
      void confirmAndDelete(remove, {
        id: config.rowKey(row),
        title: entry.title(row),
        ...(entry.description ? { description: entry.description(row) } : {}),
        ...(entry.confirmText ? { confirmText: entry.confirmText } : {}),
        deleted: entry.done,
        after: () => {
          if (entry.refetch) read.refetch();
        },
      });
    }
  };

  const actions = config.rowActions;
  const columns: readonly Column<Row>[] = actions
    ? [
        ...config.columns,
        {
          key: "actions",
          header: "",
          align: "right",
          cell: (row) => {
            const offered = actions.actions.filter((action) => action.shown?.(row) ?? true);
            return actions.style === "menu" ? (
              <RowMenu
                label={
                  actions.menuLabel ? actions.menuLabel(row) : `Actions for ${config.rowName(row)}`
                }
                actions={offered}
                onAction={(action) => run(action.does, row)}
              />
            ) : (
              <div className="flex justify-end gap-1" onClick={(event) => event.stopPropagation()}>
                {offered.map((action) => {
                  const Icon = action.icon ?? EllipsisIcon;
                  return (
                    <Button
                      key={action.label}
                      variant="ghost"
                      size="icon"
                      aria-label={`${action.label} ${config.rowName(row)}`}
                      onClick={() => run(action.does, row)}
                    >
                      <Icon />
                    </Button>
                  );
                })}
              </div>
            );
          },
        },
      ]
    : config.columns;

  const data = read.data;
  const rowPath = config.rowPath;
  const table = (
    <DataTable
      columns={columns}
      rows={rowsOf(data)}
      rowKey={config.rowKey}
      isLoading={read.isLoading}
      error={read.error?.message ?? null}
      onRetry={() => void read.refetch()}
      empty={config.empty}
      {...(rowPath ? { onRowClick: (row: Row) => void navigate(rowPath(row)) } : {})}
      {...(data && "meta" in data ? { paging: { ...data.meta, onPageChange: setPage } } : {})}
    />
  );

  return (
    <div className="flex flex-col gap-4">
      <ListHeader config={config} />
      {(config.search || filters.length > 0) && (
        <div className="flex flex-wrap items-end gap-2">
          {config.search?.live && (
            <Input
              type="search"
              className="max-w-sm"
              placeholder={config.search.placeholder}
              aria-label={config.search.placeholder}
              value={search}
              onChange={(event) => {
                setSearch(event.target.value);
                setPage(1);
              }}
            />
          )}
          {config.search && !config.search.live && (
            <SearchInput
              value={search}
              placeholder={config.search.placeholder}
              onSearch={(text) => {
                setSearch(text);
                setPage(1);
              }}
            />
          )}
          {filters.map((entry) => (
            <FilterControl
              key={entry.name}
              entry={entry}
              value={values[entry.name] ?? ""}
              onChange={(value) => filter(entry.name, value)}
            />
          ))}
        </div>
      )}
      <Card>
        {config.cardTitle && (
          <CardHeader>
            <CardTitle>{config.cardTitle}</CardTitle>
          </CardHeader>
        )}
        <CardContent className="p-0">
          {config.loadingState && read.isLoading ? (
            <LoadingState {...config.loadingState} />
          ) : (
            table
          )}
        </CardContent>
      </Card>
    </div>
  );
}

function ListHeader<Row>({ config }: { config: RecordListConfig<Row> }) {
  const create = config.create;
  let createButton: ReactNode = null;
  if (create && "to" in create) {
    createButton = (
      <Button asChild>
        <Link to={create.to}>
          <PlusIcon />
          {create.label}
        </Link>
      </Button>
    );
  } else if (create) {
    createButton = (
      <Button onClick={create.onClick}>
        <PlusIcon />
        {create.label}
      </Button>
    );
  }
  const links = config.headerLinks ?? [];
  return (
    <div className="flex flex-wrap items-center justify-between gap-2">
      <h1 className="text-2xl font-semibold">{config.title}</h1>
      {links.length > 0 ? (
        <div className="flex gap-2">
          {links.map(({ label, to, icon: Icon }) => (
            <Button key={to} asChild variant="outline">
              <Link to={to}>
                <Icon />
                {label}
              </Link>
            </Button>
          ))}
          {createButton}
        </div>
      ) : (
        createButton
      )}
    </div>
  );
}

function FilterControl({
  entry,
  value,
  onChange,
}: {
  entry: ListFilter;
  value: string | boolean;
  onChange: (value: string | boolean) => void;
}) {
  switch (entry.kind) {
    case "select":
      return (
        <SelectFilter
          entry={entry}
          value={typeof value === "string" ? value : ""}
          onChange={onChange}
        />
      );
    case "toggle":
      return (
        <Button
          variant={value === true ? "default" : "outline"}
          aria-pressed={value === true}
          onClick={() => onChange(value !== true)}
        >
          {entry.label}
        </Button>
      );
    case "date":
      return (
        <div className="flex flex-col gap-1">
          <Label htmlFor={entry.id}>{entry.label}</Label>
          <DateInput
            id={entry.id}
            value={typeof value === "string" ? value : ""}
            onValueChange={onChange}
          />
        </div>
      );
  }
}

function SelectFilter({
  entry,
  value,
  onChange,
}: {
  entry: Extract<ListFilter, { kind: "select" }>;
  value: string;
  onChange: (value: string) => void;
}) {
  const options = "useOptions" in entry.options ? entry.options.useOptions() : entry.options;
  return (
    <Select
      aria-label={entry.label}
      className={entry.width}
      value={value}
      options={[entry.all, ...options]}
      onValueChange={onChange}
    />
  );
}

function RowMenu<Row>({
  label,
  actions,
  onAction,
}: {
  label: string;
  actions: readonly RowAction<Row>[];
  onAction: (action: RowAction<Row>) => void;
}) {
  return (
    // The menu's clicks stay in it and never open the row.
    <div onClick={(event) => event.stopPropagation()}>
      <DropdownMenu>
        <DropdownMenuTrigger asChild>
          <Button variant="ghost" size="icon" aria-label={label}>
            <EllipsisIcon />
          </Button>
        </DropdownMenuTrigger>
        <DropdownMenuContent align="end">
          {actions.map((action) => (
            <DropdownMenuItem
              key={action.label}
              {...(action.destructive ? { variant: "destructive" as const } : {})}
              onSelect={() => onAction(action)}
            >
              {action.label}
            </DropdownMenuItem>
          ))}
        </DropdownMenuContent>
      </DropdownMenu>
    </div>
  );
}
