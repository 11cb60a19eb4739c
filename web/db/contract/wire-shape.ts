import { ENTITIES, type EntityType } from "@db/contract/entities.generated";

// A record has two shapes: the local row (columns, flags as 0/1) and the wire's (the service's
// names, flags as booleans), which screens read too. The entity contract maps one to the other
// field by field; what the contract does not name for the entity does not cross.

interface Mapped {
  wire: string;
  column: string;
  flag: boolean;
  /** The entity of the field's lines, when it holds them. */
  lines: EntityType | null;
}

/** The fields every entity has besides its own. */
const STAMPS: readonly Mapped[] = [
  { wire: "id", column: "id", flag: false, lines: null },
  { wire: "createdAt", column: "created_at", flag: false, lines: null },
  { wire: "updatedAt", column: "updated_at", flag: false, lines: null },
];

interface Mapping {
  byColumn: ReadonlyMap<string, Mapped>;
  byWire: ReadonlyMap<string, Mapped>;
}

const mappings = new Map<EntityType, Mapping>();

export function isEntityType(type: string): type is EntityType {
  return Object.hasOwn(ENTITIES, type);
}

function mappingOf(type: string): Mapping {
  if (!isEntityType(type)) return { byColumn: new Map(), byWire: new Map() };
  let mapping = mappings.get(type);
  if (!mapping) {
    const fields: Mapped[] = [...STAMPS];
    for (const field of ENTITIES[type].fields) {
      if (field.column === null) continue;
      fields.push({
        wire: field.wire,
        column: field.column,
        flag: field.kind === "flag",
        lines: "of" in field ? field.of : null,
      });
    }
    mapping = {
      byColumn: new Map(fields.map((f) => [f.column, f])),
      byWire: new Map(fields.map((f) => [f.wire, f])),
    };
    mappings.set(type, mapping);
  }
  return mapping;
}

function isPlainObject(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

function toWire(
  type: string,
  row: Record<string, unknown>,
  keep: (value: unknown) => boolean,
): Record<string, unknown> {
  const { byColumn } = mappingOf(type);
  const out: Record<string, unknown> = {};
  for (const [column, value] of Object.entries(row)) {
    const field = byColumn.get(column);
    if (!field || !keep(value)) continue;
    let converted = value;
    if (field.flag && typeof value === "number") converted = value !== 0;
    else if (field.lines && Array.isArray(value)) {
      const lineType = field.lines;
      converted = value.map((line: unknown) =>
        isPlainObject(line) ? toWire(lineType, line, keep) : line,
      );
    }
    out[field.wire] = converted;
  }
  return out;
}

/** A queued row as the service wants it pushed: wire names, flags as booleans, lines too. */
export function toPushPayload(type: string, row: Record<string, unknown>): Record<string, unknown> {
  return toWire(type, row, () => true);
}

/** A local row as screens read it: the wire's shape, without the fields that hold nothing. */
export function rowToRecord(type: string, row: Record<string, unknown>): Record<string, unknown> {
  return toWire(type, row, (value) => value !== null && value !== undefined);
}

/**
 * A wire record's fields as local columns, flags as 1 or 0. Lines stay as they came, under their
 * column's name, for the caller to write as rows of their own.
 */
export function fromPullPayload(
  type: string,
  payload: Record<string, unknown>,
): Record<string, unknown> {
  const { byWire } = mappingOf(type);
  const out: Record<string, unknown> = {};
  for (const [wire, value] of Object.entries(payload)) {
    const field = byWire.get(wire);
    if (!field) continue;
    out[field.column] = field.flag && typeof value === "boolean" ? (value ? 1 : 0) : value;
  }
  return out;
}

/**
 * The values a save of `type` writes, as the service's endpoints take them: every field they
 * write, an absent one as its default or null, so a save clears what the form emptied; the
 * create-only ones when creating only.
 */
export function savedValues(
  type: EntityType,
  values: Readonly<Record<string, unknown>>,
  creating: boolean,
): Record<string, unknown> {
  const out: Record<string, unknown> = {};
  for (const field of ENTITIES[type].fields) {
    if (!("write" in field) || (field.write === "create" && !creating)) continue;
    out[field.wire] = values[field.wire] ?? ("default" in field ? field.default : null);
  }
  return out;
}

/** `values` without the fields only a create sets, for an update. */
export function withoutCreateOnly(
  type: EntityType,
  values: Readonly<Record<string, unknown>>,
): Record<string, unknown> {
  const createOnly = new Set<string>(
    ENTITIES[type].fields.flatMap((f) => ("write" in f && f.write === "create" ? [f.wire] : [])),
  );
  return Object.fromEntries(Object.entries(values).filter(([key]) => !createOnly.has(key)));
}
