import { readFileSync } from "node:fs";
import { join } from "node:path";
import { describe, expect, it } from "vitest";
import { bridgeContract } from "@desktop/bridge-contract";

describe("bridge contract", () => {
  it("the client's typings equal the JSON contract the host's table is generated from", () => {
    const file = join(process.cwd(), "desktop", "bridge-contract.json");
    const json: unknown = JSON.parse(readFileSync(file, "utf8"));
    expect(bridgeContract).toEqual(json);
  });

  it("names the global that isDesktop looks for", () => {
    expect(bridgeContract.global).toBe("__LUMENO_HOST__");
  });
});
