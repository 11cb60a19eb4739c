import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import { Link, useNavigate } from "react-router";
import { useQueryClient } from "@tanstack/react-query";
import { useCompanySettings } from "@account/company-settings";
import { formatGhs, formatMinorUnits } from "@money/format";
import { toMinorUnits } from "@money/parse";
import { useItems } from "@records/items/item-data";
import { PartyPicker } from "@records/parties/party-picker";
import { Button } from "@ui/button";
import { Dialog, DialogContent, DialogFooter, DialogHeader, DialogTitle } from "@ui/dialog";
import { Input } from "@ui/input";
import { Select } from "@ui/select";
import { Textarea } from "@ui/textarea";
import { notify } from "@ui/toaster";
import { openCashDrawer } from "./cash-drawer";
import {
  PAYMENT_METHODS,
  balanceFor,
  billTotals,
  cartLineTotal,
  checkoutPayments,
  checkoutRequest,
  isSingleEmpty,
  methodLabel,
  tender,
  type PaymentMethod,
  type PaymentRow,
} from "./checkout-math";
import { DaySummaryDialog } from "./day-summary-dialog";
import { HeldBillsPanel } from "./held-bills-panel";
import { checkout, scanCode, usePosTaxRates, type Receipt } from "./pos-service";
import { activeBill } from "./pos-state";
import { usePosStore } from "./pos-store-instance";
import { printReceipt } from "./receipt-page";

// The counter (/pos): full window, bills as tabs, the cart on the left and the checkout panel on
// the right. It works through the service only.

const freshRow = (): PaymentRow => ({
  id: crypto.randomUUID(),
  method: "Cash",
  amount: "",
  reference: "",
});

const DRAWER_FAILED = "Connect a receipt printer to open the cash drawer";

async function kickDrawer() {
  if (!(await openCashDrawer())) notify.info(DRAWER_FAILED);
}

export function PosPage() {
  const navigate = useNavigate();
  const store = usePosStore();
  const bill = activeBill(store);
  const rates = usePosTaxRates();
  const totals = useMemo(() => billTotals(bill, rates), [bill, rates]);
  const [showHeld, setShowHeld] = useState(false);
  const [showSummary, setShowSummary] = useState(false);
  const [receipt, setReceipt] = useState<Receipt | null>(null);
  const [showNotes, setShowNotes] = useState(false);
  // Payment rows and the checkout's failure belong to the bill on screen: another bill starts
  // with one fresh row.
  const [payment, setPayment] = useState<{ billId: string; rows: PaymentRow[]; error: string }>(
    () => ({ billId: store.activeBillId, rows: [freshRow()], error: "" }),
  );
  const current = useMemo(
    () =>
      payment.billId === store.activeBillId
        ? payment
        : { billId: store.activeBillId, rows: [freshRow()], error: "" },
    [payment, store.activeBillId],
  );
  const rows = current.rows;
  const checkoutError = current.error;
  const setRows = (change: PaymentRow[] | ((rows: PaymentRow[]) => PaymentRow[])) =>
    setPayment({
      ...current,
      rows: typeof change === "function" ? change(current.rows) : change,
    });
  const setCheckoutError = (error: string) => setPayment((p) => ({ ...p, error }));
  const [busy, setBusy] = useState(false);
  const searchRef = useRef<HTMLInputElement>(null);
  const discountRef = useRef<HTMLInputElement>(null);
  const notesRef = useRef<HTMLTextAreaElement>(null);
  const checkoutRef = useRef<() => void>(() => undefined);
  const lastAttempt = useRef<{ key: string; id: string } | null>(null);
  const queryClient = useQueryClient();
  const company = useCompanySettings();

  const held = store.bills.filter((b) => b.heldAt !== null);
  const t = tender(rows, totals.totalPesewas);
  const canCheckout = bill.cartItems.length > 0 && !busy && t.canCheckout;

  const runCheckout = useCallback(async () => {
    if (!canCheckout) return;
    const payments = checkoutPayments(rows, totals.totalPesewas);
    if (payments.length === 0) return;
    setBusy(true);
    setPayment({ ...current, error: "" });
    try {
      // Pressed again for the same sale (its answer was lost), the request keeps its id, so the
      // service answers the sale it made instead of making another.
      const request = checkoutRequest(bill, payments, "");
      const key = JSON.stringify(request);
      if (lastAttempt.current?.key !== key) {
        lastAttempt.current = { key, id: crypto.randomUUID() };
      }
      const answer = await checkout({ ...request, clientRequestId: lastAttempt.current.id });
      lastAttempt.current = null;
      setPayment({ billId: bill.id, rows: [freshRow()], error: "" });
      setReceipt(answer);
      void queryClient.invalidateQueries({ queryKey: ["pos-day-summary"] });
      void queryClient.invalidateQueries({ queryKey: ["invoices"] });
    } catch (error) {
      setCheckoutError(error instanceof Error ? error.message : "Checkout failed");
    } finally {
      setBusy(false);
    }
  }, [bill, canCheckout, current, queryClient, rows, totals.totalPesewas]);
  useEffect(() => {
    checkoutRef.current = () => void runCheckout();
  }, [runCheckout]);

  // The counter's keys, caught before anything else on the page.
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      const ctrl = event.ctrlKey || event.metaKey;
      const target = event.target as HTMLElement | null;
      const editing =
        !!target &&
        (["INPUT", "TEXTAREA", "SELECT"].includes(target.tagName) || target.isContentEditable);
      const state = usePosStore.getState();
      const handled = (() => {
        if (event.key === "Delete") {
          if (!editing && state.selectedItemId) state.removeItem(state.selectedItemId);
          return !editing;
        }
        if (event.key === "F5") {
          if (activeBill(state).cartItems.length > 0) {
            state.holdBill();
            notify.success("Bill held");
          }
          return true;
        }
        if (event.key === "F8") return (void kickDrawer(), true);
        if (event.key === "F9") {
          discountRef.current?.focus();
          discountRef.current?.select();
          return true;
        }
        if (event.key === "F12") {
          setShowNotes(true);
          setTimeout(() => notesRef.current?.focus(), 50);
          return true;
        }
        if (!ctrl) return false;
        const key = event.key.toLowerCase();
        if (key === "p") return (checkoutRef.current(), true);
        if (key === "t") return (state.createNewBill(), true);
        if (key === "h") return (setShowHeld((v) => !v), true);
        if (key === "d") return (setShowSummary(true), true);
        return false;
      })();
      if (handled) {
        event.preventDefault();
        event.stopPropagation();
      }
    };
    window.addEventListener("keydown", onKey, true);
    return () => window.removeEventListener("keydown", onKey, true);
  }, []);

  const finishSale = () => {
    setReceipt(null);
    store.clearCart();
    searchRef.current?.focus();
  };

  const setRow = (id: string, change: Partial<PaymentRow>) =>
    setRows((list) => list.map((r) => (r.id === id ? { ...r, ...change } : r)));
  const removeRow = (id: string) =>
    setRows((list) => {
      const left = list.filter((r) => r.id !== id);
      return left.length > 0 ? left : [freshRow()];
    });
  const itemCount = bill.cartItems.length;
  const quantity = bill.cartItems.reduce((sum, l) => sum + l.quantity, 0);

  return (
    <div className="flex h-screen flex-col bg-background text-foreground">
      <header className="flex items-center gap-2 border-b border-border p-2">
        <Button variant="ghost" size="sm" onClick={() => void navigate("/")} aria-label="Back">
          ←
        </Button>
        <nav className="flex flex-1 gap-1 overflow-x-auto" aria-label="Bills">
          {store.bills.map((b) => (
            <div
              key={b.id}
              className={`flex items-center gap-1 rounded border px-2 py-1 text-sm ${
                b.id === store.activeBillId ? "border-primary bg-primary/10" : "border-border"
              }`}
            >
              <button type="button" onClick={() => store.setActiveBill(b.id)}>
                {b.heldAt && <span aria-label="held">⏸ </span>}
                {b.label} ({b.cartItems.length})
              </button>
              {store.bills.length > 1 && (
                <button
                  type="button"
                  aria-label={`Close ${b.label}`}
                  onClick={() => store.closeBill(b.id)}
                >
                  ×
                </button>
              )}
            </div>
          ))}
          <Button
            size="sm"
            variant="outline"
            title="New bill (Ctrl+T)"
            onClick={store.createNewBill}
          >
            +
          </Button>
        </nav>
        <Button
          size="sm"
          variant="outline"
          title="Hold bill (F5)"
          disabled={itemCount === 0}
          onClick={() => {
            store.holdBill();
            notify.success("Bill held");
          }}
        >
          Hold
        </Button>
        <Button
          size="sm"
          variant="outline"
          title="Held bills (Ctrl+H)"
          onClick={() => setShowHeld((v) => !v)}
        >
          Held {held.length}
        </Button>
        <Button
          size="sm"
          variant="outline"
          title="Day summary (Ctrl+D)"
          onClick={() => setShowSummary(true)}
        >
          Summary
        </Button>
        <Button
          size="sm"
          variant="outline"
          title="Open cash drawer (F8)"
          aria-label="Open cash drawer"
          onClick={() => void kickDrawer()}
        >
          Drawer
        </Button>
      </header>

      <main className="flex min-h-0 flex-1">
        <section className="flex min-w-0 flex-1 flex-col gap-2 p-3">
          <ItemSearch inputRef={searchRef} onAdd={store.addItem} />
          <Cart />
        </section>

        <aside className="flex w-96 flex-col gap-3 overflow-y-auto border-l border-border p-3">
          <PartyPicker
            id="pos-customer"
            value={bill.partyId ?? ""}
            initialName={bill.partyName ?? ""}
            partyType="Customer"
            placeholder="Search customer..."
            onChange={(id, name) => {
              store.setPartyId(id || null);
              store.setPartyName(name || null);
            }}
          />
          <div>
            <div className="text-4xl font-bold" data-testid="pos-total">
              {formatGhs(totals.totalPesewas)}
            </div>
            <div className="text-sm text-muted-foreground">
              {itemCount} item(s), {quantity} qty
            </div>
            {totals.vatPesewas > 0 && (
              <details className="text-sm">
                <summary>Full Tax Breakup</summary>
                <TaxRow label="Subtotal" amount={totals.subtotalPesewas} />
                <TaxRow label="VAT (15%)" amount={totals.vatPesewas} />
                <TaxRow label="NHIL (2.5%)" amount={totals.nhilPesewas} />
                <TaxRow label="GETFund (2.5%)" amount={totals.getfundPesewas} />
                <TaxRow label="COVID Levy (1%)" amount={totals.covidLevyPesewas} />
              </details>
            )}
          </div>
          <label className="text-sm">
            Bill Discount (GHS)
            <Input
              ref={discountRef}
              inputMode="decimal"
              defaultValue={bill.cartDiscount > 0 ? formatMinorUnits(bill.cartDiscount) : ""}
              key={`${bill.id}-discount`}
              onChange={(e) => store.setCartDiscount(toMinorUnits(e.target.value))}
            />
          </label>
          <div>
            <Button variant="ghost" size="sm" onClick={() => setShowNotes((v) => !v)}>
              Notes{bill.notes ? " *" : ""}
            </Button>
            {showNotes && (
              <Textarea
                ref={notesRef}
                placeholder="Add a note..."
                value={bill.notes}
                onChange={(e) => store.setNotes(e.target.value)}
              />
            )}
          </div>
          <div className="flex flex-col gap-2">
            <div className="text-sm font-medium">Payment</div>
            {rows.map((row) => (
              <div key={row.id} className="flex flex-col gap-1">
                <div className="flex gap-1">
                  <Select<PaymentMethod>
                    aria-label="Payment method"
                    className="w-36"
                    value={row.method}
                    options={PAYMENT_METHODS}
                    onValueChange={(method) => setRow(row.id, { method })}
                  />
                  <Input
                    aria-label="Amount"
                    inputMode="decimal"
                    value={row.amount}
                    placeholder={
                      rows.length === 1 ? formatMinorUnits(totals.totalPesewas) : undefined
                    }
                    onChange={(e) => setRow(row.id, { amount: e.target.value })}
                  />
                  {rows.length > 1 && (
                    <>
                      <Button
                        size="sm"
                        variant="outline"
                        onClick={() =>
                          setRow(row.id, { amount: balanceFor(rows, row.id, totals.totalPesewas) })
                        }
                      >
                        Bal
                      </Button>
                      <Button
                        size="sm"
                        variant="ghost"
                        aria-label="Remove payment"
                        onClick={() => removeRow(row.id)}
                      >
                        ×
                      </Button>
                    </>
                  )}
                </div>
                {row.method !== "Cash" && (
                  <Input
                    placeholder="Reference..."
                    value={row.reference}
                    onChange={(e) => setRow(row.id, { reference: e.target.value })}
                  />
                )}
              </div>
            ))}
            {(isSingleEmpty(rows) || t.remainingPesewas > 0) && (
              <Button variant="ghost" size="sm" onClick={() => setRows((l) => [...l, freshRow()])}>
                Add Payment Method
              </Button>
            )}
            {t.remainingPesewas > 0 && (
              <TaxRow label="Remaining" amount={t.remainingPesewas} always />
            )}
            {t.changePesewas > 0 && <TaxRow label="Change" amount={t.changePesewas} always />}
          </div>
          <Button disabled={!canCheckout} onClick={() => void runCheckout()}>
            {busy ? "Processing..." : "Save & Print"} <kbd className="ml-2 text-xs">Ctrl+P</kbd>
          </Button>
          {checkoutError && (
            <p className="text-sm text-destructive" role="alert">
              {checkoutError}
              {checkoutError.toLowerCase().includes("default account") && (
                <>
                  {" "}
                  <Link to="/accounts" className="underline">
                    Go to Accounts
                  </Link>
                  {" to set a default account."}
                </>
              )}
            </p>
          )}
        </aside>
      </main>

      <footer className="flex flex-wrap gap-3 border-t border-border p-2 text-xs text-muted-foreground">
        {[
          ["Del", "Remove"],
          ["F5", "Hold"],
          ["F8", "Drawer"],
          ["F9", "Discount"],
          ["F12", "Notes"],
          ["Ctrl+H", "Held Bills"],
          ["Ctrl+P", "Save & Print"],
          ["Ctrl+T", "New Bill"],
          ["Ctrl+D", "Summary"],
        ].map(([key, label]) => (
          <span key={key}>
            <kbd className="rounded border px-1">{key}</kbd> {label}
          </span>
        ))}
      </footer>

      {showHeld && <HeldBillsPanel rates={rates} onClose={() => setShowHeld(false)} />}
      <DaySummaryDialog open={showSummary} onOpenChange={setShowSummary} />
      <Dialog open={receipt !== null} onOpenChange={(open) => !open && finishSale()}>
        <DialogContent>
          <DialogHeader>
            <DialogTitle>Sale Complete</DialogTitle>
          </DialogHeader>
          {receipt && <ReceiptSummary receipt={receipt} />}
          <DialogFooter>
            <Button
              variant="outline"
              onClick={() => receipt && printReceipt(receipt, company.data ?? {})}
            >
              Print
            </Button>
            <Button variant="outline" onClick={() => void kickDrawer()}>
              Open cash drawer
            </Button>
            <Button onClick={finishSale}>New Sale</Button>
          </DialogFooter>
        </DialogContent>
      </Dialog>
    </div>
  );
}

function TaxRow({ label, amount, always }: { label: string; amount: number; always?: boolean }) {
  if (amount <= 0 && !always) return null;
  return (
    <div className="flex justify-between">
      <span>{label}</span>
      <span>{formatGhs(amount)}</span>
    </div>
  );
}

function ReceiptSummary({ receipt }: { receipt: Receipt }) {
  return (
    <div className="flex flex-col gap-1 text-sm">
      <div className="flex justify-between">
        <span>Invoice Number</span>
        <span data-testid="receipt-number">{receipt.invoiceNumber}</span>
      </div>
      {receipt.lineItems.map((l, i) => (
        <TaxRow key={i} label={`${l.description} x${l.quantity}`} amount={l.totalPesewas} always />
      ))}
      <TaxRow label="Subtotal" amount={receipt.subtotalPesewas} always />
      {receipt.discountPesewas > 0 && (
        <div className="flex justify-between">
          <span>Discount</span>
          <span>-{formatGhs(receipt.discountPesewas)}</span>
        </div>
      )}
      <TaxRow label="VAT" amount={receipt.vatPesewas} />
      <TaxRow label="NHIL" amount={receipt.nhilPesewas} />
      <TaxRow label="GETFund" amount={receipt.getfundPesewas} />
      <TaxRow label="COVID Levy" amount={receipt.covidLevyPesewas} />
      <TaxRow label="Total" amount={receipt.totalPesewas} always />
      {receipt.payments.length > 0 ? (
        receipt.payments.map((p, i) => (
          <TaxRow key={i} label={methodLabel(p.method)} amount={p.amountPesewas} always />
        ))
      ) : (
        <TaxRow label="Paid" amount={receipt.paidPesewas} always />
      )}
      <TaxRow label="Change" amount={receipt.changePesewas} />
    </div>
  );
}

function ItemSearch({
  inputRef,
  onAdd,
}: {
  inputRef: React.RefObject<HTMLInputElement | null>;
  onAdd: ReturnType<typeof usePosStore.getState>["addItem"];
}) {
  const [text, setText] = useState("");
  const [search, setSearch] = useState("");
  const [open, setOpen] = useState(false);
  const [error, setError] = useState("");
  useEffect(() => inputRef.current?.focus(), [inputRef]);
  useEffect(() => {
    const timer = setTimeout(() => setSearch(text.trim()), 300);
    return () => clearTimeout(timer);
  }, [text]);
  const results = useItems({ search, pageSize: 20, page: 1 }, search.length > 0);
  const matches = results.data?.rows ?? [];

  const add = (item: {
    itemId: string;
    description: string;
    salePricePesewas: number;
    taxRate: "Standard" | "ZeroRated" | "Exempt";
  }) => {
    onAdd({
      itemId: item.itemId,
      description: item.description,
      quantity: 1,
      unitPricePesewas: item.salePricePesewas,
      discountPesewas: 0,
      taxRate: item.taxRate,
    });
    setText("");
    setSearch("");
    setOpen(false);
    setError("");
    inputRef.current?.focus();
  };
  const category = (t: string | null | undefined) =>
    t === "ZeroRated" || t === "Exempt" ? t : "Standard";

  const onEnter = async () => {
    const code = text.trim();
    if (!code) return;
    try {
      add(await scanCode(code));
    } catch (e) {
      const only = matches.length === 1 ? matches[0] : undefined;
      if (only) {
        add({
          itemId: only.id,
          description: only.name,
          salePricePesewas: only.salePricePesewas,
          taxRate: category(only.taxRate),
        });
      } else {
        setError(e instanceof Error ? e.message : "Item not found");
      }
    }
  };

  return (
    <div className="relative">
      <Input
        ref={inputRef}
        aria-label="Search items"
        placeholder="Scan barcode or search by item name..."
        value={text}
        onChange={(e) => {
          setText(e.target.value);
          setOpen(true);
          setError("");
        }}
        onKeyDown={(e) => {
          if (e.key === "Enter") void onEnter();
          if (e.key === "Escape") setOpen(false);
        }}
      />
      {error && <p className="text-sm text-destructive">{error}</p>}
      {open && search && matches.length > 0 && (
        <ul className="absolute z-10 mt-1 w-full rounded border border-border bg-background shadow">
          {matches.map((item) => (
            <li key={item.id}>
              <button
                type="button"
                className="flex w-full justify-between px-3 py-2 text-left hover:bg-muted"
                onClick={() =>
                  add({
                    itemId: item.id,
                    description: item.name,
                    salePricePesewas: item.salePricePesewas,
                    taxRate: category(item.taxRate),
                  })
                }
              >
                <span>
                  {item.name}
                  {category(item.taxRate) !== "Standard" && ` (${category(item.taxRate)})`}
                </span>
                <span>{formatGhs(item.salePricePesewas)}</span>
              </button>
            </li>
          ))}
        </ul>
      )}
    </div>
  );
}

function Cart() {
  const store = usePosStore();
  const bill = activeBill(store);
  if (bill.cartItems.length === 0) {
    return (
      <p className="p-6 text-center text-muted-foreground">
        Cart is empty. Scan a barcode or search for items.
      </p>
    );
  }
  return (
    <table className="w-full text-sm">
      <thead>
        <tr className="text-left">
          <th>#</th>
          <th>Item</th>
          <th>Qty</th>
          <th>Price</th>
          <th>Disc.</th>
          <th>Total</th>
          <th />
        </tr>
      </thead>
      <tbody>
        {bill.cartItems.map((line, i) => (
          <tr
            key={line.id}
            className={store.selectedItemId === line.id ? "bg-primary/10" : ""}
            onClick={() =>
              store.setSelectedItemId(store.selectedItemId === line.id ? null : line.id)
            }
          >
            <td>{i + 1}</td>
            <td>{line.description}</td>
            <td onClick={(e) => e.stopPropagation()}>
              <div className="flex items-center gap-1">
                <Button
                  size="sm"
                  variant="outline"
                  aria-label="Less"
                  onClick={() => store.updateItemQuantity(line.id, line.quantity - 1)}
                >
                  −
                </Button>
                <Input
                  aria-label="Quantity"
                  className="w-16"
                  type="number"
                  min={1}
                  step={1}
                  value={line.quantity}
                  onChange={(e) => {
                    const q = Math.max(1, Math.floor(Number(e.target.value) || 1));
                    store.updateItemQuantity(line.id, q);
                  }}
                />
                <Button
                  size="sm"
                  variant="outline"
                  aria-label="More"
                  onClick={() => store.updateItemQuantity(line.id, line.quantity + 1)}
                >
                  +
                </Button>
              </div>
            </td>
            <td>{formatGhs(line.unitPricePesewas)}</td>
            <td>{line.discountPesewas > 0 ? formatGhs(line.discountPesewas) : "-"}</td>
            <td>{formatGhs(cartLineTotal(line))}</td>
            <td>
              <Button
                size="sm"
                variant="ghost"
                aria-label="Remove"
                onClick={(e) => {
                  e.stopPropagation();
                  store.removeItem(line.id);
                }}
              >
                ×
              </Button>
            </td>
          </tr>
        ))}
      </tbody>
    </table>
  );
}
