/**
 * A party's account with the company, worked out on the device from the documents and payments
 * it holds, by the service's rules (docs/party-ledger.md, server/src/domain/party_ledger.*): both
 * are tested against testdata/party-ledger-cases.json, so a party shows the same figures on
 * either path.
 *
 * Every row is a debit (the party owes the company more) or a credit (it owes less), on the sales
 * side or the purchase side; a payment against a document takes its document's side. The opening
 * balance is a sales-side debit for customers ("Customer", "Both") and a purchase-side credit for
 * vendors. Void and cancelled documents and the types that move no money are left out; the caller
 * leaves out deleted rows.
 */

export interface LedgerRow {
  kind: "document" | "payment";
  partyId: string;
  amountPesewas: number;
  /** Documents. */
  documentType?: string | undefined;
  status?: string | undefined;
  /** Payments: "In" or "Out", and the type of the document paid, if any. */
  direction?: string | undefined;
  linkedDocumentType?: string | null | undefined;
}

export interface LedgerParty {
  id: string;
  type: string;
  openingBalancePesewas: number;
}

export interface PartyFigures {
  /** Sales side: debits less credits. */
  receivablePesewas: number;
  /** Purchase side: credits less debits. */
  payablePesewas: number;
  /** Receivable less payable: above zero the party owes the company. */
  balancePesewas: number;
}

type Side = "sales" | "purchase";

interface Posting {
  side: Side;
  debit: number;
  credit: number;
}

const DOCUMENT_POSTINGS: Readonly<Record<string, { side: Side; debit: boolean }>> = {
  SaleInvoice: { side: "sales", debit: true },
  CreditNote: { side: "sales", debit: false },
  PurchaseBill: { side: "purchase", debit: false },
  DebitNote: { side: "purchase", debit: true },
};

const isPurchaseDocument = (type: string) => type === "PurchaseBill" || type === "DebitNote";

/** What a row posts to the party's account, or null when it moves no money. */
function postingOf(row: LedgerRow): Posting | null {
  const amount = row.amountPesewas;
  if (row.kind === "payment") {
    const incoming = row.direction === "In";
    const linked = row.linkedDocumentType;
    const side: Side =
      linked !== null && linked !== undefined
        ? isPurchaseDocument(linked)
          ? "purchase"
          : "sales"
        : incoming
          ? "sales"
          : "purchase";
    return incoming ? { side, debit: 0, credit: amount } : { side, debit: amount, credit: 0 };
  }
  if (row.status === "Void" || row.status === "Cancelled") return null;
  const rule = DOCUMENT_POSTINGS[row.documentType ?? ""];
  if (!rule) return null;
  return rule.debit
    ? { side: rule.side, debit: amount, credit: 0 }
    : { side: rule.side, debit: 0, credit: amount };
}

export const PARTY_AMOUNTS_TOO_LARGE = "The party's amounts are too large to add up";

function checked(total: number): number {
  if (!Number.isSafeInteger(total)) throw new Error(PARTY_AMOUNTS_TOO_LARGE);
  return total;
}

/** The party's figures over its rows (rows of other parties are ignored). */
export function partyFigures(party: LedgerParty, rows: readonly LedgerRow[]): PartyFigures {
  const vendor = party.type === "Vendor";
  let sales = vendor ? 0 : party.openingBalancePesewas;
  let purchase = vendor ? party.openingBalancePesewas : 0;
  for (const row of rows) {
    if (row.partyId !== party.id) continue;
    const posting = postingOf(row);
    if (!posting) continue;
    if (posting.side === "sales") sales = checked(sales + posting.debit - posting.credit);
    else purchase = checked(purchase + posting.credit - posting.debit);
  }
  return {
    receivablePesewas: sales,
    payablePesewas: purchase,
    balancePesewas: checked(sales - purchase),
  };
}
