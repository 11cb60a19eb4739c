import { formatGhs } from "@money/format";
import type { TaxRateSet } from "@money/levies";
import { Button } from "@ui/button";
import { billTotals } from "./checkout-math";
import { usePosStore } from "./pos-store-instance";

/** "just now", "{m} min ago", "{h} hr ago" or "{d}d ago", rounded down. */
export function heldAgo(heldAt: string, now: number = Date.now()): string {
  const seconds = Math.floor((now - Date.parse(heldAt)) / 1000);
  if (seconds < 60) return "just now";
  const minutes = Math.floor(seconds / 60);
  if (minutes < 60) return `${minutes} min ago`;
  const hours = Math.floor(minutes / 60);
  if (hours < 24) return `${hours} hr ago`;
  return `${Math.floor(hours / 24)}d ago`;
}

export function HeldBillsPanel({ rates, onClose }: { rates: TaxRateSet; onClose: () => void }) {
  const store = usePosStore();
  const held = store.bills
    .filter((b) => b.heldAt !== null)
    .sort((a, b) => (b.heldAt ?? "").localeCompare(a.heldAt ?? ""));
  return (
    <aside
      className="fixed right-0 top-0 z-40 flex h-full w-80 flex-col gap-2 border-l border-border bg-background p-3 shadow-lg"
      aria-label="Held Bills"
    >
      <div className="flex items-center justify-between">
        <h2 className="font-semibold">Held Bills ({held.length})</h2>
        <Button size="sm" variant="ghost" aria-label="Close" onClick={onClose}>
          ×
        </Button>
      </div>
      <p className="text-sm text-muted-foreground">Bills parked for later. Recall to continue.</p>
      {held.length === 0 && <p className="text-sm">No held bills</p>}
      {held.map((b) => (
        <div
          key={b.id}
          className="flex items-center gap-2 rounded border border-border p-2 text-sm"
        >
          <div className="flex-1">
            <div className="font-medium">{b.partyName || "Walk-in"}</div>
            <div>
              {b.cartItems.length} item(s) · {formatGhs(billTotals(b, rates).totalPesewas)}
            </div>
            <div className="text-muted-foreground">{heldAgo(b.heldAt ?? "")}</div>
          </div>
          <Button
            size="sm"
            onClick={() => {
              store.recallBill(b.id);
              onClose();
            }}
          >
            Recall
          </Button>
          <Button
            size="sm"
            variant="ghost"
            aria-label="Delete held bill"
            onClick={() => store.closeBill(b.id)}
          >
            ×
          </Button>
        </div>
      ))}
    </aside>
  );
}
