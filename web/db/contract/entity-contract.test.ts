// @vitest-environment node
import { spawnSync } from "node:child_process";
import { mkdtempSync, readFileSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { describe, expect, it } from "vitest";

const ROOT = join(process.cwd(), "..");
const GENERATOR = join(ROOT, "scripts", "generate-entity-contract.mjs");
const CONTRACT = join(ROOT, "contracts", "entities.json");

function generate(...args: string[]) {
  const run = spawnSync(process.execPath, [GENERATOR, ...args], { encoding: "utf8" });
  return { status: run.status, error: run.stderr.trim() };
}

describe("the entity contract", () => {
  it("the checked-in client module is what contracts/entities.json makes", () => {
    expect(generate("--check")).toEqual({ status: 0, error: "" });
  });

  /** The real contract with one party field added or changed. */
  function withPartyField(field: Record<string, unknown>): string {
    const contract = JSON.parse(readFileSync(CONTRACT, "utf8")) as {
      entities: { party: { fields: Record<string, unknown>[] } };
    };
    const fields = contract.entities.party.fields;
    const at = fields.findIndex((f) => f["wire"] === field["wire"]);
    if (at >= 0) fields[at] = field;
    else fields.push(field);
    const file = join(mkdtempSync(join(tmpdir(), "entity-contract-")), "entities.json");
    writeFileSync(file, JSON.stringify(contract));
    return file;
  }

  it.each([
    [
      "a required column added to an existing table, which old databases could not take",
      { wire: "whatsapp", column: "whatsapp", kind: "text", since: 11, required: true },
      "party.whatsapp: a column added to an existing table is optional or has a default",
    ],
    [
      "a column name used twice",
      { wire: "whatsapp", column: "phone", kind: "text", since: 11 },
      'party.whatsapp: the column "phone" is used twice',
    ],
    [
      "a kind the generator does not know",
      { wire: "whatsapp", column: "whatsapp", kind: "phone" },
      'party.whatsapp: unknown kind "phone"',
    ],
    [
      "a default outside the field's choices",
      { wire: "type", column: "type", kind: "text", oneOf: "partyType", default: "Lender" },
      "party.type: the default is not one of the choices",
    ],
    [
      "a misspelt attribute, which would otherwise be ignored",
      { wire: "whatsapp", column: "whatsapp", kind: "text", writable: "always" },
      'party.whatsapp: unknown attribute "writable"',
    ],
  ])("refuses %s", (_, field, message) => {
    const file = withPartyField(field);
    expect(generate("--contract", file, "--ts", join(file, "..", "out.ts"))).toEqual({
      status: 1,
      error: `contracts/entities.json: ${message}`,
    });
  });
});
