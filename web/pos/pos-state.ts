import type { TaxCategory } from "@money/levies";

// The counter's open bills: several at once, some parked ("held") for later. Kept in the web
// view's local storage under "pos-storage" (pos-store.ts), so they survive a restart. Every
// operation here is pure: it takes the state and answers the next one.

export const POS_STORAGE_KEY = "pos-storage";
export const POS_STORAGE_VERSION = 3;

export interface PosCartItem {
  id: string;
  itemId: string;
  description: string;
  quantity: number;
  unitPricePesewas: number;
  discountPesewas: number;
  taxRate: TaxCategory;
}

export interface PosBill {
  id: string;
  label: string;
  cartItems: PosCartItem[];
  cartDiscount: number;
  notes: string;
  partyId: string | null;
  partyName: string | null;
  createdAt: string;
  heldAt: string | null;
}

export interface PosState {
  bills: PosBill[];
  activeBillId: string;
  selectedItemId: string | null;
  billCounter: number;
}

/** What the operations need from outside: fresh ids and the time now. */
export interface PosEnv {
  newId(): string;
  now(): string;
}

export const browserEnv: PosEnv = {
  newId: () => crypto.randomUUID(),
  now: () => new Date().toISOString(),
};

function newBill(env: PosEnv, label: string): PosBill {
  return {
    id: env.newId(),
    label,
    cartItems: [],
    cartDiscount: 0,
    notes: "",
    partyId: null,
    partyName: null,
    createdAt: env.now(),
    heldAt: null,
  };
}

export function initialPosState(env: PosEnv): PosState {
  const bill = newBill(env, "Bill 1");
  return { bills: [bill], activeBillId: bill.id, selectedItemId: null, billCounter: 1 };
}

export function activeBill(state: PosState): PosBill {
  return state.bills.find((b) => b.id === state.activeBillId) ?? (state.bills[0] as PosBill);
}

function withActive(state: PosState, change: (bill: PosBill) => PosBill): PosState {
  const active = activeBill(state);
  return { ...state, bills: state.bills.map((b) => (b.id === active.id ? change(b) : b)) };
}

export function createNewBill(state: PosState, env: PosEnv): PosState {
  const counter = state.billCounter + 1;
  const bill = newBill(env, `Bill ${counter}`);
  return {
    bills: [...state.bills, bill],
    activeBillId: bill.id,
    selectedItemId: null,
    billCounter: counter,
  };
}

export function closeBill(state: PosState, billId: string, env: PosEnv): PosState {
  const closing = state.bills.find((b) => b.id === billId);
  if (!closing) return state;
  if (state.bills.length === 1) {
    const fresh = newBill(env, closing.label);
    return { ...state, bills: [fresh], activeBillId: fresh.id, selectedItemId: null };
  }
  const bills = state.bills.filter((b) => b.id !== billId);
  if (state.activeBillId !== billId) return { ...state, bills };
  const last = bills[bills.length - 1] as PosBill;
  return { ...state, bills, activeBillId: last.id, selectedItemId: null };
}

export function setActiveBill(state: PosState, billId: string): PosState {
  if (!state.bills.some((b) => b.id === billId)) return state;
  return { ...state, activeBillId: billId, selectedItemId: null };
}

/** Parks the active bill and opens a new one; a bill without items is not held. */
export function holdBill(state: PosState, env: PosEnv): PosState {
  const active = activeBill(state);
  if (active.cartItems.length === 0) return state;
  const held = {
    ...state,
    bills: state.bills.map((b) => (b.id === active.id ? { ...b, heldAt: env.now() } : b)),
  };
  return createNewBill(held, env);
}

export function recallBill(state: PosState, billId: string): PosState {
  if (!state.bills.some((b) => b.id === billId)) return state;
  return {
    ...state,
    bills: state.bills.map((b) => (b.id === billId ? { ...b, heldAt: null } : b)),
    activeBillId: billId,
    selectedItemId: null,
  };
}

export type NewCartItem = Omit<PosCartItem, "id">;

export function addItem(state: PosState, item: NewCartItem, env: PosEnv): PosState {
  return withActive(state, (bill) => {
    const same = bill.cartItems.find((l) => l.itemId === item.itemId);
    if (same) {
      return {
        ...bill,
        cartItems: bill.cartItems.map((l) =>
          l.id === same.id ? { ...l, quantity: l.quantity + item.quantity } : l,
        ),
      };
    }
    return { ...bill, cartItems: [...bill.cartItems, { ...item, id: env.newId() }] };
  });
}

export function updateItemQuantity(state: PosState, lineId: string, quantity: number): PosState {
  if (quantity <= 0) return removeItem(state, lineId);
  return withActive(state, (bill) => ({
    ...bill,
    cartItems: bill.cartItems.map((l) => (l.id === lineId ? { ...l, quantity } : l)),
  }));
}

export function removeItem(state: PosState, lineId: string): PosState {
  const next = withActive(state, (bill) => ({
    ...bill,
    cartItems: bill.cartItems.filter((l) => l.id !== lineId),
  }));
  return state.selectedItemId === lineId ? { ...next, selectedItemId: null } : next;
}

export function clearCart(state: PosState): PosState {
  return withActive(state, (bill) => ({
    ...bill,
    cartItems: [],
    cartDiscount: 0,
    notes: "",
    partyId: null,
    partyName: null,
  }));
}

export function setCartDiscount(state: PosState, pesewas: number): PosState {
  return withActive(state, (bill) => ({ ...bill, cartDiscount: pesewas }));
}

export function setNotes(state: PosState, notes: string): PosState {
  return withActive(state, (bill) => ({ ...bill, notes }));
}

export function setPartyId(state: PosState, partyId: string | null): PosState {
  return withActive(state, (bill) => ({ ...bill, partyId }));
}

/** The bill takes the customer's name as its label; an empty name leaves the label. */
export function setPartyName(state: PosState, partyName: string | null): PosState {
  return withActive(state, (bill) => ({
    ...bill,
    partyName,
    label: partyName ? partyName : bill.label,
  }));
}

export function setSelectedItemId(state: PosState, lineId: string | null): PosState {
  return { ...state, selectedItemId: lineId };
}

// Loading a stored state of an older version.

interface HeldTransactionV1 {
  items?: PosCartItem[];
  discountPesewas?: number;
  notes?: string;
  partyName?: string | null;
  heldAt?: string;
}

interface StateV1 {
  cartItems?: PosCartItem[];
  cartDiscount?: number;
  notes?: string;
  partyId?: string | null;
  heldTransactions?: HeldTransactionV1[];
}

/** The stored state of `version` as a version-3 state. */
export function migratePosState(stored: unknown, version: number, env: PosEnv): PosState {
  if (version >= 3) return stored as PosState;
  if (version === 2) {
    const s = stored as PosState;
    return { ...s, bills: s.bills.map((b) => ({ ...b, heldAt: null })) };
  }
  const old = (stored ?? {}) as StateV1;
  const bills: PosBill[] = [];
  for (const held of old.heldTransactions ?? []) {
    const i = bills.length + 1;
    bills.push({
      ...newBill(env, held.partyName || `Bill ${i}`),
      cartItems: held.items ?? [],
      cartDiscount: held.discountPesewas ?? 0,
      notes: held.notes ?? "",
      partyName: held.partyName ?? null,
      createdAt: held.heldAt ?? env.now(),
    });
  }
  if ((old.cartItems ?? []).length > 0) {
    bills.push({
      ...newBill(env, `Bill ${bills.length + 1}`),
      cartItems: old.cartItems ?? [],
      cartDiscount: old.cartDiscount ?? 0,
      notes: old.notes ?? "",
      partyId: old.partyId ?? null,
    });
  }
  if (bills.length === 0) return initialPosState(env);
  const last = bills[bills.length - 1] as PosBill;
  return { bills, activeBillId: last.id, selectedItemId: null, billCounter: bills.length };
}
