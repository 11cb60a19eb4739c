import { create } from "zustand";
import { createJSONStorage, persist, type StateStorage } from "zustand/middleware";
import * as ops from "./pos-state";
import {
  POS_STORAGE_KEY,
  POS_STORAGE_VERSION,
  browserEnv,
  initialPosState,
  migratePosState,
  type NewCartItem,
  type PosEnv,
  type PosState,
} from "./pos-state";

// The counter's bills as a store: each operation of pos-state.ts, saved after every change as
// {"state": {...}, "version": 3} under "pos-storage". Per web-view profile, not per company.

export interface PosActions {
  createNewBill(): void;
  closeBill(billId: string): void;
  setActiveBill(billId: string): void;
  holdBill(): void;
  recallBill(billId: string): void;
  addItem(item: NewCartItem): void;
  updateItemQuantity(lineId: string, quantity: number): void;
  removeItem(lineId: string): void;
  clearCart(): void;
  setCartDiscount(pesewas: number): void;
  setNotes(notes: string): void;
  setPartyId(partyId: string | null): void;
  setPartyName(name: string | null): void;
  setSelectedItemId(lineId: string | null): void;
}

export type PosStore = PosState & PosActions;

function pick(s: PosStore): PosState {
  return {
    bills: s.bills,
    activeBillId: s.activeBillId,
    selectedItemId: s.selectedItemId,
    billCounter: s.billCounter,
  };
}

export function createPosStore(storage: StateStorage = localStorage, env: PosEnv = browserEnv) {
  return create<PosStore>()(
    persist<PosStore, [], [], PosState>(
      (set) => {
        const apply = (change: (s: PosState) => PosState) => set((s) => change(pick(s)));
        return {
          ...initialPosState(env),
          createNewBill: () => apply((s) => ops.createNewBill(s, env)),
          closeBill: (id) => apply((s) => ops.closeBill(s, id, env)),
          setActiveBill: (id) => apply((s) => ops.setActiveBill(s, id)),
          holdBill: () => apply((s) => ops.holdBill(s, env)),
          recallBill: (id) => apply((s) => ops.recallBill(s, id)),
          addItem: (item) => apply((s) => ops.addItem(s, item, env)),
          updateItemQuantity: (id, q) => apply((s) => ops.updateItemQuantity(s, id, q)),
          removeItem: (id) => apply((s) => ops.removeItem(s, id)),
          clearCart: () => apply((s) => ops.clearCart(s)),
          setCartDiscount: (p) => apply((s) => ops.setCartDiscount(s, p)),
          setNotes: (n) => apply((s) => ops.setNotes(s, n)),
          setPartyId: (id) => apply((s) => ops.setPartyId(s, id)),
          setPartyName: (name) => apply((s) => ops.setPartyName(s, name)),
          setSelectedItemId: (id) => apply((s) => ops.setSelectedItemId(s, id)),
        };
      },
      {
        name: POS_STORAGE_KEY,
        version: POS_STORAGE_VERSION,
        storage: createJSONStorage(() => storage),
        partialize: pick,
        migrate: (stored, version) => migratePosState(stored, version, env),
      },
    ),
  );
}
