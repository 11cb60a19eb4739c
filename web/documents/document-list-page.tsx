import { useState } from "react";
import { useNavigate, useSearchParams } from "react-router";
import { formatCurrency, formatGhs } from "@money/format";
import type { Column } from "@ui/data-table";
import { formatDate } from "@ui/date";
import {
  RecordListHeader,
  RecordListTable,
  RowActionsMenu,
  confirmAndDelete,
} from "@ui/record-list";
import { SearchInput } from "@ui/search-input";
import { Select } from "@ui/select";
import { useDocumentList, useVoidDocument } from "./document-data";
import {
  columnHeader,
  initialStatusFilter,
  listFilters,
  type DocumentColumn,
  type DocumentListConfig,
} from "./document-lists";
import { documentViewPath, isForeign, statusLabel, type DocumentSummary } from "./document-model";
import { DOCUMENT_STATUSES } from "@data/document-types";
import { DocumentStatusBadge } from "./status-badge";

const STATUS_OPTIONS = [
  { value: "all", label: "All statuses" },
  ...DOCUMENT_STATUSES.map((status) => ({ value: status, label: statusLabel(status) })),
];

function cell(config: DocumentListConfig, column: DocumentColumn, d: DocumentSummary) {
  switch (column) {
    case "number":
      return <span className="font-medium">{d.invoiceNumber}</span>;
    case "party":
      return d.partyName || "-";
    case "date":
      return formatDate(d.invoiceDate);
    case "dueDate":
      return formatDate(d.dueDate);
    case "validUntil":
      return formatDate(d.validUntilDate);
    case "total":
      if (config.foreignTotals && isForeign(d) && d.foreignTotalMinorUnits !== undefined) {
        return (
          <div className="flex flex-col items-end tabular-nums">
            <span>{formatCurrency(d.foreignTotalMinorUnits, d.currencyCode)}</span>
            <span className="text-xs text-muted-foreground">{formatGhs(d.totalPesewas)}</span>
          </div>
        );
      }
      return <span className="tabular-nums">{formatGhs(d.totalPesewas)}</span>;
    case "balance":
      return <span className="tabular-nums">{formatGhs(d.balancePesewas)}</span>;
    case "status":
      return <DocumentStatusBadge status={d.status} />;
  }
}

/** One document list screen, as its configuration describes it. */
export function DocumentListPage({ config }: { config: DocumentListConfig }) {
  const navigate = useNavigate();
  const [page, setPage] = useState(1);
  const [search, setSearch] = useState("");
  const [searchParams] = useSearchParams();
  const [status, setStatus] = useState(() =>
    initialStatusFilter(config, searchParams.get("status")),
  );
  const documents = useDocumentList(listFilters(config, page, status, search));
  const voidDocument = useVoidDocument();
  const open = (d: DocumentSummary) => void navigate(documentViewPath(d.documentType, d.id));

  const askVoid = (d: DocumentSummary) =>
    confirmAndDelete(voidDocument, {
      id: d.id,
      title: `Void ${d.invoiceNumber}? This cannot be undone.`,
      confirmText: "Void",
      deleted: config.voidedMessage,
      after: () => documents.refetch(),
    });

  const columns: Column<DocumentSummary>[] = [
    ...config.columns.map((column) => ({
      key: column,
      header: columnHeader(config, column),
      cell: (d: DocumentSummary) => cell(config, column, d),
      ...(["total", "balance"].includes(column) ? { align: "right" as const } : {}),
    })),
    {
      key: "actions",
      header: "",
      align: "right",
      cell: (d) => (
        <RowActionsMenu
          name={d.invoiceNumber}
          onView={() => open(d)}
          onDelete={d.status === "Void" ? undefined : () => void askVoid(d)}
          deleteLabel="Void"
        />
      ),
    },
  ];

  return (
    <div className="flex flex-col gap-4">
      <RecordListHeader
        title={config.title}
        newTo={config.create?.to}
        newLabel={config.create?.label}
      />
      <div className="flex flex-wrap items-center gap-2">
        <SearchInput
          value={search}
          placeholder={config.searchPlaceholder}
          onSearch={(text) => {
            setSearch(text);
            setPage(1);
          }}
        />
        {config.statusFilter && (
          <Select
            aria-label="Status"
            className="w-44"
            value={status}
            options={STATUS_OPTIONS}
            onValueChange={(next) => {
              setStatus(next);
              setPage(1);
            }}
          />
        )}
      </div>
      <RecordListTable
        columns={columns}
        query={documents}
        rowKey={(d) => d.id}
        empty={config.empty}
        onRowClick={open}
        onPageChange={setPage}
      />
    </div>
  );
}
