import { describe, expect, it } from "vitest";
import type { StateStorage } from "zustand/middleware";
import {
  activeBill,
  addItem,
  closeBill,
  createNewBill,
  holdBill,
  initialPosState,
  migratePosState,
  recallBill,
  removeItem,
  setPartyName,
  setSelectedItemId,
  updateItemQuantity,
  type NewCartItem,
  type PosEnv,
  type PosState,
} from "./pos-state";
import { createPosStore } from "./pos-store";

function testEnv(): PosEnv {
  let n = 0;
  return { newId: () => `id-${++n}`, now: () => "2026-12-18T09:00:00.000Z" };
}

const milo: NewCartItem = {
  itemId: "milo",
  description: "Milo 400g",
  quantity: 1,
  unitPricePesewas: 3500,
  discountPesewas: 0,
  taxRate: "Standard",
};
const sugar: NewCartItem = { ...milo, itemId: "sugar", description: "Sugar 1kg" };

const labels = (s: PosState) => s.bills.map((b) => b.label);

function at<T>(list: readonly T[], i: number): T {
  const value = list[i];
  if (value === undefined) throw new Error(`nothing at ${i}`);
  return value;
}

describe("bill operations", () => {
  it("scanning the same item twice gives one line of quantity 2; other items add lines", () => {
    const env = testEnv();
    let s = initialPosState(env);
    s = addItem(s, milo, env);
    s = addItem(s, milo, env);
    s = addItem(s, { ...sugar, quantity: 3 }, env);
    expect(activeBill(s).cartItems.map((l) => [l.itemId, l.quantity])).toEqual([
      ["milo", 2],
      ["sugar", 3],
    ]);
  });

  it.each([
    { quantity: 0, left: ["sugar"] },
    { quantity: -1, left: ["sugar"] },
    { quantity: 5, left: ["milo", "sugar"] },
  ])("setting a line's quantity to $quantity leaves $left", ({ quantity, left }) => {
    const env = testEnv();
    let s = addItem(addItem(initialPosState(env), milo, env), sugar, env);
    const line = at(activeBill(s).cartItems, 0).id;
    s = setSelectedItemId(s, line);
    s = updateItemQuantity(s, line, quantity);
    expect(activeBill(s).cartItems.map((l) => l.itemId)).toEqual(left);
    // Removing the highlighted line clears the highlight; changing it keeps it.
    expect(s.selectedItemId).toBe(quantity > 0 ? line : null);
  });

  it("removing another line keeps the highlight", () => {
    const env = testEnv();
    let s = addItem(addItem(initialPosState(env), milo, env), sugar, env);
    const [first, second] = activeBill(s).cartItems.map((l) => l.id) as [string, string];
    s = removeItem(setSelectedItemId(s, first), second);
    expect(s.selectedItemId).toBe(first);
  });

  it("closing the only bill gives an empty bill of the same label", () => {
    const env = testEnv();
    let s = setPartyName(addItem(initialPosState(env), milo, env), "Ama Mensah");
    const old = s.activeBillId;
    s = closeBill(s, old, env);
    expect(labels(s)).toEqual(["Ama Mensah"]);
    expect(s.activeBillId).not.toBe(old);
    expect(activeBill(s).cartItems).toEqual([]);
  });

  it("closing the active one of three activates the last remaining; another keeps the active", () => {
    const env = testEnv();
    let s = createNewBill(createNewBill(initialPosState(env), env), env);
    const [b1, b2, b3] = s.bills.map((b) => b.id) as [string, string, string];
    s = setSelectedItemId(s, "line");
    const closedOther = closeBill(s, b1, env);
    expect(closedOther.activeBillId).toBe(b3);
    expect(closedOther.selectedItemId).toBe("line");
    s = closeBill({ ...s, activeBillId: b2 }, b2, env);
    expect(labels(s)).toEqual(["Bill 1", "Bill 3"]);
    expect(s.activeBillId).toBe(b3);
    expect(s.selectedItemId).toBeNull();
  });

  it("holding parks the bill and opens the next; an empty bill is not held", () => {
    const env = testEnv();
    const empty = initialPosState(env);
    expect(holdBill(empty, env)).toBe(empty);

    let s = holdBill(addItem(empty, milo, env), env);
    expect(labels(s)).toEqual(["Bill 1", "Bill 2"]);
    expect(at(s.bills, 0).heldAt).toBe("2026-12-18T09:00:00.000Z");
    expect(s.activeBillId).toBe(at(s.bills, 1).id);
    expect(s.billCounter).toBe(2);

    s = recallBill(s, at(s.bills, 0).id);
    expect(at(s.bills, 0).heldAt).toBeNull();
    expect(s.activeBillId).toBe(at(s.bills, 0).id);
  });

  it("a customer's name becomes the label; an empty one leaves it", () => {
    const env = testEnv();
    const named = setPartyName(initialPosState(env), "Kofi");
    expect(labels(named)).toEqual(["Kofi"]);
    expect(labels(setPartyName(named, ""))).toEqual(["Kofi"]);
  });
});

describe("loading stored states", () => {
  const item = { ...milo, id: "line-1" };

  it("version 1 with two held transactions and a non-empty cart loads as three bills", () => {
    const stored = {
      cartItems: [item],
      cartDiscount: 500,
      notes: "deliver",
      partyId: "p-9",
      heldTransactions: [
        {
          items: [item],
          discountPesewas: 100,
          notes: "a",
          partyName: "Ama",
          heldAt: "2026-01-01T10:00:00.000Z",
        },
        { items: [item, item], discountPesewas: 0, notes: "", heldAt: "2026-01-02T10:00:00.000Z" },
      ],
    };
    const s = migratePosState(stored, 1, testEnv());
    expect(s.bills.map((b) => [b.label, b.cartItems.length, b.cartDiscount, b.heldAt])).toEqual([
      ["Ama", 1, 100, null],
      ["Bill 2", 2, 0, null],
      ["Bill 3", 1, 500, null],
    ]);
    expect(at(s.bills, 0).createdAt).toBe("2026-01-01T10:00:00.000Z");
    expect(at(s.bills, 0).partyName).toBe("Ama");
    expect(at(s.bills, 2).partyId).toBe("p-9");
    expect(at(s.bills, 2).notes).toBe("deliver");
    expect(s.activeBillId).toBe(at(s.bills, 2).id);
    expect(s.billCounter).toBe(3);
  });

  it.each([
    { version: 0, stored: { cartItems: [], heldTransactions: [] } },
    { version: 1, stored: {} },
    { version: 0, stored: null },
  ])("version $version with nothing to carry over is a fresh Bill 1", ({ version, stored }) => {
    const s = migratePosState(stored, version, testEnv());
    expect(labels(s)).toEqual(["Bill 1"]);
    expect(s.billCounter).toBe(1);
  });

  it("version 0 with only a cart makes Bill 1 of it", () => {
    const s = migratePosState({ cartItems: [item], heldTransactions: [] }, 0, testEnv());
    expect(labels(s)).toEqual(["Bill 1"]);
    expect(at(s.bills, 0).cartItems).toEqual([item]);
  });

  it("version 2 bills get no held mark", () => {
    const env = testEnv();
    const v2 = createNewBill(initialPosState(env), env);
    const stored = {
      ...v2,
      bills: v2.bills.map((b) =>
        Object.fromEntries(Object.entries(b).filter(([k]) => k !== "heldAt")),
      ),
    };
    const s = migratePosState(stored, 2, env);
    expect(s.bills.map((b) => b.heldAt)).toEqual([null, null]);
    expect(s.activeBillId).toBe(v2.activeBillId);
  });
});

describe("the persisted store", () => {
  function memory(initial: Record<string, string> = {}): StateStorage & {
    data: Record<string, string>;
  } {
    const data = { ...initial };
    return {
      data,
      getItem: (k) => data[k] ?? null,
      setItem: (k, v) => {
        data[k] = v;
      },
      removeItem: (k) => {
        data[k] = "";
      },
    };
  }

  it("saves every change as version 3 and brings held bills back after a restart", () => {
    const storage = memory();
    const till = createPosStore(storage, testEnv());
    till.getState().addItem(milo);
    till.getState().holdBill();
    till.getState().addItem(sugar);
    const saved = JSON.parse(storage.data["pos-storage"] ?? "");
    expect(saved.version).toBe(3);
    expect(Object.keys(saved.state).sort()).toEqual([
      "activeBillId",
      "billCounter",
      "bills",
      "selectedItemId",
    ]);

    const restarted = createPosStore(storage, testEnv()).getState();
    expect(restarted.bills.map((b) => [b.label, b.heldAt !== null, b.cartItems.length])).toEqual([
      ["Bill 1", true, 1],
      ["Bill 2", false, 1],
    ]);
    expect(restarted.activeBillId).toBe(at(restarted.bills, 1).id);
  });

  it("loads a stored version-1 state and saves it again as version 3", () => {
    const storage = memory({
      "pos-storage": JSON.stringify({
        state: { cartItems: [{ ...milo, id: "l" }], heldTransactions: [{ items: [] }] },
        version: 1,
      }),
    });
    const s = createPosStore(storage, testEnv()).getState();
    expect(labels(s)).toEqual(["Bill 1", "Bill 2"]);
    expect(JSON.parse(storage.data["pos-storage"] ?? "").version).toBe(3);
  });
});
