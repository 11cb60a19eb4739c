import { describe, expect, it } from "vitest";
import { syncStores, type StoreKind } from "../e2e/sync-service";
import { runCheck } from "./sync-checker";

const env = process.env;
const number = (name: string, fallback: number) => {
  const value = Number(env[name] ?? fallback);
  if (!Number.isSafeInteger(value) || value < 0) throw new Error(`${name} must be a whole number`);
  return value;
};
const seed = number("LUMENO_CHECK_SEED", Date.now() % 1_000_000_000);
const stores: StoreKind[] = env["LUMENO_CHECK_STORES"]
  ? (env["LUMENO_CHECK_STORES"].split(",") as StoreKind[])
  : syncStores();

describe.each(stores)("sync checker on %s", (store) => {
  it("loses and duplicates nothing under faults", async () => {
    const result = await runCheck({
      store,
      seed,
      operations: number("LUMENO_CHECK_OPERATIONS", 150),
      kills: number("LUMENO_CHECK_KILLS", 2),
      clients: number("LUMENO_CHECK_CLIENTS", 3),
      phone: store === "sqlite" ? "0204700001" : "0204700002",
    });
    console.log(result.summary);
    if (result.failures.length > 0) {
      console.log(result.failures.slice(0, 40).join("\n"));
      console.log(`replay: scripts/sync-check.sh --store ${store} --seed ${String(seed)}`);
    }
    expect(result.failures).toEqual([]);
  });
});
