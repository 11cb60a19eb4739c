// Generates the service's field tables and the client's entity module from the entity contract,
// contracts/entities.json.
//
//   node generate-entity-contract.mjs --cpp OUT.h   the service's tables (CMake, into the build folder)
//   node generate-entity-contract.mjs --ts [OUT.ts] the client's module (default: the checked-in one)
//   node generate-entity-contract.mjs --check       fails when the checked-in client module is stale
//   --contract FILE before any of them reads another contract (the generator's own tests)
//
// The contract is checked first: a mistake in it stops the build with the entity and field named.
import { existsSync, readFileSync, writeFileSync } from "node:fs";
import { dirname, join, relative } from "node:path";
import { fileURLToPath } from "node:url";

const ROOT = join(dirname(fileURLToPath(import.meta.url)), "..");
const CONTRACT = join(ROOT, "contracts", "entities.json");
const CLIENT_MODULE = join(ROOT, "web", "db", "contract", "entities.generated.ts");
const SOURCE_NOTE = "Generated from contracts/entities.json by scripts/generate-entity-contract.mjs";

const KINDS = {
  // kind: [service check, local column type, client type, client schema]
  text: ["kText", "TEXT", "string", "z.string()"],
  reference: ["kText", "TEXT", "string", "z.string()"],
  date: ["kDate", "TEXT", "string", "z.string()"],
  time: ["kTime", "TEXT", "string", "z.string()"],
  money: ["kMoney", "INTEGER", "number", "z.number().int()"],
  signedMoney: ["kSignedMoney", "INTEGER", "number", "z.number().int()"],
  positiveMoney: ["kPositiveMoney", "INTEGER", "number", "z.number().int()"],
  foreignMoney: ["kMoney", "INTEGER", "number", "z.number().int()"],
  integer: ["kInt", "INTEGER", "number", "z.number().int()"],
  count: ["kCount", "INTEGER", "number", "z.number().int()"],
  number: ["kReal", "REAL", "number", "z.number()"],
  flag: ["kBool", "INTEGER", "boolean", "z.boolean()"],
  lines: [null, null, null, null],
};
const ATTRIBUTES = new Set([
  "wire",
  "column",
  "kind",
  "required",
  "default",
  "oneOf",
  "mayBeBlank",
  "since",
  "write",
  "group",
  "figure",
  "references",
  "foreignKey",
  "of",
]);

class ContractError extends Error {}

function fail(where, message) {
  throw new ContractError(`contracts/entities.json: ${where}: ${message}`);
}

/** The contract, checked and normalised: every field with its version and local column parts. */
export function readContract(text = readFileSync(CONTRACT, "utf8")) {
  const raw = JSON.parse(text);
  const choices = raw.choices ?? {};
  const entities = [];
  for (const [type, entity] of Object.entries(raw.entities ?? {})) {
    if (!/^[a-z][a-z_]*$/.test(type)) fail(type, "an entity type is lower case with underscores");
    if (!Number.isInteger(entity.since) || entity.since < 1) fail(type, "`since` must be >= 1");
    const wires = new Set(["id", "createdAt", "updatedAt"]);
    const columns = new Set(["id", "created_at", "updated_at"]);
    const fields = entity.fields.map((f) => {
      const where = `${type}.${f.wire}`;
      for (const key of Object.keys(f)) if (!ATTRIBUTES.has(key)) fail(where, `unknown attribute "${key}"`);
      if (!(f.kind in KINDS)) fail(where, `unknown kind "${f.kind}"`);
      if (wires.has(f.wire)) fail(where, "the wire name is used twice");
      wires.add(f.wire);
      if (f.column !== null) {
        if (typeof f.column !== "string") fail(where, "`column` is a name or null");
        if (columns.has(f.column)) fail(where, `the column "${f.column}" is used twice`);
        columns.add(f.column);
      }
      if (f.oneOf !== undefined && !Array.isArray(choices[f.oneOf])) {
        fail(where, `no choices "${f.oneOf}"`);
      }
      if (f.oneOf !== undefined && f.default !== undefined && !choices[f.oneOf].includes(f.default)) {
        fail(where, "the default is not one of the choices");
      }
      if (f.required && f.default !== undefined) fail(where, "a required field has no default");
      if (f.figure !== undefined && !["stored", "read"].includes(f.figure)) {
        fail(where, '`figure` is "stored" or "read"');
      }
      if (f.write !== undefined && !["always", "create"].includes(f.write)) {
        fail(where, '`write` is "always" or "create"');
      }
      if (f.figure && (f.required || f.write)) fail(where, "a figure is neither required nor written");
      const since = f.since ?? entity.since;
      const stored = f.column !== null && f.figure !== "read" && f.kind !== "lines";
      if (f.since !== undefined && !stored) fail(where, "`since` is for local columns only");
      if (since < entity.since) fail(where, "`since` is before the table's own version");
      if (stored && since > entity.since && f.required) {
        fail(where, "a column added to an existing table is optional or has a default");
      }
      if (f.kind === "lines" && !f.of) fail(where, "lines name the entity of their lines (`of`)");
      if (f.foreignKey !== undefined && !["cascade", "noAction"].includes(f.foreignKey)) {
        fail(where, '`foreignKey` is "cascade" or "noAction"');
      }
      if (f.foreignKey && !f.references) fail(where, "a foreign key names what it `references`");
      return { ...f, since, stored };
    });
    entities.push({ type, table: entity.table, since: entity.since, lineOf: entity.lineOf ?? null, fields });
  }
  const byType = new Map(entities.map((e) => [e.type, e]));
  for (const entity of entities) {
    if (entity.lineOf && !byType.has(entity.lineOf)) fail(entity.type, "`lineOf` names no entity");
    for (const f of entity.fields) {
      if (f.references && !byType.has(f.references)) {
        fail(`${entity.type}.${f.wire}`, `references no entity "${f.references}"`);
      }
      if (f.kind === "lines" && byType.get(f.of)?.lineOf !== entity.type) {
        fail(`${entity.type}.${f.wire}`, `"${f.of}" is not the lines of ${entity.type}`);
      }
    }
  }
  for (const entity of entities) {
    for (const f of entity.fields) {
      if (!f.stored) continue;
      const parent = f.foreignKey ? byType.get(f.references).table : null;
      f.local = {
        type: KINDS[f.kind][1],
        notNull: Boolean(f.required) || f.default !== undefined,
        default: f.default === undefined ? null : sqlLiteral(f.default),
        references: parent
          ? `${parent}(id)${f.foreignKey === "cascade" ? " ON DELETE CASCADE" : ""}`
          : null,
      };
    }
  }
  return { choices, entities };
}

function sqlLiteral(value) {
  if (typeof value === "boolean") return value ? "1" : "0";
  if (typeof value === "number") return String(value);
  return `'${String(value).replace(/'/g, "''")}'`;
}

const words = (type) => type.replace(/_/g, " ");
const article = (type) => (/^[aeiou]/.test(type) ? `An ${words(type)}` : `A ${words(type)}`);
const camel = (type) => type.replace(/_([a-z])/g, (_, c) => c.toUpperCase());
const pascal = (type) => camel(type).replace(/^[a-z]/, (c) => c.toUpperCase());

// ---- the service's tables ------------------------------------------------------------------

function cppString(text) {
  return JSON.stringify(text);
}

/** The stamps and checked fields of an entity, in the order the service checks them. */
function serviceFields(entity) {
  const own = entity.fields.filter((f) => !f.figure && f.kind !== "lines");
  const stamp = (name) => ({ wire: name, kind: "time", required: true });
  return [{ wire: "id", kind: "text", required: true }, ...own, stamp("createdAt"), stamp("updatedAt")];
}

export function cppHeader({ choices, entities }) {
  const out = [];
  out.push(`// ${SOURCE_NOTE}; edit that file.`);
  out.push("#pragma once");
  out.push("");
  out.push('#include "sync/entity_contract_types.h"');
  out.push("");
  out.push("namespace lumeno::sync::contract {");
  out.push("");
  for (const [name, list] of Object.entries(choices)) {
    out.push(`inline constexpr std::string_view kChoices_${name}[] = {${list.map(cppString).join(", ")}};`);
  }
  out.push("");
  for (const entity of entities) {
    out.push(`inline constexpr ContractField kFields_${entity.type}[] = {`);
    for (const f of serviceFields(entity)) {
      const fallback = f.default === undefined ? '""' : cppString(JSON.stringify(f.default));
      const oneOf = f.oneOf ? `kChoices_${f.oneOf}` : "{}";
      const write = { always: "Write::kAlways", create: "Write::kCreate" }[f.write] ?? "Write::kNever";
      out.push(
        `    {${cppString(f.wire)}, FieldKind::${KINDS[f.kind][0]}, ${Boolean(f.required)}, ` +
          `${fallback}, ${oneOf}, ${Boolean(f.mayBeBlank)}, ${cppString(f.group ?? "")}, ${write}},`,
      );
    }
    out.push("};");
  }
  out.push("");
  out.push("inline constexpr ContractEntity kEntities[] = {");
  for (const entity of entities) {
    const lines = entity.fields.find((f) => f.kind === "lines");
    out.push(
      `    {${cppString(entity.type)}, kFields_${entity.type}, ${Boolean(entity.lineOf)}, ` +
        `${cppString(lines?.wire ?? "")}, ${cppString(lines?.of ?? "")}},`,
    );
  }
  out.push("};");
  out.push("");
  out.push("}  // namespace lumeno::sync::contract");
  return `${out.join("\n")}\n`;
}

// ---- the client's module -------------------------------------------------------------------

function tsValue(value) {
  return value === undefined ? "undefined" : JSON.stringify(value);
}

/** How screens read a field from either path: a missing or malformed value never breaks a page. */
function readingSchema(f) {
  if (f.kind === "lines") return `z.array(${camel(f.of)}RecordSchema).catch([])`;
  const base = KINDS[f.kind][3];
  if (f.default !== undefined) return `${base}.catch(${tsValue(f.default)})`;
  if (f.required && !f.figure) return base;
  return `${base}.optional().catch(undefined)`;
}

function tsField(f) {
  const parts = [`wire: ${tsValue(f.wire)}`, `column: ${tsValue(f.column)}`, `kind: ${tsValue(f.kind)}`];
  if (f.required) parts.push("required: true");
  if (f.default !== undefined) parts.push(`default: ${tsValue(f.default)}`);
  if (f.oneOf) parts.push(`oneOf: ${tsValue(f.oneOf)}`);
  if (f.write) parts.push(`write: ${tsValue(f.write)}`);
  if (f.group) parts.push(`group: ${tsValue(f.group)}`);
  if (f.figure) parts.push(`figure: ${tsValue(f.figure)}`);
  if (f.of) parts.push(`of: ${tsValue(f.of)}`);
  if (f.local) {
    parts.push(`since: ${f.since}`);
    const l = f.local;
    parts.push(
      `local: { type: ${tsValue(l.type)}, notNull: ${l.notNull}, default: ${tsValue(l.default)}, ` +
        `references: ${tsValue(l.references)} }`,
    );
  }
  return `{ ${parts.join(", ")} }`;
}

export function clientModule({ choices, entities }) {
  const out = [];
  out.push(`// ${SOURCE_NOTE}; edit that file and run`);
  out.push("// `npm run contract` (the build, the type check and the tests run it too).");
  out.push('import { z } from "zod";');
  out.push("");
  out.push("/** The lists a field's value is one of. */");
  out.push("export const ENTITY_CHOICES = {");
  for (const [name, list] of Object.entries(choices)) {
    out.push(`  ${name}: [${list.map(tsValue).join(", ")}],`);
  }
  out.push("} as const;");
  out.push("");
  out.push("/** Every entity: its local table, the schema version that made it, and its fields. */");
  out.push("export const ENTITIES = {");
  for (const entity of entities) {
    out.push(`  ${entity.type}: {`);
    out.push(`    table: ${tsValue(entity.table)},`);
    out.push(`    since: ${entity.since},`);
    out.push(`    lineOf: ${tsValue(entity.lineOf)},`);
    out.push("    fields: [");
    for (const f of entity.fields) out.push(`      ${tsField(f)},`);
    out.push("    ],");
    out.push("  },");
  }
  out.push("} as const;");
  out.push("");
  out.push("export type EntityType = keyof typeof ENTITIES;");
  const synced = entities.filter((e) => !e.lineOf).map((e) => tsValue(e.type));
  out.push(`/** The entities that sync changes on their own (lines travel with their entity). */`);
  out.push(`export type SyncedEntityType = ${synced.join(" | ")};`);
  out.push("");
  // Lines first: their entity's schema holds a list of them.
  const ordered = [...entities.filter((e) => e.lineOf), ...entities.filter((e) => !e.lineOf)];
  for (const entity of ordered) {
    const name = camel(entity.type);
    const type = pascal(entity.type);
    out.push(`/** ${article(entity.type)} as the service answers it and screens read it. */`);
    out.push(`export const ${name}RecordSchema = z.object({`);
    out.push("  id: z.string(),");
    for (const f of entity.fields) out.push(`  ${f.wire}: ${readingSchema(f)},`);
    out.push("  createdAt: z.string().optional().catch(undefined),");
    out.push("  updatedAt: z.string().optional().catch(undefined),");
    out.push("});");
    out.push(`export type ${type}Record = z.infer<typeof ${name}RecordSchema>;`);
    const writable = entity.fields.filter((f) => f.write);
    if (writable.length > 0) {
      out.push("");
      out.push(`/** The values the endpoints write of ${article(entity.type).toLowerCase()}; absent ones are unset. */`);
      out.push(`export interface ${type}Write {`);
      for (const f of writable) {
        out.push(`  ${f.wire}${f.required ? "" : "?"}: ${KINDS[f.kind][2]};`);
      }
      out.push("}");
    }
    out.push("");
  }
  return out.join("\n");
}

// ---- command line --------------------------------------------------------------------------

function writeIfChanged(path, text) {
  if (existsSync(path) && readFileSync(path, "utf8") === text) return;
  writeFileSync(path, text);
}

function main(args) {
  let text;
  if (args[0] === "--contract") {
    text = readFileSync(args[1], "utf8");
    args = args.slice(2);
  }
  const contract = readContract(text);
  if (args[0] === "--cpp" && args[1]) {
    writeIfChanged(args[1], cppHeader(contract));
  } else if (args[0] === "--ts") {
    writeIfChanged(args[1] ?? CLIENT_MODULE, clientModule(contract));
  } else if (args[0] === "--check") {
    const current = existsSync(CLIENT_MODULE) ? readFileSync(CLIENT_MODULE, "utf8") : "";
    if (current !== clientModule(contract)) {
      console.error(
        `${relative(process.cwd(), CLIENT_MODULE)} is not what contracts/entities.json makes: ` +
          "run `npm run contract` in web/",
      );
      process.exit(1);
    }
  } else {
    console.error("usage: generate-entity-contract.mjs --cpp OUT.h | --ts [OUT.ts] | --check");
    process.exit(2);
  }
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  try {
    main(process.argv.slice(2));
  } catch (error) {
    if (!(error instanceof ContractError)) throw error;
    console.error(error.message);
    process.exit(1);
  }
}
