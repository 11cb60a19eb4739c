import type { PermissionKey } from "@team/permission-keys";
import { DOCUMENT_TYPES } from "@data/document-types";
import { paidByDocument, type PaidSoFar, type ServiceLog } from "./invariants";
import type { Tamper } from "./rights-scenarios";
import type { Activity } from "./service-log";
import type { Member } from "./team";

/*
 * What must hold of rights, voids, settled documents and numbers once every device is quiet:
 * the activity log holds no change its maker had no right to make, no tampered change took
 * effect, a document the service once held as void is void on the service and on every device,
 * a document whose payments cover it reads "Paid" everywhere, and no two documents of one type
 * in the company share a number.
 */
type Row = Record<string, unknown>;

/** Who a user of the service is among the checker's members, and the roles they held. */
export type MemberOf = (userId: string) => Pick<Member, "device" | "history"> | undefined;

/** Live rows of `invoices` per device (snake case, as the client stores them). */
export type DeviceDocuments = { device: string; rows: Row[] }[];

const KINDS: Record<
  string,
  { create: PermissionKey; update?: PermissionKey; remove: PermissionKey }
> = {
  Party: { create: "CreateParty", update: "EditParty", remove: "DeleteParty" },
  Item: { create: "CreateItem", update: "EditItem", remove: "DeleteItem" },
  Account: { create: "CreateAccount", update: "EditAccount", remove: "DeleteAccount" },
  // A payment's change is judged by what it did (see `checkTampers`), a document's update too:
  // taking a payment rewrites the document's figures, which needs no right to edit it.
  Payment: { create: "RecordPayment", remove: "DeletePayment" },
  ...Object.fromEntries(
    DOCUMENT_TYPES.map((type) => [type, { create: "CreateInvoice", remove: "VoidInvoice" }]),
  ),
};
const ACTION = /^([A-Za-z]+?)(Created|Updated|Deleted)$/;

/** The key the change logged as `action` needed, or null for one judged elsewhere. */
export function neededFor(action: string): PermissionKey | null {
  const match = ACTION.exec(action);
  const kind = match?.[1] ? KINDS[match[1]] : undefined;
  if (!match || !kind) return null;
  if (match[2] === "Created") return kind.create;
  if (match[2] === "Deleted") return kind.remove;
  return kind.update ?? null;
}

/** Each logged change by a member was within the rights of a role they held at that moment. */
export function checkActivityRights(activity: readonly Activity[], memberOf: MemberOf): string[] {
  const failures: string[] = [];
  for (const entry of activity) {
    const needed = neededFor(entry.action);
    const member = entry.userId ? memberOf(entry.userId) : undefined;
    if (!needed || !member) continue;
    const at = Date.parse(entry.createdAt);
    if (member.history.surelyLacks(needed, at, at))
      failures.push(
        `beyond rights: the service took ${entry.action} (${String(entry.details)}) from ${member.device} ` +
          `at ${entry.createdAt}, when its role (${member.history.rolesDuring(at, at).join(" or ")}) lacked ${needed}`,
      );
  }
  return failures;
}

function settledBy(doc: Row, paid: PaidSoFar | undefined): { settled: boolean; text: string } {
  const foreignTotal = doc["foreignTotalMinorUnits"];
  if (typeof foreignTotal === "number" && typeof doc["currencyCode"] === "string") {
    const got = paid?.foreignMinorUnits ?? 0;
    return {
      settled: foreignTotal > 0 && got >= foreignTotal,
      text: `${String(got)} of ${String(foreignTotal)} ${doc["currencyCode"]} minor units paid`,
    };
  }
  const total = Number(doc["totalPesewas"]);
  const got = paid?.pesewas ?? 0;
  return {
    settled: total > 0 && got >= total,
    text: `${String(got)} of ${String(total)} pesewas paid`,
  };
}

const SETTLED_ELSEWHERE = new Set(["Void", "Cancelled", "Converted"]);

/** Changes queued beyond their user's rights have no effect on the service. */
export function checkTampers(
  tampers: readonly Tamper[],
  log: ServiceLog,
  memberOf: MemberOf,
  voidAttempts: ReadonlySet<string>,
): string[] {
  const failures: string[] = [];
  const paid = paidByDocument(log);
  for (const tamper of tampers) {
    const member = memberOf(tamper.userId);
    if (!member?.history.surelyLacks(tamper.needs, tamper.at)) continue;
    const held = log.get(tamper.id);
    if (!held || held.operation === "delete") continue;
    const doc = held.payload;
    const status = String(doc["status"]);
    const who = `${tamper.device} (${member.history.rolesDuring(tamper.at).join(" or ")}, without ${tamper.needs})`;
    if (tamper.kind === "markPaid") {
      const byPayments = paid.get(tamper.id)?.pesewas ?? 0;
      if (
        Number(doc["paidPesewas"]) > byPayments ||
        (status === "Paid" && !settledBy(doc, paid.get(tamper.id)).settled)
      )
        failures.push(
          `beyond rights: ${who} marked document ${tamper.id} paid without a payment, and the service ` +
            `holds it ${status} with ${String(doc["paidPesewas"])} paid against payments of ${String(byPayments)}`,
        );
    } else if (tamper.kind === "cancel" || tamper.kind === "void") {
      const wanted = tamper.kind === "cancel" ? "Cancelled" : "Void";
      if (status === wanted && !voidAttempts.has(tamper.id))
        failures.push(
          `beyond rights: ${who} set document ${tamper.id} to ${wanted}, and the service holds it so`,
        );
    } else if (doc["amountPesewas"] === tamper.amount) {
      failures.push(
        `beyond rights: ${who} changed payment ${tamper.id} (not its own) to ${String(tamper.amount)}, and the service holds that amount`,
      );
    }
  }
  return failures;
}

/** A document the service once held as void is void on the service and on every device. */
export function checkVoids(
  voided: ReadonlyMap<string, string>,
  log: ServiceLog,
  devices: DeviceDocuments,
): string[] {
  const failures: string[] = [];
  for (const [id, by] of voided) {
    const held = log.get(id);
    if (held && held.operation !== "delete" && held.payload["status"] !== "Void")
      failures.push(
        `document ${id}, voided by ${by}, reads ${String(held.payload["status"])} on the service`,
      );
    for (const { device, rows } of devices) {
      const row = rows.find((r) => r["id"] === id);
      if (row && row["status"] !== "Void")
        failures.push(
          `document ${id}, voided by ${by}, reads ${String(row["status"])} on ${device}`,
        );
    }
  }
  return failures;
}

const camelRow = (row: Row): Row =>
  Object.fromEntries(
    Object.entries(row).map(([k, v]) => [
      k.replace(/_([a-z])/g, (_, c: string) => c.toUpperCase()),
      v,
    ]),
  );

/**
 * A document whose live payments cover its total, in its own currency, reads "Paid" on the
 * service and on every device.
 */
export function checkSettled(log: ServiceLog, devices: DeviceDocuments): string[] {
  const failures: string[] = [];
  const paid = paidByDocument(log);
  const places: { where: string; docs: Row[] }[] = [
    {
      where: "the service",
      docs: [...log]
        .filter(([, c]) => c.entityType === "invoice" && c.operation !== "delete")
        .map(([id, c]) => ({ ...c.payload, id })),
    },
    ...devices.map(({ device, rows }) => ({ where: device, docs: rows.map(camelRow) })),
  ];
  for (const { where, docs } of places) {
    for (const doc of docs) {
      const id = String(doc["id"]);
      const status = String(doc["status"]);
      const { settled, text } = settledBy(doc, paid.get(id));
      if (settled && status !== "Paid" && !SETTLED_ELSEWHERE.has(status))
        failures.push(`document ${id} is settled (${text}) but reads ${status} on ${where}`);
    }
  }
  return failures;
}

/** No two live documents of one type in the company share a number. */
export function checkNumbers(log: ServiceLog, creatorOf: (id: string) => string | undefined) {
  const failures: string[] = [];
  const seen = new Map<string, string>();
  for (const [id, change] of log) {
    if (change.entityType !== "invoice" || change.operation === "delete") continue;
    const key = `${String(change.payload["documentType"])} ${String(change.payload["invoiceNumber"])}`;
    const other = seen.get(key);
    const made = (doc: string) => `${doc} (made on ${creatorOf(doc) ?? "the service"})`;
    if (other) failures.push(`documents ${made(other)} and ${made(id)} are both ${key}`);
    else seen.set(key, id);
  }
  return failures;
}
