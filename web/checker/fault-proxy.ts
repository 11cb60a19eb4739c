import { createConnection, createServer, type Server, type Socket } from "node:net";

/*
 * A loopback TCP proxy between the devices and the service that can spoil the next sync request
 * in one of several ways. A fault is armed once and taken by the next request whose path it
 * matches; every other request passes untouched. Requests are told apart by their first line,
 * which starts a chunk of its own (a keep-alive connection sends the next request only after the
 * previous answer).
 */
export type FaultKind =
  /** The request reaches the service; its answer is thrown away and the connection broken. */
  | "drop-answer"
  /** The answer is held back for a while, then delivered. */
  | "delay-answer"
  /** The request reaches the service; its answer never comes, until the device gives up. */
  | "hang-answer"
  /** The connection is broken before the request reaches the service. */
  | "reset"
  /** The service is killed as its answer starts: after it committed, before the device heard. */
  | "kill-on-answer"
  /** The service is killed while the request is with it. */
  | "kill-in-flight";

export interface Fault {
  kind: FaultKind;
  /** Which requests it waits for: the push, the pull, or any sync call. */
  path: "/sync/push" | "/sync/pull" | "/sync/";
  /** For "delay-answer": how long, and for "kill-in-flight": how soon after the request. */
  ms: number;
}

const REQUEST_LINE = /^(GET|POST|PUT|PATCH|DELETE) (\S+) HTTP\/1\.1\r\n/;

export class FaultProxy {
  private readonly server: Server;
  private readonly sockets = new Set<Socket>();
  private armed: Fault | null = null;
  port = 0;
  /** Faults that struck, by kind. */
  readonly struck = new Map<FaultKind, number>();
  /** Kill faults taken whose kill has not been called yet. */
  private killsDue = 0;

  constructor(
    private readonly target: () => string,
    /** Kills the service (and starts it again); called by the kill faults. */
    private readonly killService: () => void,
  ) {
    this.server = createServer((client) => this.connect(client));
  }

  get baseUrl(): string {
    return `http://127.0.0.1:${String(this.port)}`;
  }

  get pending(): Fault | null {
    return this.armed;
  }

  /** Whether a kill fault has been taken by a request and is about to strike. */
  get killUnderway(): boolean {
    return this.killsDue > 0;
  }

  private strike(): void {
    this.killsDue -= 1;
    this.killService();
  }

  arm(fault: Fault | null): void {
    this.armed = fault;
  }

  private take(path: string): Fault | null {
    const fault = this.armed;
    if (!fault || !path.includes(fault.path)) return null;
    this.armed = null;
    this.struck.set(fault.kind, (this.struck.get(fault.kind) ?? 0) + 1);
    if (fault.kind.startsWith("kill")) this.killsDue += 1;
    return fault;
  }

  private connect(client: Socket): void {
    const { hostname, port } = new URL(this.target());
    const upstream = createConnection({ host: hostname, port: Number(port) });
    this.sockets.add(client).add(upstream);
    // The fault of the request now on this connection, if it has one.
    let current: Fault | null = null;
    const close = (): void => {
      // A kill waiting for an answer that will never come does not strike.
      if (current?.kind === "kill-on-answer") this.killsDue -= 1;
      current = null;
      client.destroy();
      upstream.destroy();
      this.sockets.delete(client);
      this.sockets.delete(upstream);
    };
    client.on("data", (chunk: Buffer) => {
      const line = REQUEST_LINE.exec(chunk.toString("latin1", 0, Math.min(chunk.length, 512)));
      if (line?.[2]) current = this.take(line[2]);
      if (current?.kind === "reset") {
        close();
        return;
      }
      upstream.write(chunk);
      if (current?.kind === "kill-in-flight") {
        const { ms } = current;
        current = null;
        setTimeout(() => {
          this.strike();
          close();
        }, ms);
      }
    });
    upstream.on("data", (chunk: Buffer) => {
      const fault = current;
      if (fault?.kind === "drop-answer") {
        close();
      } else if (fault?.kind === "kill-on-answer") {
        current = null;
        this.strike();
        close();
      } else if (fault?.kind === "hang-answer") {
        // Held as a half-open connection would: nothing more passes until the device closes it.
        upstream.pause();
      } else if (fault?.kind === "delay-answer") {
        client.pause();
        upstream.pause();
        setTimeout(() => {
          if (!client.destroyed) client.write(chunk);
          client.resume();
          upstream.resume();
        }, fault.ms);
        current = null;
      } else {
        client.write(chunk);
      }
    });
    client.on("close", close).on("error", close);
    upstream.on("close", close).on("error", close);
  }

  async listen(): Promise<void> {
    await new Promise<void>((r) => this.server.listen(0, "127.0.0.1", r));
    const address = this.server.address();
    this.port = typeof address === "object" && address ? address.port : 0;
  }

  async close(): Promise<void> {
    for (const socket of this.sockets) socket.destroy();
    await new Promise((r) => this.server.close(r));
  }
}
