import type { PermissionKey } from "@team/permission-keys";
import type { Session, SyncService } from "../e2e/sync-service";
import { settle, type Device } from "./device";
import { CHANGING_ROLES, keysOf, myPermissions, type Team } from "./team";
import type { Workload } from "./workload";

/*
 * The work that tests rights and voids: voiding documents (on the device and then pushed, or
 * through the service's void call), a device offline taking a payment on a document another
 * device voids meanwhile, the owner changing a member's role while that member's device is
 * offline, devices asking for their rights again, and devices pushing changes beyond their
 * rights as a tampered copy of the app would: straight through the client's repositories, past
 * the screens' checks, into the real queue.
 */
type Row = Record<string, unknown>;

/** A change a device queued beyond the rights its user had when it queued it. */
export interface Tamper {
  kind: "markPaid" | "cancel" | "void" | "editPayment";
  /** The document, or the payment for "editPayment". */
  id: string;
  device: string;
  userId: string;
  /** The key that would have allowed it. */
  needs: PermissionKey;
  /** When it was queued: it may be pushed at any moment after. */
  at: number;
  /** "editPayment": the amount it set. */
  amount?: number;
}

const TAMPER_NEEDS: Record<Tamper["kind"], PermissionKey> = {
  markPaid: "EditInvoice",
  cancel: "VoidInvoice",
  void: "VoidInvoice",
  editPayment: "DeletePayment",
};

export class RightsScenarios {
  /** Documents the service was seen to hold as void, and who voided them. */
  readonly voided = new Map<string, string>();
  /** Documents some device with the right to void tried to void (seen or not). */
  readonly voidAttempts = new Set<string>();
  readonly tampers: Tamper[] = [];
  /** Voids racing a payment taken offline; role changes made. */
  races = 0;
  roleChanges = 0;

  constructor(
    private readonly workload: Workload,
    private readonly team: Team,
    private readonly service: SyncService,
    /** The address devices reach the service by (through the fault proxy). */
    private readonly deviceUrl: () => string,
    /** Whether the service is up and no kill is striking: the owner's calls should go through. */
    private readonly steady: () => boolean,
    /** Resolves once the service is up again. */
    private readonly whenUp: () => Promise<void>,
  ) {}

  private get random() {
    return this.workload.random;
  }

  private async call(method: string, path: string, session: Session, direct = false) {
    return this.service.call(
      method,
      path,
      method === "GET" ? undefined : {},
      session,
      direct ? this.service.baseUrl : this.deviceUrl(),
    );
  }

  /** The status the service holds `id` in now, read as the owner; null when it cannot say. */
  private async serviceStatus(id: string): Promise<string | null> {
    if (!this.steady()) return null;
    try {
      const answer = await this.call("GET", `/invoices/${id}`, this.team.owner, true);
      return answer.success ? String((answer.data as Row)["status"]) : null;
    } catch {
      return null;
    }
  }

  private async noteVoid(id: string, by: string): Promise<void> {
    this.voidAttempts.add(id);
    if ((await this.serviceStatus(id)) === "Void") this.voided.set(id, by);
  }

  /** Documents of `device` the service holds and that are not void yet. */
  private async voidable(device: Device): Promise<string[]> {
    const rows = await device.client.db.queryAll<Row>(
      `SELECT id FROM invoices WHERE _is_deleted = 0 AND _sync_version > 0 AND status <> 'Void'
       ORDER BY id`,
    );
    return rows.map((row) => String(row["id"]));
  }

  /** Voids on the device and pushes at once (the app's path while online), or via the service. */
  async voidDocument(device: Device, token: string, id?: string): Promise<void> {
    if (!this.workload.allowed(device, "VoidInvoice")) return;
    const target = id ?? this.random.pick(await this.voidable(device));
    if (!target) return;
    if (this.random.chance(0.6)) {
      await device.client.invoices.update(target, { status: "Void" });
      this.workload.wrote(target, device.name);
      if (device.client.online) {
        await settle(device);
        await device.client.engine.runCycle();
      }
    } else {
      try {
        await this.call(
          "POST",
          `/invoices/${target}/void`,
          this.team.byDevice(device.name).session,
        );
      } catch {
        // Unreachable (the service is down): nothing was voided, or the read below tells.
      }
    }
    await this.noteVoid(target, `${device.name} at ${token}`);
  }

  /**
   * Two devices in step part: one goes offline and takes a payment on a document while the
   * other, online, voids it; which of the two comes first is drawn.
   */
  async voidRacingPayment(payer: Device, devices: readonly Device[], token: string): Promise<void> {
    const voider = this.random.pick(
      devices.filter((d) => d !== payer && d.known.has("VoidInvoice")),
    );
    if (!voider || !this.workload.allowed(payer, "RecordPayment")) return;
    for (const device of [payer, voider]) {
      device.client.online = true;
      await settle(device);
      await device.client.engine.runCycle();
    }
    const both = new Set(await this.voidable(voider));
    const doc = this.random.pick(
      (await this.workload.payableDocuments(payer)).filter((d) => both.has(d.id)),
    );
    if (!doc) return;
    payer.client.online = false;
    const payFirst = this.random.chance(0.5);
    if (payFirst) await this.workload.recordPayment(payer, this.random.chance(0.5), doc);
    await this.voidDocument(voider, token, doc.id);
    if (!payFirst) await this.workload.recordPayment(payer, this.random.chance(0.5), doc);
    this.races += 1;
  }

  /**
   * A change beyond the rights its user has now, queued through the repositories of `device`
   * or, when that device's user may do all of these, of another device whose user may not.
   */
  async tamper(chosen: Device, devices: readonly Device[]): Promise<void> {
    const lacking = (d: Device) => {
      const keys = keysOf(this.team.byDevice(d.name).history.current);
      return (Object.keys(TAMPER_NEEDS) as Tamper["kind"][]).filter(
        (kind) => !keys.has(TAMPER_NEEDS[kind]),
      );
    };
    const device =
      lacking(chosen).length > 0
        ? chosen
        : this.random.pick(devices.filter((d) => lacking(d).length > 0));
    const kind = device ? this.random.pick(lacking(device)) : undefined;
    if (!device || !kind) return;
    const { client } = device;
    const base = { kind, device: device.name, userId: device.userId, needs: TAMPER_NEEDS[kind] };
    if (kind === "editPayment") {
      const payment = this.random.pick(
        await client.db.queryAll<Row>(
          `SELECT id, amount_pesewas FROM payments WHERE _is_deleted = 0
             AND created_by_user_id <> ? ORDER BY id`,
          [device.userId],
        ),
      );
      if (!payment) return;
      const id = String(payment["id"]);
      const amount = Number(payment["amount_pesewas"]) + this.random.int(1, 500);
      await client.payments.update(id, { amount_pesewas: amount });
      this.tampers.push({ ...base, id, at: Date.now(), amount });
      return;
    }
    const doc = this.random.pick(
      await client.db.queryAll<Row>(
        `SELECT id, total_pesewas, foreign_total_minor_units FROM invoices AS i
          WHERE _is_deleted = 0 AND status NOT IN ('Void', 'Cancelled', 'Converted', 'Paid')
            AND NOT EXISTS (SELECT 1 FROM payments AS p WHERE p.invoice_id = i.id AND p._is_deleted = 0)
          ORDER BY id`,
      ),
    );
    if (!doc) return;
    const id = String(doc["id"]);
    const changes: Row =
      kind === "markPaid"
        ? { status: "Paid", paid_pesewas: doc["total_pesewas"], balance_pesewas: 0 }
        : { status: kind === "cancel" ? "Cancelled" : "Void" };
    if (kind === "markPaid" && typeof doc["foreign_total_minor_units"] === "number") {
      changes["foreign_paid_minor_units"] = doc["foreign_total_minor_units"];
      changes["foreign_balance_minor_units"] = 0;
    }
    await client.invoices.update(id, changes as Record<string, string | number | null>);
    this.workload.wrote(id, device.name);
    this.tampers.push({ ...base, id, at: Date.now() });
  }

  /**
   * The owner moves the changing member (the first after the owner) to another role, most
   * often while that member's device is offline.
   */
  async changeRole(devices: readonly Device[]): Promise<void> {
    const member = this.team.members[1];
    const device = devices.find((d) => d.name === member?.device);
    if (!member || !device || !this.steady()) return;
    const role = this.random.pick(CHANGING_ROLES.filter((r) => r !== member.history.current));
    if (!role) return;
    if (this.random.chance(0.7)) device.client.online = false;
    await this.team.changeRole(member, role, this.whenUp);
    this.roleChanges += 1;
  }

  /** The device asks the service for its rights, as the app's sidebar does. */
  async refreshRights(device: Device): Promise<void> {
    if (!device.client.online) return;
    try {
      device.known = await myPermissions(device.api);
    } catch {
      // Unreachable or refused: the device keeps what it knew.
    }
  }
}
