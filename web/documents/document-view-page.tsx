import { ArrowLeftIcon } from "lucide-react";
import { useState } from "react";
import { useNavigate, useParams } from "react-router";
import { Badge } from "@ui/badge";
import { DocumentShareActions } from "@pdf/document-share-actions";
import { useHasPermission } from "@team/permissions-context";
import { Button } from "@ui/button";
import { confirm } from "@ui/confirm-dialog";
import { LoadingState } from "@ui/states";
import { notify } from "@ui/toaster";
import {
  documentActions,
  makeRecurringPath,
  resultPath,
  SERVICE_ACTIONS,
  voidedMessage,
  type DocumentAction,
} from "./document-actions";
import { useDocument, useDocumentServiceAction, useVoidDocument } from "./document-data";
import {
  documentEditPath,
  documentListPath,
  isForeign,
  type DocumentRecord,
} from "./document-model";
import { documentTypeInfo } from "@data/document-types";
import { LineItems, NotesAndTerms, PartyAndDates, Totals } from "./document-view-sections";
import { FulfillmentCard } from "./fulfillments/fulfillment-card";
import { CardDialog, MomoDialog } from "./online/online-payment-dialogs";
import { useOnlinePaymentsEnabled, useOnlineTransactions } from "./online/online-payment-data";
import { TransactionsCard } from "./online/transactions-list";
import { DocumentPaymentsCard } from "./payments/document-payments-card";
import { RecordPaymentDialog } from "./payments/record-payment-dialog";
import { RejectDialog } from "./reject-dialog";
import { DocumentStatusBadge } from "./status-badge";

/** "/invoices/:id" and the other types' views: the document, its payments and its actions. */
export function DocumentViewPage() {
  const { id = "" } = useParams();
  const navigate = useNavigate();
  const document = useDocument(id);

  if (document.isLoading && !document.data) return <LoadingState text="Loading invoice..." />;
  if (!document.data) {
    return (
      <div className="flex flex-col items-center gap-4 py-10">
        <p className="text-lg font-medium">Document not found</p>
        <Button variant="outline" onClick={() => void navigate(-1)}>
          <ArrowLeftIcon />
          Go Back
        </Button>
      </div>
    );
  }
  return (
    <DocumentView key={document.data.id} document={document.data} refetch={document.refetch} />
  );
}

function DocumentView({ document: d, refetch }: { document: DocumentRecord; refetch: () => void }) {
  const navigate = useNavigate();
  const label = documentTypeInfo(d.documentType).label;
  const [paying, setPaying] = useState(false);
  const [rejecting, setRejecting] = useState(false);
  const [online, setOnline] = useState<"momo" | "card" | null>(null);
  const onlinePaymentsEnabled = useOnlinePaymentsEnabled();
  const withTransactions = onlinePaymentsEnabled && d.documentType === "SaleInvoice";
  const transactions = useOnlineTransactions(d.id, withTransactions).data ?? [];
  const serviceAction = useDocumentServiceAction();
  const voidDocument = useVoidDocument();
  const manageRecurring = useHasPermission("ManageRecurringInvoices");
  const actions = documentActions(d, { onlinePaymentsEnabled, manageRecurring });

  const runService = (action: DocumentAction, reason?: string) => {
    const call = SERVICE_ACTIONS[action.id];
    if (!call) return;
    serviceAction.mutate(
      { action: action.id, id: d.id, ...(reason ? { reason } : {}) },
      {
        onSuccess: (result) => {
          notify.success(call.success(label, result.invoiceNumber));
          if (call.opensResult) void navigate(resultPath(action.id, result.id));
          else refetch();
        },
        onError: (error) => notify.error(error.message),
      },
    );
  };

  const askVoid = async () => {
    const yes = await confirm({
      title: `Void ${d.invoiceNumber}? This cannot be undone.`,
      confirmText: "Void",
      destructive: true,
    });
    if (!yes) return;
    voidDocument.mutate(d.id, {
      onSuccess: () => {
        notify.success(voidedMessage(d.documentType));
        refetch();
      },
      onError: (error) => notify.error(error.message),
    });
  };

  const run = (action: DocumentAction) => {
    switch (action.id) {
      case "edit":
        return void navigate(documentEditPath(d.documentType, d.id));
      case "recordPayment":
        return setPaying(true);
      case "reject":
        return setRejecting(true);
      case "void":
        return void askVoid();
      case "momoPayment":
        return setOnline("momo");
      case "cardPayment":
        return setOnline("card");
      case "makeRecurring":
        return void navigate(makeRecurringPath(d.id));
      default:
        return runService(action);
    }
  };

  const busy = serviceAction.isPending || voidDocument.isLoading;
  return (
    <div className="flex flex-col gap-4">
      <div className="flex flex-wrap items-start justify-between gap-2">
        <div className="flex items-center gap-2">
          <Button
            variant="ghost"
            size="icon"
            aria-label="Back"
            onClick={() => void navigate(documentListPath(d.documentType))}
          >
            <ArrowLeftIcon />
          </Button>
          <h1 className="text-2xl font-semibold">{d.invoiceNumber}</h1>
          <span className="text-muted-foreground">{label}</span>
          <DocumentStatusBadge status={d.status} />
          {isForeign(d) && <Badge variant="outline">{d.currencyCode}</Badge>}
        </div>
        <div className="flex flex-wrap gap-2">
          {actions.map((action) => (
            <Button
              key={action.id}
              variant={
                action.id === "void" ? "destructive" : action.id === "edit" ? "default" : "outline"
              }
              disabled={busy}
              onClick={() => run(action)}
            >
              {action.label}
            </Button>
          ))}
          <DocumentShareActions document={d} />
        </div>
      </div>
      <PartyAndDates document={d} />
      <LineItems document={d} />
      <Totals document={d} />
      <DocumentPaymentsCard payments={d.payments} />
      <FulfillmentCard document={d} />
      {withTransactions && <TransactionsCard transactions={transactions} />}
      <NotesAndTerms document={d} />
      <RecordPaymentDialog
        document={{
          id: d.id,
          balancePesewas: d.balancePesewas,
          foreign:
            isForeign(d) && d.exchangeRate && d.currencyCode
              ? {
                  code: d.currencyCode,
                  rate: d.exchangeRate,
                  balanceMinorUnits: d.foreignBalanceMinorUnits,
                }
              : undefined,
        }}
        open={paying}
        onOpenChange={setPaying}
        onRecorded={refetch}
      />
      {withTransactions && (
        <>
          <MomoDialog
            invoiceId={d.id}
            balancePesewas={d.balancePesewas}
            partyPhone={d.partyPhone ?? ""}
            transactions={transactions}
            open={online === "momo"}
            onOpenChange={(open) => setOnline(open ? "momo" : null)}
          />
          <CardDialog
            invoiceId={d.id}
            balancePesewas={d.balancePesewas}
            partyEmail={d.partyEmail ?? ""}
            transactions={transactions}
            open={online === "card"}
            onOpenChange={(open) => setOnline(open ? "card" : null)}
          />
        </>
      )}
      <RejectDialog
        open={rejecting}
        onOpenChange={setRejecting}
        onReject={(reason) => {
          const reject = actions.find((a) => a.id === "reject");
          if (reject) runService(reject, reason);
        }}
      />
    </div>
  );
}
