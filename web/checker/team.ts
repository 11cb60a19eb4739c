import { BUILT_IN_ROLE_SETS, type PermissionKey } from "@team/permission-keys";
import {
  changeRole,
  createCustomRole,
  getMyPermissions,
  inviteMember,
  listCustomRoles,
  listTeam,
  type RoleRequest,
  type ServiceClient,
} from "@team/team-service";
import type { SyncApi } from "@sync/sync-types";
import type { Session, SyncService } from "../e2e/sync-service";

/*
 * The checker's team: the owner and one member per further device, each signed in as a user of
 * their own, invited through the team calls the team screen makes. The checker changes a
 * member's role now and then, often while that member's device is offline, and keeps the history
 * of who could hold which role when, so that a change on the service can be judged against the
 * rights its pusher had at the time.
 */
export type MemberRole = "Owner" | "Manager" | "Salesperson" | "Custom";

/** The company's custom role: sells, takes payments and looks after parties and item details. */
export const CUSTOM_ROLE = {
  name: "Counter Clerk",
  permissions: [
    "CreateInvoice",
    "ViewInvoices",
    "RecordPayment",
    "CreateParty",
    "ViewParties",
    "EditParty",
    "ViewItems",
    "EditItem",
    "ViewPayments",
    "ViewAccounts",
    "UseSync",
  ] satisfies PermissionKey[],
};

export function keysOf(role: MemberRole): ReadonlySet<PermissionKey> {
  return new Set(role === "Custom" ? CUSTOM_ROLE.permissions : BUILT_IN_ROLE_SETS[role]);
}

/** The roles a member's device starts with, by device: the owner first, then one each. */
const STARTING_ROLES: readonly MemberRole[] = ["Owner", "Manager", "Salesperson", "Custom"];
/** The roles the checker moves its changing member between. */
export const CHANGING_ROLES: readonly [MemberRole, ...MemberRole[]] = [
  "Manager",
  "Salesperson",
  "Custom",
];

/**
 * How long around a role change the service may have acted on either role: a push reads its
 * rights when it arrives and logs its changes with that moment, while the role change commits
 * somewhere between its request and its answer.
 */
const UNSURE_MS = 500;

/** The roles a member may have held over time. */
export class RoleHistory {
  private readonly tenures: { role: MemberRole; from: number; to: number }[];

  constructor(role: MemberRole) {
    this.tenures = [{ role, from: -Infinity, to: Infinity }];
  }

  get current(): MemberRole {
    const last = this.tenures.at(-1);
    if (!last) throw new Error("a role history is never empty");
    return last.role;
  }

  /** A change the service took some time between `sentAt` and `answeredAt`. */
  changed(role: MemberRole, sentAt: number, answeredAt: number): void {
    const last = this.tenures.at(-1);
    if (last) last.to = answeredAt + UNSURE_MS;
    this.tenures.push({ role, from: sentAt - UNSURE_MS, to: Infinity });
  }

  /** The roles held at some moment of [from, to]. */
  rolesDuring(from: number, to = Infinity): MemberRole[] {
    return this.tenures.filter((t) => t.from <= to && t.to >= from).map((t) => t.role);
  }

  /** Whether no role held at any moment of [from, to] grants `key`. */
  surelyLacks(key: PermissionKey, from: number, to = Infinity): boolean {
    return this.rolesDuring(from, to).every((role) => !keysOf(role).has(key));
  }

  describe(): string {
    return this.tenures.map((t) => t.role).join(" → ");
  }
}

export interface Member {
  /** The device this member uses. */
  device: string;
  phone: string;
  session: Session;
  history: RoleHistory;
}

/** Service calls as `session`, in the shape the client's team calls take. */
export function serviceClient(service: SyncService, session: Session): ServiceClient {
  return {
    get: (path) => service.call("GET", path, undefined, session),
    post: (path, body) => service.call("POST", path, body, session),
    put: (path, body) => service.call("PUT", path, body, session),
    delete: (path) => service.call("DELETE", path, undefined, session),
  };
}

/** A device's own team call: what it believes its rights are, as its sidebar reads them. */
export async function myPermissions(api: SyncApi): Promise<ReadonlySet<PermissionKey>> {
  const client: ServiceClient = {
    get: (path) => api.get(path),
    post: () => Promise.reject(new Error("not used")),
    put: () => Promise.reject(new Error("not used")),
    delete: () => Promise.reject(new Error("not used")),
  };
  return new Set((await getMyPermissions(client)) as PermissionKey[]);
}

export class Team {
  readonly members: Member[] = [];
  private customRoleId = "";

  constructor(
    private readonly service: SyncService,
    readonly owner: Session,
  ) {}

  private get asOwner(): ServiceClient {
    return serviceClient(this.service, this.owner);
  }

  private request(role: MemberRole): RoleRequest {
    if (role === "Owner") throw new Error("the owner's role is not given");
    return role === "Custom" ? { role, customRoleId: this.customRoleId } : { role };
  }

  /** The owner as the first member, then one invited member per further device. */
  async form(devices: number, ownerPhone: string): Promise<void> {
    this.members.push({
      device: "d0",
      phone: ownerPhone,
      session: this.owner,
      history: new RoleHistory("Owner"),
    });
    await createCustomRole(this.asOwner, CUSTOM_ROLE);
    const custom = (await listCustomRoles(this.asOwner)).find((r) => r.name === CUSTOM_ROLE.name);
    if (!custom) throw new Error("the custom role was not created");
    this.customRoleId = custom.id;
    for (let i = 1; i < devices; i += 1) {
      const role = STARTING_ROLES[i] ?? CHANGING_ROLES[i % CHANGING_ROLES.length] ?? "Manager";
      const phone = `020471${String(i).padStart(4, "0")}`;
      await inviteMember(this.asOwner, phone, this.request(role));
      const session = await this.service.signIn(phone);
      if (this.owner.companyId) session.companyId = this.owner.companyId;
      this.members.push({
        device: `d${String(i)}`,
        phone,
        session,
        history: new RoleHistory(role),
      });
    }
  }

  byDevice(device: string): Member {
    const member = this.members.find((m) => m.device === device);
    if (!member) throw new Error(`no member uses ${device}`);
    return member;
  }

  byUser(userId: string): Member | undefined {
    return this.members.find((m) => m.session.userId === userId);
  }

  /**
   * The owner gives `member` another role through the team screen's call. Should the service go
   * down during the call, what it holds once it is up tells whether the change was made.
   */
  async changeRole(member: Member, role: MemberRole, whenUp: () => Promise<void>): Promise<void> {
    const sentAt = Date.now();
    try {
      await changeRole(this.asOwner, member.session.userId, this.request(role));
    } catch (error) {
      if (!(error instanceof TypeError)) throw error;
      await whenUp();
      const now = (await listTeam(this.asOwner)).find((m) => m.userId === member.session.userId);
      if (now?.role !== role) return;
    }
    member.history.changed(role, sentAt, Date.now());
  }
}
