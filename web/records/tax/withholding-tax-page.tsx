import { useState } from "react";
import { formatGhs } from "@money/format";
import { Badge } from "@ui/badge";
import { Button } from "@ui/button";
import { confirm } from "@ui/confirm-dialog";
import { DataTable, type Column } from "@ui/data-table";
import { DateInput } from "@ui/date";
import { FormField } from "@ui/form-field";
import { Tabs, TabsContent, TabsList, TabsTrigger } from "@ui/tabs";
import { notify } from "@ui/toaster";
import {
  useDeleteWhtConfiguration,
  useWhtCertificates,
  useWhtConfigurations,
  useWhtReport,
  type WhtCertificate,
  type WhtConfiguration,
} from "./tax-data";
import { NewConfigurationDialog, GenerateCertificateDialog } from "./withholding-dialogs";

type Tab = "configurations" | "certificates" | "report";

/** "/tax/withholding": rules, certificates and the report by tax period. */
export function WithholdingTaxPage() {
  const [tab, setTab] = useState<Tab>("configurations");
  const [dialog, setDialog] = useState<"configuration" | "certificate" | null>(null);

  return (
    <div className="flex flex-col gap-6">
      <div className="flex items-center justify-between gap-4">
        <h1 className="text-2xl font-semibold">Withholding Tax</h1>
        {tab === "configurations" && (
          <Button onClick={() => setDialog("configuration")}>New Configuration</Button>
        )}
        {tab === "certificates" && (
          <Button onClick={() => setDialog("certificate")}>Generate Certificate</Button>
        )}
      </div>
      <Tabs value={tab} onValueChange={(v) => setTab(v as Tab)}>
        <TabsList>
          <TabsTrigger value="configurations">Configurations</TabsTrigger>
          <TabsTrigger value="certificates">Certificates</TabsTrigger>
          <TabsTrigger value="report">Report</TabsTrigger>
        </TabsList>
        <TabsContent value="configurations">
          <ConfigurationsTab />
        </TabsContent>
        <TabsContent value="certificates">
          <CertificatesTab />
        </TabsContent>
        <TabsContent value="report">
          <ReportTab />
        </TabsContent>
      </Tabs>
      <NewConfigurationDialog
        open={dialog === "configuration"}
        onOpenChange={(open) => setDialog(open ? "configuration" : null)}
      />
      <GenerateCertificateDialog
        open={dialog === "certificate"}
        onOpenChange={(open) => setDialog(open ? "certificate" : null)}
      />
    </div>
  );
}

function ConfigurationsTab() {
  const rules = useWhtConfigurations();
  const remove = useDeleteWhtConfiguration();
  const onDelete = async (rule: WhtConfiguration) => {
    if (!(await confirm({ title: "Delete this WHT configuration?" }))) return;
    remove.mutate(rule.id, {
      onSuccess: () => notify.success("Configuration deleted"),
      onError: (error) => notify.error(error.message),
    });
  };
  const columns: Column<WhtConfiguration>[] = [
    { key: "category", header: "Category", cell: (r) => r.expenseCategoryName || "-" },
    { key: "party", header: "Party", cell: (r) => r.partyName || r.partyId || "-" },
    { key: "rate", header: "Rate %", cell: (r) => `${r.ratePercent}%` },
    { key: "from", header: "Effective From", cell: (r) => r.effectiveFrom },
    { key: "active", header: "Active", cell: (r) => (r.isActive ? "Active" : "Inactive") },
    {
      key: "actions",
      header: "Actions",
      cell: (r) => (
        <Button variant="ghost" size="sm" onClick={() => void onDelete(r)}>
          Delete
        </Button>
      ),
    },
  ];
  return (
    <section className="flex flex-col gap-2">
      <h2 className="text-lg font-semibold">WHT Configurations</h2>
      <DataTable
        columns={columns}
        rows={rules.data}
        rowKey={(r) => r.id}
        isLoading={rules.isLoading}
        error={rules.error?.message ?? null}
        onRetry={() => void rules.refetch()}
        empty="No WHT configurations found. Create your first configuration."
      />
    </section>
  );
}

const certificateColumns: Column<WhtCertificate>[] = [
  { key: "number", header: "Certificate #", cell: (c) => c.certificateNumber },
  { key: "party", header: "Party", cell: (c) => c.partyName || "-" },
  {
    key: "gross",
    header: "Gross Amount",
    align: "right",
    cell: (c) => formatGhs(c.grossAmountPesewas),
  },
  { key: "rate", header: "WHT Rate", cell: (c) => `${c.whtRatePercent}%` },
  { key: "wht", header: "WHT Amount", align: "right", cell: (c) => formatGhs(c.whtAmountPesewas) },
  { key: "period", header: "Tax Period", cell: (c) => c.taxPeriod },
  {
    key: "status",
    header: "Status",
    cell: (c) => (
      <Badge variant={c.status === "Issued" ? "default" : "secondary"}>{c.status}</Badge>
    ),
  },
  { key: "issued", header: "Issued Date", cell: (c) => c.issuedDate },
];

function CertificatesTab() {
  const certificates = useWhtCertificates();
  return (
    <section className="flex flex-col gap-2">
      <h2 className="text-lg font-semibold">WHT Certificates</h2>
      <DataTable
        columns={certificateColumns}
        rows={certificates.data}
        rowKey={(c) => c.id}
        isLoading={certificates.isLoading}
        error={certificates.error?.message ?? null}
        onRetry={() => void certificates.refetch()}
        empty="No certificates found. Generate your first WHT certificate."
      />
    </section>
  );
}

function ReportTab() {
  const [fromDate, setFromDate] = useState("");
  const [toDate, setToDate] = useState("");
  const report = useWhtReport(fromDate, toDate);
  const data = report.data;
  return (
    <section className="flex flex-col gap-4">
      <h2 className="text-lg font-semibold">WHT Report</h2>
      <div className="flex flex-wrap gap-4">
        <FormField id="wht-from" label="From Date">
          <DateInput id="wht-from" value={fromDate} onValueChange={setFromDate} />
        </FormField>
        <FormField id="wht-to" label="To Date">
          <DateInput id="wht-to" value={toDate} onValueChange={setToDate} />
        </FormField>
      </div>
      {fromDate !== "" && toDate !== "" && !report.isLoading && !data && (
        <p className="text-muted-foreground">
          {report.error?.message ?? "No data for the selected period."}
        </p>
      )}
      {data && (
        <>
          <div className="grid gap-4 sm:grid-cols-3">
            <Figure label="Total Gross" value={formatGhs(data.totalGrossAmountPesewas)} />
            <Figure label="Total WHT" value={formatGhs(data.totalWhtAmountPesewas)} />
            <Figure label="Certificates" value={String(data.certificateCount)} />
          </div>
          {data.periods.length > 0 && (
            <DataTable
              columns={[
                { key: "period", header: "Tax Period", cell: (p) => p.taxPeriod },
                {
                  key: "gross",
                  header: "Gross Amount",
                  align: "right",
                  cell: (p) => formatGhs(p.grossAmountPesewas),
                },
                {
                  key: "wht",
                  header: "WHT Amount",
                  align: "right",
                  cell: (p) => formatGhs(p.whtAmountPesewas),
                },
                {
                  key: "count",
                  header: "Certificates",
                  align: "right",
                  cell: (p) => p.certificateCount,
                },
              ]}
              rows={data.periods}
              rowKey={(p) => p.taxPeriod}
            />
          )}
        </>
      )}
    </section>
  );
}

function Figure({ label, value }: { label: string; value: string }) {
  return (
    <div className="rounded-lg border border-border p-4">
      <p className="text-sm text-muted-foreground">{label}</p>
      <p className="text-lg font-semibold">{value}</p>
    </div>
  );
}
