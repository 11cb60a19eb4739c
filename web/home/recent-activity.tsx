import { useNavigate } from "react-router";
import { isDocumentType, type DocumentType } from "@data/document-types";
import { documentViewPath } from "@documents/document-model";
import { paymentMethodLabel } from "@documents/payments/payment-ledger";
import { DocumentStatusBadge } from "@documents/status-badge";
import { formatGhs } from "@money/format";
import { DataTable, type Column } from "@ui/data-table";
import { formatDate } from "@ui/date";
import { DashboardPanel, PanelPlaceholder } from "./dashboard-panel";
import type { RecentDocument, RecentPayment } from "./dashboard-queries";

/** The short type names of the dashboard's list. */
const TYPE_NAMES: Record<DocumentType, string> = {
  SaleInvoice: "Sale",
  PurchaseBill: "Purchase",
  Estimate: "Estimate",
  SaleOrder: "Sale Order",
  PurchaseOrder: "Purchase Order",
  CreditNote: "Credit Note",
  DebitNote: "Debit Note",
  DeliveryChallan: "Delivery",
};

export function documentTypeName(type: string): string {
  return isDocumentType(type) ? TYPE_NAMES[type] : type;
}

const NOWRAP = "whitespace-nowrap";

const amountCell = (pesewas: number) => <span className="tabular-nums">{formatGhs(pesewas)}</span>;

const DOCUMENT_COLUMNS: Column<RecentDocument>[] = [
  { key: "number", className: NOWRAP, header: "Number", cell: (d) => d.invoiceNumber },
  { key: "party", header: "Party", cell: (d) => d.partyName ?? "-" },
  { key: "type", className: NOWRAP, header: "Type", cell: (d) => documentTypeName(d.documentType) },
  {
    key: "amount",
    className: NOWRAP,
    header: "Amount",
    align: "right",
    cell: (d) => amountCell(d.totalPesewas),
  },
  {
    key: "status",
    className: NOWRAP,
    header: "Status",
    cell: (d) => <DocumentStatusBadge status={d.status} />,
  },
];

export function RecentDocuments({ documents }: { documents: RecentDocument[] | undefined }) {
  const navigate = useNavigate();
  return (
    <DashboardPanel title="Recent Invoices" viewAll="/invoices">
      {documents ? (
        <DataTable
          columns={DOCUMENT_COLUMNS}
          rows={documents}
          rowKey={(d) => d.id}
          empty="No invoices yet."
          onRowClick={(d) => void navigate(documentViewPath(d.documentType, d.id))}
        />
      ) : (
        <PanelPlaceholder />
      )}
    </DashboardPanel>
  );
}

const PAYMENT_COLUMNS: Column<RecentPayment>[] = [
  { key: "party", header: "Party", cell: (p) => p.partyName ?? "-" },
  {
    key: "direction",
    className: NOWRAP,
    header: "Direction",
    cell: (p) => (p.direction === "In" ? "Received" : "Sent"),
  },
  {
    key: "method",
    className: NOWRAP,
    header: "Method",
    cell: (p) => paymentMethodLabel(p.paymentMethod),
  },
  {
    key: "amount",
    className: NOWRAP,
    header: "Amount",
    align: "right",
    cell: (p) => amountCell(p.amountPesewas),
  },
  { key: "date", className: NOWRAP, header: "Date", cell: (p) => formatDate(p.paymentDate) },
];

export function RecentPayments({ payments }: { payments: RecentPayment[] | undefined }) {
  return (
    <DashboardPanel title="Recent Payments" viewAll="/payments">
      {payments ? (
        <DataTable
          columns={PAYMENT_COLUMNS}
          rows={payments}
          rowKey={(p) => p.id}
          empty="No payments yet."
        />
      ) : (
        <PanelPlaceholder />
      )}
    </DashboardPanel>
  );
}
