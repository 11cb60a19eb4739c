import { ArrowLeftIcon, FileTextIcon } from "lucide-react";
import type { ReactNode } from "react";
import { useNavigate, useParams } from "react-router";
import { apiClient } from "@api/session";
import { localRecords, serviceRecords } from "@data/offline-entities";
import { useRecordRead } from "@data/record-source";
import { formatGhs } from "@money/format";
import { Badge } from "@ui/badge";
import { Button } from "@ui/button";
import {
  DetailActions,
  DetailSection,
  editAndDelete,
  TextSection,
} from "@records/kit/record-detail";
import { FigureCard, confirmAndDelete } from "@ui/record-list";
import { DataTable, type Column } from "@ui/data-table";
import { formatDate } from "@ui/date";
import { LoadingState } from "@ui/states";
import { useDeleteParty, useParty } from "./party-data";
import { balanceOf, balanceTone, partyTypeBadge, type Party } from "./party-model";
import { usePartyGroup } from "./party-service";

/** "/parties/:id". */
export function PartyDetailPage() {
  const { id = "" } = useParams();
  const navigate = useNavigate();
  const party = useParty(id);
  const remove = useDeleteParty();

  if (party.isLoading) return <LoadingState text="Loading party..." />;
  if (!party.data) {
    return (
      <div className="flex flex-col items-center gap-4 py-10">
        <p className="text-lg font-medium">Party not found</p>
        <Button variant="outline" onClick={() => void navigate("/parties")}>
          <ArrowLeftIcon />
          Back to Parties
        </Button>
      </div>
    );
  }
  const p = party.data;

  const askDelete = () =>
    confirmAndDelete(remove, {
      id: p.id,
      title: `Delete "${p.name}"? This cannot be undone.`,
      deleted: "Party deleted",
      after: () => {
        void navigate("/parties");
      },
    });

  return (
    <div className="flex flex-col gap-4">
      <div className="flex flex-wrap items-start justify-between gap-2">
        <div className="flex flex-col gap-1">
          <div className="flex items-center gap-2">
            <h1 className="text-2xl font-semibold">{p.name}</h1>
            <Badge variant={partyTypeBadge(p.type)}>{p.type}</Badge>
          </div>
          {p.createdAt && (
            <p className="text-sm text-muted-foreground">
              Added {new Date(p.createdAt).toLocaleDateString()}
            </p>
          )}
        </div>
        <DetailActions
          actions={[
            { label: "Statement", icon: FileTextIcon, to: `/parties/${p.id}/statement` },
            ...editAndDelete(`/parties/${p.id}/edit`, () => void askDelete()),
          ]}
        />
      </div>
      <div className="grid gap-4 sm:grid-cols-3">
        <FigureCard label="Receivable" className="text-green-700 dark:text-green-400">
          {formatGhs(p.totalReceivablePesewas ?? 0)}
        </FigureCard>
        <FigureCard label="Payable" className="text-destructive">
          {formatGhs(p.totalPayablePesewas ?? 0)}
        </FigureCard>
        <FigureCard label="Net Balance" className={balanceTone(balanceOf(p))}>
          {formatGhs(balanceOf(p))}
        </FigureCard>
      </div>
      <div className="grid gap-4 md:grid-cols-2">
        <ContactCard party={p} />
        <BusinessCard party={p} />
      </div>
      <TextSection title="Notes" text={p.notes} />
      <RecentInvoices partyId={p.id} />
    </div>
  );
}

function Line({ label, value }: { label: string; value: ReactNode }) {
  return (
    <p className="text-sm">
      <span className="text-muted-foreground">{label}</span>
      {value}
    </p>
  );
}

function ContactCard({ party }: { party: Party }) {
  const empty = !party.phone && !party.email && !party.address;
  return (
    <DetailSection title="Contact">
      {empty && <p className="text-sm text-muted-foreground">No contact information</p>}
      {party.phone && <Line label="Phone: " value={party.phone} />}
      {party.email && <Line label="Email: " value={party.email} />}
      {party.address && <Line label="Address: " value={party.address} />}
      {party.city && <Line label="City: " value={party.city} />}
      {party.region && <Line label="Region: " value={party.region} />}
    </DetailSection>
  );
}

function BusinessCard({ party }: { party: Party }) {
  const group = usePartyGroup(party.groupId);
  const limit = party.creditLimitPesewas;
  return (
    <DetailSection title="Business">
      {party.tin && <Line label="TIN: " value={party.tin} />}
      {party.groupId && group.data && <Line label="Group: " value={group.data.name} />}
      <Line label="Credit Limit: " value={limit ? formatGhs(limit) : "None"} />
      <Line label="Opening Balance: " value={formatGhs(party.openingBalancePesewas)} />
    </DetailSection>
  );
}

interface InvoiceRow {
  id: string;
  invoiceNumber: string;
  invoiceDate: string;
  totalPesewas: number;
  balancePesewas: number;
  status: string;
}

function asInvoiceRow(record: Record<string, unknown>): InvoiceRow {
  const text = (key: string) => (typeof record[key] === "string" ? String(record[key]) : "");
  const number = (key: string) => (typeof record[key] === "number" ? Number(record[key]) : 0);
  return {
    id: text("id"),
    invoiceNumber: text("invoiceNumber"),
    invoiceDate: text("invoiceDate"),
    totalPesewas: number("totalPesewas"),
    balancePesewas: number("balancePesewas"),
    status: text("status"),
  };
}

/** The party's first 10 documents from the document list. */
function RecentInvoices({ partyId }: { partyId: string }) {
  const navigate = useNavigate();
  const filters = { partyId, page: 1, pageSize: 10 };
  const invoices = useRecordRead({
    key: ["invoices", "list", filters],
    local: () => localRecords.list("invoices", filters),
    service: () => serviceRecords(apiClient).list("invoices", filters),
  });
  const columns: Column<InvoiceRow>[] = [
    { key: "number", header: "Number", cell: (r) => r.invoiceNumber },
    { key: "date", header: "Date", cell: (r) => formatDate(r.invoiceDate) },
    { key: "total", header: "Total", align: "right", cell: (r) => formatGhs(r.totalPesewas) },
    {
      key: "balance",
      header: "Balance",
      align: "right",
      cell: (r) => formatGhs(r.balancePesewas),
    },
    { key: "status", header: "Status", cell: (r) => <Badge variant="secondary">{r.status}</Badge> },
  ];
  return (
    <DetailSection title="Recent Invoices" content="table">
      <DataTable
        columns={columns}
        rows={invoices.data?.rows.map(asInvoiceRow)}
        rowKey={(r) => r.id}
        isLoading={invoices.isLoading}
        error={invoices.error?.message ?? null}
        empty="No invoices yet"
        onRowClick={(r) => void navigate(`/invoices/${r.id}`)}
      />
    </DetailSection>
  );
}
