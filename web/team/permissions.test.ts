// @vitest-environment node
import { readFileSync } from "node:fs";
import { describe, expect, it } from "vitest";
import { z } from "zod";
import { permissionSetFor } from "@team/current-permissions";
import { BUILT_IN_ROLE_SETS, PERMISSION_KEYS } from "@team/permission-keys";

const contract = z
  .object({ keys: z.array(z.string()), roles: z.record(z.string(), z.array(z.string())) })
  .parse(
    JSON.parse(readFileSync(new URL("../../contracts/permissions.json", import.meta.url), "utf8")),
  );

describe("permission keys and built-in roles", () => {
  it("match the contract the service shares, keys in their defined order", () => {
    expect([...PERMISSION_KEYS]).toEqual(contract.keys);
    for (const [role, keys] of Object.entries(BUILT_IN_ROLE_SETS)) {
      expect(new Set(keys), role).toEqual(new Set(contract.roles[role]));
    }
    expect(Object.keys(BUILT_IN_ROLE_SETS).sort()).toEqual(Object.keys(contract.roles).sort());
  });
});

describe("permissionSetFor", () => {
  const company = (role: string, permissions?: string[]) => [{ id: "c1", role, permissions }];

  it.each([
    ["no membership for the selected company", company("Owner"), "c2", []],
    ["no company selected", company("Owner"), null, []],
    ["an unknown role", company("Auditor"), "c1", []],
    [
      "a custom list with a stray text",
      company("Custom", ["ViewReports", "Fly"]),
      "c1",
      ["ViewReports"],
    ],
    ["an empty custom list", company("Custom", []), "c1", []],
  ])("%s", (_, companies, selected, expected) => {
    expect([...permissionSetFor(companies, selected)]).toEqual(expected);
  });

  it("gives a custom member without a list the default custom set", () => {
    expect(permissionSetFor(company("Custom"), "c1")).toEqual(new Set(BUILT_IN_ROLE_SETS.Custom));
  });

  it("differs between Owner and Admin only by DeleteCompany", () => {
    const owner = permissionSetFor(company("Owner"), "c1");
    const admin = permissionSetFor(company("Admin"), "c1");
    expect([...owner].filter((key) => !admin.has(key))).toEqual(["DeleteCompany"]);
    expect(owner.size).toBe(76);
  });
});
