import { Navigate, useParams, useSearchParams } from "react-router";
import { useEntityRecord } from "@data/entity-hooks";
import { isDocumentType, type DocumentType } from "@data/document-types";
import { todayUtc } from "@ui/date";
import { ErrorState, LoadingState } from "@ui/states";
import { DocumentForm } from "@documents/editor/document-form";
import { editorConfig } from "@documents/editor/editor-config";
import { useEditedDocument, useEditorPricing, useTaxRateSet } from "@documents/editor/editor-data";
import { initialValues, valuesFromDocument } from "@documents/editor/form-values";

/** "/…/new": a new document of the route's type. */
export function NewDocumentPage({ type }: { type: DocumentType }) {
  const { pricing, isLoading } = useEditorPricing();
  const rates = useTaxRateSet();
  if (isLoading || !rates.data) return <LoadingState />;
  return (
    <DocumentForm
      config={editorConfig(type)}
      initial={initialValues(todayUtc())}
      pricing={pricing}
      rates={rates.data}
    />
  );
}

/** "/invoices/new": "?type=PurchaseBill" asks for the purchase-bill form. */
export function NewInvoicePage() {
  const [search] = useSearchParams();
  if (search.get("type") === "PurchaseBill") return <Navigate to="/purchases/new" replace />;
  return <NewDocumentPage type="SaleInvoice" />;
}

/** "/…/:id/edit": the document's own type decides the form; the route's type names it meanwhile. */
export function EditDocumentPage({ type }: { type: DocumentType }) {
  const { id = "" } = useParams();
  const document = useEditedDocument(id);
  const { pricing, isLoading } = useEditorPricing();
  const partyId = typeof document.data?.["partyId"] === "string" ? document.data["partyId"] : "";
  const party = useEntityRecord("parties", partyId);
  const rates = useTaxRateSet();
  const routeLabel = editorConfig(type).messageLabel.toLowerCase();

  if (document.isLoading || isLoading || !rates.data || (partyId !== "" && party.isLoading)) {
    return <LoadingState text={`Loading ${routeLabel}...`} />;
  }
  if (!document.data)
    return <ErrorState message={document.error?.message ?? "Document not found"} />;
  const stored = document.data;
  const ownType = isDocumentType(stored["documentType"]) ? stored["documentType"] : type;
  if (stored["status"] !== "Draft") {
    return <ErrorState message="Only draft documents can be edited" />;
  }
  const partyName = party.data?.["name"] ?? stored["partyName"] ?? "";
  const initial = valuesFromDocument({ ...stored, partyName }, todayUtc());
  return (
    <DocumentForm
      key={id}
      config={editorConfig(ownType)}
      initial={initial}
      pricing={pricing}
      rates={rates.data}
      editing={{ id, number: String(stored["invoiceNumber"] ?? "") }}
    />
  );
}
